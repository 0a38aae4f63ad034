// The settings file and the user profile list with its passwords, as both configuration stores
// (editions A/B and edition C) use them.
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/AppConfig.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "support/Editions.h"
#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

// One store of either edition, seen through what both share.
struct SharedStoreHandle {
    // The same object that the functions below act on, seen through its settings interface.
    std::shared_ptr<AppSettings> settings;
    // Gives the store's own list, not a copy, so a reference taken from it shows later changes.
    std::function<QList<APNInfo>&()> profiles;
    // Like save, remove and writeList, answers 0 on success; the failing calls in these tests
    // answer 1.
    std::function<int(const APNInfo&)> add;
    std::function<int(int, const APNInfo&)> save;
    std::function<int(int)> remove;
    std::function<int()> writeList;
};

class ConfigStoreComponents : public ::testing::TestWithParam<Edition> {
protected:
    // The folders must exist before a store is opened, and also before a test puts its own files
    // into them.
    ConfigStoreComponents()
    {
        QDir().mkpath(dir.filePath("resources"));
        QDir().mkpath(dataPath());
    }

    QString dataPath() const { return dir.filePath("data"); }
    QString filePath(const char* name) const { return QDir(dataPath()).filePath(QString::fromLatin1(name)); }
    // A file that is missing or cannot be opened reads as empty.
    QByteArray fileBytes(const char* name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A folder under the file's name makes writing fail without relying on permissions. Call it
    // after the store has loaded, so that only the later writes are hit.
    void blockFile(const char* name) const
    {
        QFile::remove(filePath(name));
        QDir().mkpath(filePath(name));
    }

    // Each call builds a new store over the same data folder and the same credential store, which
    // stands for a restart of the program. Tests use a second call to see what was really saved.
    SharedStoreHandle open()
    {
        auto bundle = std::make_shared<Bundle>(dir.filePath("resources"));
        SharedStoreHandle handle;
        if (GetParam() == Edition::C)
            bind(handle, std::make_shared<zelmora::AppConfig>(
                             zelmora::AppConfig::Services { dataPath(), bundle, credentials, {}, {} }));
        else
            bind(handle, std::make_shared<AppConfig>(AppConfig::Services { dataPath(), bundle, credentials }));
        return handle;
    }

    // Either edition's store behind the same handle.
    template <class Store>
    static void bind(SharedStoreHandle& handle, const std::shared_ptr<Store>& store)
    {
        // The handle and each lambda hold the shared pointer, so the store lives as long as any of
        // them does.
        handle.settings = store;
        // The written return type matters: without it the lambda would return a copy of the list,
        // not the list itself.
        handle.profiles = [store]() -> QList<APNInfo>& { return store->getUserApnList(); };
        handle.add = [store](const APNInfo& p) { return store->addUserAPNItem(p); };
        handle.save = [store](int i, const APNInfo& p) { return store->saveUserAPNItem(i, p); };
        handle.remove = [store](int i) { return store->deleteSingleUserApnItem(i); };
        handle.writeList = [store] { return store->writeUserApnListToFile(); };
    }

    // Sets no profile ID, so adding and saving must work with a profile that does not bring one.
    static APNInfo profile(const QString& account, const QString& password)
    {
        APNInfo info;
        info.strAccount = account;
        info.strMCCMNC = QStringLiteral("20820");
        info.strDialNum = QStringLiteral("*99#");
        info.strPassword = password;
        info.strApn = QStringLiteral("internet");
        info.nAuthType = 2;
        info.strProxy = QStringLiteral("proxy:8080");
        return info;
    }

    QTemporaryDir dir;
    // Belongs to the fixture and not to a store, so passwords outlast a closed store within a test
    // and start empty in the next test.
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
};

// A list in the old layout: the password stands in the file itself and no profile ID is present.
const char* const kStoreComponentsLegacyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
    "<key>ACCOUNT</key><string>Old</string><key>MCCMNC</key><string>20820</string>"
    "<key>DIALNUM</key><string>*99#</string><key>USER_NAME</key><string>u</string>"
    "<key>KEY_PASSWORD</key><string>old-secret</string><key>APN</key><string>net</string>"
    "<key>AUTHTYPE</key><integer>1</integer><key>PROXY</key><string></string>"
    "</dict></array></plist>\n";

} // namespace

TEST_P(ConfigStoreComponents, PasswordsLiveInTheCredentialStoreUnderProfileIDs)
{
    {
        // The block closes this store, so what the next one shows has to come from the file and
        // the credential store.
        SharedStoreHandle store = open();
        EXPECT_EQ(store.add(profile("Home", "secret-1")), 0);
        EXPECT_EQ(store.add(profile("Home", "secret-2")), 0) << "a name may come twice";
        EXPECT_EQ(store.add(profile("Open", "")), 0);
    }
    EXPECT_FALSE(fileBytes("UserAPNList.plist").contains("secret"));
    EXPECT_FALSE(fileBytes("UserAPNList.plist").contains("KEY_PASSWORD"));
    // Three profiles but two entries: an empty password is not stored.
    EXPECT_EQ(credentials->secrets().size(), 2);

    SharedStoreHandle store = open();
    QList<APNInfo>& list = store.profiles();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].strPassword, "secret-1");
    EXPECT_EQ(list[1].strPassword, "secret-2");
    EXPECT_EQ(list[0].strProxy, "proxy:8080");
    // Both profiles are called "Home", so the ID is what keeps their passwords apart.
    EXPECT_NE(list[0].strProfileID, list[1].strProfileID);

    // A profile built afresh for a slot keeps the slot's entry; a deleted one's password goes.
    EXPECT_EQ(store.save(1, profile("Home 2", "secret-3")), 0);
    EXPECT_EQ(store.remove(0), 0);
    // One value is left because saving replaced "secret-2" in its entry and removing the first
    // profile deleted "secret-1".
    EXPECT_EQ(credentials->secrets().values(), QStringList { "secret-3" });
    // After the removal the changed profile has moved up from slot 1 to slot 0.
    EXPECT_EQ(open().profiles().at(0).strPassword, "secret-3");
}

TEST_P(ConfigStoreComponents, OldFilePasswordLeavesTheFileOnlyOnceStored)
{
    writeFile("UserAPNList.plist", kStoreComponentsLegacyList);
    // Made unavailable before the store opens, so the old password cannot be moved while the list
    // is loaded either.
    credentials->setAvailable(false);
    SharedStoreHandle store = open();
    ASSERT_EQ(store.profiles().size(), 1);
    EXPECT_EQ(store.profiles()[0].strPassword, "old-secret");

    // The answer reports the password, not the profile: the new profile stays in the list and
    // keeps its password in memory until a later write can store it.
    EXPECT_EQ(store.add(profile("New", "new-secret")), 1) << "the password was not saved";
    EXPECT_TRUE(fileBytes("UserAPNList.plist").contains("old-secret"));
    EXPECT_FALSE(fileBytes("UserAPNList.plist").contains("new-secret"));

    credentials->setAvailable(true);
    // Writing again stores both waiting passwords, and with them stored the file can drop its
    // password key.
    EXPECT_EQ(store.writeList(), 0);
    EXPECT_FALSE(fileBytes("UserAPNList.plist").contains("KEY_PASSWORD"));
    // The file holds no password any more, so the two values checked here must come from the
    // credential store.
    SharedStoreHandle reopened = open();
    ASSERT_EQ(reopened.profiles().size(), 2);
    EXPECT_EQ(reopened.profiles()[0].strPassword, "old-secret");
    EXPECT_EQ(reopened.profiles()[1].strPassword, "new-secret");
}

// A profile change whose file was not written is undone: the list is what the file holds, and the
// credential store keeps the passwords of that list.
TEST_P(ConfigStoreComponents, ProfileChangeThatWasNotWrittenIsUndone)
{
    SharedStoreHandle store = open();
    ASSERT_EQ(store.add(profile("Home", "h")), 0);
    ASSERT_EQ(store.add(profile("Work", "w")), 0);
    // A copy taken while both profiles are safely saved, for comparison after the failed changes.
    const auto secrets = credentials->secrets();
    blockFile("UserAPNList.plist");

    // Each failed change must be undone before the next call: slot 1 is still "Work" when save is
    // tried, and slot 0 still "Home" when remove is.
    EXPECT_EQ(store.add(profile("New", "n")), 1);
    EXPECT_EQ(store.save(1, profile("Changed", "c")), 1);
    EXPECT_EQ(store.remove(0), 1);
    ASSERT_EQ(store.profiles().size(), 2);
    EXPECT_EQ(store.profiles()[0].strAccount, "Home");
    EXPECT_EQ(store.profiles()[1].strAccount, "Work");
    EXPECT_EQ(store.profiles()[1].strPassword, "w");
    // Equal maps mean that "n" was not left behind, "c" did not replace "w" and "h" was not
    // deleted.
    EXPECT_EQ(credentials->secrets(), secrets);
}

TEST_P(ConfigStoreComponents, SettingsSwitchesAndObjects)
{
    SharedStoreHandle store = open();
    AppSettings& settings = *store.settings;
    EXPECT_TRUE(settings.getConnectSoundEnable());
    EXPECT_TRUE(settings.getDisconnectSoundEnable());
    EXPECT_TRUE(settings.getSMSIncomingSoundEnable());
    // Reads the file directly, past the store, because the getters would answer TRUE from memory
    // as well.
    const QVariantMap file = PropertyList::readFile(filePath("SystemConfig.plist")).value.toMap();
    for (const char* key : { "SOUND_CONNECT", "SOUND_DISCONNECT", "SOUND_SMS_INCOMING" })
        EXPECT_EQ(file.value(key).toString(), "TRUE") << key << " written on first read";
    EXPECT_EQ(settings.systemConfigFilePath(), filePath("SystemConfig.plist"));

    EXPECT_TRUE(settings.setSMSIncomingSoundEnable(false));
    EXPECT_FALSE(settings.getSMSIncomingSoundEnable());
    EXPECT_TRUE(settings.saveConfigObject(QVariantMap { { "SENDBYTES", 5 } }, "SIMPLE_STATICS"));
    // A lone surrogate is not a valid character and has no place in an XML file, so the value is
    // refused.
    EXPECT_FALSE(settings.saveConfigObject(QString(QChar(0xD800)), "bad")) << "a value the file cannot hold";
    EXPECT_TRUE(settings.setSMSValidityPeriod(4));
    EXPECT_EQ(settings.getSMSValidityPeriod(), 4);

    // A folder in the file's place: each change answers false and memory keeps the stored value.
    blockFile("SystemConfig.plist");
    // Each attempt uses a value that differs from the stored one (true for false, 9 for 5, 6 for
    // 4), so a change that slipped into memory would show.
    EXPECT_FALSE(settings.setSMSIncomingSoundEnable(true));
    EXPECT_FALSE(settings.getSMSIncomingSoundEnable());
    EXPECT_FALSE(settings.saveConfigObject(QVariantMap { { "SENDBYTES", 9 } }, "SIMPLE_STATICS"));
    EXPECT_EQ(settings.getConfigObjectByKey("SIMPLE_STATICS"), QVariant(QVariantMap { { "SENDBYTES", 5 } }));
    EXPECT_FALSE(settings.setSMSValidityPeriod(6));
    EXPECT_EQ(settings.getSMSValidityPeriod(), 4);
}

// A file that exists but cannot be opened may hold all the user had: that store is read-only for
// the session, the other one goes on.
TEST_P(ConfigStoreComponents, FileThatCannotBeOpenedIsNeverOverwritten)
{
    const QByteArray settingsBytes = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                     "<key>SOUND_CONNECT</key><string>FALSE</string></dict></plist>\n";
    for (const char* locked : { "UserAPNList.plist", "SystemConfig.plist" }) {
        // The round before may have changed the file that was not locked, so both are written
        // afresh.
        QDir(dataPath()).removeRecursively();
        QDir().mkpath(dataPath());
        writeFile("UserAPNList.plist", kStoreComponentsLegacyList);
        writeFile("SystemConfig.plist", settingsBytes);
        // Read before the mode is changed, as the file cannot be opened afterwards.
        const QByteArray lockedBytes = fileBytes(locked);
        const QByteArray path = QFile::encodeName(filePath(locked));
        ASSERT_EQ(::chmod(path.constData(), 0), 0);
        {
            // Mode 0 does not stop root from opening a file. The object's scope spans the opening
            // of the store and both changes.
            FilePermissionsEnforced enforced;
            SharedStoreHandle store = open();
            const bool listLocked = QByteArray(locked) == "UserAPNList.plist";
            // The two expectations are opposites: with the list locked, adding must fail and the
            // sound switch must be saved; with the settings locked it is the other way round. The
            // empty password keeps the credential store out of the result.
            EXPECT_EQ(store.add(profile("New", "")) == 0, !listLocked) << locked;
            EXPECT_EQ(store.settings->setConnectSoundEnable(true), listLocked) << locked;
        }
        ::chmod(path.constData(), 0600);
        EXPECT_EQ(fileBytes(locked), lockedBytes) << locked;
        // An unreadable file must stay where it is, with no renamed copy set aside next to it.
        EXPECT_TRUE(QDir(dataPath()).entryList({ "*.unreadable-*" }, QDir::Files).isEmpty()) << locked;
    }
}

// Edition A stands for B as well: open() builds the same store for each edition but C.
INSTANTIATE_TEST_SUITE_P(AandC, ConfigStoreComponents, ::testing::Values(Edition::A, Edition::C), editionTestName);
