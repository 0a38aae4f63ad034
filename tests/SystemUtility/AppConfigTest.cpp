/*
 * Runs the configuration object against property list files in a fixture's folder and an in-memory
 * credential store, then checks both the files on disk and the secrets kept. The usual path is to
 * write starting files, open a config, change something, and open a second config on the same
 * folder and store to see what survived. Three files are in play: user profiles, SIM profiles
 * keyed by IMSI, and settings, whose default marker also decides whether a SIM's stored list is
 * kept or rebuilt. Profile saves answer 0 for success and 1 for failure, setting saves true or
 * false.
 */
#include "Platform/PropertyList.h"
#include "support/FileContents.h"
#include "support/ConfigFixture.h"
#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace {

// Everything but the name and password is fixed, so tests tell profiles apart by those two.
// strProfileID is left unset, and the config gives each added profile an ID of its own when it is
// saved.
APNInfo profile(const QString& account, const QString& password)
{
    APNInfo info;
    info.strAccount = account;
    info.strMCCMNC = QStringLiteral("46001");
    info.strDialNum = QStringLiteral("*99#");
    info.strUserName = QStringLiteral("user");
    info.strPassword = password;
    info.strApn = QStringLiteral("internet");
    info.nAuthType = 2;
    info.strProxy = QStringLiteral("proxy:8080");
    return info;
}

// Parses the file afresh from disk, so a check on it sees what was written and not what a config
// holds in memory.
QVariant plist(const ConfigFixture& fixture, const char* name)
{
    return PropertyList::readFile(fixture.filePath(QString::fromLatin1(name))).value;
}

QStringList accounts(const QList<APNInfo>& list)
{
    QStringList names;
    for (const APNInfo& p : list)
        names << p.strAccount;
    return names;
}

// A file in the older layout: the password sits in the file under KEY_PASSWORD and there is no
// PROFILE_ID. Tests use it to follow the move of old-secret into the credential store.
const char* const kLegacyUserList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
    "<key>ACCOUNT</key><string>Old</string><key>MCCMNC</key><string>46001</string>"
    "<key>DIALNUM</key><string>*99#</string><key>USER_NAME</key><string>u</string>"
    "<key>KEY_PASSWORD</key><string>old-secret</string><key>APN</key><string>net</string>"
    "<key>AUTHTYPE</key><integer>1</integer><key>PROXY</key><string></string>"
    "</dict></array></plist>\n";

} // namespace

TEST(AppConfig, ProfilesRoundTripWithPasswordsOnlyInTheCredentialStore)
{
    ConfigFixture fixture;
    auto store = std::make_shared<MemoryCredentialStore>();
    {
        auto config = fixture.open(store);
        EXPECT_EQ(config->getUserApnList().size(), 0);
        EXPECT_EQ(config->getUserIMSIApnList(), nullptr);
        // Same name twice: each keeps its own password.
        EXPECT_EQ(config->addUserAPNItem(profile("Home", "secret-1")), 0);
        EXPECT_EQ(config->addUserAPNItem(profile("Home", "secret-2")), 0);
        EXPECT_EQ(config->addUserAPNItem(profile("Open", "")), 0);
    }
    EXPECT_FALSE(fixture.fileBytes("UserAPNList.plist").contains("secret"));
    EXPECT_FALSE(fixture.fileBytes("UserAPNList.plist").contains("KEY_PASSWORD"));
    // Three profiles but two secrets: an empty password makes no entry.
    EXPECT_EQ(store->secrets().size(), 2);

    auto config = fixture.open(store);
    QList<APNInfo>& list = config->getUserApnList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].strPassword, "secret-1");
    EXPECT_EQ(list[1].strPassword, "secret-2");
    EXPECT_EQ(list[2].strPassword, "");
    EXPECT_EQ(list[0].strProxy, "proxy:8080");
    EXPECT_EQ(list[0].nAuthType, 2);
    // Both profiles are called Home, so their secrets cannot be filed by name; distinct IDs keep
    // them apart.
    EXPECT_NE(list[0].strProfileID, list[1].strProfileID);

    // Passwords follow their profiles when indexes move.
    EXPECT_EQ(config->setDefaultUserApnItemsByIndex(1), 0);
    // Making index 1 the default swapped it with index 0, so the order is now secret-2, secret-1,
    // Open, and index 1 is the profile that was first.
    EXPECT_EQ(config->deleteSingleUserApnItem(1), 0); // the former first
    auto reopened = fixture.open(store);
    ASSERT_EQ(reopened->getUserApnList().size(), 2);
    EXPECT_EQ(reopened->getUserApnList()[0].strPassword, "secret-2");
    EXPECT_EQ(store->secrets().size(), 1) << "a deleted profile's password is removed";
    ASSERT_TRUE(reopened->getDefaultUserAPNItem());
    EXPECT_EQ(reopened->getDefaultUserAPNItem()->strPassword, "secret-2");

    // Clearing a password removes it from the store.
    APNInfo edited = reopened->getUserApnList()[0];
    // edited is a copy that still carries its strProfileID, which lets the save find and drop the
    // right secret.
    edited.strPassword.clear();
    EXPECT_EQ(reopened->saveUserAPNItem(0, edited), 0);
    EXPECT_TRUE(store->secrets().isEmpty());
}

// An old file's password leaves the file only once the credential store has it.
TEST(AppConfig, OldFilePasswordMovesOnlyAfterTheStoreConfirms)
{
    ConfigFixture fixture;
    fixture.writeFile("UserAPNList.plist", kLegacyUserList);
    auto store = std::make_shared<MemoryCredentialStore>();
    // With the store unavailable, the password in the file is the sole saved copy, so writes must
    // leave it there.
    store->setAvailable(false);

    auto config = fixture.open(store);
    ASSERT_EQ(config->getUserApnList().size(), 1);
    EXPECT_EQ(config->getUserApnList()[0].strPassword, "old-secret") << "still read and used";

    // The answer 1 does not mean that the profile is lost: the file gains the entry without a
    // password, and new-secret stays in memory until a later write can store it.
    EXPECT_EQ(config->addUserAPNItem(profile("New", "new-secret")), 1) << "the caller learns the password was not saved";
    QByteArray file = fixture.fileBytes("UserAPNList.plist");
    EXPECT_TRUE(file.contains("old-secret"));
    EXPECT_FALSE(file.contains("new-secret")) << "a new password never goes into a file";
    const QVariantList written = plist(fixture, "UserAPNList.plist").toList();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[1].toMap().value("ACCOUNT").toString(), "New");

    store->setAvailable(true);
    // One plain write now settles both waiting passwords: old-secret moves out of the file and
    // new-secret comes from memory.
    EXPECT_EQ(config->writeUserApnListToFile(), 0);
    file = fixture.fileBytes("UserAPNList.plist");
    EXPECT_FALSE(file.contains("old-secret"));
    EXPECT_FALSE(file.contains("KEY_PASSWORD"));
    EXPECT_EQ(store->secrets().size(), 2);

    auto reopened = fixture.open(store);
    EXPECT_EQ(reopened->getUserApnList()[0].strPassword, "old-secret");
    EXPECT_EQ(reopened->getUserApnList()[1].strPassword, "new-secret");
}

// Two profiles make 0 and 1 the valid indexes. Each call below is outside that range, or aims at a
// SIM list before getFixApnByIMSI() has chosen one, and must answer 1 with memory, files, default
// and secrets as they were.
TEST(AppConfig, InvalidIndexChangesAndWritesNothing)
{
    ConfigFixture fixture;
    auto store = std::make_shared<MemoryCredentialStore>();
    auto config = fixture.open(store);
    ASSERT_EQ(config->addUserAPNItem(profile("One", "p1")), 0);
    ASSERT_EQ(config->addUserAPNItem(profile("Two", "p2")), 0);
    QFile::remove(fixture.filePath("UserAPNList.plist")); // any write would bring it back

    const struct {
        const char* what;
        std::function<int(AppConfig&)> call;
    } cases[] = {
        {"save at the end", [](AppConfig& c) { return c.saveUserAPNItem(2, profile("X", "")); }},
        {"save below zero", [](AppConfig& c) { return c.saveUserAPNItem(-1, profile("X", "")); }},
        {"save in a SIM list not chosen yet", [](AppConfig& c) { return c.saveUserAPNItem(90000, profile("X", "")); }},
        {"delete at the end", [](AppConfig& c) { return c.deleteSingleUserApnItem(2); }},
        {"delete below zero", [](AppConfig& c) { return c.deleteSingleUserApnItem(-1); }},
        {"default at the end", [](AppConfig& c) { return c.setDefaultUserApnItemsByIndex(2); }},
        {"default below zero", [](AppConfig& c) { return c.setDefaultUserApnItemsByIndex(-5); }},
        {"default in a SIM list not chosen yet", [](AppConfig& c) { return c.setDefaultUserApnItemsByIndex(90000); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(*config), 1) << c.what;
        EXPECT_EQ(accounts(config->getUserApnList()), (QStringList{"One", "Two"})) << c.what;
        EXPECT_FALSE(QFile::exists(fixture.filePath("UserAPNList.plist"))) << c.what;
        // Making a default also writes a marker to the settings, so this file's absence shows that
        // no half of the change went through.
        EXPECT_FALSE(QFile::exists(fixture.filePath("SystemConfig.plist"))) << c.what;
        EXPECT_FALSE(config->isSetDefaultUserApn()) << c.what;
    }
    EXPECT_EQ(store->secrets().size(), 2);
}

// The first five digits of the IMSI are the operator code in these rows. An SPN match outranks the
// code: one match decides, several are narrowed by the code, and none falls back to the code
// alone. For example, 460041234567890 with Dup has several SPN matches, and the code 46004 leaves
// Op C2.
TEST(AppConfig, OperatorChoiceByIMSIAndSPN)
{
    const struct {
        const char* imsi;
        const char* spn;
        QStringList expected;
    } cases[] = {
        {"460011234567890", "", {"Op A"}},          // same code, the profile with an SPN goes
        {"460011234567890", "Other", {"Op A"}},     // an SPN that matches nothing: by code
        {"460011234567890", "OnlyB", {"Op B"}},     // one SPN match wins over the code
        {"460041234567890", "Dup", {"Op C2"}},      // several SPN matches: the one of the code
        {"460091234567890", "Dup", {}},             // several, none of the code
        {"460021234567890", "", {"Op B"}},          // one by code keeps its SPN
        {"460071234567890", "", {"Three 1", "Three 2", "Three 3"}},
        {"999991234567890", "", {}},
    };
    for (const auto& c : cases) {
        // A new folder for each row keeps a list stored for one IMSI from affecting the next row,
        // which may use the same IMSI.
        ConfigFixture fixture;
        auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
        const QList<APNInfo> chosen = config->getFixApnByIMSI(QString::fromLatin1(c.imsi), QString::fromLatin1(c.spn));
        EXPECT_EQ(accounts(chosen), c.expected) << c.imsi << " " << c.spn;
        // The pointer is null before a SIM is chosen; afterwards it is set even when no operator
        // matched, and then points to an empty list.
        ASSERT_NE(config->getUserIMSIApnList(), nullptr);
        EXPECT_EQ(accounts(*config->getUserIMSIApnList()), c.expected);
        const QVariantList stored = plist(fixture, "UserIMSIAPNList.plist").toMap().value(c.imsi).toList();
        EXPECT_EQ(stored.size(), c.expected.size()) << c.imsi;
    }
}

// The marker in SystemConfig.plist names the IMSI whose list has a default. When that SIM is
// chosen again, its stored order is used and not rebuilt from the operator table, which would put
// Three 1 first again.
TEST(AppConfig, DefaultOnTheSIMListSurvivesARestart)
{
    ConfigFixture fixture;
    auto store = std::make_shared<MemoryCredentialStore>();
    const QString imsi = QStringLiteral("460071234567890");
    {
        auto config = fixture.open(store);
        config->getFixApnByIMSI(QStringLiteral("460011111111111"), QString()); // another SIM's entry
        config->getFixApnByIMSI(imsi, QString());
        // kIMSIListBase + n addresses entry n of the SIM list, while plain indexes address the
        // user list. Entry 2 trades places with entry 0, so 1, 2, 3 becomes 3, 2, 1 and not 3, 1,
        // 2.
        EXPECT_EQ(config->setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase + 2), 0);
        EXPECT_EQ(accounts(*config->getUserIMSIApnList()), (QStringList{"Three 3", "Three 2", "Three 1"}));
        EXPECT_TRUE(config->isFromIMSI());
    }
    const QVariantMap marker = plist(fixture, "SystemConfig.plist").toMap().value("default APN info").toMap();
    EXPECT_EQ(marker.value("if setDefault").toString(), "TRUE");
    EXPECT_EQ(marker.value("default IMSI").toString(), imsi);
    // Saving one SIM's list must carry over the entries of the others in the same file.
    EXPECT_TRUE(plist(fixture, "UserIMSIAPNList.plist").toMap().contains("460011111111111"));

    auto config = fixture.open(store);
    EXPECT_FALSE(config->isSetDefaultUserApn()) << "no SIM chosen yet";
    const QList<APNInfo> chosen = config->getFixApnByIMSI(imsi, QString());
    EXPECT_EQ(accounts(chosen), (QStringList{"Three 3", "Three 2", "Three 1"})) << "the stored order";
    ASSERT_TRUE(config->getDefaultUserAPNItem());
    EXPECT_EQ(config->getDefaultUserAPNItem()->strAccount, "Three 3");

    // Another SIM: the default is not its.
    config->getFixApnByIMSI(QStringLiteral("460011111111111"), QString());
    EXPECT_FALSE(config->isSetDefaultUserApn());
    EXPECT_FALSE(config->getDefaultUserAPNItem());
    // Removal works even while another SIM is chosen: the marker is switched to FALSE in the file
    // although it names a different IMSI.
    config->removeDefaultApnItems();
    EXPECT_EQ(plist(fixture, "SystemConfig.plist").toMap().value("default APN info").toMap().value("if setDefault"),
              QVariant("FALSE"));
}

TEST(AppConfig, OperatorPasswordsOfTheSIMListGoToTheStore)
{
    ConfigFixture fixture;
    auto store = std::make_shared<MemoryCredentialStore>();
    auto config = fixture.open(store);
    config->getFixApnByIMSI(QStringLiteral("460011234567890"), QString());
    EXPECT_FALSE(fixture.fileBytes("UserIMSIAPNList.plist").contains("<string>pa</string>"));
    EXPECT_EQ(store->secrets().values(), QStringList{"pa"});
    // Choosing again replaces the entry; the replaced profile's password goes with it.
    config->getFixApnByIMSI(QStringLiteral("460011234567890"), QString());
    // The second choice finds no default marker for this SIM and so rebuilds its list; a leftover
    // secret of the replaced profile would make the count 2.
    EXPECT_EQ(store->secrets().size(), 1);
}

// Switches are stored as the text TRUE or FALSE. A switch's getter that finds no value answers its
// default and writes it to the file, so reading can itself change SystemConfig.plist.
TEST(AppConfig, SettingsDefaultsAndObjects)
{
    ConfigFixture fixture;
    fixture.writeFile("SystemConfig.plist",
                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                      "<key>SOUND_CONNECT</key><string>FALSE</string><key>SMS_VP</key><integer>167</integer>"
                      "</dict></plist>");
    auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
    EXPECT_FALSE(config->getConnectSoundEnable());
    EXPECT_TRUE(config->getDisconnectSoundEnable());
    EXPECT_FALSE(config->getSMSDeliveryReportEnable());
    EXPECT_EQ(config->getSMSValidityPeriod(), 167);
    QVariantMap file = plist(fixture, "SystemConfig.plist").toMap();
    EXPECT_EQ(file.value("SOUND_SMS_DELIVERY_REPORT").toString(), "FALSE") << "written on first read";
    EXPECT_EQ(file.value("SOUND_DISCONNECT").toString(), "TRUE");

    config->setSMSIncomingSoundEnable(false);
    EXPECT_FALSE(config->getSMSIncomingSoundEnable());
    EXPECT_TRUE(config->saveConfigObject(QVariantMap{{"a", QVariantList{1, 2}}}, "Short Cut Data"));
    // A value the file cannot hold is refused and does not break later writes.
    EXPECT_FALSE(config->saveConfigObject(QString(QChar(0xD800)), "bad"));
    // 0xD800 is half of a surrogate pair and has no valid UTF-8 form. The refused value must also
    // leave memory, or later saves of the whole dictionary would fail on it again.
    EXPECT_FALSE(config->getConfigObjectByKey("bad").isValid());
    EXPECT_TRUE(config->saveConfigObject(7, "RESETTIME"));
    file = plist(fixture, "SystemConfig.plist").toMap();
    EXPECT_EQ(file.value("RESETTIME").toInt(), 7);
    EXPECT_EQ(file.value("Short Cut Data"), (QVariantMap{{"a", QVariantList{1, 2}}}));
    EXPECT_EQ(file.value("SOUND_SMS_INCOMING").toString(), "FALSE");
}

// Two kinds of bad content are covered: XML cut off in the middle of a key, and a well-formed list
// whose root is an array where settings need a dictionary. Both files are set aside under a name
// containing .unreadable- and still have content there, while the config starts with an empty list
// and can write again.
TEST(AppConfig, CorruptFilesAreSetAsideAndWriteFailuresReported)
{
    ConfigFixture fixture;
    fixture.writeFile("UserAPNList.plist", "<?xml version=\"1.0\"?><plist><array><dict><key>ACC");
    fixture.writeFile("SystemConfig.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
    EXPECT_TRUE(config->getUserApnList().isEmpty());
    const QStringList aside = QDir(fixture.userDataPath()).entryList({"*.unreadable-*"}, QDir::Files);
    EXPECT_EQ(aside.size(), 2);
    for (const QString& name : aside)
        EXPECT_FALSE(QFile(fixture.userDataPath() + "/" + name).size() == 0) << qPrintable(name);

    EXPECT_EQ(config->addUserAPNItem(profile("Fresh", "")), 0);
    EXPECT_EQ(plist(fixture, "UserAPNList.plist").toList().size(), 1);

    // A folder in the file's place: the write fails and says so.
    QFile::remove(fixture.filePath("SystemConfig.plist"));
    // A folder cannot be replaced by a file of the same name, so the write fails even for root,
    // which a removed write permission would not stop.
    QDir().mkpath(fixture.filePath("SystemConfig.plist"));
    EXPECT_EQ(config->writeSystemConfigToFile(), 1);
    EXPECT_FALSE(config->saveConfigObject(1, "x"));
}

// The table that the config loads has a malformed line and a short line. Neither stops the
// loading: 46001 and 46002 still find their names, an unknown code gives an empty name, and eight
// profiles remain.
TEST(AppConfig, OperatorNamesAndMalformedTableLines)
{
    ConfigFixture fixture;
    auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
    EXPECT_EQ(config->getOperatorNameByNumeric("46001"), "Unicom");
    EXPECT_EQ(config->getOperatorNameByNumeric("46002"), "Mobile") << "the malformed line matches nothing";
    EXPECT_EQ(config->getOperatorNameByNumeric("46009"), "");
    EXPECT_EQ(config->getFixApnList().size(), 8) << "the short line is skipped";
    QList<APNInfo> found;
    // Nine digits are enough, since the operator code is matched at the start of the IMSI. This
    // finds both profiles of 46001, without the choice by SPN that getFixApnByIMSI() adds; an
    // empty IMSI matches none.
    EXPECT_EQ(config->findApnItemByIMSI("460011234", found), 2);
    EXPECT_EQ(config->findApnItemByIMSI("", found), 0);
}

// The ID is given at write time, not at load: until then strProfileID stays empty and the password
// comes from the file. The write has to create the ID first, because the credential store files
// the secret under it.
TEST(AppConfig, ProfilesWithoutAnIDStillLoadAndGainOne)
{
    ConfigFixture fixture;
    fixture.writeFile("UserAPNList.plist", kLegacyUserList);
    auto store = std::make_shared<MemoryCredentialStore>();
    auto config = fixture.open(store);
    ASSERT_EQ(config->getUserApnList().size(), 1);
    const APNInfo& old = config->getUserApnList()[0];
    EXPECT_EQ(old.strAccount, "Old");
    EXPECT_EQ(old.nAuthType, 1);
    EXPECT_TRUE(old.strProfileID.isEmpty());
    EXPECT_EQ(config->writeUserApnListToFile(), 0);
    const QString id = plist(fixture, "UserAPNList.plist").toList().value(0).toMap().value("PROFILE_ID").toString();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(store->secrets().value(id), "old-secret");
}

// A file that is there but cannot be opened may hold every profile the user has: its store is
// read-only for the session (saves answer failure and write nothing), and the other two stores
// work as usual.
TEST(AppConfig, StoreWhoseFileCannotBeOpenedIsNeverOverwritten)
{
    const QString imsi = QStringLiteral("460071234567890");
    const QByteArray userList = kLegacyUserList;
    const QByteArray settings = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                "<key>SMS_VP</key><integer>167</integer></dict></plist>\n";
    const QByteArray simLists = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + imsi.toLatin1()
                                + "</key><array><dict><key>ACCOUNT</key><string>Kept</string></dict></array>"
                                  "</dict></plist>\n";
    const struct Store {
        const char* file;
        QByteArray bytes;
        std::function<bool(AppConfig&)> save;
    } stores[] = {
        {"UserAPNList.plist", userList,
         [](AppConfig& c) { return c.addUserAPNItem(profile("New", "new-secret")) == 0; }},
        {"SystemConfig.plist", settings, [](AppConfig& c) { return c.saveConfigObject(7, "RESETTIME"); }},
        {"UserIMSIAPNList.plist", simLists,
         [&imsi](AppConfig& c) {
             // The SIM list has to be chosen before it can be saved to. When this file can be
             // opened, entry 0 exists either way: the list is rebuilt from the operator table
             // while the settings are readable, and the stored Kept is used while they are locked.
             c.getFixApnByIMSI(imsi, QString());
             return c.saveUserAPNItem(AppConfig::kIMSIListBase, profile("Mine", "")) == 0;
         }},
    };
    // Each of the three files is locked in turn and all three saves are tried, nine pairs in
    // total; a save succeeds exactly when its own file is not the locked one.
    for (const Store& locked : stores) {
        ConfigFixture fixture;
        auto credentials = std::make_shared<MemoryCredentialStore>();
        for (const Store& store : stores)
            fixture.writeFile(store.file, store.bytes);
        const QByteArray path = QFile::encodeName(fixture.filePath(locked.file));
        ASSERT_EQ(::chmod(path.constData(), 0), 0);
        {
            FilePermissionsEnforced enforced;
            QFile probe(fixture.filePath(locked.file));
            // Mode 0 does not stop a process that runs as root, so the probe confirms that opening
            // really fails here; otherwise the loop would test ordinary files.
            ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the test needs a file that cannot be opened";
            auto config = fixture.open(credentials);
            for (const Store& store : stores)
                EXPECT_EQ(store.save(*config), &store != &locked) << locked.file << " locked, saving " << store.file;
        }
        ::chmod(path.constData(), 0600);
        // The mode was restored just above so that the bytes can be read. They must match exactly,
        // and no .unreadable- copy may appear: a file that cannot be opened is not treated as
        // corrupt.
        EXPECT_EQ(fixture.fileBytes(locked.file), locked.bytes) << locked.file;
        EXPECT_TRUE(QDir(fixture.userDataPath()).entryList({"*.unreadable-*"}, QDir::Files).isEmpty());
        for (const Store& store : stores) {
            if (&store != &locked) {
                EXPECT_NE(fixture.fileBytes(store.file), store.bytes) << store.file << " is written all the same";
            }
        }
        // The password goes to the credential store separately from the file, so a refused profile
        // must not leave a secret behind.
        if (QByteArray(locked.file) == "UserAPNList.plist") {
            EXPECT_FALSE(credentials->secrets().values().contains("new-secret"))
                << "nothing of the refused save is kept";
        }
    }
}

// Profiles keyed by IMSI, settings and, later, messages and contacts are the user's alone.
TEST(AppConfig, UserDataIsOnlyTheUsers)
{
    ConfigFixture fixture;
    // Folder and settings file start out readable by others, so the test shows that existing modes
    // are tightened too, not just those of new files.
    ASSERT_EQ(::chmod(QFile::encodeName(fixture.userDataPath()).constData(), 0755), 0);
    fixture.writeFile("SystemConfig.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    ::chmod(QFile::encodeName(fixture.filePath("SystemConfig.plist")).constData(), 0644);

    auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
    EXPECT_EQ(config->addUserAPNItem(profile("Home", "")), 0);
    config->getFixApnByIMSI(QStringLiteral("460071234567890"), QString());
    config->setSMSValidityPeriod(3);

    EXPECT_EQ(modeOf(fixture.userDataPath()), 0700u);
    for (const char* name : {"SystemConfig.plist", "UserAPNList.plist", "UserIMSIAPNList.plist"})
        EXPECT_EQ(modeOf(fixture.filePath(name)), 0600u) << name;
}

// The sound switches and the home page answer whether the file took them; a refused write leaves
// memory as the file is, so what the program reads back is what was stored.
TEST(AppConfig, SettingSwitchesAnswerTheWriteAndKeepTheStoredValueOnFailure)
{
    const struct Switch {
        const char* key;
        std::function<bool(AppConfig&, bool)> set;
        std::function<bool(AppConfig&)> get;
    } switches[] = {
        {"SOUND_CONNECT", &AppConfig::setConnectSoundEnable, &AppConfig::getConnectSoundEnable},
        {"SOUND_DISCONNECT", &AppConfig::setDisconnectSoundEnable, &AppConfig::getDisconnectSoundEnable},
        {"SOUND_SMS_INCOMING", &AppConfig::setSMSIncomingSoundEnable, &AppConfig::getSMSIncomingSoundEnable},
        {"SOUND_SMS_DELIVERY_REPORT", &AppConfig::setSMSDeliveryReportEnable,
         &AppConfig::getSMSDeliveryReportEnable},
    };
    for (const Switch& s : switches) {
        ConfigFixture fixture;
        auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
        // true is stored first so that the failed false below is a real change; for the delivery
        // report, true also differs from the default.
        EXPECT_TRUE(s.set(*config, true)) << s.key;
        EXPECT_TRUE(s.get(*config)) << s.key;
        EXPECT_EQ(plist(fixture, "SystemConfig.plist").toMap().value(s.key).toString(), "TRUE") << s.key;

        // A folder in the file's place: every write fails.
        QFile::remove(fixture.filePath("SystemConfig.plist"));
        QDir().mkpath(fixture.filePath("SystemConfig.plist"));
        EXPECT_FALSE(s.set(*config, false)) << s.key;
        EXPECT_TRUE(s.get(*config)) << s.key << ": still the value last stored";
    }
}

// The address passes through the file unchanged, including its ?, ; and = signs, and is read back
// by a second config. A refused write leaves the previous address, whether the value cannot be
// encoded or the file cannot be written.
TEST(AppConfig, HomePageIsASettingWithADefault)
{
    ConfigFixture fixture;
    {
        auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
        EXPECT_EQ(config->getHomePage(), AppConfig::kDefaultHomePage);
        EXPECT_TRUE(AppConfig::kDefaultHomePage.startsWith("https://"));
        EXPECT_TRUE(config->setHomePage(QStringLiteral("https://operator.example/home?a=1;b=2")));
    }
    auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
    EXPECT_EQ(config->getHomePage(), "https://operator.example/home?a=1;b=2");

    // A value the file cannot hold is not stored, and the old address stays.
    EXPECT_FALSE(config->setHomePage(QString(QChar(0xD800))));
    EXPECT_EQ(config->getHomePage(), "https://operator.example/home?a=1;b=2");
    QFile::remove(fixture.filePath("SystemConfig.plist"));
    QDir().mkpath(fixture.filePath("SystemConfig.plist"));
    EXPECT_FALSE(config->setHomePage(QStringLiteral("https://other.example/")));
    EXPECT_EQ(config->getHomePage(), "https://operator.example/home?a=1;b=2");

    // Something that is no text in the file reads as the default.
    ConfigFixture odd;
    odd.writeFile("SystemConfig.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                        "<key>HomePage</key><integer>5</integer></dict></plist>");
    // The integer 5 is not converted to the text 5, unlike a profile's text fields, where a stored
    // 99 reads as \"99\".
    EXPECT_EQ(odd.open(std::make_shared<MemoryCredentialStore>())->getHomePage(), AppConfig::kDefaultHomePage);
}

// Whatever type a profile field had in the file, the profile reads as text that can be written:
// one such field must never block the saves of every later profile.
TEST(AppConfig, ProfileFieldsOfEveryStoredTypeReadWriteAndReadTheSame)
{
    // element is the XML placed in the file and text is what strDialNum must read as. Numbers and
    // booleans become their text, data becomes the characters it holds, and a dictionary becomes
    // empty.
    const struct {
        const char* name;
        const char* element;
        // A NUL cannot stand in XML, so it becomes U+FFFD, which is three bytes in UTF-8. The
        // literal followed by a 9 is split because 9 is a hexadecimal digit and would be read as
        // part of the escape. A null text leaves the exact result open, and just its stability
        // over a rewrite is checked.
        const char* text;
    } cases[] = {
        {"string", "<string>*99#</string>", "*99#"},
        {"data", "<data>Kjk5Iw==</data>", "*99#"},
        {"data with a NUL", "<data>AA==</data>", "\xEF\xBF\xBD"},
        {"data with a NUL inside", "<data>KgA5</data>", "*\xEF\xBF\xBD" "9"},
        {"integer", "<integer>99</integer>", "99"},
        {"real", "<real>1.5</real>", "1.5"},
        {"bool", "<true/>", "true"},
        {"date", "<date>2011-02-03T04:05:06Z</date>", "2011-02-03T04:05:06.000Z"},
        {"dictionary", "<dict><key>a</key><string>b</string></dict>", ""},
        {"array", "<array><string>a</string><string>b</string></array>", nullptr},
    };
    for (const auto& c : cases) {
        ConfigFixture fixture;
        auto credentials = std::make_shared<MemoryCredentialStore>();
        const QByteArray field = c.element;
        // The same field as the account, the number and the SIM's default marker.
        fixture.writeFile("UserAPNList.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>ACCOUNT</key>" + field
                              + "<key>DIALNUM</key>" + field
                              + "<key>PROFILE_ID</key><string>id-1</string></dict></array></plist>\n");
        fixture.writeFile("SystemConfig.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                "<key>default APN info</key><dict><key>default IMSI</key>"
                                                    + field + "<key>if setDefault</key>" + field
                                                    + "</dict></dict></plist>\n");
        APNInfo first;
        {
            auto config = fixture.open(credentials);
            ASSERT_EQ(config->getUserApnList().size(), 1) << c.name;
            first = config->getUserApnList().first();
            if (c.text)
                EXPECT_EQ(first.strDialNum, QString::fromUtf8(c.text)) << c.name;
            // Adding a profile rewrites the whole list, so the odd field has to be written as
            // well; one unwritable field would fail this save.
            EXPECT_EQ(config->addUserAPNItem(profile("Added", "pw")), 0) << c.name;
            EXPECT_TRUE(config->lastProfileSave().fileWritten) << c.name;
            EXPECT_EQ(config->setDefaultUserApnItemsByIndex(0), 0) << c.name << ": the settings are written too";
        }
        auto config = fixture.open(credentials);
        ASSERT_EQ(config->getUserApnList().size(), 2) << c.name;
        const APNInfo again = config->getUserApnList().first();
        // The second read must agree with the first, so a value once turned into text does not
        // change again: 1.5 stays 1.5 after the rewrite.
        EXPECT_EQ(again.strAccount, first.strAccount) << c.name;
        EXPECT_EQ(again.strDialNum, first.strDialNum) << c.name;
        EXPECT_EQ(again.strProfileID, QStringLiteral("id-1")) << c.name;
        EXPECT_EQ(config->getUserApnList().last().strPassword, QStringLiteral("pw")) << c.name;
    }
}

// A settings file that was not read in this run has no default marker: the SIM's stored list must
// not be taken for a new SIM's and rebuilt, nor its password lost.
TEST(AppConfig, UnreadSettingsKeepTheSIMsStoredProfiles)
{
    const QString imsi = QStringLiteral("460071234567890");
    // The stored list stands for the user's own edit. The operator table would give Three 1, Three
    // 2 and Three 3 for this IMSI, so a rebuild could not pass unnoticed.
    const auto simLists = [&imsi] {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + imsi.toLatin1()
               + "</key><array><dict><key>ACCOUNT</key><string>EditedByUser</string><key>APN</key>"
                 "<string>custom.apn.edit</string><key>PROFILE_ID</key><string>id-edit</string></dict>"
                 "</array></dict></plist>\n";
    };
    const struct {
        const char* name;
        QByteArray settings; // empty: a folder in the file's place, which no one can read
        bool enforced;       // mode 0000 under enforced permissions
    } cases[] = {
        {"empty file", QByteArray(""), false},
        {"not a property list", QByteArray("garbage"), false},
        {"root not a dictionary", QByteArray("<plist version=\"1.0\"><array/></plist>"), false},
        {"mode 0000", QByteArray("<plist version=\"1.0\"><dict/></plist>"), true},
        {"folder in its place", QByteArray(), false},
    };
    for (const auto& c : cases) {
        ConfigFixture fixture;
        auto credentials = std::make_shared<MemoryCredentialStore>();
        ASSERT_EQ(credentials->save("id-edit", "EditedByUser", "kept-secret"), CredentialStore::Status::Ok);
        fixture.writeFile("UserIMSIAPNList.plist", simLists());
        const QString settingsPath = fixture.filePath("SystemConfig.plist");
        // QByteArray("") is empty but not null, so the empty file row writes a file, while the
        // default-constructed value of the folder row is null. isEmpty() would mix the two up.
        if (c.settings.isNull())
            ASSERT_TRUE(QDir().mkpath(settingsPath));
        else
            fixture.writeFile("SystemConfig.plist", c.settings);
        if (c.enforced)
            ASSERT_EQ(::chmod(QFile::encodeName(settingsPath).constData(), 0), 0);
        {
            std::optional<FilePermissionsEnforced> enforced;
            if (c.enforced)
                enforced.emplace();
            auto config = fixture.open(credentials);
            const QList<APNInfo> chosen = config->getFixApnByIMSI(imsi, QString());
            EXPECT_EQ(accounts(chosen), QStringList {"EditedByUser"}) << c.name;
            ASSERT_EQ(chosen.size(), 1) << c.name;
            EXPECT_EQ(chosen.first().strApn, "custom.apn.edit") << c.name;
            EXPECT_EQ(chosen.first().strPassword, "kept-secret") << c.name;
        }
        if (c.enforced)
            ::chmod(QFile::encodeName(settingsPath).constData(), 0600);
        EXPECT_EQ(fixture.fileBytes("UserIMSIAPNList.plist"), simLists()) << c.name << ": not rewritten";
        EXPECT_EQ(credentials->secrets().value("id-edit"), "kept-secret") << c.name;
    }

    // A SIM that really is new still gets the operator's profiles, also then.
    ConfigFixture fixture;
    // Unread settings protect just the lists already stored: the IMSI chosen below has no entry,
    // so it gets Op A from the table, and the other SIM's entry must survive that write.
    fixture.writeFile("SystemConfig.plist", "garbage");
    fixture.writeFile("UserIMSIAPNList.plist", simLists());
    auto config = fixture.open(std::make_shared<MemoryCredentialStore>());
    EXPECT_EQ(accounts(config->getFixApnByIMSI(QStringLiteral("460011111111111"), QString())),
              QStringList {"Op A"});
    const QVariantMap file = plist(fixture, "UserIMSIAPNList.plist").toMap();
    EXPECT_TRUE(file.contains("460011111111111"));
    EXPECT_EQ(file.value(imsi).toList().first().toMap().value("ACCOUNT").toString(), "EditedByUser");
}
