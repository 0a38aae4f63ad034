#include "Platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace StandardFolders {

namespace {

QString fromEnvironment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

QString documentsFolder()
{
    const QString overridden = fromEnvironment("CM_DOCUMENTS_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString userDataFolder()
{
    return documentsFolder() + QStringLiteral("/RORU Didir User Data");
}

QString logsFolder()
{
    const QString overridden = fromEnvironment("CM_LOGS_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
}

bool ensureFolder(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace StandardFolders
