#pragma once

// Edition C's connect module, start-up slice: its tab "CONNECTOR" (a page that names itself until
// the connect view comes) and the modem's initialisation: initModule sends "MESSAGE_MODEM_INIT",
// whose success is posted as "CONNECTOR_READY". A failure is re-sent through the bounded retry;
// past the bound the main controller's give-up action runs.

#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/ModuleContext.h"
#include "editions/c/ModuleChannel.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ImageTabItemAgent;

namespace zelmora {

class ConnectContoroller {
public:
    static inline const QString CONNECTOR_READY = QStringLiteral("CONNECTOR_READY");

    ConnectContoroller(const ModuleContext& context, std::function<void()> retryExhausted);
    ~ConnectContoroller();
    ConnectContoroller(const ConnectContoroller&) = delete;
    ConnectContoroller& operator=(const ConnectContoroller&) = delete;

    static QString className() { return QStringLiteral("ConnectContoroller"); }
    static QString moduleIdentifier() { return QStringLiteral("CONNECTOR"); }
    ImageTabItemAgent* imageTabItemAgent() { return m_tabAgent.get(); }

    void initModule();
    void reset();
    // Menu: the profile sheet (it comes with the profile sheets).
    void showApnSettingWindow();

private:
    void handleModemInit(const QVariantMap& reply);

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    ModuleChannel m_channel;
    BoundedRetry m_initRetry;
    std::unique_ptr<ImageTabItemAgent> m_tabAgent;
};

} // namespace zelmora
