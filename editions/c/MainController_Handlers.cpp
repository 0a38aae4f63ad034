// The worker's replies and the modules' notifications of the edition C main controller.
#include "editions/c/MainController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/ImageView.h"
#include "Shell/APPShell.h"
#include "Shell/SMSStatusIndicator.h"
#include "Shell/BoundedRetry.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/SoundPlayer.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/PINController.h"
#include "editions/c/SMSController.h"
#include "editions/c/ZelmoraAlerts.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QAction>
#include <QtDebug>

#include <optional>

namespace zelmora {

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

} // namespace

// ---- Start-up chain -------------------------------------------------------------------------------

void MainController::handleDeviceFindOK()
{
    _deviceStatus = DeviceInitialising;
    // Empties the status line, where handleUsbUnplugged() may have left the no-device text.
    updateStatusInfo(QStringLiteral(""));
}

// A success moves the start-up chain on to the PIN check; an error rearms the reset timer. The
// steps after the check hang on the PIN module's report, which arrives in
// handlePinStatusUpdateNotification().
void MainController::initWorkThreadFinished(const QVariantMap& reply)
{
    CNSLOG(CNSLog::Normal, "initWorkThreadFinished");
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success) {
        // Waiting for a modem has no end: it may be plugged in at any time.
        startResetTimer(_blReset ? kRetryAfterResetMs : kRetryMs);
        return;
    }
    _pinController->initModule();
    _pinController->checkPin();
    _deviceStatus = DeviceReady;
    // Reached on success alone, so repeated failures after a reset keep waiting
    // kRetryAfterResetMs; once the flag is cleared, a failure waits kRetryMs.
    _blReset = false;
}

// Turns the PIN module's report into _simStatus, the state of the menu items and the next step.
// Only the ready case carries the start-up chain on, by asking for the equipment record.
void MainController::handlePinStatusUpdateNotification(const QVariantMap& userInfo)
{
    // A missing key would become 0 through toInt() and be matched against the cases as if the
    // module had reported it.
    if (userInfo.isEmpty() || !userInfo.contains(MN::PIN_STATUS)) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    switch (userInfo.value(MN::PIN_STATUS).toInt()) {
    case PINController::PinStatusReady:
        CNSLOG(CNSLog::Normal, "PIN READY!!");
        // Must be set before the equipment request goes out: handleGetEquipmentInfo() drops
        // replies while the state is not SimReady.
        _simStatus = SimReady;
        setUIEnable(true);
        // Comes after setUIEnable(true), so the item ends up disabled whatever that call does to
        // the menus.
        m_view->_menuUnlockSIM->setEnabled(false);
        // A new start of the chain: the equipment record gets its full count of tries.
        m_equipmentRetry->reset();
        sendEquipmentRequest();
        break;
    case PINController::PinStatusNoSim:
        _simStatus = SimAbsent;
        updateStatusInfo(localizedText("IDS_MAINDLG_STATUS_NO_SIM"));
        break;
    case PINController::PinStatusCodeCancelled:
        _simStatus = SimPinNotEntered;
        updateStatusInfo(localizedText("IDS_MAINDLG_STATUS_INVALID_SIM"));
        m_view->_menuRequestPINEnable->setEnabled(false);
        m_view->_menuRequestPINDisable->setEnabled(false);
        break;
    case PINController::PinStatusPukCancelled:
    case PINController::PinStatusModemLocked:
        // Runs inside the PIN module's own post: the resets only drop state, they delete nothing.
        if (_simStatus != SimUnknown) {
            // The guard looks at the state from before this report. Once it is SimUnknown, a
            // repeated cancelled or locked report skips the resets and only renews the states, the
            // text and the unlock item.
            _networkController->reset();
            _connectContoroller->reset();
            APPShell_Internal::reset();
            _smsContoroller->reset();
            reset();
            m_view->_menuRequestPINEnable->setEnabled(false);
            m_view->_menuRequestPINDisable->setEnabled(false);
        }
        // Assigned after the resets, so these two values stand whatever reset() leaves in the
        // fields.
        _simStatus = SimUnknown;
        _deviceStatus = DeviceReady;
        updateStatusInfo(localizedText("IDS_MAINDLG_STATUS_INVALID_SIM"));
        // The way back from this state: actionUnlockSIM() runs the PIN check again.
        m_view->_menuUnlockSIM->setEnabled(true);
        break;
    // _simStatus keeps its value here, since the outcome of the entry is not known yet.
    case PINController::PinStatusEntryPending:
        m_view->_menuUnlockSIM->setEnabled(true);
        break;
    default:
        break;
    }
    // Runs after the switch, and so after APPShell_Internal::reset(), to hand over the final
    // state. A pending or unknown status passes on the old value.
    APPShell_Internal::setSimState(_simStatus);
}

// Shared by the first request after PIN ready and by each retry. It leaves the retry count alone,
// which the callers manage.
void MainController::sendEquipmentRequest()
{
    send(WM::SYSTEM_GET_EQUIPMENT_INFO);
}

// Lets the chain go on only with a complete equipment record: the record goes to the shell, then
// the network module starts. Anything less goes to m_equipmentRetry, which asks again or ends with
// showInitFailed().
void MainController::handleGetEquipmentInfo(const QVariantMap& reply)
{
    CNSLOG(CNSLog::Normal, "handleGetEquipmentInfo");
    if (_simStatus != SimReady) {
        // Asked before a reset: the chain it belonged to is gone.
        CNSLOG(CNSLog::Warnning, "equipment reply ignored: the SIM is not ready (%d)", _simStatus);
        return;
    }
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A success code is not enough. The value must convert to the record and all five texts must
    // be filled: a reply with manufacturer, model, revision and serial number but an empty IMSI
    // still counts as incomplete.
    const bool complete = [&] {
        if (WorkNotification::GetErrorCode(reply) != WorkResult::Success || !value.canConvert<BLEquipmentInfo>())
            return false;
        const auto info = value.value<BLEquipmentInfo>();
        return !info.strImsi.isEmpty() && !info.strManufacturer.isEmpty() && !info.strModel.isEmpty()
            && !info.strRevision.isEmpty() && !info.strSerialNumber.isEmpty();
    }();
    if (!complete) {
        // An unreadable SIM answers without an IMSI: ask again, a second apart and not forever.
        m_equipmentRetry->failed([this] { sendEquipmentRequest(); }, [this] { showInitFailed(); });
        return;
    }
    m_equipmentRetry->succeeded();
    const auto info = value.value<BLEquipmentInfo>();
    // Stored before the network module starts, so anything that start sets off already finds the
    // device record.
    APPShell_Internal::setDeviceInfo(
        DeviceInfo { true, info.strManufacturer, info.strModel, info.strRevision, info.strSerialNumber, info.strImsi });
    _networkController->initModule();
}

// Applies whichever keys the report carries; absent ones mostly leave their part of the status bar
// alone. The first report with a selection mode also starts the connection module.
void MainController::handleNetworkUpdateNotification(const QVariantMap& userInfo)
{
    CNSLOG(CNSLog::Normal, "Network update");
    if (userInfo.isEmpty()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    // Runs for every report that is not empty; without SPNNAME the name passed on is an empty
    // string.
    APPShell_Internal::setSPN(userInfo.value(MN::SPNNAME).toString());
    if (userInfo.contains(MN::RSSI))
        updateSignalBar(userInfo.value(MN::RSSI).toInt());
    // With either key present, two empty names clear the text and hide the signal icon. With
    // neither key, only the icon is hidden and the text stays.
    if (userInfo.contains(MN::OPERATOR) || userInfo.contains(MN::SPNNAME)) {
        const QString operatorName = userInfo.value(MN::OPERATOR).toString();
        const QString spn = userInfo.value(MN::SPNNAME).toString();
        if (operatorName.isEmpty() && spn.isEmpty()) {
            m_view->_imageViewSignal->hide();
            updateStatusInfo(QStringLiteral(""));
        } else {
            // A missing mask reads as 0, which selects the operator name. With mask 3, operator
            // "A" and SPN "B" give "A (B)". With mask 0, an empty operator and SPN "B" give an
            // empty text, and then neither text nor icon changes.
            const QString text = operatorText(operatorName, spn, userInfo.value(MN::DISPLAYMASK).toInt());
            if (!text.isEmpty()) {
                updateStatusInfo(text);
                m_view->_imageViewSignal->show();
            }
        }
    } else {
        m_view->_imageViewSignal->hide();
    }
    if (userInfo.contains(MN::BEARER))
        updateNetworkBearerInfo(userInfo.value(MN::BEARER).toInt());
    // Comes after the operator text on purpose of order: a roam state of 2 or 4, or a counted
    // second 3, replaces that text with the no-service message.
    if (userInfo.contains(MN::ROAMSTATE))
        updateNetworkRoamInfo(userInfo.value(MN::ROAMSTATE).toInt());

    // A report without SELMODE leaves the flag set, so a later one can still trigger this step.
    // The flag is cleared before initModule(), so a report arriving during that call does not
    // start the module again.
    if (_blFristNetworkInfo && userInfo.contains(MN::SELMODE)) {
        _blFristNetworkInfo = false;
        setMenuUIStateNetworkSelect(userInfo.value(MN::SELMODE).toInt());
        _connectContoroller->initModule();
    }
}

// One of two ways to the SMS module's start; handlePBInitComplete() is the other, so initModule()
// can be called from both.
void MainController::handleConnectorReadyNotification()
{
    CNSLOG(CNSLog::Normal, "CONNECTOR READY!!");
    _smsContoroller->initModule();
}

void MainController::handlePBInitComplete()
{
    _smsContoroller->initModule();
}

void MainController::handleSMSGetSc(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return;
    // Read before the flag is set below, so the log line is written for the first successful reply
    // and not for repeats while the flag holds.
    const bool first = !_bSMSCenterInitOK;
    m_view->_menuSmsSetting->setEnabled(true);
    _bSMSCenterInitOK = true;
    if (first)
        qInfo().noquote() << "modules initialised";
}

// ---- Device loss and power ------------------------------------------------------------------------

void MainController::handleUsbUnplugged()
{
    CNSLOG(CNSLog::Normal, "handleUsbUnplugged");
    // The modules are reset first, so the device status and text set below are the ones that
    // remain.
    resetModules();
    _deviceStatus = DeviceAbsent;
    updateStatusInfo(localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));
    startResetTimer(kRetryAfterResetMs); // armed only while awake
}

void MainController::handleWillSleep()
{
    // Must be set before handleUsbUnplugged(): its last step arms the reset timer only while
    // awake. The retry is thus left to handleWillAWAKE().
    _isSleepStatus = true;
    handleUsbUnplugged();
}

void MainController::handleModemManagerRefused()
{
    // Over whatever sheet is up: the start-up chain goes on beneath it.
    messageOK(localizedText("IDS_MODEM_MANAGER_REFUSED"), APPShell::getModalWindow());
}

void MainController::handleWillAWAKE()
{
    // A wake without a recorded sleep must not restart the timer.
    if (!_isSleepStatus)
        return;
    // Cleared first, because startResetTimer() does nothing while the sleep flag is set.
    _isSleepStatus = false;
    startResetTimer(kRetryAfterWakeMs);
}

// ---- SMS indicator --------------------------------------------------------------------------------

void MainController::handleNotifySmsIncoming(const QVariantMap& reply)
{
    // Without a callback no sound plays, unlike the connection sounds, which play when there is no
    // store. The sound comes before the checks below, so it also plays for a reply without a list
    // item.
    if (m_smsSoundEnabled && m_smsSoundEnabled())
        m_sounds.play(QStringLiteral("NewSms"));
    const QVariant value = WorkNotification::GetValueObject(reply);
    if (!value.canConvert<BLSmsListItem>())
        return;
    // A message with nClass 0 leaves the indicator as it is.
    if (value.value<BLSmsListItem>().nClass != 0) {
        m_smsIndicator->setFlag(SMSNew, true);
        setSMSStatusIndicator(SMSNew);
    }
}

void MainController::handleSMSFull(const QVariantMap& userInfo)
{
    const QString store = userInfo.value(MN::KEY_STORAGE).toString();
    // Stays -1 when the store is neither "SIM" nor "ME"; the check below then returns before the
    // indicator is given an index.
    int reason = -1;
    if (store == QLatin1String("SIM"))
        reason = SMSSimFull;
    else if (store == QLatin1String("ME"))
        reason = SMSModemFull;
    if (reason < 0) {
        CNSLOG(CNSLog::Error, "error mem store!!");
        return;
    }
    m_smsIndicator->setFlag(reason, true);
    m_smsIndicator->setCurrent(reason);
    setSMSStatusIndicator(reason);
}

void MainController::handleSMSUnFull(const QVariantMap& userInfo)
{
    const QString store = userInfo.value(MN::KEY_STORAGE).toString();
    if (store == QLatin1String("SIM"))
        m_smsIndicator->setFlag(SMSSimFull, false);
    else if (store == QLatin1String("ME"))
        m_smsIndicator->setFlag(SMSModemFull, false);
    else
        CNSLOG(CNSLog::Error, "error mem store!!");
    // Passes -1 instead of a reason, as no new condition is being raised. It also runs after an
    // unknown store name, when no flag has changed.
    setSMSStatusIndicator(-1);
}

void MainController::handleSMSReadALL()
{
    m_smsIndicator->setFlag(SMSNew, false);
    setSMSStatusIndicator(-1);
}

// ---- Menus and sheets (the window's handlers) -----------------------------------------------------

namespace {

// The number a successful reply asked for; nullopt for an error or a reply without its request.
std::optional<int> zelmoraHandlers_confirmedNumber(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return std::nullopt;
    const QVariant request = WorkNotification::GetUserInfo(reply);
    // 0 is a valid number here: ok, not the value, tells it from a failed conversion.
    bool ok = false;
    const int number = request.toInt(&ok);
    if (!request.isValid() || !ok)
        return std::nullopt;
    return number;
}

} // namespace

// The mark moves only once the worker confirms the requested number, so a refused change leaves
// the old mark. handleNetworkSetMode() works the same way.
void MainController::handleNetworkSetBand(const QVariantMap& reply)
{
    if (const auto band = zelmoraHandlers_confirmedNumber(reply))
        setMenuUIStateNetworkBand(*band);
}

void MainController::handleNetworkSetMode(const QVariantMap& reply)
{
    if (const auto mode = zelmoraHandlers_confirmedNumber(reply))
        setMenuUIStateNetworkMode(*mode);
}

void MainController::handleNetworkSelectModeSet(const QVariantMap& reply)
{
    // The modem keeps its mode when the change fails: the mark stays with it.
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return;
    const QVariant request = WorkNotification::GetUserInfo(reply);
    if (request.canConvert<BLNetworkSet>())
        setMenuUIStateNetworkSelect(request.value<BLNetworkSet>().nMode);
}

// The menu and the shell number the lock differently: off is 0 for the menu and 2 for the shell,
// on is 1 for both.
void MainController::handlePinEnableUpdate(const QVariantMap& userInfo)
{
    const QString lock = userInfo.value(MN::KEY_VALUE_OBJECT).toString();
    if (lock == QLatin1String("FALSE")) {
        setMenuUIStatePINEnable(0);
        APPShell_Internal::setPinEnable(2);
    } else if (lock == QLatin1String("TRUE")) {
        setMenuUIStatePINEnable(1);
        APPShell_Internal::setPinEnable(1);
    } else {
        // Any other text means unknown to the shell; the menu keeps its last marks.
        APPShell_Internal::setPinEnable(0);
    }
}

void MainController::handleConnectStateChange(const QVariantMap& userInfo)
{
    // A missing key would read as 0, the connecting state, and lock the menu items.
    if (!userInfo.contains(MN::KEY_VALUE_OBJECT)) {
        CNSLOG(CNSLog::Error, "Connect state is NULL");
        return;
    }
    // Without a store (before it is made) the sounds play, as the store's defaults have them.
    const std::shared_ptr<AppConfig> store = getAppConfig();
    switch (userInfo.value(MN::KEY_VALUE_OBJECT).toInt()) {
    case 0: // connecting: no network or PIN change under a connection
        setMenuConnectedEnable(false);
        break;
    // The menu items stay as state 0 left them; state 3 enables them again. A session of 0, 2, 3
    // locks them, shows the icon, then hides it and unlocks them.
    case 2:
        if (!store || store->getConnectSoundEnable())
            m_sounds.play(QStringLiteral("Connected"));
        m_view->_imageNetConnect->show();
        break;
    case 3:
        if (!store || store->getDisconnectSoundEnable())
            m_sounds.play(QStringLiteral("Disconnected"));
        setMenuConnectedEnable(true);
        m_view->_imageNetConnect->hide();
        break;
    default:
        break;
    }
}

void MainController::handleNetworkGetBandAndMode(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    // Both keys are optional and checked one by one, since a missing value would read as 0 like a
    // reported 0.
    if (userInfo.contains(NetworkController::NETWORKBAND))
        setMenuUIStateNetworkBand(userInfo.value(NetworkController::NETWORKBAND).toInt());
    if (userInfo.contains(NetworkController::NETWORKMODE))
        setMenuUIStateNetworkMode(userInfo.value(NetworkController::NETWORKMODE).toInt());
}

} // namespace zelmora
