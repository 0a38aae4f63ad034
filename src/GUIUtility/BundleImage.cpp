/*
 * Serves bundle images by file name from a cache shared by the whole program, and loads from the
 * main bundle on a miss. A failed load is cached too, as a null pixmap, so a missing name is not
 * looked up again until clearCache().
 */
#include "GUIUtility/BundleImage.h"

#include "Platform/Bundle.h"
#include "SystemUtility/CNSLog.h"

#include <QHash>
#include <QSet>

namespace BundleImage {

namespace {

QHash<QString, QPixmap>& cache()
{
    static QHash<QString, QPixmap> images;
    return images;
}

QSet<QString>& reportedMissing()
{
    static QSet<QString> names;
    return names;
}

} // namespace

QPixmap named(const QString& fileName)
{
    if (fileName.isEmpty())
        return QPixmap();
    // The iterator tells a name never asked for from one cached as a null pixmap.
    auto found = cache().constFind(fileName);
    if (found != cache().constEnd())
        return *found;
    const QString path = Bundle::main()->pathForResource(fileName);
    QPixmap image;
    if (!path.isEmpty())
        image.load(path);
    image.setDevicePixelRatio(1.0);
    if (image.isNull() && !reportedMissing().contains(fileName)) {
        reportedMissing().insert(fileName);
        CNSLOG(CNSLog::Error, "image %s is missing from the bundle", qUtf8Printable(fileName));
    }
    cache().insert(fileName, image);
    return image;
}

QPixmap named(const QString& baseName, const QString& type)
{
    return named(type.isEmpty() ? baseName : baseName + QLatin1Char('.') + type);
}

void clearCache()
{
    cache().clear();
    reportedMissing().clear();
}

} // namespace BundleImage
