/*
 * Keeps a profile list in memory in step with its file and with the passwords kept through
 * m_passwords. add, replace and remove change m_profiles first, then call write, and its
 * fileWritten flag decides whether the change stays or is undone. Passwords are forgotten last,
 * because inUse, which m_passwords consults, looks at the list as it then stands.
 */
#include "SystemUtility/UserProfileList.h"

#include "SystemUtility/CNSLog.h"

#include <algorithm>
#include <optional>
#include <utility>

// The lambda reads m_profiles, which is constructed after m_passwords, so it must not run before
// this constructor has finished.
UserProfileList::UserProfileList(std::shared_ptr<CredentialStore> credentials, ProfilePasswords::InUse alsoInUse)
    : m_alsoInUse(std::move(alsoInUse))
    , m_passwords(std::move(credentials), [this](const QString& id) { return inUse(id); })
{
}

bool UserProfileList::inUse(const QString& profileID) const
{
    const bool listed = std::any_of(m_profiles.begin(), m_profiles.end(),
                                    [&](const APNInfo& p) { return p.strProfileID == profileID; });
    return listed || (m_alsoInUse && m_alsoInUse(profileID));
}

void UserProfileList::read(const QString& path)
{
    m_file.setPath(path);
    m_profiles.clear();
    const std::optional<QVariant> value = m_file.read(QMetaType::QVariantList);
    if (value)
        m_profiles = m_passwords.profilesOf(value->toList());
}

UserProfileList::WriteResult UserProfileList::write()
{
    // Both flags start false, so a file that may not be written gives code 1.
    m_lastWrite = {};
    if (!m_file.mayWrite())
        return m_lastWrite;
    m_lastWrite.passwordsStored = true;
    const QVariantList list = m_passwords.dictionariesOf(m_profiles, m_lastWrite.passwordsStored);
    m_lastWrite.fileWritten = m_file.write(list, "file write error!!!");
    return m_lastWrite;
}

int UserProfileList::add(const APNInfo& profile)
{
    m_profiles.append(m_passwords.separated(profile));
    const WriteResult result = write();
    // The profile leaves the list before forget, or inUse would still find its ID.
    if (!result.fileWritten) {
        const APNInfo added = m_profiles.takeLast();
        m_passwords.forget(added.strProfileID);
    }
    return result.code();
}

int UserProfileList::replace(int index, const APNInfo& profile)
{
    m_lastWrite = {};
    if (index < 0 || index >= m_profiles.size()) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    APNInfo& slot = m_profiles[index];
    const APNInfo previous = slot;
    slot = ProfilePasswords::replacementFor(previous, profile);
    const WriteResult result = write();
    if (!result.fileWritten) {
        // Read before the slot is restored, since the next line overwrites it.
        const QString newID = m_profiles[index].strProfileID;
        m_profiles[index] = previous;
        // The slot's password may have been replaced already: put the old one back.
        if (!previous.strProfileID.isEmpty())
            m_passwords.storePassword(m_profiles[index]);
        if (newID != previous.strProfileID)
            m_passwords.forget(newID);
        // Set again after storePassword, so the slot ends with the password field it had.
        m_profiles[index].strFilePassword = previous.strFilePassword;
    } else if (result.code() == 0 && previous.strProfileID != m_profiles[index].strProfileID) {
        // With a refused password (code 1) the old entry is kept.
        m_passwords.forget(previous.strProfileID);
    }
    return result.code();
}

int UserProfileList::remove(int index)
{
    if (index < 0 || index >= m_profiles.size()) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    const APNInfo removed = m_profiles.takeAt(index);
    const WriteResult result = write();
    if (result.fileWritten)
        m_passwords.forget(removed.strProfileID);
    else
        m_profiles.insert(index, removed);
    return result.code();
}
