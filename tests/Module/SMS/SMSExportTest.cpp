// The export file: the separator rule, UTF-16 in the machine's order behind a mark, and a failed
// write that leaves the old file as it was.

#include "Module/SMS/SMSExport.h"

#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds the expected bytes without using SMSExport::encode: 0xFEFF first, then every UTF-16 code
// unit as two bytes in host order. On a little-endian machine "A" (0x0041) becomes FF FE 41 00, on
// a big-endian one FE FF 00 41.
QByteArray smsExportTest_utf16Host(const QString& text)
{
    QByteArray bytes;
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes.append(little ? low : high).append(little ? high : low);
    };
    put(0xFEFF);
    // QChar iteration yields code units, not characters, so a surrogate pair passes through as two
    // separate units.
    for (QChar c : text)
        put(c.unicode());
    return bytes;
}

// A file that cannot be opened gives a marker text, so a comparison cannot mistake it for an empty
// file.
QByteArray smsExportTest_read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(SMSExport, EachMessageFollowsARuleBetweenTwoLineBreaks)
{
    const QString rule(47, QLatin1Char('='));
    EXPECT_EQ(SMSExport::exportText({}), QString());
    // The rule stands before the first message too, and nothing follows the last one. The bare
    // line feed inside "two\nlines" stays as it is; only the line breaks around the rule are CR
    // LF.
    EXPECT_EQ(SMSExport::exportText({ QStringLiteral("one"), QStringLiteral("two\nlines") }),
              QStringLiteral("\r\n") + rule + QStringLiteral("\r\none") + QStringLiteral("\r\n") + rule
                  + QStringLiteral("\r\ntwo\nlines"));
}

TEST(SMSExport, BytesAreUtf16InHostOrderWithAMarkAndSurrogatesKept)
{
    // The last character lies outside the 16-bit range and takes two code units, so these four
    // characters give five units: 12 bytes with the mark.
    const QString text = QStringLiteral("A\u00e9\u4e2d") + QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(SMSExport::encode(text), smsExportTest_utf16Host(text));
    EXPECT_EQ(SMSExport::encode(QString()), smsExportTest_utf16Host(QString())) << "an empty file keeps its mark";
}

TEST(SMSExport, WriteReplacesTheFileOrLeavesTheOldOneWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SMSBackup.txt"));
    // "new" encodes to 8 bytes, so a write that failed to cut the old content off would leave a
    // tail and break the comparison below.
    const QByteArray old("old export, longer than the new one .........................");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ASSERT_TRUE(SMSExport::writeFile(path, QStringLiteral("new")));
    EXPECT_EQ(smsExportTest_read(path), smsExportTest_utf16Host(QStringLiteral("new")));

    // A read-only file and a folder that does not exist both fail without touching anything.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    {
        FilePermissionsEnforced enforced;
        QString error;
        EXPECT_FALSE(SMSExport::writeFile(path, QStringLiteral("newer"), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(smsExportTest_read(path), smsExportTest_utf16Host(QStringLiteral("new")));
    // The error pointer is left out here: callers may ignore the reason and rely on the return
    // value alone.
    EXPECT_FALSE(SMSExport::writeFile(dir.filePath(QStringLiteral("missing/SMSBackup.txt")), QStringLiteral("x")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("SMSBackup.txt") })
        << "no temporary file left behind";
}

// The export holds message texts and numbers: the user's alone, whatever the umask and whatever
// mode an older export had.
TEST(SMSExport, TheFileIsReadableByTheUserOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SMSBackup.txt"));
    // With a umask of 0 the system strips no permission bits, so a file closed to others can only
    // be the writer's doing.
    const mode_t umaskBefore = ::umask(0);
    const bool fresh = SMSExport::writeFile(path, QStringLiteral("+15550001 hello"));
    // Taken before the chmod below widens the mode to 0644, which is what the second write has to
    // narrow again.
    const auto freshMode = QFileInfo(path).permissions();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const bool again = SMSExport::writeFile(path, QStringLiteral("+15550001 hello again"));
    ::umask(umaskBefore);
    ASSERT_TRUE(fresh && again);
    // Qt reports the owner's bits and the current user's bits separately; for a file the test
    // itself owns, mode 0600 sets all four flags.
    const auto userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(freshMode, userOnly);
    EXPECT_EQ(QFileInfo(path).permissions(), userOnly);
}

} // namespace
