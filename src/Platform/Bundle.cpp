/*
 * Locates the resources folder, resolves file names inside it and looks up texts in its string
 * table. One shared instance is built on demand under a mutex and handed out by shared_ptr, so
 * after a replacement earlier holders keep the instance they have. Each instance parses its table
 * at the first text lookup and keeps the result, while file lookups go to the disk each time.
 */
#include "Platform/Bundle.h"

#include "Platform/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <utility>

namespace {

std::mutex g_mainMutex;
std::shared_ptr<Bundle> g_main;

QString runningProgramDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before (or without) an application object, as in tools and unit tests.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

Bundle::Bundle(QString resourcesPath)
    : m_resourcesPath(std::move(resourcesPath))
{
}

std::shared_ptr<Bundle> Bundle::main()
{
    // The lock covers the check and the build, so two threads arriving first still get the same
    // instance.
    std::lock_guard lock(g_mainMutex);
    if (!g_main)
        g_main = std::make_shared<Bundle>(defaultResourcesPath());
    return g_main;
}

void Bundle::setMain(std::shared_ptr<Bundle> bundle)
{
    std::lock_guard lock(g_mainMutex);
    g_main = std::move(bundle);
}

QString Bundle::defaultResourcesPath(const QString& programDir)
{
    // The variable wins without a check that the folder exists; an empty value counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("CM_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QDir dir(programDir.isEmpty() ? runningProgramDir() : programDir);
    // For a program in /opt/app/bin this gives /opt/app/resources, and if that is no folder the
    // fallback is /opt/app/bin/resources.
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral("../resources")));
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(dir.filePath(QStringLiteral("resources")));
}

QString Bundle::pathForResource(const QString& name, const QString& type, const QString& directory) const
{
    // An empty type passes this test, which is why only name is also checked for being empty.
    const auto plainPart = [](const QString& part) {
        return !part.contains(QLatin1Char('/')) && !part.contains(QChar(0)) && part != QLatin1String(".")
               && part != QLatin1String("..");
    };
    if (name.isEmpty() || !plainPart(name) || !plainPart(type))
        return QString();
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QDir folder(directory.isEmpty() ? m_resourcesPath : QDir(m_resourcesPath).filePath(directory));
    const QString path = QDir::cleanPath(folder.filePath(fileName));
    // A folder of the right name also gives the empty string.
    return QFileInfo(path).isFile() ? path : QString();
}

QString Bundle::localizedString(const QString& key, const QString& fallback) const
{
    const auto& table = stringTable();
    // A key stored with an empty text returns that empty text, not the fallback.
    const auto it = table.constFind(key);
    return it != table.constEnd() ? it.value() : fallback;
}

const QHash<QString, QString>& Bundle::stringTable() const
{
    // A file that cannot be opened uses up the single run too: the table stays empty, each lookup
    // on this instance gives its fallback, and the warning appears once. Afterwards the table is
    // only read, so the reference can be returned without a lock.
    std::call_once(m_tableLoaded, [this] {
        const QString path = QDir(m_resourcesPath).filePath(QStringLiteral("Localizable.strings"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Bundle: cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
            return;
        }
        StringTable::Result parsed = StringTable::parse(file.readAll());
        // Parse errors are only logged; the entries that were read are still used.
        for (const auto& error : parsed.errors)
            qWarning("Bundle: %s:%d: %s", qPrintable(path), error.line, qPrintable(error.message));
        m_table = std::move(parsed.entries);
    });
    return m_table;
}
