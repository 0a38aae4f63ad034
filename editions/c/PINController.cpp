#include "editions/c/PINController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

namespace zelmora {

PINController::PINController(const ModuleContext& context, std::function<void()> retryExhausted)
    : m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_channel(context, this, className()),
      m_checkRetry(context.scheduler, WorkMessage::PIN_CHECK_STATE)
{
}

void PINController::initModule()
{
    if (m_channel.isOpen())
        return;
    m_channel.open();
    m_channel.on(WorkMessage::PIN_CHECK_STATE, [this](const QVariantMap& reply) { handleNotifyCheckPin(reply); });
}

void PINController::reset()
{
    m_checkRetry.reset();
    m_channel.close();
    m_requestedEnable = false;
    m_lastPosted = PinStatusNone;
}

void PINController::checkPin()
{
    m_channel.send(WorkMessage::PIN_CHECK_STATE);
}

void PINController::enablePin(bool enable)
{
    m_requestedEnable = enable;
    CNSLOG(CNSLog::Normal, "enablePin %d", enable ? 1 : 0);
}

void PINController::ShowModifyPinWindow()
{
    CNSLOG(CNSLog::Normal, "ShowModifyPinWindow");
}

void PINController::handleNotifyCheckPin(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const QVariant value = WorkNotification::GetValueObject(reply);
    const auto again = [this] {
        m_checkRetry.failed([this] { checkPin(); }, [this] {
            if (m_retryExhausted)
                m_retryExhausted();
        });
    };
    if (error != WorkResult::Success || value.metaType() != QMetaType::fromType<BLPinCheckState>()) {
        CNSLOG(CNSLog::Error, "PIN check failed: %d", error);
        again();
        return;
    }
    const int state = value.value<BLPinCheckState>().nState;
    if (state == 4 || state > 17) {
        again();
        return;
    }
    m_checkRetry.succeeded();
    switch (state) {
    case 0: notifyUpdatePinState(PinStatusNoSim); break;
    case 1: notifyUpdatePinState(PinStatusReady); break;
    case 3: notifyUpdatePinState(PinStatusPukCancelled); break;
    case 17: notifyUpdatePinState(PinStatusModemLocked); break;
    case 7:
    case 8: break;
    default: notifyUpdatePinState(PinStatusEntryPending); break; // 2, 5, 6, 9 to 16: a code to enter
    }
}

void PINController::notifyUpdatePinState(int status)
{
    if (status == m_lastPosted)
        return;
    m_lastPosted = status;
    m_context.center.post(ModuleNotification::PIN_STATUS_UPDATE, { { ModuleNotification::PIN_STATUS, status } });
}

} // namespace zelmora
