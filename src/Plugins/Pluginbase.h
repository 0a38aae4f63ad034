#pragma once

// The base of every plug-in: `name` is empty, and each other operation throws a
// `PluginException` ("CIMGF", "<operation> not implemented in subclass <class>") until the
// plug-in overrides it. A plug-in class needs Q_OBJECT so the reason names it.

#include "Plugins/PluginProtocol.h"

#include <QObject>

class Pluginbase : public QObject, public PluginProtocol {
    Q_OBJECT
    Q_INTERFACES(PluginProtocol)
public:
    explicit Pluginbase(QObject* parent = nullptr);

    void reset() override;
    QString name() const override;
    void setLogInstance(CNSLog* log) override;
    void initNotification() override;
    void initWithShell(APPShell* shell) override;
    void showMe() override;

protected:
    [[noreturn]] void notImplemented(const char* operation) const;
};
