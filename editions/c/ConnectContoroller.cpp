#include "editions/c/ConnectContoroller.h"

#include "Core/WorkMessageNames.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

namespace zelmora {

ConnectContoroller::ConnectContoroller(const ModuleContext& context, std::function<void()> retryExhausted)
    : m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_channel(context, this, className()),
      m_initRetry(context.scheduler, WorkMessage::MODEM_INIT)
{
    const QString toolTip = localizedText(QStringLiteral("IDS_MAINDLG_HOME"));
    m_tabAgent = std::make_unique<ImageTabItemAgent>(
        new PlaceholderPage(toolTip), BundleImage::named(QStringLiteral("Main_BTN_Connect_01"), QStringLiteral("PNG")),
        BundleImage::named(QStringLiteral("Main_BTN_Connect_03"), QStringLiteral("PNG")), moduleIdentifier(),
        toolTip);
}

ConnectContoroller::~ConnectContoroller() = default;

void ConnectContoroller::initModule()
{
    reset();
    m_channel.open();
    m_channel.on(WorkMessage::MODEM_INIT, [this](const QVariantMap& r) { handleModemInit(r); });
    m_channel.send(WorkMessage::MODEM_INIT);
}

void ConnectContoroller::reset()
{
    m_initRetry.reset();
    m_channel.close();
}

void ConnectContoroller::showApnSettingWindow()
{
    CNSLOG(CNSLog::Normal, "showApnSettingWindow");
}

void ConnectContoroller::handleModemInit(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        CNSLOG(CNSLog::Error, "modem initialisation failed: %d", error);
        m_initRetry.failed([this] { m_channel.send(WorkMessage::MODEM_INIT); }, [this] {
            if (m_retryExhausted)
                m_retryExhausted();
        });
        return;
    }
    m_initRetry.succeeded();
    m_context.center.post(CONNECTOR_READY);
}

} // namespace zelmora
