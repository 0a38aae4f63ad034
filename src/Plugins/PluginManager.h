#pragma once

// The plug-in hook of the main window. `loadPlugin` looks at the shared objects of the folder
// "plugins" beside the bundle's resources, in file-name order, and keeps each whose metadata names
// this program's plug-in interface and a "CFBundleExecutable" entry, under that name (a later file
// with the same name replaces the earlier one). The metadata is read before any code is loaded;
// the root object is checked against the interface after loading. Whatever fails is logged with
// the loader's error and unloaded. None ships, so an empty or missing folder is the normal case.
//
// The three fan-outs call every plug-in in name order; an exception from one plug-in is logged
// and the others are still called.

#include "SystemUtility/CNSLog.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class APPShell;
class PluginProtocol;
class QPluginLoader;

class PluginManager {
public:
    static constexpr const char* kExecutableKey = "CFBundleExecutable";

    // Failures and plug-in exceptions go to the log given.
    explicit PluginManager(CNSLog& log = CNSLog::instance());
    // Unloads every plug-in.
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // Unloads what an earlier call loaded, loads the folder and answers the plug-ins by name.
    QMap<QString, PluginProtocol*> loadPlugin();

    void initPluginWithAPPShell(APPShell* shell);
    void initPluginNotification();
    void reset();

    // The plug-in of that executable name, or null.
    PluginProtocol* pluginWithName(const QString& name) const;
    int pluginCount() const { return static_cast<int>(_dictPlugins.size()); }

    // "<resources>/../plugins" of the program's bundle, cleaned.
    static QString pluginsFolder();

private:
    struct Loaded {
        std::unique_ptr<QPluginLoader> loader;
        PluginProtocol* plugin = nullptr; // the loader's root object
    };

    void loadFile(const QString& path);
    void unloadAll();
    void forEachPlugin(const char* operation, const std::function<void(PluginProtocol&)>& call);

    CNSLog& m_log;
    std::map<QString, Loaded> _dictPlugins;
};
