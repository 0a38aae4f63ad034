/*
 * Runs the zelmora store against property-list files in a fixture folder and compares its answers
 * with what the files hold. A test sets the SIM and may seed files, opens a store, calls it, then
 * reads the files back or opens a second store on them. Three files work together: the user's
 * profiles, one operator default per IMSI, and the settings, which hold the flag for a user
 * default. Choosing a default can touch more than one of them, so the order of writes matters when
 * one fails. Profile operations answer 0 for success and 1 for failure.
 */
#include "Shell/APPShell.h"
#include "Module/Statistics/TrafficStatics.h"
#include "support/ZelmoraStoreFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

using ZStore = zelmora::AppConfig;
using ZFixture = ZelmoraStoreFixture;

// Profiles differ in account and password and share the other fields, so the tests can identify
// one by its account name.
APNInfo zstoreProfile(const QString& account, const QString& password = QString())
{
    APNInfo info;
    info.strAccount = account;
    info.strMCCMNC = QStringLiteral("20820");
    info.strDialNum = QStringLiteral("*99#");
    info.strUserName = QStringLiteral("user");
    info.strPassword = password;
    info.strApn = QStringLiteral("internet");
    info.nAuthType = 1;
    return info;
}

QStringList zstoreAccounts(const QList<APNInfo>& list)
{
    QStringList names;
    for (const APNInfo& p : list)
        names << p.strAccount;
    return names;
}

// Reads the file and not the store, and keeps the file's order, which matters because the default
// user profile is the first entry.
QStringList zstoreFileAccounts(const ZFixture& fixture)
{
    QStringList names;
    for (const QVariant& item : fixture.plist("UserAPNList.plist").toList())
        names << item.toMap().value("ACCOUNT").toString();
    return names;
}

// The default records as the file has them: "IMSI" -> "name/cancelled".
QMap<QString, QString> zstoreFileRecords(const ZFixture& fixture)
{
    // The map is keyed by IMSI, so two records for one SIM would collapse into one here. Tests
    // that need one record per SIM therefore also count the raw list.
    QMap<QString, QString> records;
    for (const QVariant& item : fixture.plist("defaultApnInfo.plist").toList()) {
        const QVariantMap record = item.toMap();
        records.insert(record.value("IMSI").toString(), record.value("DEFAULT_APN_NAME").toString() + "/"
                                                            + record.value("CANCEL_DEFAULT").toString());
    }
    return records;
}

// Builds the same "name/cancelled" text from the store's memory as the function above does from
// the file, so the two maps can be compared directly.
QMap<QString, QString> zstoreMemoryRecords(const ZStore& store)
{
    QMap<QString, QString> records;
    for (const QVariant& item : store.defaultApnInfoList()) {
        const QVariantMap record = item.toMap();
        records.insert(record.value("IMSI").toString(), record.value("DEFAULT_APN_NAME").toString() + "/"
                                                            + record.value("CANCEL_DEFAULT").toString());
    }
    return records;
}

// The entries are raw XML, so a case can give a value of another type, or an empty text for a
// missing key.
QByteArray zstoreSettings(const QByteArray& entries)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

} // namespace

TEST(ZelmoraAppConfig, InitReadsTablesSettingsAndRecords)
{
    ZFixture fixture;
    auto store = fixture.open();
    QStringList operators = zstoreAccounts(store->getFixApnList());
    EXPECT_EQ(operators, (QStringList { "Drovanse Rororiz", "Drovanse Rororiz WAP", "Brand Web", "Other Op",
                                        "MVNO First", "Drovanse Rororiz" }))
        << "the 7-field line is skipped and the VPN profile not loaded";
    EXPECT_EQ(store->getOperatorNameByNumeric("20820"), "DR Mobile");
    EXPECT_EQ(store->getOperatorNameByNumeric("20810"), "Other") << "the malformed line matches nothing";
    EXPECT_EQ(store->getOperatorNameByNumeric("20899"), "");

    EXPECT_TRUE(QFile::exists(fixture.filePath("defaultApnInfo.plist"))) << "a missing record file is started";
    // The started file holds an empty array, so it reads as a valid list without records.
    EXPECT_EQ(fixture.plist("defaultApnInfo.plist"), QVariant(QVariantList()));
    EXPECT_FALSE(QFile::exists(fixture.filePath("UserIMSIAPNList.plist")));
    EXPECT_FALSE(store->isSetDefaultUserApn());
    EXPECT_FALSE(store->getDefaultUserAPNItem());
    EXPECT_FALSE(store->getFristConnectFlag());

    // The sound switches read on and are written on first read.
    EXPECT_TRUE(store->getConnectSoundEnable());
    EXPECT_TRUE(store->getDisconnectSoundEnable());
    EXPECT_TRUE(store->getSMSIncomingSoundEnable());
    // Read after the three getters above, since those calls put the keys into the file. The
    // switches are stored as the text "TRUE", not as a plist boolean.
    const QVariantMap settings = fixture.plist("SystemConfig.plist").toMap();
    for (const char* key : { "SOUND_CONNECT", "SOUND_DISCONNECT", "SOUND_SMS_INCOMING" })
        EXPECT_EQ(settings.value(key).toString(), "TRUE") << key;
}

TEST(ZelmoraAppConfig, SMSValidityPeriodIsLoadedAtInit)
{
    // -1 means that no usable number is stored, while 0 is a real value and must stay distinct
    // from it. The text "167" is not converted, and 99999999999 does not fit a 32-bit int, whose
    // maximum is 2147483647, so both give -1.
    const struct {
        const char* what;
        QByteArray entry;
        int code;
    } cases[] = {
        { "absent", "", -1 },
        { "a number", "<key>SMS_VP</key><integer>167</integer>", 167 },
        { "zero", "<key>SMS_VP</key><integer>0</integer>", 0 },
        { "a text", "<key>SMS_VP</key><string>167</string>", -1 },
        { "out of range", "<key>SMS_VP</key><integer>99999999999</integer>", -1 },
    };
    for (const auto& c : cases) {
        ZFixture fixture;
        // The file has to be in place before the store is opened, because the value is loaded at
        // that point.
        fixture.writeFile("SystemConfig.plist", zstoreSettings(c.entry));
        EXPECT_EQ(fixture.open()->getSMSValidityPeriod(), c.code) << c.what;
    }

    ZFixture fixture;
    // The stores here are temporaries that end with their statement, so the value read two lines
    // further down can come from the file alone.
    EXPECT_TRUE(fixture.open()->setSMSValidityPeriod(11));
    EXPECT_EQ(fixture.plist("SystemConfig.plist").toMap().value("SMS_VP").toInt(), 11);
    EXPECT_EQ(fixture.open()->getSMSValidityPeriod(), 11) << "the choice survives a new store";
}

TEST(ZelmoraAppConfig, OperatorProfilesBySPNThenByNetworkCode)
{
    ZFixture fixture;
    auto store = fixture.open();
    // A known SPN selects by itself: "BrandX" gives "Brand Web" even for the SIM of the other
    // operator. With an empty or unknown SPN the network code in the IMSI decides, so "Unknown"
    // gives the same three profiles as an empty SPN. An IMSI with no matching code, or an empty
    // one, gives an empty list.
    const struct {
        QString imsi;
        const char* spn;
        QStringList expected;
    } cases[] = {
        { ZFixture::kOperatorSIM, "", { "Drovanse Rororiz", "Drovanse Rororiz WAP", "Brand Web" } },
        { ZFixture::kOperatorSIM, "BrandX", { "Brand Web" } },
        { ZFixture::kOperatorSIM, "Unknown", { "Drovanse Rororiz", "Drovanse Rororiz WAP", "Brand Web" } },
        { ZFixture::kOtherSIM, "BrandX", { "Brand Web" } },
        { ZFixture::kMvnoSIM, "", { "MVNO First", "Drovanse Rororiz" } },
        { ZFixture::kMvnoSIM, "DR MVNO", { "Drovanse Rororiz" } },
        { QStringLiteral("999991234567890"), "", {} },
        { QString(), "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(zstoreAccounts(store->getFixApnByIMSI(c.imsi, QString::fromUtf8(c.spn))), c.expected)
            << qPrintable(c.imsi) << " " << c.spn;
    EXPECT_EQ(zstoreFileRecords(fixture).size(), 0) << "choosing stores nothing";
}

// The operator's main profile becomes a new SIM's default; the user's choices then change that
// one record.
TEST(ZelmoraAppConfig, OperatorDefaultOfASIMAndTheUsersChoices)
{
    ZFixture fixture;
    fixture.imsi = ZFixture::kOperatorSIM;
    auto store = fixture.open();
    ASSERT_EQ(store->addUserAPNItem(zstoreProfile("Home")), 0);
    ASSERT_EQ(store->addUserAPNItem(zstoreProfile("Work")), 0);

    // This question has a side effect: for a SIM without a record it stores the operator's main
    // profile as the default, which is why the file has a record two checks later.
    EXPECT_TRUE(store->isSetDefaultSIMApn());
    EXPECT_EQ(store->getDefaultUserSIMAPNName(), "Drovanse Rororiz");
    EXPECT_EQ(zstoreFileRecords(fixture),
              (QMap<QString, QString> { { ZFixture::kOperatorSIM, "Drovanse Rororiz/FALSE" } }));

    // A user profile as the default cancels the SIM's operator default.
    EXPECT_EQ(store->setDefaultUserApnItemsByIndex(1), 0);
    // Choosing index 1 moves that profile to the front, so "Home, Work" becomes "Work, Home". The
    // position marks which profile is the default, and a settings flag says whether there is one.
    EXPECT_EQ(zstoreFileAccounts(fixture), (QStringList { "Work", "Home" }));
    EXPECT_TRUE(store->isSetDefaultUserApn());
    EXPECT_EQ(store->getDefaultUserAPNItem()->strAccount, "Work");
    EXPECT_FALSE(store->isSetDefaultSIMApn());
    // Cancelling keeps the record and its name and turns the flag to TRUE. If the record were
    // removed, the SIM would count as new and get its automatic default back.
    EXPECT_EQ(zstoreFileRecords(fixture),
              (QMap<QString, QString> { { ZFixture::kOperatorSIM, "Drovanse Rororiz/TRUE" } }));

    // An operator profile as the default updates the same record and clears the user default.
    EXPECT_EQ(store->setDefaultSIMApnByName("Drovanse Rororiz WAP"), 0);
    EXPECT_TRUE(store->isSetDefaultSIMApn());
    EXPECT_FALSE(store->isSetDefaultUserApn());
    EXPECT_FALSE(store->getDefaultUserAPNItem());
    EXPECT_EQ(zstoreFileRecords(fixture),
              (QMap<QString, QString> { { ZFixture::kOperatorSIM, "Drovanse Rororiz WAP/FALSE" } }));
    // Counts the raw list, since the map in the check above would hide a second record for the
    // same IMSI.
    EXPECT_EQ(fixture.plist("defaultApnInfo.plist").toList().size(), 1) << "one record per IMSI";
    EXPECT_EQ(fixture.plist("SystemConfig.plist").toMap().value("DEFAULT_APN_SET").toString(), "FALSE");

    // All of it is what a new store reads.
    auto reopened = fixture.open();
    EXPECT_TRUE(reopened->isSetDefaultSIMApn());
    EXPECT_EQ(reopened->getDefaultUserSIMAPNName(), "Drovanse Rororiz WAP");
    EXPECT_EQ(zstoreAccounts(reopened->getUserApnList()), (QStringList { "Work", "Home" }));

    // Making a listed profile the default by value; one not in the list changes nothing.
    EXPECT_EQ(reopened->setDefaultUserApnItems(reopened->getUserApnList().at(1)), 0);
    // The list was "Work, Home", so index 1 was "Home", which now stands first.
    EXPECT_EQ(reopened->getDefaultUserAPNItem()->strAccount, "Home");
    EXPECT_EQ(reopened->setDefaultUserApnItems(zstoreProfile("Stranger")), 1);
    EXPECT_EQ(reopened->getDefaultUserAPNItem()->strAccount, "Home");

    // Deleting the first (default) profile clears the user default.
    EXPECT_EQ(reopened->deleteSingleUserApnItem(0), 0);
    // The list was "Home, Work" with "Home" as the default. "Work" moves up to the first place but
    // does not inherit the default, because the flag is cleared with the deletion.
    EXPECT_FALSE(reopened->isSetDefaultUserApn());
    EXPECT_EQ(fixture.plist("SystemConfig.plist").toMap().value("DEFAULT_APN_SET").toString(), "FALSE");
    EXPECT_EQ(zstoreFileAccounts(fixture), QStringList { "Work" });
    EXPECT_EQ(reopened->deleteUserApnItems(), 0);
}

// After a SIM swap every default operation works on the new SIM's record and leaves the old one.
TEST(ZelmoraAppConfig, SIMSwapUsesTheCurrentSIMsRecordOnly)
{
    ZFixture fixture;
    fixture.imsi = ZFixture::kOperatorSIM;
    auto store = fixture.open();
    // Gives the first SIM its record, which the checks after the swap must find unchanged.
    ASSERT_TRUE(store->isSetDefaultSIMApn());

    fixture.imsi = ZFixture::kOtherSIM; // its first operator profile is not the main one
    // The store stays open across the swap, so it has to look up the current IMSI at the time of
    // the call and not keep the one it was opened with.
    EXPECT_FALSE(store->isSetDefaultSIMApn());
    EXPECT_EQ(store->getDefaultUserSIMAPNName(), "");
    EXPECT_FALSE(store->currentDefaultApnInfo());
    // Removing a default that the SIM does not have counts as success and writes no record for it.
    EXPECT_EQ(store->removeDefaultSIMApn(), 0);
    EXPECT_EQ(zstoreFileRecords(fixture),
              (QMap<QString, QString> { { ZFixture::kOperatorSIM, "Drovanse Rororiz/FALSE" } }));

    // Another SIM of the operator gets its own record; cancelling it leaves the first.
    fixture.imsi = ZFixture::kOperatorSIM2;
    EXPECT_TRUE(store->isSetDefaultSIMApn());
    EXPECT_EQ(store->removeDefaultSIMApn(), 0);
    EXPECT_FALSE(store->isSetDefaultSIMApn());
    // Back to the first SIM: its default is still in force, although the default of the second SIM
    // of the same operator was cancelled.
    fixture.imsi = ZFixture::kOperatorSIM;
    EXPECT_TRUE(store->isSetDefaultSIMApn());
    EXPECT_EQ(zstoreFileRecords(fixture), (QMap<QString, QString> {
                                              { ZFixture::kOperatorSIM, "Drovanse Rororiz/FALSE" },
                                              { ZFixture::kOperatorSIM2, "Drovanse Rororiz/TRUE" },
                                          }));
}

TEST(ZelmoraAppConfig, WithoutAValidIMSINothingIsRecorded)
{
    // An empty IMSI, one with letters, one with 4 digits and one with 16 digits. The standard
    // allows at most 15 digits, and 4 are too few for a 5-digit network code such as 20820.
    for (const char* imsi : { "", "20820abc", "2082", "2082012345678901" }) {
        ZFixture fixture;
        fixture.imsi = QString::fromLatin1(imsi);
        auto store = fixture.open();
        EXPECT_FALSE(store->isSetDefaultSIMApn()) << imsi;
        // An explicit choice is refused as well, not just the automatic one, so neither path can
        // create a record that no real SIM would match.
        EXPECT_EQ(store->setDefaultSIMApnByName("Drovanse Rororiz"), 1) << imsi;
        EXPECT_EQ(store->writeItemToApnInfoListIMSI(fixture.imsi, "Drovanse Rororiz", false), 1) << imsi;
        EXPECT_EQ(store->getDefaultUserSIMAPNName(), "") << imsi;
        EXPECT_TRUE(store->defaultApnInfoList().isEmpty()) << imsi;
        EXPECT_EQ(fixture.plist("defaultApnInfo.plist"), QVariant(QVariantList())) << imsi;
    }
}

// The automatic default is the first of the profiles the SIM's IMSI and SPN select, the list the
// connect view searches.
TEST(ZelmoraAppConfig, AutomaticDefaultComesFromTheSIMsOwnList)
{
    // A default is recorded when the main profile is the first of the SIM's list; being in it is
    // not enough. For the MVNO SIM with an empty SPN the list is "MVNO First, Drovanse Rororiz",
    // so nothing is recorded. With "DR MVNO" the list shrinks to "Drovanse Rororiz", and that one
    // is recorded.
    const struct {
        QString imsi;
        const char* spn;
        bool isSet;
        const char* recorded; // nullptr: no record
    } cases[] = {
        { ZFixture::kOperatorSIM, "", true, "Drovanse Rororiz" },
        { ZFixture::kOperatorSIM, "BrandX", false, nullptr },
        { ZFixture::kOperatorSIM, "Unknown", true, "Drovanse Rororiz" },
        { ZFixture::kMvnoSIM, "DR MVNO", true, "Drovanse Rororiz" },
        { ZFixture::kMvnoSIM, "", false, nullptr },
        { ZFixture::kOtherSIM, "", false, nullptr },
    };
    for (const auto& c : cases) {
        ZFixture fixture;
        fixture.imsi = c.imsi;
        fixture.spn = QString::fromUtf8(c.spn);
        auto store = fixture.open();
        const QString label = c.imsi + " " + c.spn;
        EXPECT_EQ(store->isSetDefaultSIMApn(), c.isSet) << qPrintable(label);
        // Read after the question above, because that call is what writes the record.
        const QMap<QString, QString> records = zstoreFileRecords(fixture);
        if (!c.recorded) {
            EXPECT_TRUE(records.isEmpty()) << qPrintable(label);
            continue;
        }
        EXPECT_EQ(records.value(c.imsi), QString::fromUtf8(c.recorded) + "/FALSE") << qPrintable(label);
        const QList<APNInfo> own = store->getFixApnByIMSI(c.imsi, fixture.spn);
        ASSERT_FALSE(own.isEmpty());
        // The default is stored by name, so the name must lead back to a profile in this SIM's own
        // list.
        EXPECT_EQ(own.first().strAccount, store->getDefaultUserSIMAPNName()) << "found in the list the view searches";
    }
}

TEST(ZelmoraAppConfig, IndexOutOfRangeChangesAndWritesNothing)
{
    ZFixture fixture;
    auto store = fixture.open();
    ASSERT_EQ(store->addUserAPNItem(zstoreProfile("One", "p1")), 0);
    ASSERT_EQ(store->addUserAPNItem(zstoreProfile("Two", "p2")), 0);
    // The raw bytes are kept, so a change in content that the parsed lists would not show is
    // noticed too.
    const QByteArray before = fixture.fileBytes("UserAPNList.plist");
    const QByteArray settingsBefore = fixture.fileBytes("SystemConfig.plist");

    // With two profiles the valid indexes are 0 and 1, so -1 and 2 are the nearest values outside
    // the range.
    const struct {
        const char* what;
        std::function<int(ZStore&)> call;
    } cases[] = {
        { "save below zero", [](ZStore& s) { return s.saveUserAPNItem(-1, zstoreProfile("X")); } },
        { "save at the end", [](ZStore& s) { return s.saveUserAPNItem(2, zstoreProfile("X")); } },
        { "delete below zero", [](ZStore& s) { return s.deleteSingleUserApnItem(-1); } },
        { "delete at the end", [](ZStore& s) { return s.deleteSingleUserApnItem(2); } },
        { "default below zero", [](ZStore& s) { return s.setDefaultUserApnItemsByIndex(-1); } },
        { "default at the end", [](ZStore& s) { return s.setDefaultUserApnItemsByIndex(2); } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(*store), 1) << c.what;
        EXPECT_EQ(zstoreAccounts(store->getUserApnList()), (QStringList { "One", "Two" })) << c.what;
        EXPECT_EQ(fixture.fileBytes("UserAPNList.plist"), before) << c.what;
        EXPECT_EQ(fixture.fileBytes("SystemConfig.plist"), settingsBefore) << c.what;
        EXPECT_FALSE(store->isSetDefaultUserApn()) << c.what;
    }
    // One secret for each of the two profiles added with a password; the refused calls neither
    // added nor removed one.
    EXPECT_EQ(fixture.credentials->secrets().size(), 2);
}

// A write that fails (a folder in the file's place) answers 1, and memory stays what the files
// hold: nothing of the operation is half kept.
TEST(ZelmoraAppConfig, FailedWritesAnswerOneAndMemoryStaysAsTheFiles)
{
    // The state expected after the failed call. It starts as the state before the call, and a case
    // then changes the parts that were already written when the failure came.
    struct Before {
        QStringList users;
        bool userDefault;
        QMap<QString, QString> records;
        int validity;
        bool connectSound;
    };
    // The cases also fix the order of writes: an operator default writes the records before the
    // settings, a user default writes the list before the records, and a deletion writes the list
    // before the settings. A file written before the failure keeps its new content, and memory has
    // to follow it. Calls that answer with a bool are mapped to the same 0 and 1.
    const struct {
        const char* what;
        const char* blocked;
        std::function<int(ZStore&)> call;
        // Files that the operation writes before the failing one, as they end up.
        std::function<void(Before&)> written;
    } cases[] = {
        { "operator default, records not written", "defaultApnInfo.plist",
          [](ZStore& s) { return s.setDefaultSIMApnByName("Drovanse Rororiz WAP"); }, {} },
        { "operator default, settings not written", "SystemConfig.plist",
          [](ZStore& s) { return s.setDefaultSIMApnByName("Drovanse Rororiz WAP"); },
          [](Before& b) { b.records[ZFixture::kOperatorSIM] = "Drovanse Rororiz WAP/FALSE"; } },
        { "cancel the operator default", "defaultApnInfo.plist", [](ZStore& s) { return s.removeDefaultSIMApn(); }, {} },
        { "record a default", "defaultApnInfo.plist",
          [](ZStore& s) { return s.writeItemToApnInfoListIMSI(ZFixture::kOtherSIM, "Other Op", false); }, {} },
        { "clear the user default", "SystemConfig.plist", [](ZStore& s) { return s.removeDefaultApnItems(); }, {} },
        { "user default, list not written", "UserAPNList.plist",
          [](ZStore& s) { return s.setDefaultUserApnItemsByIndex(1); }, {} },
        { "user default, records not written", "defaultApnInfo.plist",
          [](ZStore& s) { return s.setDefaultUserApnItemsByIndex(1); },
          [](Before& b) { b.users = QStringList { "Work", "Home" }; } },
        { "add a profile", "UserAPNList.plist", [](ZStore& s) { return s.addUserAPNItem(zstoreProfile("New", "n")); },
          {} },
        { "replace a profile", "UserAPNList.plist",
          [](ZStore& s) { return s.saveUserAPNItem(1, zstoreProfile("Changed", "c")); }, {} },
        { "delete the first profile", "UserAPNList.plist", [](ZStore& s) { return s.deleteSingleUserApnItem(0); },
          {} },
        { "delete the first profile, settings not written", "SystemConfig.plist",
          [](ZStore& s) { return s.deleteSingleUserApnItem(0); },
          [](Before& b) { b.users = QStringList { "Work" }; } },
        { "validity period", "SystemConfig.plist", [](ZStore& s) { return s.setSMSValidityPeriod(5) ? 0 : 1; }, {} },
        { "sound switch", "SystemConfig.plist", [](ZStore& s) { return s.setConnectSoundEnable(false) ? 0 : 1; }, {} },
        { "first connection", "SystemConfig.plist", [](ZStore& s) { return s.setFristConnectFlag() ? 0 : 1; }, {} },
        { "settings object", "SystemConfig.plist",
          [](ZStore& s) { return s.saveConfigObject(QVariantMap { { "a", 1 } }, "SIMPLE_STATICS") ? 0 : 1; }, {} },
    };
    for (const auto& c : cases) {
        ZFixture fixture;
        fixture.imsi = ZFixture::kOperatorSIM;
        auto store = fixture.open();
        ASSERT_EQ(store->addUserAPNItem(zstoreProfile("Home", "h")), 0);
        ASSERT_EQ(store->addUserAPNItem(zstoreProfile("Work", "w")), 0);
        ASSERT_EQ(store->setDefaultUserApnItemsByIndex(0), 0);
        // Choosing a user default cancels the SIM's record, so the record is set to not cancelled
        // again afterwards. In this state a user default and an operator default are both in
        // force, and clearing or cancelling either would show.
        ASSERT_EQ(store->writeItemToApnInfoListIMSI(ZFixture::kOperatorSIM, "Drovanse Rororiz", false), 0);
        ASSERT_TRUE(store->setSMSValidityPeriod(3));
        // The first read writes the switch to the settings file, so it is done while that file can
        // still be written.
        ASSERT_TRUE(store->getConnectSoundEnable());
        const QHash<QString, QString> secrets = fixture.credentials->secrets();

        Before expected { { "Home", "Work" }, true, zstoreFileRecords(fixture), 3, true };
        ASSERT_EQ(expected.records.value(ZFixture::kOperatorSIM), "Drovanse Rororiz/FALSE");
        if (c.written)
            c.written(expected);

        // Blocked after the setup, which needs to write these files itself.
        fixture.blockFile(c.blocked);
        EXPECT_EQ(c.call(*store), 1) << c.what;
        EXPECT_EQ(zstoreAccounts(store->getUserApnList()), expected.users) << c.what;
        EXPECT_EQ(store->isSetDefaultUserApn(), expected.userDefault) << c.what;
        EXPECT_EQ(zstoreMemoryRecords(*store), expected.records) << c.what;
        EXPECT_EQ(store->getSMSValidityPeriod(), expected.validity) << c.what;
        EXPECT_EQ(store->getConnectSoundEnable(), expected.connectSound) << c.what;
        EXPECT_FALSE(store->getFristConnectFlag()) << c.what;
        EXPECT_FALSE(store->getConfigObjectByKey("SIMPLE_STATICS").isValid()) << c.what;
        // Limited to a blocked list because the order of profiles is then unchanged and index 1 is
        // still "Work" with the password "w". Where the list was written, index 1 can be "Home" or
        // no longer exist. For the replaced profile this shows that the new password "c" was kept
        // neither in the credentials nor in memory.
        if (QByteArray(c.blocked) == "UserAPNList.plist") {
            EXPECT_EQ(fixture.credentials->secrets(), secrets) << c.what << ": the stored passwords are the list's";
            EXPECT_EQ(store->getUserApnList().at(1).strPassword, "w") << c.what;
        }

        // The files that were written say the same as memory.
        if (QByteArray(c.blocked) != "UserAPNList.plist")
            EXPECT_EQ(zstoreFileAccounts(fixture), expected.users) << c.what;
        if (QByteArray(c.blocked) != "defaultApnInfo.plist")
            EXPECT_EQ(zstoreFileRecords(fixture), expected.records) << c.what;
        // The flag still says TRUE, even where the failed call was meant to clear the user
        // default. The blocked file itself is left out, since a folder now stands in its place.
        if (QByteArray(c.blocked) != "SystemConfig.plist")
            EXPECT_EQ(fixture.plist("SystemConfig.plist").toMap().value("DEFAULT_APN_SET").toString(), "TRUE")
                << c.what;
    }
}

// A first-seen SIM whose record cannot be written gets no default this time; the next look tries again.
TEST(ZelmoraAppConfig, AutomaticDefaultThatCannotBeWrittenIsNotClaimed)
{
    ZFixture fixture;
    fixture.imsi = ZFixture::kOperatorSIM;
    auto store = fixture.open();
    // Blocked after opening, because opening a store starts this file when it is missing.
    fixture.blockFile("defaultApnInfo.plist");
    EXPECT_FALSE(store->isSetDefaultSIMApn());
    EXPECT_EQ(store->getDefaultUserSIMAPNName(), "");
    EXPECT_TRUE(store->defaultApnInfoList().isEmpty());
    // Removes the folder, so the same store can create the file when it is asked again; no
    // reopening is needed.
    QDir().rmdir(fixture.filePath("defaultApnInfo.plist"));
    EXPECT_TRUE(store->isSetDefaultSIMApn());
    EXPECT_EQ(zstoreFileRecords(fixture).value(ZFixture::kOperatorSIM), "Drovanse Rororiz/FALSE");
}

// The controller hands the one store to the shell, where shared classes (the traffic totals here)
// find it as settings.
TEST(ZelmoraAppConfig, ProcessStoreIsTheShellsSettings)
{
    ZFixture fixture;
    // Shared ownership, because the process-wide setting holds the store together with this test.
    std::shared_ptr<ZStore> store = fixture.open();
    zelmora::setAppConfig(store);
    EXPECT_EQ(zelmora::getAppConfig(), store);
    // The cast gives the address of the settings base within the store, so the comparison shows
    // that both are the same object and not a copy. The shell's own configuration pointer is a
    // separate one and stays null.
    EXPECT_EQ(APPShell::getAppSettings().get(), static_cast<AppSettings*>(store.get()));
    EXPECT_EQ(APPShell::getAppConfig(), nullptr);

    // Three different numbers, so two fields swapped on the way to the file or back would show.
    _TrafficStaticsItem item;
    item.noRoamingSendBytes = 1200;
    item.noRoamingReceiveBytes = 3400;
    item.connectTime = 56;
    TrafficStatics totals(Edition::C, APPShell::getAppSettings(), [] { return QDateTime::currentDateTime(); });
    EXPECT_TRUE(totals.saveStaticsRecord(item));
    const QVariantMap stored = fixture.plist("SystemConfig.plist").toMap().value("SIMPLE_STATICS").toMap();
    EXPECT_EQ(stored.value("SENDBYTES").toULongLong(), 1200u);
    EXPECT_EQ(stored.value("RECEIVEBYTES").toULongLong(), 3400u);
    // The second object reads through a newly opened store, so its totals come from the file and
    // not from the memory of the first.
    EXPECT_EQ(TrafficStatics(Edition::C, fixture.open(), {}).getTotalStatics(), item) << "read back by a new store";
    // The setting is process-wide and would otherwise outlast the test; resetting it also takes
    // the store away from the shell.
    zelmora::setAppConfig(nullptr);
    EXPECT_EQ(APPShell::getAppSettings(), nullptr);
}

// The per-SIM records are found by their "IMSI" and their names written again: whatever type a
// value had in the file, a record that was read is written and reads the same.
TEST(ZelmoraAppConfig, DefaultRecordsOfEveryStoredTypeReadWriteAndReadTheSame)
{
    // The element serves as both the name and the cancel value of the record. In none of these
    // types does it count as cancelled, so the SIM has a default at first.
    const struct {
        const char* name;
        const char* element;
    } cases[] = {
        {"string", "<string>My Net</string>"},
        {"data", "<data>TXkgTmV0</data>"},
        {"data with a NUL", "<data>TXkATmV0</data>"},
        {"integer", "<integer>7</integer>"},
        {"real", "<real>2.5</real>"},
        {"bool", "<false/>"},
        {"date", "<date>2011-02-03T04:05:06Z</date>"},
        {"dictionary", "<dict><key>a</key><string>b</string></dict>"},
        {"array", "<array><string>a</string></array>"},
    };
    for (const auto& c : cases) {
        ZFixture fixture;
        fixture.imsi = ZFixture::kOperatorSIM;
        const QByteArray field = c.element;
        // The IMSI as a number: still this SIM's record.
        fixture.writeFile("defaultApnInfo.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>IMSI</key><integer>"
                              + ZFixture::kOperatorSIM.toLatin1() + "</integer><key>DEFAULT_APN_NAME</key>" + field
                              + "<key>CANCEL_DEFAULT</key>" + field + "</dict></array></plist>\n");
        // Declared outside the block because it is compared across two stores: the first one ends
        // with the block, so the second can know the name from the file alone.
        QString name;
        {
            auto store = fixture.open();
            EXPECT_TRUE(store->isSetDefaultSIMApn()) << c.name << ": not cancelled";
            name = store->getDefaultUserSIMAPNName();
            EXPECT_FALSE(name.contains(QChar(0))) << c.name;
            EXPECT_EQ(store->addUserAPNItem(zstoreProfile("Mine")), 0) << c.name;
            EXPECT_EQ(store->setDefaultUserApnItemsByIndex(0), 0) << c.name << ": cancels the SIM's record";
        }
        auto store = fixture.open();
        // The user default set in the block cancelled the record, and that has to survive the
        // rewriting whatever type the value had before.
        EXPECT_FALSE(store->isSetDefaultSIMApn()) << c.name;
        EXPECT_EQ(store->getDefaultUserSIMAPNName(), name) << c.name;
        // The IMSI was stored as a number. Had it not matched the SIM's text, a second record
        // would have been added.
        EXPECT_EQ(fixture.plist("defaultApnInfo.plist").toList().size(), 1) << c.name << ": one record per SIM";
    }
}

// The per-SIM records do not depend on the settings: a settings file that was not read leaves the
// SIM's record as stored, and the first-seen rule only reaches a SIM without one.
TEST(ZelmoraAppConfig, UnreadSettingsKeepTheSIMsStoredDefault)
{
    const QByteArray records = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>IMSI</key><string>"
                               + ZFixture::kOperatorSIM.toLatin1()
                               + "</string><key>DEFAULT_APN_NAME</key><string>EditedByUser</string>"
                                 "<key>CANCEL_DEFAULT</key><string>FALSE</string></dict></array></plist>\n";
    // An empty file, a file that is no plist, and a null array, which stands for a folder at that
    // path. isNull tells the last from the first, since QByteArray("") is empty but not null.
    for (const QByteArray& settings : { QByteArray(""), QByteArray("garbage"), QByteArray() }) {
        ZFixture fixture;
        fixture.writeFile("defaultApnInfo.plist", records);
        if (settings.isNull())
            ASSERT_TRUE(QDir().mkpath(fixture.filePath("SystemConfig.plist"))); // unreadable, also for root
        else
            fixture.writeFile("SystemConfig.plist", settings);
        fixture.imsi = ZFixture::kOperatorSIM;
        auto store = fixture.open();
        EXPECT_TRUE(store->isSetDefaultSIMApn());
        EXPECT_EQ(store->getDefaultUserSIMAPNName(), "EditedByUser");
        // Compares raw bytes: answering from a stored record must not write the file, not even
        // with equal content.
        EXPECT_EQ(fixture.fileBytes("defaultApnInfo.plist"), records) << "not rewritten";

        fixture.imsi = ZFixture::kOperatorSIM2; // new: the operator's main profile
        EXPECT_TRUE(store->isSetDefaultSIMApn());
        EXPECT_EQ(store->getDefaultUserSIMAPNName(), ZStore::kOperatorMainProfile);
        // Adding the new SIM's record keeps the stored one, so the file then holds two.
        EXPECT_EQ(fixture.plist("defaultApnInfo.plist").toList().size(), 2);
    }
}
