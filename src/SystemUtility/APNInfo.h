#pragma once

// One connection profile, and its form in the profile files ("UserAPNList.plist",
// "UserIMSIAPNList.plist"). The password is not part of the file form: AppConfig keeps it in the
// credential store under strProfileID.

#include <QString>
#include <QVariantMap>

struct APNInfo {
    QString strAccount = QStringLiteral("");  // profile (account) name
    QString strMCCMNC = QStringLiteral("");   // network code the profile belongs to
    QString strDialNum = QStringLiteral("");
    QString strUserName = QStringLiteral("");
    QString strPassword = QStringLiteral("");
    QString strApn = QStringLiteral("");
    QString strSPN;                           // service-provider name the profile is tied to
    int nAuthType = 0;                        // 0 none, 1 PAP, 2 CHAP
    QString strDNS1;
    QString strDNS2;
    QString strProxy = QStringLiteral("");

    // Stable key of the stored password ("PROFILE_ID"): names are not unique and indexes move.
    // Empty until the profile is first written.
    QString strProfileID;
    // A "KEY_PASSWORD" found in the file: it stays in the file until the credential store has
    // confirmed the password.
    QString strFilePassword;

    // Keys of the file form.
    static inline const QString kAccount = QStringLiteral("ACCOUNT");
    static inline const QString kMCCMNC = QStringLiteral("MCCMNC");
    static inline const QString kDialNum = QStringLiteral("DIALNUM");
    static inline const QString kUserName = QStringLiteral("USER_NAME");
    static inline const QString kPassword = QStringLiteral("KEY_PASSWORD");
    static inline const QString kApn = QStringLiteral("APN");
    static inline const QString kAuthType = QStringLiteral("AUTHTYPE");
    static inline const QString kProxy = QStringLiteral("PROXY");
    static inline const QString kProfileID = QStringLiteral("PROFILE_ID");

    // The profile of a file dictionary. Missing or mistyped entries read as empty; the password is
    // the file's "KEY_PASSWORD", if any (also kept in strFilePassword).
    static APNInfo fromDictionary(const QVariantMap& dictionary);
    // The file dictionary: without a password except strFilePassword, when set. SPN and DNS are
    // not stored.
    QVariantMap toDictionary() const;

    bool operator==(const APNInfo&) const = default;
};
