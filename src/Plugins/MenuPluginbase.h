#pragma once

// A plug-in that brings a menu: `menuName` and `menu` throw like the other operations until the
// plug-in overrides them.

#include "Plugins/Pluginbase.h"

class QMenu;

class MenuPluginbase : public Pluginbase {
    Q_OBJECT
public:
    explicit MenuPluginbase(QObject* parent = nullptr);

    virtual QString menuName() const;
    // The plug-in's menu, which the plug-in keeps owning.
    virtual QMenu* menu();
};
