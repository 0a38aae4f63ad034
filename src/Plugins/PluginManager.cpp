/*
 * Loads the plug-ins found in the plugins folder and passes the program's calls on to them.
 * loadPlugin empties _dictPlugins and refills it through loadFile, keyed by the name in each
 * plug-in's metadata; the init and reset calls then walk that dictionary through forEachPlugin. An
 * entry keeps the loader beside the plug-in pointer, and the pointers handed out must not be used
 * once that loader has unloaded.
 */
#include "Plugins/PluginManager.h"

#include "Platform/Bundle.h"
#include "Plugins/PluginException.h"
#include "Plugins/PluginProtocol.h"

#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <exception>

// A macro, so that file, function and line are those of the place that logs; it needs m_log in
// scope.
#define PLUGIN_LOG(level, ...) m_log.CNSLogType((level), __FILE__, __func__, __LINE__, __VA_ARGS__)

PluginManager::PluginManager(CNSLog& log) : m_log(log) {}

// Destroying a QPluginLoader does not unload its library, so this has to be done explicitly.
PluginManager::~PluginManager()
{
    unloadAll();
}

QString PluginManager::pluginsFolder()
{
    return QDir::cleanPath(Bundle::main()->resourcesPath() + QStringLiteral("/../plugins"));
}

QMap<QString, PluginProtocol*> PluginManager::loadPlugin()
{
    unloadAll();
    const QDir folder(pluginsFolder());
    // The order by name also settles duplicates: if "a.so" and "b.so" carry the same plug-in name,
    // "b.so" is loaded later and stays.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Judges by the file name's suffix alone; whether the content is a plug-in shows in
        // loadFile.
        if (!QLibrary::isLibrary(file)) {
            PLUGIN_LOG(CNSLog::Normal, "%s is no shared object, skipped", qUtf8Printable(file));
            continue;
        }
        loadFile(folder.filePath(file));
    }
    QMap<QString, PluginProtocol*> plugins;
    for (const auto& [name, loaded] : _dictPlugins)
        plugins.insert(name, loaded.plugin);
    return plugins;
}

void PluginManager::loadFile(const QString& path)
{
    auto loader = std::make_unique<QPluginLoader>(path);
    // The metadata is read from the file without running any of its code.
    const QJsonObject meta = loader->metaData();
    if (meta.isEmpty()) {
        PLUGIN_LOG(CNSLog::Error, "%s is no plug-in, skipped: %s", qUtf8Printable(path),
                   qUtf8Printable(loader->errorString()));
        return;
    }
    const QString iid = meta.value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(PluginProtocol_iid)) {
        PLUGIN_LOG(CNSLog::Error, "%s is a plug-in of another interface (%s), skipped", qUtf8Printable(path),
                   qUtf8Printable(iid));
        return;
    }
    const QJsonObject bundleInfo = meta.value(QStringLiteral("MetaData")).toObject();
    const QString name = bundleInfo.value(QLatin1String(kExecutableKey)).toString();
    if (name.isEmpty()) {
        PLUGIN_LOG(CNSLog::Error, "%s has no %s entry, skipped", qUtf8Printable(path), kExecutableKey);
        return;
    }
    // This is the first step that runs the plug-in's code, which is why interface and name are
    // checked before it.
    QObject* root = loader->instance();
    if (!root) {
        PLUGIN_LOG(CNSLog::Error, "%s failed to load: %s", qUtf8Printable(path), qUtf8Printable(loader->errorString()));
        loader->unload();
        return;
    }
    auto* plugin = qobject_cast<PluginProtocol*>(root);
    if (!plugin) {
        // The class name is read before the unload, which may delete root.
        PLUGIN_LOG(CNSLog::Error, "%s: %s does not answer the plug-in interface, unloaded", qUtf8Printable(path),
                   root->metaObject()->className());
        loader->unload();
        return;
    }
    // The older plug-in gives way only now that the new one has passed each check, so a broken
    // file never displaces a working plug-in.
    auto found = _dictPlugins.find(name);
    if (found != _dictPlugins.end()) {
        PLUGIN_LOG(CNSLog::Warnning, "%s replaces %s as plug-in %s", qUtf8Printable(path),
                   qUtf8Printable(found->second.loader->fileName()), qUtf8Printable(name));
        // Unload before the erase, which destroys the loader and with it the means to unload.
        found->second.loader->unload();
        _dictPlugins.erase(found);
    }
    PLUGIN_LOG(CNSLog::Normal, "plug-in %s loaded from %s", qUtf8Printable(name), qUtf8Printable(path));
    _dictPlugins.emplace(name, Loaded { std::move(loader), plugin });
}

void PluginManager::unloadAll()
{
    // Unloading has to come before the clear, for the same reason as in the destructor.
    for (auto& [name, loaded] : _dictPlugins)
        loaded.loader->unload();
    _dictPlugins.clear();
}

void PluginManager::initPluginWithAPPShell(APPShell* shell)
{
    // The text is only a label for the log; the lambda makes the call.
    forEachPlugin("initWithShell", [shell](PluginProtocol& plugin) { plugin.initWithShell(shell); });
}

void PluginManager::initPluginNotification()
{
    forEachPlugin("initNotification", [](PluginProtocol& plugin) { plugin.initNotification(); });
}

void PluginManager::reset()
{
    forEachPlugin("reset", [](PluginProtocol& plugin) { plugin.reset(); });
}

PluginProtocol* PluginManager::pluginWithName(const QString& name) const
{
    const auto found = _dictPlugins.find(name);
    return found == _dictPlugins.end() ? nullptr : found->second.plugin;
}

void PluginManager::forEachPlugin(const char* operation, const std::function<void(PluginProtocol&)>& call)
{
    // One plug-in's failure must neither end the program nor keep the others from their call.
    for (auto& [name, loaded] : _dictPlugins) {
        // PluginException is itself a std::exception, so it has to be caught first or its name
        // would be missing from the log. An operation the plug-in did not override ends here as a
        // logged error, and the loop goes on.
        try {
            call(*loaded.plugin);
        } catch (const PluginException& e) {
            PLUGIN_LOG(CNSLog::Error, "plug-in %s, %s: %s %s", qUtf8Printable(name), operation,
                       qUtf8Printable(e.name()), qUtf8Printable(e.reason()));
        } catch (const std::exception& e) {
            PLUGIN_LOG(CNSLog::Error, "plug-in %s, %s: %s", qUtf8Printable(name), operation, e.what());
        } catch (...) {
            PLUGIN_LOG(CNSLog::Error, "plug-in %s, %s: unknown exception", qUtf8Printable(name), operation);
        }
    }
}
