/*
 * Builds the two PIN sheets on demand, enables OK from what is typed, turns the fields into
 * requests and handles the replies. The mode in _nCurrentActiveWindow decides which sheet is
 * judged and which request goes out, so it must be set before the text and button callbacks can do
 * anything useful. Sending starts the sheet's spinner, empties its fields and disables OK; the
 * reply stops the spinner, and a change-PIN reply then leads to a new SIM check, at once or after
 * an alert. Sending, checking and showing the sheets are left to the derived class.
 */
#include "Module/PIN/PinSheetFlow.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QMessageBox>

using namespace PinCodeTable;

namespace {

// Verify and enable share the code-entry sheet; modify and PUK share the one with the new-PIN
// fields.
bool pinSheetIsCodeEntry(int mode)
{
    return mode == PINCONTROLLER_ACTIVE_WIN_VERIFY || mode == PINCONTROLLER_ACTIVE_WIN_ENABLE;
}

} // namespace

// Edition C has its own string keys and rules; every other edition takes the second set, so a new
// edition gets that one unless it is given a branch here.
PinSheetFlow::Profile PinSheetFlow::profileFor(Edition edition)
{
    if (edition == Edition::C)
        return { .okKey = "IDS_COMMON_OK",
                 .cancelKey = "IDS_COMMON_CANCEL",
                 .newPinKey = "IDS_PINDLG_STATIC_NEW",
                 .confirmKey = "IDS_PINDLG_STATIC_CONFIRM",
                 .minimumByLockState = false,
                 .rejectOnlyWhileCancelEnabled = false,
                 .blockedChangePostsPukStatus = true,
                 .changeAlerts = { "IDS_PINDLG_INCORRECT_CODE", "IDS_PINDLG_PIN_BLOCKED", nullptr,
                                   "IDS_PINDLG_PIN_NOT_CHANGED" } };
    return { .okKey = "IDS_OK",
             .cancelKey = "IDS_CANCEL",
             .newPinKey = "IDS_NEW_PIN",
             .confirmKey = "IDS_CONFIRM_NEW_PIN",
             .minimumByLockState = true,
             .rejectOnlyWhileCancelEnabled = true,
             .blockedChangePostsPukStatus = false,
             .changeAlerts = { "IDS_INCORRECT_CODE", "IDS_PIN_BLOCKED", nullptr, "IDS_PIN_NOT_CHANGED" } };
}

PinSheetFlow::PinSheetFlow(Edition edition, NotificationCenter& center, QObject* parent)
    : QObject(parent), m_edition(edition), m_sheetProfile(profileFor(edition)), m_center(center)
{
}

PinSheetFlow::~PinSheetFlow()
{
    // The alerts are tracked by QPointer, so one that was already destroyed reads as null, and
    // deleting null does nothing.
    for (const QPointer<QMessageBox>& box : m_alerts)
        delete box.data();
    delete _winPinVerify.window.data();
    delete _winPinModifyOrPuk.window.data();
}

void PinSheetFlow::ensureVerifySheet()
{
    // An existing window is left alone. Wiring it again would add second click connections, and
    // one press of OK would then run the action twice.
    if (_winPinVerify.window)
        return;
    _winPinVerify = PINWindow::buildVerifySheet(m_edition);
    const PINWindow::VerifySheet& sheet = _winPinVerify;
    sheet.code->setTextLimitMax(8);
    sheet.code->setTextChangeCallback([this] { ButtonStateChange(); }, this);
    QObject::connect(sheet.ok, &QPushButton::clicked, this, [this] { actionVerifyPin(); });
    QObject::connect(sheet.cancel, &QPushButton::clicked, this, [this] { actionCancelVerifyPin(); });
    sheet.window->setRejectHandler([this] {
        // With the flag off, Escape cancels whatever the button's state. With it on, a disabled or
        // missing Cancel makes this handler do nothing, so the keyboard cannot get round a
        // disabled button.
        if (!m_sheetProfile.rejectOnlyWhileCancelEnabled || (_winPinVerify.cancel && _winPinVerify.cancel->isEnabled()))
            actionCancelVerifyPin();
    });
    sheet.ok->setText(localizedText(QString::fromLatin1(m_sheetProfile.okKey)));
    sheet.cancel->setText(localizedText(QString::fromLatin1(m_sheetProfile.cancelKey)));
}

void PinSheetFlow::ensureModifyOrPukSheet()
{
    if (_winPinModifyOrPuk.window)
        return;
    _winPinModifyOrPuk = PINWindow::buildModifyOrPukSheet(m_edition);
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    // The three fields share one callback because OK depends on them together: an edit in either
    // new-PIN field can make or break the match.
    for (CNSSecureTextField* field : { sheet.code.data(), sheet.newPin1.data(), sheet.newPin2.data() }) {
        field->setTextLimitMax(8);
        field->setTextChangeCallback([this] { ButtonStateChange(); }, this);
    }
    QObject::connect(sheet.ok, &QPushButton::clicked, this, [this] { actionModifyOrVerifyPUK(); });
    QObject::connect(sheet.cancel, &QPushButton::clicked, this, [this] { actionCancelModifyOrVerifyPUK(); });
    sheet.window->setRejectHandler([this] {
        if (!m_sheetProfile.rejectOnlyWhileCancelEnabled
            || (_winPinModifyOrPuk.cancel && _winPinModifyOrPuk.cancel->isEnabled()))
            actionCancelModifyOrVerifyPUK();
    });
    sheet.ok->setText(localizedText(QString::fromLatin1(m_sheetProfile.okKey)));
    sheet.cancel->setText(localizedText(QString::fromLatin1(m_sheetProfile.cancelKey)));
    sheet.newPinLabel->setText(localizedText(QString::fromLatin1(m_sheetProfile.newPinKey)));
    sheet.confirmLabel->setText(localizedText(QString::fromLatin1(m_sheetProfile.confirmKey)));
}

void PinSheetFlow::spin(QProgressBar* spinner, bool on)
{
    if (spinner)
        spinner->setVisible(on);
}

void PinSheetFlow::stopSpinners()
{
    spin(_winPinVerify.spinner, false);
    spin(_winPinModifyOrPuk.spinner, false);
}

void PinSheetFlow::ButtonStateChange()
{
    const int mode = _nCurrentActiveWindow;
    if (pinSheetIsCodeEntry(mode)) {
        // Before any check reply the state counts as ready, which has no table row and so gives
        // the default minimum of 4. In state 6 a profile that follows the lock state wants 8
        // characters, so 7 leave OK disabled; the other profile is content with 4.
        const int state = _simStateInfo ? _simStateInfo->nState : kStateReady;
        const int minimum = m_sheetProfile.minimumByLockState ? minimumCodeLength(state) : kMinimumPinLength;
        if (_winPinVerify.code && _winPinVerify.ok)
            _winPinVerify.ok->setEnabled(_winPinVerify.code->text().size() >= minimum);
        return;
    }
    // Mode NONE ends here too: with no sheet in use, a text change touches no button.
    if (mode != PINCONTROLLER_ACTIVE_WIN_MODIFY && mode != PINCONTROLLER_ACTIVE_WIN_PUK) {
        CNSLOG(CNSLog::Error, "error _nCurrentActiveWindow");
        return;
    }
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    // The window stands for the whole sheet: once it is known to exist, the fields and OK are used
    // without tests of their own.
    if (!sheet.window)
        return;
    const int firstMinimum = mode == PINCONTROLLER_ACTIVE_WIN_PUK ? kMinimumPukLength : kMinimumPinLength;
    const bool allLongEnough = sheet.code->text().size() >= firstMinimum
        && sheet.newPin1->text().size() >= kMinimumPinLength && sheet.newPin2->text().size() >= kMinimumPinLength;
    // In PUK mode an 8-character PUK with 1234 typed twice enables OK; a 7-character PUK, or 1234
    // beside 1235, disables it.
    sheet.ok->setEnabled(allLongEnough && sheet.newPin1->text() == sheet.newPin2->text());
}

void PinSheetFlow::actionVerifyPin()
{
    const int mode = _nCurrentActiveWindow;
    if (!pinSheetIsCodeEntry(mode)) {
        CNSLOG(CNSLog::Normal, "current state Error  state = %d", mode);
        return;
    }
    const PINWindow::VerifySheet& sheet = _winPinVerify;
    // The text is taken into a local string, which keeps the code for the request after the field
    // is cleared.
    const QString code = sheet.code ? sheet.code->text() : QString();
    if (code.isEmpty()) {
        CNSLOG(CNSLog::Error, "pin code NULL");
        return;
    }
    spin(sheet.spinner, true);
    // Disabled before the request goes, so a second click cannot send it again.
    sheet.ok->setEnabled(false);
    // The lock switch needs the wanted lock state beside the code, so it sends a struct; verify
    // sends the bare string. readEnableReply later reads that flag back from the reply.
    if (mode == PINCONTROLLER_ACTIVE_WIN_ENABLE)
        sendPinRequest(WorkMessage::PIN_ENABLE, QVariant::fromValue(BLPINEnableInfo { _blRequestPinEnable, code }));
    else
        sendPinRequest(WorkMessage::PIN_VERIFY, code);
    sheet.code->clear();
    codeRequestSent(false);
}

void PinSheetFlow::actionModifyOrVerifyPUK()
{
    const PINWindow::ModifyOrPukSheet& sheet = _winPinModifyOrPuk;
    const QString code = sheet.code ? sheet.code->text() : QString();
    if (code.isEmpty()) {
        CNSLOG(CNSLog::Error, "puk code NULL");
        return;
    }
    // Tested before the spinner starts, since an early return after that point would leave it
    // turning with no reply to stop it.
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_NONE) {
        CNSLOG(CNSLog::Error, "window status error:PINCONTROLLER_ACTIVE_WIN_NONE");
        return;
    }
    spin(sheet.spinner, true);
    // Only the first new-PIN field is sent: ButtonStateChange enables OK only while both hold the
    // same text.
    const QString newPin = sheet.newPin1->text();
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_PUK)
        sendPinRequest(WorkMessage::PIN_VERIFY_PUK, QVariant::fromValue(BLPINVerifyPukInfo { code, newPin }));
    else
        sendPinRequest(WorkMessage::PIN_CHANGE, QVariant::fromValue(BLPINChangeInfo { code, newPin }));
    // Cleared only after the request has been built from them; the PUK or old PIN and the new PIN
    // then no longer stand in the sheet.
    for (CNSSecureTextField* field : { sheet.code.data(), sheet.newPin1.data(), sheet.newPin2.data() })
        field->clear();
    // Typing enables it again through ButtonStateChange, and an accepted change does so in
    // handleNotifyChangePin.
    sheet.ok->setEnabled(false);
    codeRequestSent(true);
}

void PinSheetFlow::handleNotifyChangePin(const QVariantMap& reply)
{
    const int result = WorkNotification::GetErrorCode(reply);
    // Every answer ends the wait.
    spin(_winPinModifyOrPuk.spinner, false);
    // A value that cannot be read as a number counts as 0.
    const auto outcome = PinCodeReply::ofChangePin(result, WorkNotification::GetValueObject(reply).toInt());
    if (outcome == PinCodeReply::Outcome::Accepted) {
        if (_winPinModifyOrPuk.ok)
            _winPinModifyOrPuk.ok->setEnabled(true);
        // The mode must be dropped before the check: resumePendingSheet would otherwise take a
        // ready SIM as a reason to bring the change sheet back.
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
        checkPin();
        return;
    }
    // Posted before the alert is raised, so listeners need not wait for the user to close it.
    // notifyUpdatePinState drops the post if status 4 was already the last one.
    if (outcome == PinCodeReply::Outcome::Blocked && m_sheetProfile.blockedChangePostsPukStatus)
        notifyUpdatePinState(PinStatusPukCancelled);
    // A time-out, a cancel or an error of its own: the user learns the PIN stayed as it was.
    if (outcome == PinCodeReply::Outcome::Failed)
        CNSLOG(CNSLog::Error, "PIN change failed: %d", result);
    // The mode stays as it was on a refusal, so once the SIM is found ready, resumePendingSheet
    // can show the change sheet again for another try.
    alertOrRecheck(PinCodeReply::refusalAlert(outcome, m_sheetProfile.changeAlerts));
}

void PinSheetFlow::alertOrRecheck(const char* key)
{
    if (key)
        alertAndRecheckOnOK(QString::fromLatin1(key));
    else
        checkPin();
}

void PinSheetFlow::MessageOKSheetDidEnd(int returnCode)
{
    // Closing the alert with any other return code starts no check.
    if (returnCode == APPShell::AlertDefaultReturn)
        checkPin();
}

void PinSheetFlow::keepAlert(QMessageBox* box)
{
    // Alerts that are gone are dropped first, which keeps the list from growing with each alert. A
    // null box still does this clean-up and adds nothing.
    std::erase_if(m_alerts, [](const QPointer<QMessageBox>& kept) { return kept.isNull(); });
    if (box)
        m_alerts.emplace_back(box);
}

QVariantMap PinSheetFlow::createMessageParamBySimStatus(int status)
{
    return { { ModuleNotification::PIN_STATUS, status } };
}

void PinSheetFlow::notifyUpdatePinState(int status)
{
    // A reference into storage the derived class provides, so the assignments below change the
    // remembered status itself.
    int& last = lastPostedStatusSlot();
    if (status == PinStatusNone) {
        last = PinStatusNone;
        return;
    }
    // Statuses 5, 5, 0, 5 give two posts: the second 5 is a repeat, 0 forgets it, and the last 5
    // counts as new.
    if (status == last)
        return;
    // Remembered before posting, so an observer that reports the same status from within the post
    // does not set off another one.
    last = status;
    m_center.post(ModuleNotification::PIN_STATUS_UPDATE, createMessageParamBySimStatus(status));
}

void PinSheetFlow::postPinEnableUpdate(const QString& value)
{
    m_center.post(ModuleNotification::KEY_PIN_ENABLE_UPDATE, { { ModuleNotification::KEY_VALUE_OBJECT, value } });
}

void PinSheetFlow::resumePendingSheet()
{
    // The ready status goes out in each case; only then does the mode decide. Verify, PUK and no
    // mode at all have nothing left to resume and close the sheets.
    notifyUpdatePinState(PinStatusReady);
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_MODIFY)
        ShowModifyPinOrPukWindow(false);
    else if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_ENABLE)
        showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_ENABLE);
    else
        closeWindow();
}

PinSheetFlow::EnableReply PinSheetFlow::readEnableReply(const QVariantMap& reply)
{
    const int result = WorkNotification::GetErrorCode(reply);
    spin(_winPinVerify.spinner, false);
    // The request's flag is the lock's new state; the code beside it is not read.
    const bool requested = WorkNotification::GetUserInfo(reply).value<BLPINEnableInfo>().blPinEnable;
    return { result, PinCodeReply::ofCodeRequest(result), requested };
}

void PinSheetFlow::openSheetOn(SheetDialog* sheet, QWidget* window)
{
    // A visible sheet is not moved either: setParent hides a widget, which would make an open
    // sheet vanish.
    if (sheet->isVisible())
        return;
    // The flags are passed along because setParent without them resets the window flags and would
    // turn the dialog into a plain child widget.
    if (sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags());
    sheet->openAsSheet();
}
