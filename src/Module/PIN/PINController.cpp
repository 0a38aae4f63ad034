#include "Module/PIN/PINController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Module/ModuleBase/SettingItemAgent.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

namespace {

// The last status posted, for the whole process as the main window sees one SIM.
int g_lastPostedPinStatus = PINController::PinStatusNone;

} // namespace

PINController::PINController(const ModuleContext& context)
    : m_context(context), m_checkRetry(context.scheduler, QStringLiteral("PIN check"))
{
    localLizedUIComponent();
    _settingItemAgent = std::make_unique<SettingItemAgent>(new PlaceholderPage(m_securityTitle), m_securityTitle,
                                                           m_securityTitle);
}

PINController::~PINController()
{
    dropChannel();
}

void PINController::localLizedUIComponent()
{
    m_securityTitle = localizedText(QStringLiteral("IDS_SECURITY_SETTINGS"));
}

void PINController::initModule()
{
    dropChannel();
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    _workNotification->regeditNotifySelector(
        WorkMessage::PIN_CHECK_STATE,
        [this](const QString&, const QVariantMap& reply, const void*) { handleNotifyCheckPin(reply); });
}

void PINController::reset()
{
    dropChannel();
    _simStateInfo.reset();
    notifyUpdatePinState(PinStatusNone);
}

void PINController::dropChannel()
{
    m_checkRetry.reset();
    if (!_workNotification)
        return;
    _workNotification->unregeditNotifySelector(WorkMessage::PIN_CHECK_STATE);
    _workNotification.reset();
}

SettingItemAgent* PINController::getSettingItemByID(const QString& identifier)
{
    return identifier == m_securityTitle ? _settingItemAgent.get() : nullptr;
}

void PINController::checkPin()
{
    if (!_workNotification) {
        CNSLOG(CNSLog::Error, "PIN check without a channel");
        return;
    }
    _workNotification->sendASyncWorkMessage(WorkMessage::PIN_CHECK_STATE, {});
}

void PINController::handleNotifyCheckPin(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        CNSLOG(CNSLog::Error, "PIN check failed: %d", error);
        checkFailed();
        return;
    }
    const QVariant value = WorkNotification::GetValueObject(reply);
    if (value.metaType() != QMetaType::fromType<BLPinCheckState>()) {
        CNSLOG(CNSLog::Error, "PIN check reply without a lock state");
        checkFailed();
        return;
    }
    m_checkRetry.succeeded();
    _simStateInfo = value.value<BLPinCheckState>();
    switch (_simStateInfo->nState) {
    case kLockStateNoSim:
        notifyUpdatePinState(PinStatusNoSim);
        break;
    case kLockStateReady:
        notifyUpdatePinState(PinStatusReady);
        break;
    default:
        // Code entry, PUK and personalisation states come with the PIN sheets.
        CNSLOG(CNSLog::Warnning, "PIN lock state %d not handled yet", _simStateInfo->nState);
        break;
    }
}

void PINController::checkFailed()
{
    m_checkRetry.failed([this] { checkPin(); },
                        [this] {
                            m_context.center.post(ModuleNotification::MODULE_INIT_FAILED,
                                                  { { ModuleNotification::MODULE, className() } });
                        });
}

void PINController::notifyUpdatePinState(int status)
{
    if (status == PinStatusNone) {
        g_lastPostedPinStatus = PinStatusNone;
        return;
    }
    if (status == g_lastPostedPinStatus)
        return;
    g_lastPostedPinStatus = status;
    m_context.center.post(ModuleNotification::PIN_STATUS_UPDATE, { { ModuleNotification::PIN_STATUS, status } });
}

int PINController::lastPostedPinStatus()
{
    return g_lastPostedPinStatus;
}
