#pragma once

// Images of the bundle by the names the controls use ("Table_BTN.PNG", "signal_4.png"). A missing
// image is a null pixmap and one log line per name, never a crash. Images are read at device pixel
// ratio 1, so a strip of 400 pixels is 400 points wide and its frames are cut in whole pixels.

#include <QPixmap>
#include <QString>

namespace BundleImage {

// "name.type" or "name": the resource of that file name in the bundle, cached.
QPixmap named(const QString& fileName);
// The base name and type given apart, as key tables give them.
QPixmap named(const QString& baseName, const QString& type);
// Forgets the cache and the names already logged (tests that swap the bundle).
void clearCache();

} // namespace BundleImage
