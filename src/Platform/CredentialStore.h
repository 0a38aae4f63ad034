#pragma once

// The system's credential store: secrets (profile passwords) kept by key, never in our files.
// SecretServiceCredentialStore talks to the desktop's Secret Service (gnome-keyring, KWallet)
// through libsecret; MemoryCredentialStore is the test double.

#include <QHash>
#include <QString>

class CredentialStore {
public:
    enum class Status {
        Ok,
        NotFound,    // find: nothing stored under the key
        Unavailable, // no store answered or it refused (locked, no service): nothing was done
    };
    struct Lookup {
        Status status = Status::NotFound;
        QString secret; // when Ok
        QString error;  // when Unavailable
    };

    virtual ~CredentialStore() = default;

    // Stores secret under key, replacing what was there. label is what a keyring manager shows.
    virtual Status save(const QString& key, const QString& label, const QString& secret,
                        QString* error = nullptr) = 0;
    virtual Lookup find(const QString& key) = 0;
    // Ok also when nothing was stored under key.
    virtual Status remove(const QString& key, QString* error = nullptr) = 0;
};

// Items carry the schema "rorudidir.ProfilePassword" with the attribute "profile" = key, in the
// default collection. Calls are synchronous: main thread only.
class SecretServiceCredentialStore : public CredentialStore {
public:
    Status save(const QString& key, const QString& label, const QString& secret, QString* error = nullptr) override;
    Lookup find(const QString& key) override;
    Status remove(const QString& key, QString* error = nullptr) override;
};

class MemoryCredentialStore : public CredentialStore {
public:
    Status save(const QString& key, const QString& label, const QString& secret, QString* error = nullptr) override;
    Lookup find(const QString& key) override;
    Status remove(const QString& key, QString* error = nullptr) override;

    // false makes every call answer Unavailable, as without a Secret Service.
    void setAvailable(bool available) { m_available = available; }
    const QHash<QString, QString>& secrets() const { return m_secrets; }

private:
    bool m_available = true;
    QHash<QString, QString> m_secrets;
};
