/*
 * Turns the SIM's lock state into a code-entry sheet or a posted PIN status. checkPin is the hub:
 * its reply is mapped by checkActionFor, and the answers to code entries lead back to another
 * check, directly or after an alert's OK, so what is shown next follows the reported state and not
 * the result code. _simStateInfo holds the last usable check and both sheets refuse to open
 * without it; _nCurrentActiveWindow records what the open sheet is for. initModule opens the
 * channel but sends nothing, so the first check has to be asked for.
 */
#include "editions/c/PINController.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PIN/PinCodeReply.h"
#include "Module/PIN/PinCodeTable.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QMessageBox>
#include <QtDebug>

#include <memory>

namespace zelmora {

namespace {

namespace zpinWM = WorkMessage;

// A window that was never built or is already deleted counts as not shown.
bool zpinShown(const QWidget* window)
{
    return window && window->isVisible();
}

} // namespace

// Maps a reported lock state to the step that handleNotifyCheckPin takes.
PINController::CheckAction PINController::checkActionFor(int lockState)
{
    switch (lockState) {
    case 0: return CheckAction::NoSim;
    case 1: return CheckAction::Ready;
    case 2: return CheckAction::EnterPin;
    case 3: return CheckAction::EnterPuk;
    case 7:
    case 8: return CheckAction::Nothing;
    case 17: return CheckAction::ModemLocked;
    default: break;
    }
    // The switch has already taken 7, 8 and 17, so 12 ends here by the second range, while 4
    // misses both ranges and is checked again.
    if ((lockState >= 5 && lockState <= 6) || (lockState >= 9 && lockState <= 16))
        return CheckAction::EnterKey;
    return CheckAction::CheckAgain; // 4, above 17, below 0
}

// Returns the key of the text, not the text; the callers localize it. State 11 gives the key
// ending in NETWORKSUB and 12 the one ending in RCK, while 2 and any state not listed fall to the
// plain PIN prompt.
QString PINController::loadTitle(int lockState)
{
    switch (lockState) {
    case 3: return QStringLiteral("IDS_PINDLG_PROMPT_PUK");
    case 4:
    case 5: return QStringLiteral("IDS_PINDLG_PROMPT_SML_SIM");
    case 6:
    case 10:
    case 12:
    case 14:
    case 16: return QStringLiteral("IDS_PINDLG_PROMPT_RCK");
    case 9: return QStringLiteral("IDS_PINDLG_PROMPT_SML_NETWORK");
    case 11: return QStringLiteral("IDS_PINDLG_PROMPT_SML_NETWORKSUB");
    case 13: return QStringLiteral("IDS_PINDLG_PROMPT_SML_SP");
    case 15: return QStringLiteral("IDS_PINDLG_PROMPT_SML_CORP");
    default: return QStringLiteral("IDS_PINDLG_PROMPT_PIN");
    }
}

PINController::PINController(const ModuleContext& context, std::function<void()> retryExhausted)
    : PinSheetFlow(context.edition, context.center),
      m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_channel(context, this, className()),
      m_checkRetry(context.scheduler, zpinWM::PIN_CHECK_STATE),
      m_getStateRetry(context.scheduler, zpinWM::PIN_GET_STATE)
{
    // The sheets are built here, so they exist before initModule and whether or not it is ever
    // called.
    awakeFromNib();
}

PINController::~PINController()
{
    // Pending retries capture this and are cancelled before the channel goes.
    m_checkRetry.reset();
    m_getStateRetry.reset();
    m_channel.close();
}

void PINController::awakeFromNib()
{
    // Both sheets have to exist before the titles are set, since their windows are used below
    // without a null test.
    ensureVerifySheet();
    ensureModifyOrPukSheet();
    const QString security = localizedText(QStringLiteral("IDS_PINDLG_SECURITY"));
    _winPinVerify.window->setWindowTitle(security);
    _winPinModifyOrPuk.window->setWindowTitle(security);

    stopSpinners();
}

// ---- module contract ---------------------------------------------------------------------------

void PINController::initModule()
{
    // Read again at each start, even when the channel is already open, so the pointer follows the
    // current main window.
    _mainWin = APPShell::getMainWindow();
    // One handler per reply however often the module is started.
    if (m_channel.isOpen())
        return;
    m_channel.open();
    m_channel.on(zpinWM::PIN_CHECK_STATE, [this](const QVariantMap& reply) { handleNotifyCheckPin(reply); });
    m_channel.on(zpinWM::PIN_GET_STATE, [this](const QVariantMap& reply) { handleNotifyGetPINState(reply); });
    m_channel.on(zpinWM::PIN_VERIFY, [this](const QVariantMap& reply) { handleNotifyPinVerify(reply); });
    m_channel.on(zpinWM::PIN_VERIFY_PUK, [this](const QVariantMap& reply) { handleNotifyPUKVerify(reply); });
    m_channel.on(zpinWM::PIN_CHANGE, [this](const QVariantMap& reply) { handleNotifyChangePin(reply); });
    m_channel.on(zpinWM::PIN_ENABLE, [this](const QVariantMap& reply) { handleNotifyPINEnable(reply); });
}

// Puts the module back to its state before initModule, except that the two sheets stay built for
// the next start.
void PINController::reset()
{
    // Retries go first, so no waiting check can fire while the rest is taken down.
    m_checkRetry.reset();
    m_getStateRetry.reset();
    // The channel goes first, so nothing the closing alerts and sheets do reaches the modem.
    m_channel.close();
    for (const QPointer<QMessageBox>& box : m_alerts)
        if (box) {
            // Set before close, because the alert's end callback reads it to tell a close made in
            // code from the user's OK, and only the OK checks again.
            box->setProperty("zpinClosedInCode", true);
            box->close();
        }
    // Emptied before closeWindow, whose closeStackedOn walks the same list.
    m_alerts.clear();
    closeWindow();
    // Until the next usable check, both sheets now refuse to open.
    _simStateInfo.reset();
    _blRequestPinEnable = false;
    m_lastPosted = PinStatusNone;
}

void PINController::checkPin()
{
    // A send that finds no channel or no worker is only logged. m_checkRetry is moved by replies,
    // so it does not count as a failed try.
    if (!m_channel.send(zpinWM::PIN_CHECK_STATE))
        CNSLOG(CNSLog::Warnning, "PIN check without a channel");
}

// Keeps the wanted lock setting and asks for the code; nothing goes to the modem from here.
// Without a known SIM state no sheet opens either.
void PINController::enablePin(bool enable)
{
    _blRequestPinEnable = enable;
    showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_ENABLE);
}

QWidget* PINController::getModalWindow()
{
    return APPShell::getModalWindow();
}

// ---- replies ---------------------------------------------------------------------------------

void PINController::retryCheck()
{
    // Failed replies and states that need another look use up the same tries. Each retry goes
    // through checkPin, and its reply comes back to handleNotifyCheckPin, which ends the round or
    // calls this again.
    m_checkRetry.failed([this] { checkPin(); }, [this] {
        if (m_retryExhausted)
            m_retryExhausted();
    });
}

void PINController::handleNotifyCheckPin(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const QVariant value = WorkNotification::GetValueObject(reply);
    // The type is tested as well as the error: value<BLPinCheckState>() on another type would give
    // a default-built state, which would then be taken for a real one.
    if (error != WorkResult::Success || value.metaType() != QMetaType::fromType<BLPinCheckState>()) {
        CNSLOG(CNSLog::Error, "PIN check failed: %d", error);
        retryCheck();
        return;
    }
    const BLPinCheckState state = value.value<BLPinCheckState>();
    const CheckAction action = checkActionFor(state.nState);
    if (action == CheckAction::CheckAgain) {
        CNSLOG(CNSLog::Warnning, "PIN lock state %d: checked again", state.nState);
        retryCheck();
        return;
    }
    // Reached only with a state that can be acted on. A state such as 4 returned above, so it
    // neither resets the retries nor replaces the stored state.
    m_checkRetry.succeeded();
    // Stored before the switch, because the sheets opened there read their title and remaining
    // tries from it.
    _simStateInfo = state;
    switch (action) {
    case CheckAction::NoSim:
        notifyUpdatePinState(PinStatusNoSim);
        break;
    case CheckAction::Ready:
        // The check says only that no code is needed now; whether the PIN lock is on is a separate
        // read, posted by handleNotifyGetPINState.
        if (!m_channel.send(zpinWM::PIN_GET_STATE))
            CNSLOG(CNSLog::Warnning, "PIN lock read without a channel");
        resumePendingSheet();
        break;
    case CheckAction::EnterPin:
        notifyUpdatePinState(PinStatusEntryPending);
        stopSpinners();
        // With the change or PUK sheet on screen, the verify sheet is not opened.
        if (zpinShown(_winPinModifyOrPuk.window))
            ShowModifyPinWindow();
        else
            showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_VERIFY);
        break;
    case CheckAction::EnterPuk:
        notifyUpdatePinState(PinStatusPukCancelled);
        // Closes both sheets before the PUK sheet opens. It also clears the active mode, so it has
        // to come before the call that sets the PUK mode.
        closeWindow();
        ShowModifyPinOrPukWindow(true);
        break;
    case CheckAction::EnterKey:
        // Only the other sheet is closed. A verify sheet already on screen stays and is refilled
        // in place by showPinVerifyWindow.
        closeModifyOrPukSheet();
        notifyUpdatePinState(PinStatusEntryPending);
        showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_VERIFY);
        break;
    case CheckAction::Nothing:
        CNSLOG(CNSLog::Warnning, "PIN lock state %d: nothing to do", state.nState);
        break;
    case CheckAction::ModemLocked:
        notifyUpdatePinState(PinStatusModemLocked);
        closeWindow();
        break;
    // Already returned above; the case stands here so that the switch names every action.
    case CheckAction::CheckAgain:
        break;
    }
}

void PINController::handleNotifyGetPINState(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        CNSLOG(CNSLog::Error, "PIN lock read failed: %d", error);
        // Counted apart from the check retries, so a failing lock read does not use up the tries
        // of the state check.
        m_getStateRetry.failed(
            [this] {
                if (!m_channel.send(zpinWM::PIN_GET_STATE))
                    CNSLOG(CNSLog::Warnning, "PIN lock read without a channel");
            },
            [this] {
                if (m_retryExhausted)
                    m_retryExhausted();
            });
        return;
    }
    m_getStateRetry.succeeded();
    postPinEnableUpdate(WorkNotification::GetValueObject(reply).toString());
}

// Only a wrong code and a blocked PIN have an alert. Success and any other failure both go
// straight to a new check, which finds out what the SIM needs now.
void PINController::handleNotifyPinVerify(const QVariantMap& reply)
{
    const int result = WorkNotification::GetErrorCode(reply);
    spin(_winPinVerify.spinner, false);
    // After an alert the check waits for its OK, so the sheet the answer brings never hides it.
    if (PinCodeTable::isWrongCodeResult(result))
        alertAndRecheckOnOK(QStringLiteral("IDS_PINDLG_INCORRECT_CODE"));
    else if (result == PinCodeTable::kResultPukRequired)
        alertAndRecheckOnOK(QStringLiteral("IDS_PINDLG_PIN_BLOCKED"));
    else
        checkPin();
}

void PINController::handleNotifyPUKVerify(const QVariantMap& reply)
{
    const int result = WorkNotification::GetErrorCode(reply);
    spin(_winPinModifyOrPuk.spinner, false);
    // The PUK-required result counts as a wrong code here: the sheet is already asking for the
    // PUK, so the answer means that the one entered was not taken.
    if (PinCodeTable::isWrongCodeResult(result) || result == PinCodeTable::kResultPukRequired) {
        alertAndRecheckOnOK(QStringLiteral("IDS_PINDLG_INCORRECT_CODE"));
        return;
    }
    if (result != WorkResult::Success)
        CNSLOG(CNSLog::Normal, "Error state nErr = %d", result);
    checkPin();
}

void PINController::handleNotifyPINEnable(const QVariantMap& reply)
{
    const auto [result, outcome, enabled] = readEnableReply(reply);
    if (outcome == PinCodeReply::Outcome::Accepted) {
        // The new setting is posted from this reply at once, without waiting for the lock read
        // that a later check may start.
        postPinEnableUpdate(ConvertUtilty::BOOLToNSStringBOOL(enabled));
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
        checkPin();
        return;
    }
    // A blocked PIN is posted before the alert. A wrong code is an expected answer and is not
    // logged; other refusals are.
    if (outcome == PinCodeReply::Outcome::Blocked)
        notifyUpdatePinState(PinStatusPukCancelled);
    else if (outcome != PinCodeReply::Outcome::WrongCode)
        CNSLOG(CNSLog::Warnning, "unexpect result code %d", result);
    alertOrRecheck(PinCodeReply::refusalAlert(outcome, { "IDS_PINDLG_INCORRECT_CODE", "IDS_PINDLG_PIN_BLOCKED",
                                                         "IDS_PINDLG_LOCK_NOT_CHANGED", "IDS_PINDLG_LOCK_NOT_CHANGED" }));
}

// ---- sheets ----------------------------------------------------------------------------------

void PINController::showPinVerifyWindow(int mode)
{
    // True before the first usable check and again after a reset.
    if (!_simStateInfo) {
        CNSLOG(CNSLog::Error, "No state info. can not go on");
        return;
    }
    const PINWindow::VerifySheet& sheet = _winPinVerify;
    // Set even when the sheet is already open, so a visible sheet can change its purpose.
    // actionCancelVerifyPin reads it later.
    _nCurrentActiveWindow = mode;
    const int state = _simStateInfo->nState;
    sheet.title->setText(localizedText(loadTitle(state)));
    sheet.code->setTextLimitMax(PinCodeTable::codeFieldLimit(state, mode));
    sheet.errorInfo->setText(PinCodeTable::fillRemaining(localizedText(QStringLiteral("IDS_PINDLG_PROMPT_REMAIN")),
                                                         PinCodeTable::remainingAttempts(*_simStateInfo)));
    sheet.code->clear();
    // The field has just been emptied, so there is no code to confirm yet.
    sheet.ok->setEnabled(false);
    spin(sheet.spinner, false);
    // A sheet already on screen has been updated above with the new title and remaining tries;
    // opening it and setting the focus are needed only when it is hidden.
    if (!zpinShown(sheet.window)) {
        openSheetOn(sheet.window, getCurrentActiveWin());
        sheet.code->setFocus();
        // On the console too: scripts wait for this line before they look at the sheet.
        qInfo().noquote() << "code-entry sheet shown, mode" << mode << "lock state" << state;
    }
}

void PINController::ShowModifyPinOrPukWindow(bool puk)
{
    if (!_simStateInfo) {
        CNSLOG(CNSLog::Error, "No state info. can not go on");
        return;
    }
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    _nCurrentActiveWindow = puk ? PINCONTROLLER_ACTIVE_WIN_PUK : PINCONTROLLER_ACTIVE_WIN_MODIFY;
    // The title follows the purpose, not the reported state, which may well be "ready" when a PIN
    // is changed.
    sheet.title->setText(localizedText(loadTitle(puk ? PinCodeTable::kStateSimPuk : PinCodeTable::kStateSimPin)));
    // Each purpose has its own counter: with nPinCnt 3 and nPukCnt 10, the change sheet uses 3 and
    // the PUK sheet 10.
    sheet.errorInfo->setText(PinCodeTable::fillRemaining(localizedText(QStringLiteral("IDS_PINDLG_PROMPT_REMAIN")),
                                                         puk ? _simStateInfo->nPukCnt : _simStateInfo->nPinCnt));
    for (CNSSecureTextField* field : { sheet.code.data(), sheet.newPin1.data(), sheet.newPin2.data() })
        field->clear();
    spin(sheet.spinner, false);
    openSheetOn(sheet.window, getCurrentActiveWin());
}

void PINController::actionCancelVerifyPin()
{
    // Tested before closeWindow, which sets the mode to none. Cancelling a sheet opened to switch
    // the lock on or off posts nothing, because the SIM was not waiting for that code.
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_VERIFY)
        notifyUpdatePinState(PinStatusCodeCancelled);
    closeWindow();
}

// Posts no status: for a PUK entry, PinStatusPukCancelled already went out when the check opened
// the sheet.
void PINController::actionCancelModifyOrVerifyPUK()
{
    closeWindow();
}

// ---- closing and alerts ------------------------------------------------------------------------

// What the module stacked on `sheet` (its alerts, the other sheet) goes before it. Alerts closed
// here do not re-check: only their OK does.
void PINController::closeStackedOn(QWidget* sheet)
{
    if (!sheet)
        return;
    for (const QPointer<QMessageBox>& box : m_alerts)
        if (box && box->parentWidget() == sheet) {
            box->setProperty("zpinClosedInCode", true);
            box->close();
        }
    // The close methods call back into this one, so a stack comes down from the top. With an alert
    // on the change sheet and that sheet on the verify sheet, closing the verify sheet closes the
    // alert, then the change sheet, then itself. A sheet already hidden stops at its own
    // visibility test.
    if (_winPinVerify.window && _winPinVerify.window->parentWidget() == sheet)
        closeVerifySheet();
    if (_winPinModifyOrPuk.window && _winPinModifyOrPuk.window->parentWidget() == sheet)
        closeModifyOrPukSheet();
}

void PINController::closeVerifySheet()
{
    const PINWindow::VerifySheet& sheet = _winPinVerify;
    spin(sheet.spinner, false);
    // Cleared before the visibility test, so a typed code does not stay in the field of a sheet
    // that is already hidden.
    if (sheet.code)
        sheet.code->clear();
    if (!zpinShown(sheet.window))
        return;
    closeStackedOn(sheet.window);
    sheet.window->closeSheet();
}

void PINController::closeModifyOrPukSheet()
{
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    spin(sheet.spinner, false);
    // As in closeVerifySheet, the codes are wiped even when the sheet is hidden.
    for (CNSSecureTextField* field : { sheet.code.data(), sheet.newPin1.data(), sheet.newPin2.data() })
        if (field)
            field->clear();
    if (!zpinShown(sheet.window))
        return;
    closeStackedOn(sheet.window);
    sheet.window->closeSheet();
}

void PINController::closeWindow()
{
    _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
    // The sheet opened last is closed first: what is stacked on a sheet goes before it.
    closeVerifySheet();
    closeModifyOrPukSheet();
}

// Shows the alert and leaves the next check to its OK. An alert that is closed in code ends
// without one.
void PINController::alertAndRecheckOnOK(const QString& key)
{
    // The controller may be gone by the time the alert ends; the guarded pointer is then null and
    // the callback does nothing.
    QPointer<PINController> self(this);
    // The callback needs the box, but it has to be built before the box exists. The shared holder
    // is filled after the call and read when the alert ends.
    auto holder = std::make_shared<QPointer<QMessageBox>>();
    QMessageBox* box = messageOKWithSelector(localizedText(key), getCurrentActiveWin(),
                                             [self, holder](int returnCode, const QVariant&) {
                                                 const bool closedInCode =
                                                     *holder && (*holder)->property("zpinClosedInCode").toBool();
                                                 if (self && !closedInCode)
                                                     self->MessageOKSheetDidEnd(returnCode);
                                             },
                                             QVariant());
    *holder = box;
    keepAlert(box);
}

void PINController::sendPinRequest(const QString& name, const QVariant& value)
{
    // The result is dropped; with no channel open, ModuleChannel::send logs the request name and
    // sends nothing.
    m_channel.send(name, value);
}


} // namespace zelmora
