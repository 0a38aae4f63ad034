#pragma once

// A user-data folder and a bundle with small operator tables in temporary folders, for tests of
// edition C's configuration store. The SIM (IMSI, SPN) is whatever the test sets.
//
// Operator profiles, in table order: "Drovanse Rororiz", "Drovanse Rororiz WAP" and
// "Drovanse Rororiz Entreprises VPN" (not loaded) of 20820, a 7-field line (skipped),
// "Brand Web" of 20820 tied to the SPN "BrandX", "Other Op" of 20810, "MVNO First" of 20899 and
// a "Drovanse Rororiz" of 20899 tied to the SPN "DR MVNO".

#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class ZelmoraStoreFixture {
public:
    static inline const QString kOperatorSIM = QStringLiteral("208201234567890");
    static inline const QString kOperatorSIM2 = QStringLiteral("208209876543210");
    static inline const QString kOtherSIM = QStringLiteral("208101111111111");
    static inline const QString kMvnoSIM = QStringLiteral("208995555555555");

    ZelmoraStoreFixture();

    std::unique_ptr<zelmora::AppConfig> open();

    QString imsi;
    QString spn;
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();

    QString userDataPath() const { return m_dir.filePath(QStringLiteral("data")); }
    QString resourcesPath() const { return m_dir.filePath(QStringLiteral("resources")); }
    std::shared_ptr<Bundle> bundle() const { return m_bundle; }
    QString filePath(const QString& name) const;
    QByteArray fileBytes(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    // The file as libplist reads it; invalid when it does not read.
    QVariant plist(const QString& name) const;
    // Puts a folder where the file is, so that every write of it fails.
    void blockFile(const QString& name) const;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Bundle> m_bundle;
};
