/*
 * Fixes the diagnostics report as exact text, including spaces, tabs and line ends, together with
 * the tables that turn codes into words. One sample record is first compared as a complete report,
 * then changed field by field to show how absent values look. The tables are also called directly
 * for codes the sample does not contain. A code without a text gives an empty string, and its
 * heading stays in the report.
 */
#include "Shell/DiagnosticsReport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The codes here decide the words in the expected report: PIN state 1 gives READY, mode 0 auto,
// access technology 2 UTRAN, signal 4 "level 4" and attach state 1 attached. Changing one means
// changing the text below.
BLDiagInfo sampleRecord()
{
    BLDiagInfo info;
    info.strRevision = QStringLiteral("11.608.12.02.21");
    info.strSerialNumber = QStringLiteral("356789012345678");
    info.strImsi = QStringLiteral("262011234567890");
    info.nPinState = 1;
    info.strOperator = QStringLiteral("26201");
    info.nMode = 0;
    info.nAcT = 2;
    info.nRssi = 4;
    info.nNormalRegState = 1;
    info.nGprsRegState = 5;
    info.nPsAttachState = 1;
    return info;
}

const QString kRule = QStringLiteral("-------------------------------\r\n");

TEST(DiagnosticsReport, TheWholeReportAsSupportReadsIt)
{
    // The uneven spacing is part of the format: the modem name is followed by a space and a line
    // holding just a tab, and "Network selection mode :" has no space after its colon. Tidying
    // these strings breaks the comparison.
    const QString expected = kRule + "Modem Information\r\n" + kRule
        + "Modem name : \r\n\tQuorvail \r\n\t\r\n"
          "Firmware version : \r\n\t11.608.12.02.21\r\n"
          "IMEI : \r\n\t356789012345678\r\n"
          "IMSI : \r\n\t262011234567890\r\n"
        + kRule + "Operator Information\r\n" + kRule
        + "PIN code status : \r\n\tREADY\r\n"
          "Network code : \r\n\t26201\r\n"
          "Network selection mode :\r\n\tauto\r\n"
          "Network mode : \r\n\tUTRAN\r\n"
          "Signal strength : \r\n\tlevel 4\r\n"
        + kRule + "Network Status\r\n" + kRule
        + "CS network registration : \r\n\tnot registered, searching\r\n"
          "PS network registration : \r\n\t\r\n"
          "PS network attachment : \r\n\tattached\r\n";
    EXPECT_EQ(DiagnosticsReport::build(sampleRecord(), QStringLiteral("Quorvail")), expected);
    EXPECT_EQ(kRule.size(), 33); // 31 hyphens and CR LF
}

TEST(DiagnosticsReport, UnreadableSignalAndMissingTextsLeaveTheirHeadingsAlone)
{
    BLDiagInfo info = sampleRecord();
    // A signal value of 6 prints no level at all. The search text includes the rule that follows,
    // which proves that nothing stands between the empty value and the next section.
    info.nRssi = 6;
    info.strImsi = QString();
    const QString report = DiagnosticsReport::build(info, QStringLiteral("Quorvail"));
    EXPECT_TRUE(report.contains("Signal strength : \r\n\t\r\n" + kRule)) << report.toStdString();
    EXPECT_TRUE(report.contains("IMSI : \r\n\t\r\n")) << report.toStdString();
    // Zero is a real reading and prints "level 0"; it must not be treated as absent.
    info.nRssi = 0;
    EXPECT_TRUE(DiagnosticsReport::build(info, "Quorvail").contains("Signal strength : \r\n\tlevel 0\r\n"));
}

TEST(DiagnosticsReport, CodeTables)
{
    // Holds a pointer to the table function, so one loop can check several tables.
    struct Row {
        QString (*table)(int);
        int code;
        const char* text;
    };
    // The rows cover gaps as well as both ends. PIN state 4 is empty although 3 and 5 have texts,
    // and -1 and 19 fall outside the table, so a lookup must handle holes and negative codes
    // without failing.
    const Row rows[] = {
        { DiagnosticsReport::selectionModeText, 1, "manual" },
        { DiagnosticsReport::selectionModeText, 2, "" },
        { DiagnosticsReport::networkModeText, 0, "GSM" },
        { DiagnosticsReport::networkModeText, 1, "" },
        { DiagnosticsReport::attachmentText, 2, "detached" },
        { DiagnosticsReport::attachmentText, 0, "" },
        { DiagnosticsReport::registrationText, 0, "not registered, not searching" },
        { DiagnosticsReport::registrationText, 2, "registration denied" },
        { DiagnosticsReport::registrationText, 3, "registered, home PLMN" },
        { DiagnosticsReport::registrationText, 4, "registered, roaming" },
        { DiagnosticsReport::registrationText, -1, "" },
        { DiagnosticsReport::pinStateText, 0, "No (U)SIM" },
        { DiagnosticsReport::pinStateText, 3, "SIM PUK" },
        { DiagnosticsReport::pinStateText, 4, "" },
        { DiagnosticsReport::pinStateText, 5, "PH-FSIM PIN" },
        { DiagnosticsReport::pinStateText, 12, "PH-NETSUB PUK" },
        { DiagnosticsReport::pinStateText, 16, "PH-CORP PUK" },
        { DiagnosticsReport::pinStateText, 17, "RCK FORBIDDEN" },
        { DiagnosticsReport::pinStateText, 18, "(U)SIM card is locked" },
        { DiagnosticsReport::pinStateText, 19, "" },
        { DiagnosticsReport::pinStateText, -1, "" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.table(row.code), QString::fromLatin1(row.text)) << "code " << row.code;
}

} // namespace
