#pragma once

// A user-data folder and a bundle with small operator tables in temporary folders, for tests of
// the configuration store.

#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "SystemUtility/AppConfig.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ConfigFixture {
public:
    // Operator profiles: account, MCC+MNC and SPN of each line; every line has 11 fields.
    ConfigFixture();

    std::unique_ptr<AppConfig> open(std::shared_ptr<CredentialStore> credentials);

    QString userDataPath() const { return m_dir.filePath(QStringLiteral("data")); }
    QString filePath(const QString& name) const;
    QByteArray fileBytes(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Bundle> m_bundle;
};
