/*
 * Writes files that only their owner can read, and opens such files for appending. A full write
 * goes to a temporary file that is synced and then renamed over the target, so a reader finds
 * either the old content or the new, never a mix. Failures before the rename remove the temporary
 * file and leave the target as it was.
 */
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

bool fail(QString* error, const char* what, int code)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(code)));
    return false;
}

// write() may take only part of the data, so the loop moves on by what was accepted. A result of 0
// counts as failure, since retrying it could loop forever.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// The rename is durable only once the folder's entry is on disk; a failure here loses nothing.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo info(path);
    // A symbolic link is resolved so that the rename replaces the file it points to and the link
    // stays. A dangling link has no canonical path, so there the link itself is replaced.
    const QString canonical = info.isSymLink() ? info.canonicalFilePath() : QString();
    const QByteArray target = QFile::encodeName(canonical.isEmpty() ? path : canonical);

    // The temporary file sits beside the target because rename() works only within one file
    // system.
    QByteArray temporary = target + ".XXXXXX";
    // mkostemp creates the file 0600 with O_EXCL: nobody else can open it before the data is in.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, "cannot create a temporary file", errno);
    const auto abandon = [&](const char* what) {
        // Saved first, because close() and unlink() may change errno.
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, what, code);
    };
    if (::fchmod(fd, 0600) != 0)
        return abandon("cannot set the mode");
    if (!writeAll(fd, bytes))
        return abandon("cannot write");
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        return abandon("cannot sync");
    // Does not go through abandon(), which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, "cannot close", code);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, "cannot replace the file", code);
    }
    syncFolder(QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()));
    return true;
}

// Returns a descriptor that the caller must close, or -1. The mode 0600 applies only when this
// call creates the file.
int openForAppend(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(error, "cannot open", errno);
        return -1;
    }
    struct stat st {};
    // An existing file of the same user loses its group and other bits: 0644 becomes 0600. A file
    // owned by someone else keeps its mode.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 07700);
    return fd;
}

} // namespace PrivateFile
