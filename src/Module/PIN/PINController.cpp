/*
 * Runs the SIM lock dialogue: it asks the modem for the lock state, opens the sheet that state
 * calls for, and keeps the Security page in step. checkPin starts the cycle; handleNotifyCheckPin
 * stores the reply in _simStateInfo and picks the action, and the replies to code requests lead
 * back to a new check. _nCurrentActiveWindow says what the open sheet is for and steers titles,
 * alerts and cancelling. _blPinEnabled is the last known lock setting, against which the checkbox
 * is compared. Requests pass only between initModule, which opens the channel, and reset, which
 * drops it.
 */
#include "Module/PIN/PINController.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Shell/SettingItemAgent.h"
#include "Module/PIN/PinCodeReply.h"
#include "Module/PIN/PinCodeTable.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QMessageBox>

namespace WM = WorkMessage;
using namespace PinCodeTable;

namespace {

// The replies this module handles; all go when the channel is dropped.
const QString* const kReplies[] = { &WM::PIN_CHECK_STATE, &WM::PIN_GET_STATE, &WM::PIN_VERIFY,
                                    &WM::PIN_VERIFY_PUK,  &WM::PIN_CHANGE,    &WM::PIN_ENABLE,
                                    &WM::CONNECT_STATUS };

// The two CONNECT_STATUS values that switch the Security page; other values leave it as it is.
constexpr int kConnectStatusDisconnected = 0;
constexpr int kConnectStatusConnected = 2;

// A null widget is skipped, so callers need no check of their own.
void setEnabled(QWidget* widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

} // namespace

// A and C leave the switch and share the result below it; B alone leaves Apply as
// setSettingEnabled set it.
PINController::Profile PINController::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::B: return { .disableApplyAfterSetUp = false };
    case Edition::A:
    case Edition::C: break;
    }
    return { .disableApplyAfterSetUp = true };
}

// One state for the whole process, made on first use. The count of failed checks therefore carries
// on when a controller is destroyed and another is built, and reset does not clear it.
PINController::ProcessState& PINController::processState()
{
    static ProcessState state;
    return state;
}

PINController::PINController(const ModuleContext& context, QObject* parent)
    : PinSheetFlow(context.edition, context.center, parent),
      m_context(context),
      m_profile(profileFor(context.edition)),
      m_checkRetry(context.scheduler, QStringLiteral("PIN check")),
      m_getStateRetry(context.scheduler, QStringLiteral("PIN lock read"))
{
    // Page and title come before awakeFromNib, which dereferences the page's widgets and hands the
    // title to the settings item.
    _viewPINSetting = PINWindow::buildSettingPage();
    m_securityTitle = localizedText(QStringLiteral("IDS_SECURITY_SETTINGS"));
    awakeFromNib();
}

PINController::~PINController()
{
    // The pending timers capture this, so they go before the members they use.
    cancelTimers();
    dropChannel();
}

// ---- set-up ----------------------------------------------------------------------------------

void PINController::awakeFromNib()
{
    const PINWindow::SettingPage& page = _viewPINSetting;
    page.checkPinEnable->setBkImage(BundleImage::named(QStringLiteral("Check_BTN.PNG")));
    // Connected to clicked, not toggled: the setChecked calls elsewhere in this class do not pass
    // for a user's choice.
    QObject::connect(page.checkPinEnable, &QAbstractButton::clicked, this,
                     [this] { actionPinSettingPinEnableCheck(); });
    QObject::connect(page.apply, &QPushButton::clicked, this, [this] { actionApply(); });
    QObject::connect(page.cancel, &QPushButton::clicked, this, [this] { actionCancel(); });
    QObject::connect(page.changePin, &QPushButton::clicked, this, [this] { actionChangePIN(); });
    QObject::connect(page.unblockPin, &QPushButton::clicked, this, [this] { actionUnblockPIN(); });

    _settingItemAgent = std::make_unique<SettingItemAgent>(page.view, m_securityTitle, m_securityTitle,
                                                           [this] { settingViewSelected(); }, this);
    ensureVerifySheet();
    ensureModifyOrPukSheet();
    setSettingEnabled(false);
    // Comes after setSettingEnabled, which sets Apply itself and would otherwise have the last
    // word.
    if (m_profile.disableApplyAfterSetUp)
        page.apply->setEnabled(false);
    localLizedUIComponent();
}

void PINController::localLizedUIComponent()
{
    const PINWindow::SettingPage& page = _viewPINSetting;
    const QString security = localizedText(QStringLiteral("IDS_SECURITY"));
    page.labelSecurity->setText(security);
    page.labelSecurityPINModify->setText(security);
    page.apply->setText(localizedText(QStringLiteral("IDS_APPLY")));
    page.cancel->setText(localizedText(QStringLiteral("IDS_CANCEL")));
    page.changePin->setText(localizedText(QStringLiteral("IDS_CHANGE_PIN")));
    page.checkPinEnable->setText(localizedText(QStringLiteral("IDS_PIN_ENABLE")));
    page.unblockPin->setText(localizedText(QStringLiteral("IDS_UNLOCK_SIM")));
}

// ---- module contract ---------------------------------------------------------------------------

void PINController::initModule()
{
    // Lets initModule be called again: the old registrations go before a new channel is made.
    dropChannel();
    _mainWin = APPShell::getMainWindow();
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    using Handler = void (PINController::*)(const QVariantMap&);
    // Each name listed here also belongs in kReplies, since dropChannel unregisters from that list
    // and not from this one.
    const std::pair<const QString*, Handler> handlers[] = {
        { &WM::PIN_CHECK_STATE, &PINController::handleNotifyCheckPin },
        { &WM::PIN_GET_STATE, &PINController::handleNotifyGetPINState },
        { &WM::PIN_VERIFY, &PINController::handleNotifyPinVerify },
        { &WM::PIN_VERIFY_PUK, &PINController::handleNotifyPUKVerify },
        { &WM::PIN_CHANGE, &PINController::handleNotifyChangePin },
        { &WM::PIN_ENABLE, &PINController::handleNotifyPINEnable },
        { &WM::CONNECT_STATUS, &PINController::handleNotifyConnectStatus },
    };
    // The table is local to this call, so the lambda copies the member pointer instead of
    // referring to the entry.
    for (const auto& [name, handler] : handlers)
        _workNotification->regeditNotifySelector(
            *name, [this, handler](const QString&, const QVariantMap& reply, const void*) { (this->*handler)(reply); });
}

void PINController::reset()
{
    // The order matters: no timer may fire and no request may leave while the alerts and sheets
    // are being taken down.
    cancelTimers();
    // The channel goes first, so nothing the closing alerts and sheets do reaches the modem.
    dropChannel();
    for (const QPointer<QMessageBox>& box : m_alerts)
        if (box)
            box->close();
    m_alerts.clear();
    closeWindow();
    // Without a state the sheets refuse to open until a new check has been answered.
    _simStateInfo.reset();
    setSettingEnabled(false);
    hidenBlockButton(true);
    _blRequestPinEnable = false;
    _blPinEnabled = false;
    notifyUpdatePinState(PinStatusNone);
}

void PINController::dropChannel()
{
    // A waiting retry would otherwise send into a channel that no longer exists.
    m_checkRetry.reset();
    m_getStateRetry.reset();
    // Calling this without a channel is fine, as happens on the first initModule or when the
    // destructor follows a reset.
    if (!_workNotification)
        return;
    for (const QString* name : kReplies)
        _workNotification->unregeditNotifySelector(*name);
    _workNotification.reset();
}

void PINController::cancelTimers()
{
    // Three waits can be pending: the re-check after a verified code and the two attempts to open
    // a sheet. The retries of both reads are cleared along with them.
    CommonFunction::releaseTimer(m_context.scheduler, _timerVerifyPin);
    CommonFunction::releaseTimer(m_context.scheduler, m_verifyOpenRetry);
    CommonFunction::releaseTimer(m_context.scheduler, m_modifyOpenRetry);
    m_checkRetry.reset();
    m_getStateRetry.reset();
}

SettingItemAgent* PINController::getSettingItemByID(const QString& identifier)
{
    // The title doubles as the identifier, so the caller must pass the same localised text.
    return identifier == m_securityTitle ? _settingItemAgent.get() : nullptr;
}

void PINController::send(const QString& name, const QVariantMap& userInfo)
{
    // The request is dropped and only logged. The caller is not told, and no reply will come.
    if (!_workNotification) {
        CNSLOG(CNSLog::Error, "%s without a channel", qUtf8Printable(name));
        return;
    }
    _workNotification->sendASyncWorkMessage(name, userInfo);
}

void PINController::checkPin()
{
    send(WM::PIN_CHECK_STATE);
}

// ---- replies ---------------------------------------------------------------------------------

void PINController::handleNotifyCheckPin(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A success code with a value of another type also counts as a failure; extracting it would
    // give a default state that would then be acted on as if the SIM had reported it.
    if (error != WorkResult::Success || value.metaType() != QMetaType::fromType<BLPinCheckState>()) {
        const int failed = ++processState().failedChecksInARow;
        CNSLOG(CNSLog::Error, "PIN check failed: %d (%d in a row)", error, failed);
        checkFailed();
        return;
    }
    processState().failedChecksInARow = 0;
    _simStateInfo = value.value<BLPinCheckState>();
    const int state = _simStateInfo->nState;
    const CheckAction action = checkActionFor(state);
    // CheckAgain is a readable reply but not an end to the waiting. Clearing the retry here would
    // wipe the earlier failures just before checkFailed adds the next one.
    if (action != CheckAction::CheckAgain)
        m_checkRetry.succeeded();

    switch (action) {
    case CheckAction::NoSim:
        notifyUpdatePinState(PinStatusNoSim);
        break;
    // The check tells that no code is needed, not whether the lock is switched on, so that is
    // asked separately.
    case CheckAction::Ready:
        hidenBlockButton(true);
        send(WM::PIN_GET_STATE);
        resumePendingSheet();
        break;
    case CheckAction::EnterCode:
        closeModifyOrPukSheet();
        notifyUpdatePinState(PinStatusEntryPending);
        stopSpinners();
        // closeModifyOrPukSheet leaves the mode alone, so this still sees what the user was doing:
        // someone changing the PIN gets that sheet back, everyone else gets the code sheet.
        if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_MODIFY)
            ShowModifyPinWindow();
        else
            showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_VERIFY);
        break;
    case CheckAction::EnterPuk:
        ShowModifyPinOrPukWindow(true);
        break;
    case CheckAction::EnterUnlockKey:
        closeModifyOrPukSheet();
        notifyUpdatePinState(PinStatusEntryPending);
        // The unblock button stays reachable, so the user can ask for the sheet again after
        // cancelling it.
        hidenBlockButton(false);
        showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_VERIFY);
        break;
    case CheckAction::CheckAgain:
        CNSLOG(CNSLog::Warnning, "PIN lock state %d: checked again", state);
        checkFailed();
        break;
    case CheckAction::Nothing:
        CNSLOG(CNSLog::Warnning, "PIN lock state %d: nothing to do", state);
        break;
    case CheckAction::ModemLocked:
        notifyUpdatePinState(PinStatusModemLocked);
        // Closing sets the mode to none, which makes windowOfCurrentMode return the main window.
        // The alert then does not hang on a sheet that has just been closed.
        closeWindow();
        if (APPShell* shell = g_APPShell())
            keepAlert(shell->messageOK(localizedText(QStringLiteral("IDS_MODEM_LOCKED")), windowOfCurrentMode()));
        break;
    }
}

void PINController::checkFailed()
{
    // Each read has its own retry object, so failed checks do not use up the tries of the lock
    // read. When the retry gives up, moduleFailed announces it.
    m_checkRetry.failed([this] { checkPin(); }, [this] { moduleFailed(); });
}

void PINController::getStateFailed()
{
    m_getStateRetry.failed([this] { send(WM::PIN_GET_STATE); }, [this] { moduleFailed(); });
}

void PINController::moduleFailed()
{
    m_context.center.post(ModuleNotification::MODULE_INIT_FAILED, { { ModuleNotification::MODULE, className() } });
}

void PINController::handleNotifyGetPINState(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        CNSLOG(CNSLog::Error, "PIN lock read failed: %d", error);
        getStateFailed();
        return;
    }
    m_getStateRetry.succeeded();
    _blPinEnabled = ConvertUtilty::NSStringBOOLToBOOL(WorkNotification::GetValueObject(reply).toString());
    // The box is set before setSettingEnabled compares it with _blPinEnabled. The two then agree,
    // and Apply ends up off.
    if (_viewPINSetting.checkPinEnable)
        _viewPINSetting.checkPinEnable->setChecked(_blPinEnabled);
    setSettingEnabled(true);
    // Must follow setSettingEnabled(true), which enables the button regardless. A PIN can be
    // changed only while the lock is on.
    setEnabled(_viewPINSetting.changePin, _blPinEnabled);
}

void PINController::handleNotifyPinVerify(const QVariantMap& reply)
{
    const int result = WorkNotification::GetErrorCode(reply);
    // The two refusals wait for the user to confirm an alert before the next check. Any other
    // result, success included, is followed by a delayed check.
    if (isWrongCodeResult(result)) {
        spin(_winPinVerify.spinner, false);
        alertAndRecheckOnOK(QStringLiteral("IDS_INCORRECT_CODE"));
    } else if (result == kResultPukRequired) {
        spin(_winPinVerify.spinner, false);
        alertAndRecheckOnOK(QStringLiteral("IDS_PIN_BLOCKED"));
    } else {
        // The SIM takes a moment to report the new state. One re-check at a time.
        CommonFunction::releaseTimer(m_context.scheduler, _timerVerifyPin);
        _timerVerifyPin = m_context.scheduler.postAfter(kRecheckAfterVerifyMs, [this] {
            // The timer has fired, so its handle is emptied before the check can lead to a new
            // one.
            _timerVerifyPin.reset();
            checkPin();
        });
    }
}

void PINController::handleNotifyPUKVerify(const QVariantMap& reply)
{
    const int result = WorkNotification::GetErrorCode(reply);
    // PUK required means a blocked PIN when a PIN was sent, but here a PUK was sent, so it is
    // reported as a wrong code.
    if (isWrongCodeResult(result) || result == kResultPukRequired) {
        spin(_winPinModifyOrPuk.spinner, false);
        alertAndRecheckOnOK(QStringLiteral("IDS_INCORRECT_CODE"));
    } else if (result != WorkResult::Success) {
        CNSLOG(CNSLog::Warnning, "Error state nErr = %d", result);
    }
    // The state is read again at once whatever the result was, which also brings the new number of
    // attempts.
    checkPin();
}

void PINController::handleNotifyPINEnable(const QVariantMap& reply)
{
    const auto [result, outcome, requested] = readEnableReply(reply);
    if (outcome == PinCodeReply::Outcome::Accepted) {
        // The new setting is taken from the reply, not from _blRequestPinEnable, so it is the one
        // the reply belongs to.
        _blPinEnabled = requested;
        postPinEnableUpdate(ConvertUtilty::BOOLToNSStringBOOL(_blPinEnabled));
        if (APPShell* shell = g_APPShell())
            keepAlert(shell->messageOK(localizedText(QStringLiteral("IDS_SETTING_OK")), _mainWin));
        // Cleared before the check, so that its reply does not find the enable mode still set.
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
        checkPin();
        return;
    }
    if (outcome == PinCodeReply::Outcome::Blocked) {
        notifyUpdatePinState(PinStatusPukCancelled);
        // The lock did not change: post it as it stands.
        postPinEnableUpdate(ConvertUtilty::BOOLToNSStringBOOL(_blPinEnabled));
    } else if (outcome != PinCodeReply::Outcome::WrongCode) {
        CNSLOG(CNSLog::Error, "unexpect result code %d", result);
    }
    // Only the wrong-code and blocked outcomes have a text here; the other two slots are null.
    alertOrRecheck(PinCodeReply::refusalAlert(outcome, { "IDS_INCORRECT_CODE", "IDS_PIN_BLOCKED", nullptr, nullptr }));
}

void PINController::handleNotifyConnectStatus(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return;
    const PINWindow::SettingPage& page = _viewPINSetting;
    switch (WorkNotification::GetValueObject(reply).toInt()) {
    case kConnectStatusDisconnected:
        setEnabled(page.apply, true);
        setEnabled(page.checkPinEnable, true);
        // This decides Apply again from the checkbox, so Apply ends up on only if the box differs
        // from the lock. Change PIN is then narrowed to the case where the lock is on.
        setSettingEnabled(true);
        setEnabled(page.changePin, _blPinEnabled);
        break;
    case kConnectStatusConnected:
        // Cancel is left alone, so a pending tick can still be taken back while connected.
        setEnabled(page.apply, false);
        setEnabled(page.checkPinEnable, false);
        setEnabled(page.changePin, false);
        break;
    default:
        break;
    }
}

// ---- code-entry sheet ------------------------------------------------------------------------

void PINController::showPinVerifyWindow(int mode)
{
    // The title, the field limit and the attempts shown all depend on the last check, so there is
    // nothing to show before one.
    if (!_simStateInfo) {
        CNSLOG(CNSLog::Error, "No state info. can not go on");
        return;
    }
    if (!_mainWin) {
        CNSLOG(CNSLog::Error, "NO MainWindow!!");
        return;
    }
    ensureVerifySheet();
    const PINWindow::VerifySheet& sheet = _winPinVerify;
    // Stored before setCodeTitle, which derives the code field's limit from the state and this
    // mode together.
    _nCurrentActiveWindow = mode;
    setCodeTitle(sheet.title);
    sheet.errorInfo->setText(remainingText(remainingAttempts(*_simStateInfo)));
    sheet.code->clear();
    // Starts disabled because the code field has just been emptied.
    sheet.ok->setEnabled(false);
    spin(sheet.spinner, false);
    openVerifySheet();
}

void PINController::openVerifySheet()
{
    // Keeps at most one attempt waiting, however often the sheet is asked for.
    CommonFunction::releaseTimer(m_context.scheduler, m_verifyOpenRetry);
    ensureVerifySheet();
    if (_winPinVerify.window->isVisible())
        return;
    QWidget* window = APPShell::getModalWindow();
    if (!window) {
        // Without a window to attach to, the attempt is repeated after kSheetOpenRetryMs until
        // there is one, or until closeWindow or cancelTimers ends the wait.
        m_verifyOpenRetry = m_context.scheduler.postAfter(kSheetOpenRetryMs, [this] {
            m_verifyOpenRetry.reset();
            openVerifySheet();
        });
        return;
    }
    openSheetOn(_winPinVerify.window, window);
    _winPinVerify.code->setFocus();
}

void PINController::setCodeTitle(QLabel* title)
{
    // Before the first check the title is that of the ready state.
    const int state = _simStateInfo ? _simStateInfo->nState : kStateReady;
    if (title)
        title->setText(localizedText(titleKey(state)));
    ensureVerifySheet();
    _winPinVerify.code->setTextLimitMax(codeFieldLimit(state, _nCurrentActiveWindow));
}

QString PINController::remainingText(int remaining) const
{
    return fillRemaining(localizedText(QStringLiteral("IDS_PIN_REMAINING")), remaining);
}

void PINController::actionCancelVerifyPin()
{
    // The mode is read before closeWindow resets it. Only a code the SIM had asked for is reported
    // as cancelled; giving up on switching the lock merely closes the sheet.
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_VERIFY) {
        notifyUpdatePinState(PinStatusCodeCancelled);
        hidenBlockButton(false);
    }
    setEnabled(_winPinVerify.ok, false);
    closeWindow();
}

// ---- change/PUK sheet ------------------------------------------------------------------------

void PINController::ShowModifyPinOrPukWindow(bool puk)
{
    if (!_simStateInfo) {
        CNSLOG(CNSLog::Error, "No state info. can not go on");
        return;
    }
    if (!_mainWin) {
        CNSLOG(CNSLog::Error, "Main Win is NULL");
        return;
    }
    int remaining = 0;
    if (puk) {
        remaining = _simStateInfo->nPukCnt;
        // closeWindow sets the mode to none, so the PUK mode is assigned after it. The call also
        // stops a code sheet that was still waiting to open.
        if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_VERIFY)
            closeWindow();
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_PUK;
    } else {
        // The two uses count different attempts: with nPinCnt 3 and nPukCnt 10, changing the PIN
        // shows 3 and unblocking shows 10.
        remaining = _simStateInfo->nPinCnt;
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_MODIFY;
    }
    ensureModifyOrPukSheet();
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    setCodeTitle(sheet.title);
    sheet.errorInfo->setText(remainingText(remaining));
    sheet.code->clear();
    sheet.newPin1->clear();
    sheet.newPin2->clear();
    spin(sheet.spinner, false);
    sheet.ok->setEnabled(false);
    openModifyOrPukSheet();
}

void PINController::openModifyOrPukSheet()
{
    CommonFunction::releaseTimer(m_context.scheduler, m_modifyOpenRetry);
    ensureModifyOrPukSheet();
    if (_winPinModifyOrPuk.window->isVisible())
        return;
    if (!_mainWin) {
        m_modifyOpenRetry = m_context.scheduler.postAfter(kSheetOpenRetryMs, [this] {
            m_modifyOpenRetry.reset();
            openModifyOrPukSheet();
        });
        return;
    }
    openSheetOn(_winPinModifyOrPuk.window, _mainWin);
    _winPinModifyOrPuk.code->setFocus();
}

void PINController::actionCancelModifyOrVerifyPUK()
{
    // A cancelled PUK leaves the SIM blocked, so the unblock button stays as the way back in.
    // Cancelling a PIN change needs no such way.
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_PUK) {
        notifyUpdatePinState(PinStatusPukCancelled);
        hidenBlockButton(false);
    } else {
        hidenBlockButton(true);
    }
    closeWindow();
}

// ---- closing and alerts ------------------------------------------------------------------------

void PINController::closeVerifySheet()
{
    const PINWindow::VerifySheet& sheet = _winPinVerify;
    spin(sheet.spinner, false);
    // The typed code is not left behind in the hidden sheet.
    if (sheet.code)
        sheet.code->clear();
    if (sheet.window)
        sheet.window->closeSheet();
}

void PINController::closeModifyOrPukSheet()
{
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    // A hidden sheet is left untouched, fields included.
    if (!sheet.window || !sheet.window->isVisible())
        return;
    spin(sheet.spinner, false);
    for (CNSSecureTextField* field : { sheet.code.data(), sheet.newPin1.data(), sheet.newPin2.data() })
        if (field)
            field->clear();
    sheet.window->closeSheet();
}

void PINController::closeWindow()
{
    // The waiting attempts go first; otherwise a sheet could open by itself after the user had
    // closed it.
    CommonFunction::releaseTimer(m_context.scheduler, m_verifyOpenRetry);
    CommonFunction::releaseTimer(m_context.scheduler, m_modifyOpenRetry);
    closeVerifySheet();
    closeModifyOrPukSheet();
    // Callers that decide by the mode must read it before calling closeWindow.
    _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
}

QWidget* PINController::windowOfCurrentMode() const
{
    // Four modes share two sheets: switching the lock uses the code sheet, and the PUK uses the
    // change sheet.
    switch (_nCurrentActiveWindow) {
    case PINCONTROLLER_ACTIVE_WIN_NONE: return _mainWin;
    case PINCONTROLLER_ACTIVE_WIN_MODIFY:
    case PINCONTROLLER_ACTIVE_WIN_PUK: return _winPinModifyOrPuk.window;
    case PINCONTROLLER_ACTIVE_WIN_VERIFY:
    case PINCONTROLLER_ACTIVE_WIN_ENABLE: return _winPinVerify.window;
    default:
        CNSLOG(CNSLog::Warnning, "CurrentActiveWindow not vaild value = %d", _nCurrentActiveWindow);
        return nullptr;
    }
}

void PINController::alertAndRecheckOnOK(const QString& key)
{
    APPShell* shell = g_APPShell();
    if (!shell) {
        CNSLOG(CNSLog::Error, "no shell for the alert %s", qUtf8Printable(key));
        return;
    }
    // The alert can outlive the controller, so its answer goes through a guarded pointer and is
    // ignored once the controller is gone.
    QPointer<PINController> self(this);
    keepAlert(shell->messageOKWithSelector(localizedText(key), windowOfCurrentMode(),
                                           [self](int returnCode, const QVariant&) {
                                               if (self)
                                                   self->MessageOKSheetDidEnd(returnCode);
                                           },
                                           QVariant()));
}

// ---- Security page -------------------------------------------------------------------------------

void PINController::hidenBlockButton(bool hide)
{
    if (_viewPINSetting.unblockPin)
        _viewPINSetting.unblockPin->setHidden(hide);
}

void PINController::setSettingEnabled(bool enabled)
{
    const PINWindow::SettingPage& page = _viewPINSetting;
    if (!page.view)
        return;
    const bool differs = page.checkPinEnable->isChecked() != _blPinEnabled;
    // Apply depends on the checkbox and on the two flags set by codeRequestSent, not on the
    // argument. With the box ticked, the lock off and neither flag set, it is on.
    page.apply->setEnabled(differs && !_bPINStateChanged && !_bPUKChanged);
    page.cancel->setEnabled(enabled);
    page.checkPinEnable->setEnabled(enabled);
    page.changePin->setEnabled(enabled);
    if (!enabled)
        page.checkPinEnable->setChecked(false);
}

void PINController::actionPinSettingPinEnableCheck()
{
    updateApplyBtnState();
}

void PINController::updateApplyBtnState()
{
    const PINWindow::SettingPage& page = _viewPINSetting;
    if (page.view)
        page.apply->setEnabled(page.checkPinEnable->isChecked() != _blPinEnabled);
}

void PINController::actionApply()
{
    // Repeats the test behind the button's state, so a click without a real change asks for no
    // code.
    if (!_viewPINSetting.view || _viewPINSetting.checkPinEnable->isChecked() == _blPinEnabled)
        return;
    enablePin(_viewPINSetting.checkPinEnable->isChecked());
}

void PINController::enablePin(bool enable)
{
    // Nothing is sent yet. The wish is kept while the sheet asks for the code that switching the
    // lock requires.
    _blRequestPinEnable = enable;
    showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_ENABLE);
}

bool PINController::restoreUIState()
{
    const PINWindow::SettingPage& page = _viewPINSetting;
    if (!page.view)
        return false;
    // The result tells whether a choice not yet applied was taken back; actionCancel depends on
    // it.
    const bool changed = page.checkPinEnable->isChecked() != _blPinEnabled;
    if (changed)
        page.checkPinEnable->setChecked(_blPinEnabled);
    // An enabled Cancel marks the page as in use; on a disabled page Apply is left as it is.
    if (page.cancel->isEnabled())
        updateApplyBtnState();
    return changed;
}

void PINController::settingViewSelected()
{
    restoreUIState();
}

void PINController::actionCancel()
{
    // The first Cancel only undoes a pending tick. With nothing to undo, it leaves for the network
    // settings.
    if (restoreUIState())
        return;
    if (APPShell* shell = g_APPShell())
        shell->switch2Setting(localizedText(QStringLiteral("IDS_NETWORK_SETTINGS")));
}

void PINController::actionChangePIN()
{
    ShowModifyPinOrPukWindow(false);
}

void PINController::actionUnblockPIN()
{
    // Opens no sheet itself: the reply to the check decides whether a PIN, a PUK or an unlock key
    // is asked for.
    checkPin();
}

// ---- requests ------------------------------------------------------------------------------------

void PINController::sendPinRequest(const QString& name, const QVariant& value)
{
    // The value travels under the same key for all requests sent this way, so callers pass only
    // the name and the value.
    send(name, { { WM::VALUE_OBJECT, value } });
}

// Records which sheet sent a code. Either flag makes setSettingEnabled hold Apply off while it is
// set.
void PINController::codeRequestSent(bool fromModifyOrPukSheet)
{
    (fromModifyOrPukSheet ? _bPUKChanged : _bPINStateChanged) = true;
}
