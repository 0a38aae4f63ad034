#pragma once

// The application bundle: the installed resources folder with the string table and the data files
// shipped with the program.

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class Bundle {
public:
    explicit Bundle(QString resourcesPath);

    // The program's bundle, built on first use from defaultResourcesPath(). Safe from any thread.
    static std::shared_ptr<Bundle> main();
    // Replaces the program's bundle (tests); null makes the next main() build the default again.
    static void setMain(std::shared_ptr<Bundle> bundle);

    // CM_RESOURCES_DIR when set, else <program folder>/../resources when that folder exists,
    // else <program folder>/resources. An empty programDir means the running program's folder.
    static QString defaultResourcesPath(const QString& programDir = QString());

    const QString& resourcesPath() const { return m_resourcesPath; }

    // Full path of the resource "<name>.<type>" (just name when type is empty) in the resources
    // folder or in its folder directory (relative to it, given by the program); empty when there
    // is no such file. The name may come from outside (an operator code): a name or type that
    // holds a path separator or is a dot folder finds nothing.
    QString pathForResource(const QString& name, const QString& type = QString(),
                            const QString& directory = QString()) const;

    // The text of key in Localizable.strings (read once), or fallback when the key is not there.
    QString localizedString(const QString& key, const QString& fallback = QString()) const;

private:
    const QHash<QString, QString>& stringTable() const;

    QString m_resourcesPath;
    mutable std::once_flag m_tableLoaded;
    mutable QHash<QString, QString> m_table;
};
