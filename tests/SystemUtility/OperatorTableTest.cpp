/*
 * Checks that operator tables decode from UTF-16 bytes, parse into entries and hold usable data as
 * shipped. Bytes go through OperatorTable::decode to a QString, which parsePlmn or parseProfiles
 * turns into entries plus the zero-based indexes of the lines it rejected. The early tests feed
 * hand-made text, so each expected index can be counted from the literal. The last two read the
 * tables from the bundle through shippedTable, and one also needs modemsim's scenario file from
 * the source tree.
 */
#include "Platform/Bundle.h"
#include "SystemUtility/OperatorTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The byte order is named by the caller, so the result is the same on every host. With bom false
// the bytes start straight with the text.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

} // namespace

TEST(OperatorTable, DecodesUtf16ByByteOrderMark)
{
    const QString text = QStringLiteral("26201\tTelekom é\r\n");
    EXPECT_EQ(OperatorTable::decode(utf16(text, QStringEncoder::Utf16LE, true)), text);
    EXPECT_EQ(OperatorTable::decode(utf16(text, QStringEncoder::Utf16BE, true)), text);
    // Without a mark the bytes are taken as big-endian.
    EXPECT_EQ(OperatorTable::decode(utf16(text, QStringEncoder::Utf16BE, false)), text);
    // One byte too many rejects the whole input with a null string; the whole pairs before it are
    // not returned.
    EXPECT_TRUE(OperatorTable::decode(utf16(text, QStringEncoder::Utf16LE, true) + "x").isNull()) << "odd length";
    EXPECT_EQ(OperatorTable::decode(QByteArray("\xFF\xFE", 2)), QString("")) << "an empty table";
}

// Editions A and B read 11 fields (DNS in 9 and 10); edition C reads 8 and leaves its operator's
// VPN profile out.
TEST(OperatorTable, ProfileLinesByEdition)
{
    const QString text = QStringLiteral(
        "Web\t26201\t*99#\tuser\tpass\tinternet\t2\tSPN\tx\t1.1.1.1\t8.8.8.8\r\n"
        "short\t26201\t*99#\r\n"
        "Extra\t26202\t*99#\t\t\tweb\t 1x\t\t\t\t\textra\r\n"
        "Eight\t26203\t*99#\tu\tp\tapn8\t1\tBrand\r\n"
        "Seven\t26203\t*99#\tu\tp\tapn7\t1\r\n"
        "Drovanse Rororiz Entreprises VPN\t26204\t*99#\t\t\tvpn\t0\t\t\t\t\r\n");
    const struct {
        Edition edition;
        QStringList accounts;
        QList<int> badLines;
    } cases[] = {
        { Edition::A, { "Web", "Extra", "Drovanse Rororiz Entreprises VPN" }, { 1, 3, 4, 6 } },
        { Edition::B, { "Web", "Extra", "Drovanse Rororiz Entreprises VPN" }, { 1, 3, 4, 6 } },
        { Edition::C, { "Web", "Extra", "Eight" }, { 1, 4, 6 } },
    };
    for (const auto& c : cases) {
        const auto parsed = OperatorTable::parseProfiles(text, c.edition);
        QStringList accounts;
        for (const APNInfo& profile : parsed.entries)
            accounts << profile.strAccount;
        EXPECT_EQ(accounts, c.accounts) << editionProgramName(c.edition);
        EXPECT_EQ(parsed.badLines, c.badLines) << editionProgramName(c.edition);
        ASSERT_FALSE(parsed.entries.isEmpty());
        const APNInfo& web = parsed.entries.at(0);
        EXPECT_EQ(web.strAccount, "Web");
        EXPECT_EQ(web.strMCCMNC, "26201");
        EXPECT_EQ(web.strDialNum, "*99#");
        EXPECT_EQ(web.strUserName, "user");
        EXPECT_EQ(web.strPassword, "pass");
        EXPECT_EQ(web.strApn, "internet");
        EXPECT_EQ(web.nAuthType, 2);
        EXPECT_EQ(web.strSPN, "SPN");
        EXPECT_EQ(web.strDNS1, "1.1.1.1");
        EXPECT_EQ(web.strDNS2, "8.8.8.8");
        // The second entry is Extra, because the short line before it takes no slot. Its field "
        // 1x" gives 1: the blank is skipped and reading stops at the x.
        EXPECT_EQ(parsed.entries.at(1).nAuthType, 1) << "a number field reads its leading digits";
    }
    // In edition C index 2 is Eight. With 8 fields it has nothing at positions 9 and 10, so its
    // DNS stays empty.
    const auto eight = OperatorTable::parseProfiles(text, Edition::C).entries.at(2);
    EXPECT_EQ(eight.strSPN, "Brand");
    EXPECT_EQ(eight.strApn, "apn8");
    EXPECT_TRUE(eight.strDNS1.isEmpty());
}

TEST(OperatorTable, MalformedPlmnLineKeepsItsSlot)
{
    // The middle line has three fields and is malformed. It still takes a slot, marked not valid,
    // so an entry's index equals its line number; parseProfiles drops such lines instead. The last
    // line has no line end, so no empty fourth piece follows.
    const auto parsed = OperatorTable::parsePlmn(QStringLiteral("26201\tTelekom\r\n1\t2\t3\r\n26202\tVodafone"));
    ASSERT_EQ(parsed.entries.size(), 3);
    EXPECT_EQ(parsed.badLines, QList<int>{1});
    EXPECT_FALSE(parsed.entries.at(1).valid);
    EXPECT_EQ(parsed.entries.at(2).name, "Vodafone");
}

TEST(OperatorTable, LeadingInt)
{
    // Text with no leading digits gives 0, and a number too large for an int stops at the largest
    // int, so 99999999999 gives 2147483647.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"2", 2}, {" -3z", -3}, {"+7", 7}, {"", 0}, {"x1", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(OperatorTable::leadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

// A table the bundle ships, decoded; empty when it cannot be read.
static QString shippedTable(const char* name)
{
    const Bundle bundle(Bundle::defaultResourcesPath());
    QFile file(bundle.pathForResource(QString::fromLatin1(name)));
    // A failed open gives a null string, which parses to next to nothing and so trips the size
    // checks of the callers.
    return file.open(QIODevice::ReadOnly) ? OperatorTable::decode(file.readAll()) : QString();
}

// The tables generated from the provider database ship real operators.
TEST(OperatorTable, GeneratedTablesHoldRealOperators)
{
    const auto plmn = OperatorTable::parsePlmn(shippedTable("PLMN"));
    const auto profiles = OperatorTable::parseProfiles(shippedTable("PredefinedProfile"), Edition::A);
    ASSERT_GT(plmn.entries.size(), 100);
    ASSERT_GT(profiles.entries.size(), 100);
    // The empty last piece takes a slot in the PLMN list but none in the profile list. With three
    // good lines the bad index is 3 in both: 4 entries less 1 here, 3 entries below. Equality with
    // a one-element list also proves that no other line is bad.
    EXPECT_EQ(plmn.badLines, QList<int>{int(plmn.entries.size()) - 1}) << "only the piece after the last line end";
    EXPECT_EQ(profiles.badLines, QList<int>{int(profiles.entries.size())});
    // The valid flag is tested as well, since malformed lines keep a slot among the entries.
    const auto has = [&](const QString& code) {
        return std::any_of(plmn.entries.begin(), plmn.entries.end(),
                           [&](const auto& e) { return e.valid && e.mccmnc == code && !e.name.isEmpty(); });
    };
    EXPECT_TRUE(has("26201"));
    EXPECT_TRUE(has("310410"));
    for (const APNInfo& profile : profiles.entries) {
        // A three-digit country code plus a network code of two or three digits gives at least 5.
        EXPECT_GE(profile.strMCCMNC.size(), 5);
        EXPECT_FALSE(profile.strApn.isEmpty());
        EXPECT_EQ(profile.strDialNum, "*99#");
        EXPECT_TRUE(profile.nAuthType >= 0 && profile.nAuthType <= 2);
    }
}

// `make run` starts on modemsim's default scenario: its SIM and the network it is registered on
// must be ones the generated tables name, with exactly one profile, so that the status strip shows
// an operator name and Connect dials at once in every program (edition C asks to choose when a SIM
// has several).
TEST(OperatorTable, TheDefaultScenarioIsAnOperatorWithOneProfile)
{
    // The macro is a string literal joined at compile time, so this path leads into the source
    // tree and not into the bundle.
    QFile scenarioFile(QStringLiteral(CM_RESOURCES_SOURCE_DIR "/../tools/modemsim/scenarios/default.json"));
    ASSERT_TRUE(scenarioFile.open(QIODevice::ReadOnly));
    const QJsonObject scenario = QJsonDocument::fromJson(scenarioFile.readAll()).object();
    const QString imsi = scenario.value("identity").toObject().value("imsi").toString();
    const QString registered = scenario.value("network").toObject().value("registered").toString();
    // Missing keys and unreadable JSON end up as empty strings, which this stops. It has to come
    // before the prefix check, because every string starts with the empty one.
    ASSERT_EQ(registered.size(), 5);
    ASSERT_TRUE(imsi.startsWith(registered)) << "the SIM is at home on the network";

    const auto plmn = OperatorTable::parsePlmn(shippedTable("PLMN"));
    const auto profiles = OperatorTable::parseProfiles(shippedTable("PredefinedProfile"), Edition::A);
    EXPECT_TRUE(std::any_of(plmn.entries.begin(), plmn.entries.end(), [&](const auto& e) {
        return e.valid && e.mccmnc == registered && !e.name.isEmpty();
    })) << registered.toStdString();
    EXPECT_EQ(std::count_if(profiles.entries.begin(), profiles.entries.end(),
                            [&](const APNInfo& p) { return p.strMCCMNC == registered; }),
              1);
}
