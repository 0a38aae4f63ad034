/*
 * Each case builds a logger inside a temporary folder, writes a few records and reads the
 * resulting file back from disk. A marker file decides whether the logger writes at all, so the
 * cases that expect output create it before they construct the logger. The settings fix the start
 * day, which makes the file name predictable and lets logPath() and lines() find it. The checks
 * cover the line layout, the level tags, the file modes, concurrent writers and a folder that
 * cannot be made.
 */
#include "SystemUtility/CNSLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

class CNSLogTest : public ::testing::Test {
protected:
    // Neither the logs folder nor the marker is created here, so a test can tell what the logger
    // made by itself.
    CNSLog::Settings settings(Edition edition)
    {
        CNSLog::Settings s(edition);
        s.markerPath = dir.path() + "/data/OPENLOG";
        s.logsFolder = dir.path() + "/logs";
        // A fixed day keeps the file name the same on whatever date the tests run: 5 March 2010
        // gives LOG_05_03_2010.log, the name logPath() spells out.
        s.startDay = QDate(2010, 3, 5);
        s.version = "1.2.3";
        return s;
    }
    // The marker is an empty file; its presence is enough. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    void putMarker()
    {
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/data"));
        QFile marker(dir.path() + "/data/OPENLOG");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    QString logPath() const { return dir.path() + "/logs/HSPA_USB_MODEM/LOG_05_03_2010.log"; }
    QStringList lines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out = QString::fromUtf8(f.readAll()).split('\n');
        // Each record ends with a line feed, so "a\nb\n" splits into "a", "b" and an empty piece,
        // which is dropped to make size() the number of records.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(CNSLogTest, WithoutTheMarkerNothingIsCreated)
{
    CNSLog log(settings(Edition::A));
    log.CNSLogType(CNSLog::Error, "a.cpp", "f", 1, "x %d", 1);
    log.PrintCurrentFunction("f");
    EXPECT_FALSE(log.enabled());
    EXPECT_FALSE(QFile::exists(dir.path() + "/logs"));
}

TEST_F(CNSLogTest, LineFormatPerEdition)
{
    putMarker();
    struct Case {
        Edition edition;
        QString tail;
    } cases[] = {
        { Edition::A, " [-CNSLOG_ERROR-]: Worker.cpp:42 init VER:1.2.3-->>: port 7 \"%1\" 100%" },
        { Edition::B, " [-CNSLOG_ERROR-]: Worker.cpp:42 init VER:1.2.3-->>: port 7 \"%1\" 100%" },
        { Edition::C, " [-CNSLOG_ERROR-]: Worker.cpp:42 init-->>: port 7 \"%1\" 100%" },
    };
    for (const Case& c : cases) {
        // The three rounds share one path and the logger appends, so without this the second round
        // would read two lines and fail the size check.
        QFile::remove(logPath());
        CNSLog log(settings(c.edition));
        // The arguments hold two traps: "%1" must come through as plain text, not as a Qt place
        // marker, and "%%" must become a single percent sign. The folder part of the source path
        // is expected to go, leaving Worker.cpp.
        log.CNSLogType(CNSLog::Error, "/src/Core/Worker.cpp", "init", 42, "port %d \"%s\" 100%%", 7, "%1");
        const QStringList got = lines();
        ASSERT_EQ(got.size(), 1);
        // "2010-03-05 14:22:01 +0100" then the fields.
        EXPECT_TRUE(got[0].contains(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} )"))) << got[0].toStdString();
        EXPECT_TRUE(got[0].endsWith(c.tail)) << got[0].toStdString();
    }
}

TEST_F(CNSLogTest, LevelsMapToTags)
{
    putMarker();
    CNSLog log(settings(Edition::A));
    // Eight calls leave six lines: levels 0 to 4 have their own tags, 5 and -1 write nothing, and
    // 7 is written with the plain tag of level 0.
    for (int level : { 0, 1, 2, 3, 4, 5, -1, 7 })
        log.CNSLogText(level, "f.cpp", "fn", 1, QString::number(level));
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 6);
    const char* expected[] = { "[-CNSLOG-]:", "[-CNSLOG_WARNNING-]:", "[-CNSLOG_ERROR-]:",
                               "[-CNSLOG_FATAL_ERROR-]:", "[-CNSLOG_FOR_TEST-]:", "[-CNSLOG-]:" };
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(got[i].contains(QString(" ") + expected[i] + " ")) << got[i].toStdString();
    // Levels 0 and 7 share a tag, so the message text has to prove which one wrote the last line.
    EXPECT_TRUE(got[5].endsWith(": 7"));
}

TEST_F(CNSLogTest, SameDayAppendsToOnePrivateFile)
{
    putMarker();
    {
        CNSLog first(settings(Edition::A));
        first.CNSLogText(0, "a.cpp", "f", 1, "first");
    }
    CNSLog second(settings(Edition::A));
    EXPECT_EQ(second.filePath(), logPath());
    // This call writes no line end, so its text stands in front of the next record: two records
    // and one function entry still make two lines.
    second.PrintCurrentFunction("enterMe");
    second.CNSLogText(0, "a.cpp", "f", 2, "second");
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].endsWith("first"));
    EXPECT_TRUE(got[1].startsWith("Enter Function:enterMe")) << got[1].toStdString();
    EXPECT_TRUE(got[1].endsWith("second"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The log names devices, numbers and operators: its folders are the user's alone. A folder the
// logger did not make keeps its mode.
TEST_F(CNSLogTest, LogFoldersAndFileAreOnlyTheUsers)
{
    putMarker();
    // The mask keeps the set-ID and sticky bits as well. A failed stat gives mode_t(-1), which no
    // masked mode can equal.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    // QTemporaryDir makes its folder for the owner alone; widening it to 0755 lets the later check
    // notice a logger that tightens a folder it did not create.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    {
        CNSLog log(settings(Edition::A));
        log.CNSLogText(0, "a.cpp", "f", 1, "line");
    }
    EXPECT_EQ(mode(dir.path()), 0755u);
    EXPECT_EQ(mode(dir.path() + "/logs"), 0700u);
    EXPECT_EQ(mode(dir.path() + "/logs/HSPA_USB_MODEM"), 0700u);

    // A log an earlier version left open to others is closed to them.
    ASSERT_EQ(::chmod(QFile::encodeName(logPath()).constData(), 0644), 0);
    CNSLog again(settings(Edition::A));
    again.CNSLogText(0, "a.cpp", "f", 2, "again");
    EXPECT_EQ(mode(logPath()), 0600u);
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(CNSLogTest, LinesFromManyThreadsStayWhole)
{
    putMarker();
    CNSLog log(settings(Edition::A));
    const QString payload(500, QLatin1Char('x'));
    std::vector<std::thread> threads;
    // Four threads with 50 records each give the 200 lines expected below. The index t is captured
    // by value because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                log.CNSLogText(0, "t.cpp", "run", t, payload);
        });
    // Joining comes before reading, so that all records are written, and before log and payload,
    // which the threads hold by reference, go out of scope.
    for (auto& th : threads)
        th.join();
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 200);
    for (const QString& line : got)
        ASSERT_TRUE(line.endsWith("-->>: " + payload));
}

TEST_F(CNSLogTest, UnwritableLogFolderLeavesLoggingInert)
{
    putMarker();
    QFile blocker(dir.path() + "/logs");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    CNSLog log(settings(Edition::A));
    log.CNSLogText(0, "a.cpp", "f", 1, "lost");
    // An empty path is how the logger reports that it has no file; the call before it must simply
    // return.
    EXPECT_TRUE(log.filePath().isEmpty());
}

} // namespace
