#pragma once

// The user's connection profiles ("UserAPNList.plist": an array of profile dictionaries), their
// passwords in the credential store (ProfilePasswords). Every change is written at once; a change
// whose file was not written is undone, so the list in memory is the list in the file. A password
// the credential store refused is kept in memory only and the write answers 1.
//
// Main thread only.

#include "SystemUtility/APNInfo.h"
#include "SystemUtility/ProfilePasswords.h"
#include "SystemUtility/StoreFile.h"

#include <QList>
#include <QString>

#include <memory>

class CredentialStore;

class UserProfileList {
public:
    struct WriteResult {
        bool fileWritten = false;
        bool passwordsStored = false;
        int code() const { return fileWritten && passwordsStored ? 0 : 1; }
    };

    // alsoInUse: profile IDs held by the owner's other lists; null when it has none.
    UserProfileList(std::shared_ptr<CredentialStore> credentials, ProfilePasswords::InUse alsoInUse);
    UserProfileList(const UserProfileList&) = delete;
    UserProfileList& operator=(const UserProfileList&) = delete;

    // Reads the list from path; missing or unreadable gives an empty list.
    void read(const QString& path);

    QList<APNInfo>& profiles() { return m_profiles; }
    const QList<APNInfo>& profiles() const { return m_profiles; }
    const QString& path() const { return m_file.path(); }
    ProfilePasswords& passwords() { return m_passwords; }
    // Whether a profile of this list, or of the owner's other lists, holds the ID.
    bool inUse(const QString& profileID) const;

    // Writes the list as it is (passwords first). "file write error!!!" logged on failure.
    WriteResult write();
    // The result of the last write (of an add, replace or delete too); nothing written before any.
    const WriteResult& lastWrite() const { return m_lastWrite; }
    // The write's result; an index out of range changes and writes nothing, logged, and answers 1.
    int add(const APNInfo& profile);
    int replace(int index, const APNInfo& profile);
    int remove(int index);

private:
    ProfilePasswords::InUse m_alsoInUse;
    ProfilePasswords m_passwords;
    WriteResult m_lastWrite;
    StoreFile m_file;
    QList<APNInfo> m_profiles;
};
