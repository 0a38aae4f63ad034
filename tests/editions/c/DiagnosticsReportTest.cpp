// The diagnostics report's text and its file form.
#include "Core/BusinessMessageParam.h"
#include "editions/c/DiagnosticsReport.h"
#include "support/FileContents.h"
#include "support/FilePermissionsEnforced.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

// The base record the tests start from; the table test changes one field of it at a time. Its
// values give a text in every report line but one: nNormalRegState 5 has none, so the CS
// registration line stays empty.
BLDiagInfo zDiagTest_fullRecord()
{
    BLDiagInfo info;
    info.strManufacturer = QStringLiteral("Acme");
    info.strModel = QStringLiteral("Z1");
    info.strRevision = QStringLiteral("11.608.12.02.00");
    info.strSerialNumber = QStringLiteral("351234567890125");
    info.strImsi = QStringLiteral("001010123456789");
    info.nMode = 1;
    info.strOperator = QStringLiteral("20820");
    info.nAcT = 2;
    info.nRssi = 4;
    info.nPinState = 2;
    info.nNormalRegState = 5;
    info.nGprsRegState = 4;
    info.nPsAttachState = 1;
    return info;
}

// The line a label and its value make in the report.
QString zDiagTest_line(const char* label, const QString& value)
{
    // The value stands on a line of its own after a tab, and an empty value keeps that line: IMSI
    // without a value gives "IMSI : \r\n\t\r\n".
    return QString::fromLatin1(label) + QStringLiteral(" : \r\n\t") + value + QStringLiteral("\r\n");
}

TEST(DiagnosticsReportTest, AFullRecordGivesTheWholeReport)
{
    // The modem name is the one value with a different shape: a blank follows it and then a
    // further line with only a tab. The name comes from the second argument; the record's
    // strManufacturer and strModel appear nowhere in the report.
    const QString expected = QStringLiteral(
        "-------------------------------\r\n"
        "Modem Information\r\n"
        "-------------------------------\r\n"
        "Modem name : \r\n\tZelmora \r\n\t\r\n"
        "Firmware version : \r\n\t11.608.12.02.00\r\n"
        "IMEI : \r\n\t351234567890125\r\n"
        "IMSI : \r\n\t001010123456789\r\n"
        "-------------------------------\r\n"
        "Operator Information\r\n"
        "-------------------------------\r\n"
        "PIN code status : \r\n\tSIM PIN\r\n"
        "Network code : \r\n\t20820\r\n"
        "Network selection : \r\n\tmanual\r\n"
        "Network mode : \r\n\tUTRAN\r\n"
        "Signal strength : \r\n\tlevel 4\r\n"
        "-------------------------------\r\n"
        "Network Status\r\n"
        "-------------------------------\r\n"
        "CS network registration : \r\n\t\r\n"
        "PS network registration : \r\n\tregistered, roaming\r\n"
        "PS network attachment : \r\n\tattached\r\n");
    EXPECT_EQ(zelmora::diagnosticsReport(zDiagTest_fullRecord(), QStringLiteral("Zelmora")), expected);
}

TEST(DiagnosticsReportTest, EachCodeHasItsTextAndUnknownCodesNone)
{
    // One row is one change to the base record and the text the labelled line must then show. An
    // empty text means that the label stays and its value is blank.
    struct DiagRow {
        std::function<void(BLDiagInfo&)> set;
        const char* label;
        const char* shown;
    };
    // The rows take codes inside each range, gaps within it and values beyond it. Signal level 6
    // is a gap, while 0 and 7 are shown. PIN state 4 is a gap, and 19 and -1 lie outside 0 to 18.
    // The two registration fields are read separately, so each has its own rows.
    const std::vector<DiagRow> rows {
        { [](BLDiagInfo& i) { i.nRssi = 6; }, "Signal strength", "" }, // no level known
        { [](BLDiagInfo& i) { i.nRssi = 0; }, "Signal strength", "level 0" },
        { [](BLDiagInfo& i) { i.nRssi = 7; }, "Signal strength", "level 7" },
        { [](BLDiagInfo& i) { i.nPinState = 4; }, "PIN code status", "" },
        { [](BLDiagInfo& i) { i.nPinState = 0; }, "PIN code status", "No SIM" },
        { [](BLDiagInfo& i) { i.nPinState = 1; }, "PIN code status", "READY" },
        { [](BLDiagInfo& i) { i.nPinState = 3; }, "PIN code status", "SIM PUK" },
        { [](BLDiagInfo& i) { i.nPinState = 5; }, "PIN code status", "PH-FSIM PIN" },
        { [](BLDiagInfo& i) { i.nPinState = 12; }, "PIN code status", "PH-NETSUB PUK" },
        { [](BLDiagInfo& i) { i.nPinState = 17; }, "PIN code status", "RCK FORBIDDEN" },
        { [](BLDiagInfo& i) { i.nPinState = 18; }, "PIN code status", "SIM card is locked" },
        { [](BLDiagInfo& i) { i.nPinState = 19; }, "PIN code status", "" },
        { [](BLDiagInfo& i) { i.nPinState = -1; }, "PIN code status", "" },
        { [](BLDiagInfo& i) { i.nMode = 0; }, "Network selection", "auto" },
        { [](BLDiagInfo& i) { i.nMode = 4; }, "Network selection", "" },
        { [](BLDiagInfo& i) { i.nAcT = 0; }, "Network mode", "GSM" },
        { [](BLDiagInfo& i) { i.nAcT = 7; }, "Network mode", "" },
        { [](BLDiagInfo& i) { i.nNormalRegState = 0; }, "CS network registration", "not registered, not searching" },
        { [](BLDiagInfo& i) { i.nNormalRegState = 1; }, "CS network registration", "not registered, searching" },
        { [](BLDiagInfo& i) { i.nNormalRegState = 2; }, "CS network registration", "registration denied" },
        { [](BLDiagInfo& i) { i.nNormalRegState = 3; }, "CS network registration", "registered, home PLMN" },
        { [](BLDiagInfo& i) { i.nNormalRegState = -1; }, "CS network registration", "" },
        { [](BLDiagInfo& i) { i.nGprsRegState = 5; }, "PS network registration", "" },
        { [](BLDiagInfo& i) { i.nPsAttachState = 2; }, "PS network attachment", "detached" },
        { [](BLDiagInfo& i) { i.nPsAttachState = 0; }, "PS network attachment", "" },
        // Absent texts leave the value empty.
        { [](BLDiagInfo& i) { i.strRevision = QString(); }, "Firmware version", "" },
        { [](BLDiagInfo& i) { i.strImsi = QString(); }, "IMSI", "" },
        { [](BLDiagInfo& i) { i.strOperator = QString(); }, "Network code", "" },
    };
    for (const DiagRow& row : rows) {
        // A fresh record for each row, so that changes do not add up from one row to the next.
        BLDiagInfo info = zDiagTest_fullRecord();
        row.set(info);
        const QString line = zDiagTest_line(row.label, QString::fromLatin1(row.shown));
        const QString report = zelmora::diagnosticsReport(info, QStringLiteral("Zelmora"));
        // The searched text includes the line end after the value, so an expected blank cannot
        // match a line that still shows the base record's value: "\t\r\n" is not found in "\tlevel
        // 4\r\n".
        EXPECT_TRUE(report.contains(line)) << row.label << " \"" << row.shown << "\" in\n" << report.toStdString();
        // Three headings of three lines give 9, twelve labelled values of two lines give 24, and
        // the extra line after the modem name gives 1: 34 in all. An unknown code may blank a
        // value but must not remove its line.
        EXPECT_EQ(report.count(QStringLiteral("\r\n")), 34) << "the same lines for every value";
        // Every CR LF pair contains one line feed, so equal counts mean that no line feed stands
        // alone.
        EXPECT_EQ(report.count(QLatin1Char('\n')), 34) << "no bare line feed";
    }
}

TEST(DiagnosticsReportTest, TheFileIsUtf16LittleEndianWithItsMarkAndReplacesAnOlderOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diag.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4000, 'x')); // longer than the report: nothing of it may remain
    // The old content must be on disk before the report is written over the same path.
    old.close();

    // A name beyond Latin-1 shows the encoding.
    const QString report = zelmora::diagnosticsReport(zDiagTest_fullRecord(), QStringLiteral("Zelmöra \u0416"));
    QString error;
    ASSERT_TRUE(zelmora::writeDiagnosticsReport(path, report, &error)) << error.toStdString();

    const QByteArray bytes = readAll(path);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // Two bytes for the mark and two for each QChar of the report. The exact size also rules out a
    // remainder of the 4000 old bytes.
    EXPECT_EQ(bytes.size(), 2 + 2 * report.size());
    // The length is given because the pattern contains zero bytes, at the first of which a plain C
    // string would end.
    EXPECT_TRUE(bytes.contains(QByteArray("\r\0\n\0", 4)));
    EXPECT_TRUE(bytes.contains(QByteArray("\xF6\x00", 2))) << "ö as UTF-16LE";
    EXPECT_TRUE(bytes.contains(QByteArray("\x16\x04", 2))) << "Ж as UTF-16LE";
    QString readBack;
    // Decodes by hand, low byte first, so the check does not lean on Qt's own decoder: 0x16 and
    // 0x04 give 0x0416. The cast to uchar matters where char is signed, since 0xF6 would otherwise
    // become negative and fill the high byte with ones.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        readBack += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    EXPECT_EQ(readBack, report);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("diag.txt") })
        << "no temporary file left behind";
}

// Covers two ways to fail: the target is a folder, and the target's folder takes no new file. Both
// must return false with an error text and leave the disk as it was.
TEST(DiagnosticsReportTest, AFailedWriteSaysWhyAndLeavesWhatWasThere)
{
    QTemporaryDir dir;
    const QString report = zelmora::diagnosticsReport(zDiagTest_fullRecord(), QStringLiteral("Zelmora"));

    // A folder where the file would go.
    const QString folder = dir.filePath(QStringLiteral("taken"));
    // The inner folder keeps the target from being empty, and finding it again afterwards shows
    // that the target was neither removed nor replaced.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    QString error;
    EXPECT_FALSE(zelmora::writeDiagnosticsReport(folder, report, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    // An older report in a folder that takes no new file: it stays byte for byte.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString path = locked + QStringLiteral("/diag.txt");
    // The mark followed by "old" in UTF-16LE, 2 + 6 bytes. The explicit length keeps the zero
    // bytes in.
    const QByteArray before("\xFF\xFE" "o\0l\0d\0", 8);
    {
        // The inner block closes the file, and so flushes it, before the folder is locked.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    // Without write permission on the folder no entry in it can be created, renamed or removed.
    // The old file keeps its own permissions, so the failure expected below comes from the folder
    // and not from the file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        FilePermissionsEnforced enforced;
        // Clears the text left by the first case, which would otherwise satisfy the check after
        // the call.
        error.clear();
        EXPECT_FALSE(zelmora::writeDiagnosticsReport(path, report, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Write permission is given back so that the temporary folder can be deleted with its contents
    // when the test ends.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readAll(path), before);
}

// The report holds the modem's and the SIM's numbers: the user's alone, whatever the umask and
// whatever mode an older report had.
TEST(DiagnosticsReportTest, TheFileIsReadableByTheUserOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diag.txt"));
    const QString report = zelmora::diagnosticsReport(zDiagTest_fullRecord(), QStringLiteral("Zelmora"));
    // With a umask of 0 the system takes no permission bits away, so the mode seen below is the
    // one the writer sets itself. The umask belongs to the whole process, hence the old one is
    // kept and put back.
    const mode_t umaskBefore = ::umask(0);
    const bool fresh = zelmora::writeDiagnosticsReport(path, report);
    // Read now, because the chmod that follows changes the mode of the same file.
    const auto freshMode = QFileInfo(path).permissions();
    // Lets group and others read the older report. The second write must end with the user's
    // permissions alone and not carry this mode over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const bool again = zelmora::writeDiagnosticsReport(path, report);
    ::umask(umaskBefore);
    ASSERT_TRUE(fresh && again);
    // Qt reports the rights of the file's owner and of the current user as separate flags, and
    // here both are the same person. Comparing for equality needs both pairs, and it fails on any
    // further bit for group, others or execution.
    const auto userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(freshMode, userOnly);
    EXPECT_EQ(QFileInfo(path).permissions(), userOnly);
}

} // namespace
