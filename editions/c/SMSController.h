#pragma once

// Edition C's SMS module, start-up slice: its tab (a page that names itself until the SMS screens
// come) and the start of the service: initModule sends "MESSAGE_SMS_INIT", its success
// "MESSAGE_SMS_GET_SC". Failed start-up requests are re-sent through the bounded retry; past the
// bound the main controller's give-up action runs.

#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/ModuleContext.h"
#include "editions/c/ModuleChannel.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ImageTabItemAgent;

namespace zelmora {

class SMSController {
public:
    SMSController(const ModuleContext& context, std::function<void()> retryExhausted);
    ~SMSController();
    SMSController(const SMSController&) = delete;
    SMSController& operator=(const SMSController&) = delete;

    static QString className() { return QStringLiteral("SMSController"); }
    static QString moduleIdentifier() { return QStringLiteral("SMS"); }
    ImageTabItemAgent* imageTabItemAgent() { return m_tabAgent.get(); }

    void initModule();
    void reset();
    // Menu: the SMS settings sheet (it comes with the SMS screens).
    void showSMSSetting();

    bool serviceCentreKnown() const { return m_centreKnown; }

private:
    void handleSMSInit(const QVariantMap& reply);
    void handleGetSc(const QVariantMap& reply);

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    ModuleChannel m_channel;
    BoundedRetry m_initRetry;
    BoundedRetry m_scRetry;
    std::unique_ptr<ImageTabItemAgent> m_tabAgent;
    bool m_centreKnown = false;
};

} // namespace zelmora
