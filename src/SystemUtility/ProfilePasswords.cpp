/*
 * Joins the profiles of a property list with the secrets of the credential store, the profile ID
 * being the key on both sides. Reading fills each profile's password from the store; writing gives
 * a missing ID, stores the password, and only then turns the profile into a dictionary.
 * m_storedPasswords links the two: it gains an entry only after the store answered Ok, so a write
 * can skip passwords that have not changed.
 */
#include "SystemUtility/ProfilePasswords.h"

#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"

#include <QSet>
#include <QUuid>

#include <utility>

namespace {

QString profilePasswordLabel(const QString& account)
{
    return QStringLiteral("RORU Didir connection profile \"%1\"").arg(account);
}

} // namespace

ProfilePasswords::ProfilePasswords(std::shared_ptr<CredentialStore> credentials, InUse inUse)
    : m_credentials(std::move(credentials))
    , m_inUse(std::move(inUse))
{
}

QList<APNInfo> ProfilePasswords::profilesOf(const QVariantList& dictionaries)
{
    QList<APNInfo> profiles;
    QSet<QString> seen;
    for (const QVariant& item : dictionaries) {
        if (item.typeId() != QMetaType::QVariantMap) {
            CNSLOG(CNSLog::Error, "profile list: an entry that is not a profile is skipped");
            continue;
        }
        APNInfo profile = APNInfo::fromDictionary(item.toMap());
        if (!profile.strProfileID.isEmpty()) {
            // Looked up before the ID is checked for a duplicate, so a copy that loses its ID
            // below still carries the password, and the next write saves it under the copy's own
            // new ID.
            const auto lookup = m_credentials->find(profile.strProfileID);
            if (lookup.status == CredentialStore::Status::Ok) {
                profile.strPassword = lookup.secret;
                m_storedPasswords.insert(profile.strProfileID, lookup.secret);
            }
            // A copied ID would tie two profiles to one password.
            if (seen.contains(profile.strProfileID) || m_inUse(profile.strProfileID))
                profile.strProfileID.clear();
            else
                seen.insert(profile.strProfileID);
        }
        profiles.append(std::move(profile));
    }
    return profiles;
}

bool ProfilePasswords::storePassword(APNInfo& profile)
{
    // The ID must be set before this call, since it keys both the store and m_storedPasswords;
    // dictionariesOf sees to that.
    const QString& id = profile.strProfileID;
    if (profile.strPassword.isEmpty()) {
        profile.strFilePassword.clear();
        // With no entry known for this ID there is nothing to remove, so the store is not called
        // and the result is success.
        if (!m_storedPasswords.contains(id))
            return true;
        QString error;
        if (m_credentials->remove(id, &error) != CredentialStore::Status::Ok) {
            CNSLOG(CNSLog::Error, "password not removed: %s", qPrintable(error));
            return false;
        }
        // Reached only after a confirmed removal. A failed one leaves the entry here, so the next
        // write finds it and tries again.
        m_storedPasswords.remove(id);
        return true;
    }
    // With "a" known, a profile holding "a" skips the save, while "b" or an ID not yet known goes
    // to the store.
    const auto known = m_storedPasswords.constFind(id);
    if (known == m_storedPasswords.constEnd() || known.value() != profile.strPassword) {
        QString error;
        if (m_credentials->save(id, profilePasswordLabel(profile.strAccount), profile.strPassword, &error)
            != CredentialStore::Status::Ok) {
            CNSLOG(CNSLog::Error, "password not saved: %s", qPrintable(error));
            return false;
        }
        // A failed save has returned by now, which leaves both the old known value and
        // strFilePassword as they were, so the next write tries again.
        m_storedPasswords.insert(id, profile.strPassword);
    }
    // Confirmed: an old copy in the file can go now.
    profile.strFilePassword.clear();
    return true;
}

QVariantList ProfilePasswords::dictionariesOf(QList<APNInfo>& profiles, bool& passwordsStored)
{
    QVariantList dictionaries;
    dictionaries.reserve(profiles.size());
    // By reference, so new IDs and cleared file passwords reach the caller's list. passwordsStored
    // is only ever lowered here: the caller sets it to true first, and one failure does not stop
    // the remaining profiles.
    for (APNInfo& profile : profiles) {
        if (profile.strProfileID.isEmpty())
            profile.strProfileID = newProfileID();
        if (!storePassword(profile))
            passwordsStored = false;
        // Comes after storePassword, which may have cleared strFilePassword.
        dictionaries.append(profile.toDictionary());
    }
    return dictionaries;
}

void ProfilePasswords::migrateFilePassword(QVariantMap& dictionary)
{
    const QString password = PropertyList::storableString(dictionary.value(APNInfo::kPassword));
    if (password.isEmpty())
        return;
    QString id = PropertyList::storableString(dictionary.value(APNInfo::kProfileID));
    if (id.isEmpty())
        id = newProfileID();
    // The key as the profile reader will see it, so the password is found again.
    const QVariant storedID = dictionary.value(APNInfo::kProfileID);
    // An ID that is missing, of another type, or changed by storableString is replaced with the
    // text used as the store key. This happens even if the save below fails, and the dictionary
    // then keeps both the ID and its password.
    if (storedID.typeId() != QMetaType::QString || storedID.toString() != id)
        dictionary.insert(APNInfo::kProfileID, id);
    const QString label = profilePasswordLabel(PropertyList::storableString(dictionary.value(APNInfo::kAccount)));
    if (m_credentials->save(id, label, password) == CredentialStore::Status::Ok) {
        m_storedPasswords.insert(id, password);
        dictionary.remove(APNInfo::kPassword);
    }
}

void ProfilePasswords::forget(const QString& profileID)
{
    // A password still needed by a listed profile stays, so the profile must have left the list
    // before this is called.
    if (profileID.isEmpty() || m_inUse(profileID))
        return;
    // Dropped whatever the store answers, so a later storePassword with this ID saves again
    // instead of relying on the old value.
    m_storedPasswords.remove(profileID);
    QString error;
    if (m_credentials->remove(profileID, &error) != CredentialStore::Status::Ok)
        CNSLOG(CNSLog::Warnning, "old password not removed: %s", qPrintable(error));
}

APNInfo ProfilePasswords::separated(const APNInfo& profile) const
{
    APNInfo added = profile;
    // Only the ID and the file password go; strPassword stays, to be saved under the new ID.
    if (!added.strProfileID.isEmpty() && m_inUse(added.strProfileID)) {
        added.strProfileID.clear();
        added.strFilePassword.clear();
    }
    return added;
}

APNInfo ProfilePasswords::replacementFor(const APNInfo& slot, const APNInfo& profile)
{
    APNInfo replacement = profile;
    // Without the slot's ID the next write would make a new one and leave the slot's old entry
    // behind in the store. strPassword still comes from the new profile, so that write updates or
    // removes the entry.
    if (replacement.strProfileID.isEmpty()) {
        replacement.strProfileID = slot.strProfileID;
        replacement.strFilePassword = slot.strFilePassword;
    }
    return replacement;
}

QString ProfilePasswords::newProfileID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
