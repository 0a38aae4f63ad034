/*
 * Turns each log call into a dated, tagged line and appends it to the log file. The constructor
 * settles everything once: the marker's presence sets m_enabled, and the descriptor it opens,
 * m_fd, is the one MLog writes to. CNSLogType formats its printf arguments and hands the text to
 * CNSLogText, which lays out the line for the edition and passes it to MLog, where the lock is
 * taken. setProcessEdition has to run before the first instance(), because the logger copies the
 * edition when it is built.
 */
#include "SystemUtility/CNSLog.h"

#include "Platform/PrivateFile.h"
#include "Platform/StandardFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<Edition> g_processEdition { Edition::A };

// Indexed by CNSLog::Level, so the order must follow the enum; the bound of 5 in levelTag is this
// array's size.
const char* const kTags[] = {
    "[-CNSLOG-]:",
    "[-CNSLOG_WARNNING-]:",
    "[-CNSLOG_ERROR-]:",
    "[-CNSLOG_FATAL_ERROR-]:",
    "[-CNSLOG_FOR_TEST-]:",
};

// The platform's description of a date: date, time and zone.
QString dateDescription(const QDateTime& now)
{
    // The sign is split off first so that the division works on a positive value: an offset of
    // -12600 seconds gives 210 minutes and prints as "-0330".
    const int offset = now.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss "))
        + QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QString baseName(const char* path)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text.
    const QString text = QString::fromUtf8(path ? path : "");
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

CNSLog::CNSLog(Settings settings) : m_version(std::move(settings.version)), m_edition(settings.edition)
{
    m_enabled = QFileInfo::exists(settings.markerPath);
    if (!m_enabled)
        return;
    // The log names devices, numbers and operators: folder and file are the user's alone.
    const QString folder = settings.logsFolder + QStringLiteral("/HSPA_USB_MODEM");
    // After a failure here or at the open below, m_enabled stays true: lines are still formatted,
    // but MLog drops them because m_fd is -1.
    if (!StandardFolders::ensureFolder(folder)) {
        std::fprintf(stderr, "Create log file failed!!!\n");
        return;
    }
    m_filePath = QStringLiteral("%1/%2_%3.log").arg(folder, QStringLiteral("LOG"), dateText(settings.startDay));
    // Appended to by every start of the same day.
    m_fd = PrivateFile::openForAppend(m_filePath);
    if (m_fd < 0)
        std::fprintf(stderr, "Create log file failed!!!\n");
}

CNSLog::~CNSLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CNSLog& CNSLog::instance()
{
    static CNSLog log([] {
        Settings s(g_processEdition.load());
        s.markerPath = StandardFolders::userDataFolder() + QStringLiteral("/OPENLOG");
        s.logsFolder = StandardFolders::logsFolder();
        // Read once, so a process that runs past midnight keeps writing to the file of the day it
        // first logged.
        s.startDay = QDate::currentDate();
        s.version = QCoreApplication::applicationVersion();
        return s;
    }());
    return log;
}

void CNSLog::setProcessEdition(Edition edition)
{
    g_processEdition.store(edition);
}

QString CNSLog::dateText(const QDate& day)
{
    return QString::asprintf("%02d_%02d_%04d", day.day(), day.month(), day.year());
}

const char* CNSLog::levelTag(int level)
{
    // 5 passes this test unchanged and is refused by the next one, so 6 is tagged as Normal while
    // 5 and -1 give nullptr.
    if (level > 5)
        level = Normal;
    if (level < 0 || level >= 5)
        return nullptr;
    return kTags[level];
}

void CNSLog::CNSLogType(int level, const char* fileName, const char* function, int lineNumber,
                        const char* format, ...)
{
    if (!m_enabled || !levelTag(level) || !format)
        return;
    va_list args;
    va_start(args, format);
    // Measuring consumes an argument list, so it runs on a copy and leaves args intact for the
    // formatting pass.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One byte more than the measured size, for the terminator. When measuring gives zero or an
    // error, the line is still written, with an empty message.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) + 1 : 1, '\0');
    if (size > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    CNSLogText(level, fileName, function, lineNumber, QString::fromUtf8(buffer.data()));
}

void CNSLog::CNSLogText(int level, const char* fileName, const char* function, int lineNumber,
                        const QString& message)
{
    if (!m_enabled)
        return;
    const char* tag = levelTag(level);
    if (!tag)
        return;
    const QString date = dateDescription(QDateTime::currentDateTime());
    const QString func = QString::fromUtf8(function ? function : "");
    QString line;
    // The multi-argument arg() fills all places in one pass, so a "%1" inside the message stays as
    // text; chained calls would replace it.
    if (m_edition == Edition::C)
        line = QStringLiteral("%1 %2 %3:%4 %5-->>: %6\n")
                   .arg(date, QString::fromLatin1(tag), baseName(fileName), QString::number(lineNumber), func, message);
    else
        line = QStringLiteral("%1 %2 %3:%4 %5 VER:%6-->>: %7\n")
                   .arg(date, QString::fromLatin1(tag), baseName(fileName), QString::number(lineNumber), func,
                        m_version, message);
    MLog(line);
}

void CNSLog::PrintCurrentFunction(const char* function)
{
    if (!m_enabled)
        return;
    MLog(QStringLiteral("Enter Function:") + QString::fromUtf8(function ? function : ""));
}

void CNSLog::MLog(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::lock_guard lock(m_lock);
    if (m_fd < 0)
        return;
    // One write under the lock to a file opened for appending: a line lands whole at the end.
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write() may take only part of the bytes, so the loop continues after those taken. An
    // interrupted call is repeated; another failure drops the rest of the line.
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // not reported
        data += n;
        left -= n;
    }
}
