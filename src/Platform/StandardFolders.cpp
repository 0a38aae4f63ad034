/*
 * Works out where the program's files go and creates those folders privately. An environment
 * variable wins over the location Qt reports, and the user data folder follows whatever
 * documentsFolder() returns. The path functions only build strings; nothing exists on disk until
 * ensureFolder() is called with the result.
 */
#include "Platform/StandardFolders.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace StandardFolders {

namespace {

QString fromEnvironment(const char* name)
{
    // An unset variable and an empty one both come out as an empty string, so either selects the
    // default.
    return QString::fromLocal8Bit(qgetenv(name));
}

bool fail(QString* error, const QByteArray& path, int code)
{
    // Returns false in every case, so that callers can report and leave in one statement; error
    // may be null.
    if (error)
        *error = QStringLiteral("%1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(code)));
    return false;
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

bool ensureFolder(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no folder named");
        return false;
    }
    // For "/a/b" the loop handles "/a", then "/a/b". The search starts at index 1 because a
    // leading slash would otherwise yield an empty first prefix.
    const QByteArray full = QFile::encodeName(path);
    // Each prefix ending before a '/', then the whole path.
    for (qsizetype end = full.indexOf('/', 1);; end = full.indexOf('/', end + 1)) {
        const bool last = end < 0;
        const QByteArray part = last ? full : full.left(end);
        struct stat st {};
        if (::stat(part.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return fail(error, part, ENOTDIR);
            // Only the final folder is tightened, and only if this user owns it: 0755 becomes
            // 0700. A final folder owned by someone else is accepted with its mode unchanged.
            if (last && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0
                && ::chmod(part.constData(), st.st_mode & 07700) != 0)
                return fail(error, part, errno);
        } else if (errno != ENOENT) {
            // Only ENOENT leads on to mkdir; another failure, such as a parent that may not be
            // searched, ends the walk here.
            return fail(error, part, errno);
        } else if (::mkdir(part.constData(), 0700) == 0) {
            // Exactly 0700, whatever the umask.
            if (::chmod(part.constData(), 0700) != 0)
                return fail(error, part, errno);
        } else if (errno != EEXIST) {
            return fail(error, part, errno);
        }
        if (last)
            return true;
    }
}

} // namespace StandardFolders
