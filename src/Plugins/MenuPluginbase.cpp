/*
 * Both menu operations end in notImplemented, which is given the operation's name.
 */
#include "Plugins/MenuPluginbase.h"

MenuPluginbase::MenuPluginbase(QObject* parent) : Pluginbase(parent) {}

QString MenuPluginbase::menuName() const
{
    notImplemented("menuName");
}

QMenu* MenuPluginbase::menu()
{
    notImplemented("menu");
}
