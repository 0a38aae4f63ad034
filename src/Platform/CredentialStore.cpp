// libsecret (glib) first: Qt's keyword macros would clash with glib's field names.
#include <libsecret/secret.h>

#include "Platform/CredentialStore.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCredentials, "cm.credentials")

namespace {

// Save, find and remove must all pass this same schema. Its name takes part in the match, so with
// another name or attribute the items already stored would no longer be found.
const SecretSchema* profileSchema()
{
    // Static because callers receive a pointer to it. The attribute list ends at the entry with
    // the null name.
    static const SecretSchema schema = {
        "rorudidir.ProfilePassword",
        SECRET_SCHEMA_NONE,
        {
            {"profile", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Takes ownership of error, so the caller must not use or free it afterwards. Null is accepted
// because a store call can answer false without setting an error.
QString takeError(GError* error)
{
    if (!error)
        return QStringLiteral("the credential store refused");
    // The text is copied before the error that owns it is freed.
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

// Callers may pass null when they do not want the text. It is called on failure only, so a success
// leaves the caller's string as it was.
void report(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

} // namespace

CredentialStore::Status SecretServiceCredentialStore::save(const QString& key, const QString& label,
                                                           const QString& secret, QString* error)
{
    GError* gerror = nullptr;
    const QByteArray k = key.toUtf8();
    // The attributes are name and value pairs closed by a null; without it the call would read
    // past its arguments. The temporary UTF-8 buffers live until the whole statement ends, which
    // is long enough because the call is synchronous.
    const gboolean stored = secret_password_store_sync(profileSchema(), SECRET_COLLECTION_DEFAULT,
                                                       label.toUtf8().constData(), secret.toUtf8().constData(),
                                                       nullptr, &gerror, "profile", k.constData(), nullptr);
    // Success needs both a true answer and no error.
    if (stored && !gerror)
        return Status::Ok;
    const QString text = takeError(gerror);
    qCWarning(lcCredentials, "cannot store a secret: %s", qPrintable(text));
    report(error, text);
    return Status::Unavailable;
}

CredentialStore::Lookup SecretServiceCredentialStore::find(const QString& key)
{
    Lookup result;
    GError* gerror = nullptr;
    const QByteArray k = key.toUtf8();
    gchar* secret = secret_password_lookup_sync(profileSchema(), nullptr, &gerror, "profile", k.constData(), nullptr);
    // Three outcomes: an error gives Unavailable, a secret gives Ok, and neither leaves the
    // default NotFound. A caller can so tell a missing password from a locked keyring.
    if (gerror) {
        result.status = Status::Unavailable;
        result.error = takeError(gerror);
        qCWarning(lcCredentials, "cannot look up a secret: %s", qPrintable(result.error));
    } else if (secret) {
        result.status = Status::Ok;
        result.secret = QString::fromUtf8(secret);
    }
    // The buffer belongs to libsecret's allocator and must go back through its own free function;
    // the result already holds a copy.
    if (secret)
        secret_password_free(secret);
    return result;
}

CredentialStore::Status SecretServiceCredentialStore::remove(const QString& key, QString* error)
{
    GError* gerror = nullptr;
    const QByteArray k = key.toUtf8();
    // The boolean answer is ignored on purpose: false without an error means that nothing matched,
    // which counts as Ok here.
    secret_password_clear_sync(profileSchema(), nullptr, &gerror, "profile", k.constData(), nullptr);
    if (!gerror)
        return Status::Ok;
    const QString text = takeError(gerror);
    qCWarning(lcCredentials, "cannot remove a secret: %s", qPrintable(text));
    report(error, text);
    return Status::Unavailable;
}

CredentialStore::Status MemoryCredentialStore::save(const QString& key, const QString&, const QString& secret,
                                                    QString* error)
{
    // While unavailable the map is left alone, so secrets saved earlier can be found again once
    // the store is made available.
    if (!m_available) {
        report(error, QStringLiteral("no credential store"));
        return Status::Unavailable;
    }
    m_secrets.insert(key, secret);
    return Status::Ok;
}

CredentialStore::Lookup MemoryCredentialStore::find(const QString& key)
{
    Lookup result;
    if (!m_available) {
        result.status = Status::Unavailable;
        // An existing key also answers Unavailable here, never NotFound, as the availability test
        // comes first.
        result.error = QStringLiteral("no credential store");
    } else if (const auto it = m_secrets.constFind(key); it != m_secrets.constEnd()) {
        result.status = Status::Ok;
        result.secret = it.value();
    }
    return result;
}

CredentialStore::Status MemoryCredentialStore::remove(const QString& key, QString* error)
{
    if (!m_available) {
        report(error, QStringLiteral("no credential store"));
        return Status::Unavailable;
    }
    // Removing an absent key does nothing, so the answer is Ok as with the real store.
    m_secrets.remove(key);
    return Status::Ok;
}
