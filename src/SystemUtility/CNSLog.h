#pragma once

#include "AT_Sublayer/Edition.h"

#include <QDate>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// The program's diagnostic log: one line per call, appended to one file named after the day the
// program started. Off unless the user put the marker file "OPENLOG" into the user-data folder.
// Callers mask PIN, PUK and password values before logging.
//
// Any thread may log. The switches are fixed when the logger is built; a lock covers each write,
// so lines from different threads never interleave within a line.
class CNSLog {
public:
    enum Level {
        Normal = 0,
        Warnning = 1,
        Error = 2,
        FatalError = 3,
        ForTest = 4,
    };

    struct Settings {
        explicit Settings(Edition e) : edition(e) {}
        QString markerPath;    // the "OPENLOG" marker
        QString logsFolder;    // the folder that holds "HSPA_USB_MODEM"
        QDate startDay;        // names the file
        QString version;       // "VER:" field
        Edition edition;
    };

    explicit CNSLog(Settings settings);
    ~CNSLog();
    CNSLog(const CNSLog&) = delete;
    CNSLog& operator=(const CNSLog&) = delete;

    // The process-wide logger, built on first use (thread-safe) from the standard folders, today
    // and the application's version.
    static CNSLog& instance();
    // Chosen by main() before anything logs; the process-wide logger then uses its line format.
    static void setProcessEdition(Edition edition);

    // Formats and writes one line. Levels above 5 are written as level 0; 5 and negative levels
    // are not written.
    void CNSLogType(int level, const char* fileName, const char* function, int lineNumber,
                    const char* format, ...) __attribute__((format(printf, 6, 7)));
    void CNSLogText(int level, const char* fileName, const char* function, int lineNumber,
                    const QString& message);
    // "Enter Function:<name>" without a line end: it runs into the next line.
    void PrintCurrentFunction(const char* function);
    // Appends the text to the file; does nothing without a file.
    void MLog(const QString& text);

    bool enabled() const { return m_enabled; }
    // The log file; empty when logging is off.
    const QString& filePath() const { return m_filePath; }

    // "%02d_%02d_%04d" of day, month and year: the day part of the file name.
    static QString dateText(const QDate& day);
    // The level's tag, or nullptr when the level is not written.
    static const char* levelTag(int level);

private:
    bool m_enabled = false;
    QString m_filePath;
    QString m_version;
    Edition m_edition;
    int m_fd = -1;
    std::mutex m_lock;
};

#define CNSLOG(level, ...) CNSLog::instance().CNSLogType((level), __FILE__, __func__, __LINE__, __VA_ARGS__)
