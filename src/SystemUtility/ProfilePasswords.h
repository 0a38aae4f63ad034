#pragma once

// The passwords of connection profiles, kept in the credential store under each profile's
// "PROFILE_ID" (a UUID given at the first write), never in the files. A "KEY_PASSWORD" found in an
// old file is still read, and stays in the file until the store has confirmed that password.
//
// Main thread only.

#include "SystemUtility/APNInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class CredentialStore;

class ProfilePasswords {
public:
    // Whether a profile ID is held by a profile the store keeps.
    using InUse = std::function<bool(const QString& profileID)>;

    ProfilePasswords(std::shared_ptr<CredentialStore> credentials, InUse inUse);

    // Profiles of a file array, passwords from the credential store (or the file's old entry).
    // An ID met twice, or already in use, is dropped: the copy gets its own at the next write.
    QList<APNInfo> profilesOf(const QVariantList& dictionaries);
    // The file array of profiles, each given an ID and its password stored first. passwordsStored
    // becomes false when one was not stored (it is kept in memory only).
    QVariantList dictionariesOf(QList<APNInfo>& profiles, bool& passwordsStored);
    bool storePassword(APNInfo& profile);
    // Moves "KEY_PASSWORD" of a raw profile dictionary into the credential store.
    void migrateFilePassword(QVariantMap& dictionary);
    // Removes the password of an ID no profile holds any more.
    void forget(const QString& profileID);

    // A profile about to be added: a copy of a listed one loses its ID, so it gets its own entry.
    APNInfo separated(const APNInfo& profile) const;
    // What replaces slot: a profile built afresh (no ID) keeps the slot's password entry.
    static APNInfo replacementFor(const APNInfo& slot, const APNInfo& profile);

    static QString newProfileID();

private:
    std::shared_ptr<CredentialStore> m_credentials;
    InUse m_inUse;
    // Password last confirmed in the credential store for each profile ID: saves a round trip per
    // profile on every write.
    QHash<QString, QString> m_storedPasswords;
};
