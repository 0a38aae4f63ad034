#include "Platform/Bundle.h"
#include "SystemUtility/OperatorTable.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(OperatorTable::decode(utf16(text, QStringEncoder::Utf16BE, false)), text);
    EXPECT_TRUE(OperatorTable::decode(utf16(text, QStringEncoder::Utf16LE, true) + "x").isNull()) << "odd length";
    EXPECT_EQ(OperatorTable::decode(QByteArray("\xFF\xFE", 2)), QString("")) << "an empty table";
}

TEST(OperatorTable, ProfilesNeedElevenFields)
{
    const QString text = QStringLiteral(
        "Web\t26201\t*99#\tuser\tpass\tinternet\t2\tSPN\tx\t1.1.1.1\t8.8.8.8\r\n"
        "short\t26201\t*99#\r\n"
        "Extra\t26202\t*99#\t\t\tweb\t 1x\t\t\t\t\textra\r\n");
    const auto parsed = OperatorTable::parseProfiles(text);
    ASSERT_EQ(parsed.entries.size(), 2);
    EXPECT_EQ(parsed.badLines, (QList<int>{1, 3})) << "the short line and the empty piece after the last line";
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
    EXPECT_EQ(parsed.entries.at(1).nAuthType, 1) << "a number field reads its leading digits";
}

TEST(OperatorTable, MalformedPlmnLineKeepsItsSlot)
{
    const auto parsed = OperatorTable::parsePlmn(QStringLiteral("26201\tTelekom\r\n1\t2\t3\r\n26202\tVodafone"));
    ASSERT_EQ(parsed.entries.size(), 3);
    EXPECT_EQ(parsed.badLines, QList<int>{1});
    EXPECT_FALSE(parsed.entries.at(1).valid);
    EXPECT_EQ(parsed.entries.at(2).name, "Vodafone");
}

TEST(OperatorTable, LeadingInt)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"2", 2}, {" -3z", -3}, {"+7", 7}, {"", 0}, {"x1", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(OperatorTable::leadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

// The tables generated from the provider database ship real operators.
TEST(OperatorTable, GeneratedTablesHoldRealOperators)
{
    const Bundle bundle(Bundle::defaultResourcesPath());
    const auto read = [&](const char* name) {
        QFile file(bundle.pathForResource(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? OperatorTable::decode(file.readAll()) : QString();
    };
    const auto plmn = OperatorTable::parsePlmn(read("PLMN"));
    const auto profiles = OperatorTable::parseProfiles(read("PredefinedProfile"));
    ASSERT_GT(plmn.entries.size(), 100);
    ASSERT_GT(profiles.entries.size(), 100);
    EXPECT_EQ(plmn.badLines, QList<int>{int(plmn.entries.size()) - 1}) << "only the piece after the last line end";
    EXPECT_EQ(profiles.badLines, QList<int>{int(profiles.entries.size())});
    const auto has = [&](const QString& code) {
        return std::any_of(plmn.entries.begin(), plmn.entries.end(),
                           [&](const auto& e) { return e.valid && e.mccmnc == code && !e.name.isEmpty(); });
    };
    EXPECT_TRUE(has("26201"));
    EXPECT_TRUE(has("310410"));
    for (const APNInfo& profile : profiles.entries) {
        EXPECT_GE(profile.strMCCMNC.size(), 5);
        EXPECT_FALSE(profile.strApn.isEmpty());
        EXPECT_EQ(profile.strDialNum, "*99#");
        EXPECT_TRUE(profile.nAuthType >= 0 && profile.nAuthType <= 2);
    }
}
