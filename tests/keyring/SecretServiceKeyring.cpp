// Runs against a real Secret Service (tests/support/with-keyring.sh starts gnome-keyring in a
// private D-Bus session), and, as NoSecretService.*, without any.

#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "support/ConfigFixture.h"

#include <QElapsedTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A random key for each call keeps entries apart in a keyring that the tests share, so no test
// finds what another one left behind.
QString uniqueKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// strProfileID is not filled in here; a test that needs it reads it back from the configuration.
APNInfo profile(const QString& account, const QString& password)
{
    APNInfo info;
    info.strAccount = account;
    info.strMCCMNC = QStringLiteral("46001");
    info.strPassword = password;
    info.strApn = QStringLiteral("internet");
    return info;
}

} // namespace

TEST(SecretService, SavesFindsReplacesAndRemoves)
{
    SecretServiceCredentialStore store;
    const QString key = uniqueKey();
    // NotFound rather than Unavailable: the service answered, and a key never saved has no entry.
    EXPECT_EQ(store.find(key).status, CredentialStore::Status::NotFound);
    QString error;
    // The umlaut and the quotes show whether the secret survives encoding unchanged.
    ASSERT_EQ(store.save(key, "test profile", QStringLiteral("pässword \"1\""), &error), CredentialStore::Status::Ok)
        << qPrintable(error);
    auto found = store.find(key);
    ASSERT_EQ(found.status, CredentialStore::Status::Ok) << qPrintable(found.error);
    EXPECT_EQ(found.secret, QStringLiteral("pässword \"1\""));

    // Saving again under the same key must replace the first secret, so the next find gives
    // "second".
    ASSERT_EQ(store.save(key, "test profile", "second"), CredentialStore::Status::Ok);
    EXPECT_EQ(store.find(key).secret, "second");
    EXPECT_EQ(store.find(uniqueKey()).status, CredentialStore::Status::NotFound) << "keys do not mix";

    EXPECT_EQ(store.remove(key), CredentialStore::Status::Ok);
    EXPECT_EQ(store.find(key).status, CredentialStore::Status::NotFound);
    EXPECT_EQ(store.remove(key), CredentialStore::Status::Ok) << "removing nothing is no error";
}

TEST(SecretService, ConfigurationKeepsPasswordsOnlyInTheKeyring)
{
    ConfigFixture fixture;
    // This profile starts with its password in plain text in the file; after opening and adding a
    // profile it must be in the keyring alone.
    fixture.writeFile("UserAPNList.plist",
                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>"
                      "<key>ACCOUNT</key><string>Old</string><key>KEY_PASSWORD</key><string>old-secret</string>"
                      "</dict></array></plist>");
    auto store = std::make_shared<SecretServiceCredentialStore>();
    {
        // The block destroys this configuration before the file is read and reopened, so the
        // passwords checked later cannot come from its memory.
        auto config = fixture.open(store);
        EXPECT_EQ(config->addUserAPNItem(profile("Home", "home-secret")), 0);
    }
    const QByteArray file = fixture.fileBytes("UserAPNList.plist");
    // "secret" is part of both "old-secret" and "home-secret", so one search covers both
    // passwords.
    EXPECT_FALSE(file.contains("secret")) << file.constData();

    auto config = fixture.open(store);
    ASSERT_EQ(config->getUserApnList().size(), 2);
    EXPECT_EQ(config->getUserApnList()[0].strPassword, "old-secret");
    EXPECT_EQ(config->getUserApnList()[1].strPassword, "home-secret");
    // The ID is copied before the deletion, since entry 1 is gone from the list afterwards.
    const QString id = config->getUserApnList()[1].strProfileID;
    EXPECT_EQ(store->find(id).secret, "home-secret");
    EXPECT_EQ(config->deleteSingleUserApnItem(1), 0);
    EXPECT_EQ(store->find(id).status, CredentialStore::Status::NotFound);
}

// Run with a session bus address that nothing answers.
TEST(NoSecretService, NothingIsSavedAndTheCallerIsTold)
{
    SecretServiceCredentialStore store;
    // One timer spans the direct calls and the configuration's, so their waits together must stay
    // under ten seconds.
    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_EQ(store.save(uniqueKey(), "x", "secret", &error), CredentialStore::Status::Unavailable);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store.find(uniqueKey()).status, CredentialStore::Status::Unavailable);

    ConfigFixture fixture;
    auto config = fixture.open(std::make_shared<SecretServiceCredentialStore>());
    // The result is 1 instead of 0 because the password could not be stored, yet the profile stays
    // in the file without it.
    EXPECT_EQ(config->addUserAPNItem(profile("Home", "home-secret")), 1);
    EXPECT_FALSE(fixture.fileBytes("UserAPNList.plist").contains("home-secret"));
    EXPECT_EQ(PropertyList::readFile(fixture.filePath("UserAPNList.plist")).value.toList().size(), 1)
        << "the profile itself is saved";
    EXPECT_LT(timer.elapsed(), 10000) << "no long wait for a service that is not there";
}
