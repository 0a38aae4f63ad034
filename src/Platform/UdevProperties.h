#pragma once

#include <QString>

// udev's properties of a device, as rules set them (ID_MM_DEVICE_IGNORE and the like).
namespace UdevProperties {

// The property of the tty with that name ("ttyUSB2") through libudev; empty when the tty or the
// property is not there.
QString ofTty(const QString& ttyName, const QString& key);
// The property in the text of a udev database entry ("E:KEY=VALUE" lines); empty when absent.
QString fromDatabase(const QString& text, const QString& key);
// A boolean property as udev's readers take it: "1" or "true".
bool isTrue(const QString& value);

} // namespace UdevProperties
