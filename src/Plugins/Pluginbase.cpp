#include "Plugins/Pluginbase.h"

#include "Plugins/PluginException.h"

Pluginbase::Pluginbase(QObject* parent) : QObject(parent) {}

void Pluginbase::reset()
{
    notImplemented("reset");
}

QString Pluginbase::name() const
{
    return QString();
}

void Pluginbase::setLogInstance(CNSLog*)
{
    notImplemented("setLogInstance");
}

void Pluginbase::initNotification()
{
    notImplemented("initNotification");
}

void Pluginbase::initWithShell(APPShell*)
{
    notImplemented("initWithShell");
}

void Pluginbase::showMe()
{
    notImplemented("showMe");
}

void Pluginbase::notImplemented(const char* operation) const
{
    throw PluginException(QStringLiteral("%1 not implemented in subclass %2")
                              .arg(QString::fromLatin1(operation), QString::fromLatin1(metaObject()->className())));
}
