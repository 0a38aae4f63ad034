#include "editions/c/SMSController.h"

#include "Core/WorkMessageNames.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "SystemUtility/CNSLog.h"

namespace zelmora {

namespace WM = WorkMessage;

SMSController::SMSController(const ModuleContext& context, std::function<void()> retryExhausted)
    : m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_channel(context, this, className()),
      m_initRetry(context.scheduler, WM::SMS_INIT),
      m_scRetry(context.scheduler, WM::SMS_GET_SC)
{
    const QString toolTip = localizedText(QStringLiteral("IDS_MAINDLG_SMS"));
    m_tabAgent = std::make_unique<ImageTabItemAgent>(
        new PlaceholderPage(toolTip), BundleImage::named(QStringLiteral("Main_BTN_SMS_01"), QStringLiteral("PNG")),
        BundleImage::named(QStringLiteral("Main_BTN_SMS_03"), QStringLiteral("PNG")), moduleIdentifier(), toolTip);
}

SMSController::~SMSController() = default;

void SMSController::initModule()
{
    reset();
    m_channel.open();
    m_channel.on(WM::SMS_INIT, [this](const QVariantMap& r) { handleSMSInit(r); });
    m_channel.on(WM::SMS_GET_SC, [this](const QVariantMap& r) { handleGetSc(r); });
    m_channel.send(WM::SMS_INIT);
}

void SMSController::reset()
{
    m_initRetry.reset();
    m_scRetry.reset();
    m_channel.close();
    m_centreKnown = false;
}

void SMSController::showSMSSetting()
{
    CNSLOG(CNSLog::Normal, "showSMSSetting");
}

void SMSController::handleSMSInit(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success) {
        m_initRetry.failed([this] { m_channel.send(WM::SMS_INIT); }, [this] {
            if (m_retryExhausted)
                m_retryExhausted();
        });
        return;
    }
    m_initRetry.succeeded();
    CNSLOG(CNSLog::Normal, "\n\t\tSMS INIT COMPLETE : ***************************************");
    m_channel.send(WM::SMS_GET_SC);
}

void SMSController::handleGetSc(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success) {
        m_scRetry.failed([this] { m_channel.send(WM::SMS_GET_SC); }, [this] {
            if (m_retryExhausted)
                m_retryExhausted();
        });
        return;
    }
    m_scRetry.succeeded();
    m_centreKnown = true;
}

} // namespace zelmora
