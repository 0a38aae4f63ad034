/*
 * Looks up udev properties, either live through libudev or in the text of a database entry.
 */
#include "Platform/UdevProperties.h"

#include <QStringList>

#include <libudev.h>

namespace UdevProperties {

QString ofTty(const QString& ttyName, const QString& key)
{
    udev* u = udev_new();
    if (!u)
        return {};
    QString value;
    if (udev_device* device = udev_device_new_from_subsystem_sysname(u, "tty", ttyName.toUtf8().constData())) {
        // The text belongs to the device, so it is copied before the device is released.
        if (const char* text = udev_device_get_property_value(device, key.toUtf8().constData()))
            value = QString::fromUtf8(text);
        udev_device_unref(device);
    }
    udev_unref(u);
    return value;
}

QString fromDatabase(const QString& text, const QString& key)
{
    // Including the '=' keeps a search for ID_MODEL from matching "E:ID_MODEL_ID=0001".
    const QString prefix = QStringLiteral("E:") + key + QLatin1Char('=');
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

bool isTrue(const QString& value)
{
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace UdevProperties
