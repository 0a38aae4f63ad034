#pragma once

// What the main window asks of a plug-in: a shared object in the folder "plugins" beside the
// bundle's resources whose root object answers this interface. Plug-ins derive from `Pluginbase`
// (or `MenuPluginbase`) and override what they do.

#include <QString>
#include <QtPlugin>

class APPShell;
class CNSLog;

class PluginProtocol {
public:
    virtual ~PluginProtocol() = default;

    virtual void reset() = 0;
    virtual QString name() const = 0;
    virtual void setLogInstance(CNSLog* log) = 0;
    virtual void initNotification() = 0;
    virtual void initWithShell(APPShell* shell) = 0;
    virtual void showMe() = 0;
};

#define PluginProtocol_iid "rorudidir.ConnectionManager.PluginProtocol/1.0"
Q_DECLARE_INTERFACE(PluginProtocol, PluginProtocol_iid)
