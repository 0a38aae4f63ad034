// Zelmora's SMS editor, send and delete runs, drafts and export (edition A's runs and rules).
#include "editions/c/SMSController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/SMS/SMSDeleteRun.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSRecipientField.h"
#include "Module/SMS/SMSRunBoxHooks.h"
#include "Module/SMS/SMSSendRun.h"
#include "Module/SMS/SMSStorage.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/PhoneBookService.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace zelmora {

namespace {

// Goes to the recipients field's setTextLimitMax. Capping the recipients themselves is a separate
// step, done in recipientsEditViewChanged.
constexpr int kZSmsComposeRecipientsLimit = 8000;
// 1 << 20 is 1,048,576, a ceiling far above a normal message. The count of message parts does not
// come from it but from fitText, called in editViewTextChanged.
constexpr int kZSmsComposeTextViewLimit = 1 << 20;

} // namespace

bool SMSController::sendRunning() const
{
    return m_sendRun && m_sendRun->running();
}

bool SMSController::deleteRunning() const
{
    return m_deleteRun && m_deleteRun->running();
}

// Kept apart from running(), because a request can still await its answer after the run that sent
// it has stopped.
bool SMSController::requestInFlight() const
{
    return (m_sendRun && m_sendRun->requestInFlight()) || (m_deleteRun && m_deleteRun->requestInFlight());
}

// The gate for send, resend and delete. Only one run may be active at a time, which also lets both
// kinds share the one progress bar and m_saveResult.
bool SMSController::runRefused() const
{
    // A cancelled run's reply may still be on its way: a new run would take it for its own.
    return !started() || sendRunning() || deleteRunning() || requestInFlight();
}

// Asks for visibility, not existence: the window is built once in initCompose, hidden on close and
// used again.
bool SMSController::isEditorOpen() const
{
    return _winEditNewMessage && _winEditNewMessage->isVisible();
}

// ---- Set-up and reset -------------------------------------------------------------------------------

void SMSController::initCompose()
{
    // Builds the editor and both runs, then ties them to the page. The page's buttons, menu items
    // and table must exist before this, since they are connected here. Later methods use
    // _winEditNewMessage, m_sendRun and m_deleteRun, mostly without a null check, so this has to
    // run before any of them.
    _winEditNewMessage = std::make_shared<SMSEditWindow>(Edition::C);
    SMSEditWindow& win = *_winEditNewMessage;
    win._lblEditSMS->setText(localizedText("IDS_SMSDLG_TITLE"));
    win.m_lblTo->setText(localizedText("IDS_PAGE_SMS_TO"));
    win._btnPBSelect->setText(localizedText("IDS_SMSDLG_CONTACTS"));
    win._btnSaveDraft->setText(localizedText("IDS_SMSDLG_SAVE"));
    win._btnSend->setText(localizedText("IDS_SMSDLG_SEND"));
    win._btnCancel->setText(localizedText("IDS_COMMON_CANCEL"));
    win._txtRecipients->setTextLimitMax(kZSmsComposeRecipientsLimit);
    win._txtRecipients->setTextChangeCallback([this] { recipientsEditViewChanged(); }, this);
    win._textViewSmsEditor->setTextLimitMax(kZSmsComposeTextViewLimit);
    win._textViewSmsEditor->setTextChangeCallback([this] { editViewTextChanged(); }, this);
    connect(win._btnPBSelect, &QPushButton::clicked, this, [this] { actionPBSelect(); });
    connect(win._btnSend, &QPushButton::clicked, this, [this] { actionSend(); });
    connect(win._btnSaveDraft, &QPushButton::clicked, this, [this] { actionSaveToDraft(); });
    connect(win._btnCancel, &QPushButton::clicked, this, [this] { actionWinEditNewMessageCancel(); });
    // Rejecting the window takes the same path as the Cancel button, so the record being edited is
    // forgotten either way.
    win.window()->setRejectHandler([this] { actionWinEditNewMessageCancel(); });

    connect(_btnNew, &QPushButton::clicked, this, [this] { actionNew(); });
    connect(_btnReply, &QPushButton::clicked, this, [this] { actionReply(); });
    connect(_btnForward, &QPushButton::clicked, this, [this] { actionForward(); });
    connect(_btnDelete, &QPushButton::clicked, this, [this] { actionDelete(); });
    connect(_btnResend, &QPushButton::clicked, this, [this] { actionResend(); });
    connect(_menuNew, &QAction::triggered, this, [this] { actionNew(); });
    connect(_menuReply, &QAction::triggered, this, [this] { actionReply(); });
    connect(_menuForward, &QAction::triggered, this, [this] { actionForward(); });
    connect(_menuResend, &QAction::triggered, this, [this] { actionResend(); });
    connect(_menuItemDelete, &QAction::triggered, this, [this] { actionDelete(); });
    connect(_menuExport, &QAction::triggered, this, [this] { actionExport(); });
    connect(_tableView, &QAbstractItemView::doubleClicked, this, [this] { actionDoubleClickList(); });

    // Both runs are given the same boxes, store and progress bar. The two lambdas look at the page
    // when they are called, so a run that outlasts a change of box still sees the box selected at
    // that moment.
    const SMSRunBoxes runBoxes {
        _arrayViewOutbox,
        _arrayViewSendbox,
        { &_arrayViewInbox, &_arrayViewOutbox, &_arrayViewSendbox, &_arrayViewDraftbox },
        _smsStorage,
        _cnsProgressBar,
        m_saveResult,
        [this] { return _nCurrentBoxSelected == BoxOutbox; },
        [this] { reloadCurrentBox(); },
    };
    SMSSendRun::Hooks sendHooks;
    // 0 here means only that the request went out. Whether the message was sent is known later,
    // when handleSmsSendReply passes the answer to the run.
    sendHooks.send = [this](const QString& number, const QString& text) {
        return m_channel.send(WorkMessage::SMS_SEND, QVariant::fromValue(BLSmsSendItem { number, text })) ? 0 : 32;
    };
    SMSRunBoxHooks::fillSendHooks(sendHooks, runBoxes);
    // Called when the run ends. The data is saved and the list reloaded before any alert, so the
    // boxes are already up to date when the user reads which recipients failed.
    sendHooks.finished = [this](const QStringList& failed) {
        if (_cnsProgressBar)
            _cnsProgressBar->stop();
        if (_smsStorage)
            noteSaveResult(_smsStorage->saveMessageData());
        reloadCurrentBox();
        if (!failed.isEmpty()) {
            CNSLOG(CNSLog::Error, "SMS not sent to %d recipients", static_cast<int>(failed.size()));
            // The text is filled in, never used as a format.
            alert(localizedText("IDS_PAGE_SMS_SEND_FAILED").replace(QStringLiteral("%@"), getPBNamesByNumbers(failed)));
        }
        // The exchange hands over the noted result and leaves 0 behind, so one run's save error is
        // not reported again after the next.
        reportSaveResult(std::exchange(m_saveResult, 0));
    };
    m_sendRun = std::make_shared<SMSSendRun>(Edition::C, std::move(sendHooks));

    // Built like the send hooks, but the request carries only a message reference. sendDelete and
    // finished are set after fillDeleteHooks, so these two are the ones that stand.
    SMSDeleteRun::Hooks deleteHooks;
    SMSRunBoxHooks::fillDeleteHooks(deleteHooks, runBoxes);
    deleteHooks.sendDelete = [this](int msgRef) { return m_channel.send(WorkMessage::SMS_DELETE, msgRef) ? 0 : 32; };
    deleteHooks.finished = [this](bool failed, bool modemDeleted, bool unreadDeleted) {
        if (_cnsProgressBar)
            _cnsProgressBar->stop();
        // The list is refreshed first. The unread check and the storage query follow only when the
        // run reports that it removed such records.
        reloadCurrentBox();
        if (failed)
            alert(QStringLiteral("some item delete failed!"));
        if (unreadDeleted)
            checkReadAll();
        if (modemDeleted)
            m_channel.send(WorkMessage::SMS_GET_STORAGE_STATE);
        reportSaveResult(std::exchange(m_saveResult, 0));
    };
    m_deleteRun = std::make_shared<SMSDeleteRun>(std::move(deleteHooks));
}

// The order matters: the draft is saved while the editor still holds its text, the runs are ended
// next, and only then is the shared state cleared.
void SMSController::resetCompose()
{
    // The text is never lost: an open editor becomes one draft while the store is still here.
    if (isEditorOpen())
        saveEditorAsDraft(true);
    // Ends a run: the queue is emptied, the unsent stay in the outbox, the file is written.
    if (m_sendRun)
        m_sendRun->abort();
    if (m_deleteRun)
        m_deleteRun->abort();
    // Cleared after the aborts, so that anything they note is not carried into a later run.
    m_saveResult = 0;
    // Also needed when the editor was not open, as it resets the edit state. It copes with a
    // window that was never built.
    closeWinEditMessage();
    m_exportPanel.close();
}

// ---- Openers ---------------------------------------------------------------------------------------

void SMSController::actionNew()
{
    showEditMessageByNumbers(QString(), QString());
}

// Needs exactly one selected record. With two or more there is no single sender to answer, so
// nothing opens.
void SMSController::actionReply()
{
    const QList<MessageItem>& selected = fillSelectItemArray();
    if (selected.size() != 1)
        return;
    showEditMessageByNumbers(getNumbersStringByMessageItem(selected.first()), QString());
}

// Takes the text of the first selected record, even when several are selected, and leaves the
// recipients for the user to fill in.
void SMSController::actionForward()
{
    const QList<MessageItem>& selected = fillSelectItemArray();
    if (selected.isEmpty())
        return;
    showEditMessageByNumbers(QString(), selected.first().getContent());
}

// Only drafts are opened for editing. State 1 together with _currentEditMessage tells actionSend
// and saveEditorAsDraft that the editor holds an existing draft; closeWinEditMessage resets both.
void SMSController::actionDoubleClickList()
{
    if (_nCurrentBoxSelected != BoxDraft)
        return;
    const QList<MessageItem>& selected = fillSelectItemArray();
    if (selected.isEmpty())
        return;
    _currentEditMessage = selected.first();
    _nLastShowEditState = 1;
    showEditMessageByNumbers(getNumbersStringByMessageItem(_currentEditMessage), _currentEditMessage.getContent());
}

// Opens the editor for records picked elsewhere. Numbers are shown as names here and turned back
// into numbers by getNumbersFromTextFiled when sending or saving.
void SMSController::handleSmsSendNotification(const QVariantMap& userInfo)
{
    if (!started())
        return;
    showEditMessageByNumbers(getPBNamesByNumbers(SMSRecipientField::pickedNumbers(userInfo)), QString());
}

// The common way into the editor. Both texts are set first, then both refresh methods are called
// directly, so the part count, recipient count, buttons and label are right before the window
// appears.
void SMSController::showEditMessageByNumbers(const QString& recipients, const QString& content)
{
    SMSEditWindow& win = *_winEditNewMessage;
    win._txtRecipients->setText(recipients);
    win._textViewSmsEditor->setPlainText(content);
    editViewTextChanged();
    recipientsEditViewChanged();
    win.open(APPShell::getMainWindow());
    win._txtRecipients->setFocus();
}

// ---- Editor ----------------------------------------------------------------------------------------

void SMSController::actionPBSelect()
{
    // Without a contacts service the button does nothing. The picked records come back as
    // "PHONEBOOK_SELECTED".
    if (_phoneBookService)
        _phoneBookService->showSelectWindow(_winEditNewMessage->window(), {});
}

// Combines the picks with what is already typed. The window check matters because the notification
// can arrive when there is no editor.
void SMSController::handlePhoneBookSelected(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty() || !_winEditNewMessage)
        return;
    CNSTextField* field = _winEditNewMessage->_txtRecipients;
    field->setText(SMSRecipientField::withPicked(field->text(), getPBNamesByNumbers(SMSRecipientField::pickedNumbers(userInfo))));
    recipientsEditViewChanged();
}

// The part count is stored because the label needs it again when only the recipients change.
void SMSController::editViewTextChanged()
{
    _nPacketCount = _winEditNewMessage->fitText(Edition::C);
    updatePacketLabel();
}

// Two parts to three recipients show 6. With no recipient yet the factor is 1, so the label shows
// 2 instead of 0.
void SMSController::updatePacketLabel()
{
    // Parts times recipients: what the send costs.
    _winEditNewMessage->_lblPacketCount->setText(QString::number(_nPacketCount * std::max(1, _nRecipientsCount)));
}

// Keeps the recipient count, both buttons and the label in step with the field. The part count
// must be current already, as the label multiplies the two.
void SMSController::recipientsEditViewChanged()
{
    SMSEditWindow& win = *_winEditNewMessage;
    CNSTextField* field = win._txtRecipients;
    if (const std::optional<QString> capped = SMSRecipientField::capped(field->text()))
        field->setText(*capped);
    // Read again after capping, so the count and the buttons go by what the field really holds.
    const QString text = field->text();
    _nRecipientsCount = SMSRecipientField::count(text);
    // Sending needs something in the recipients field but no text. A draft needs only one of the
    // two.
    win._btnSend->setEnabled(!text.isEmpty());
    win._btnSaveDraft->setEnabled(!text.isEmpty() || !win._textViewSmsEditor->string().isEmpty());
    updatePacketLabel();
}

// Gives no value when the entries cannot be taken as recipients, which callers must tell apart
// from an empty list. Nothing in the editor is changed.
std::optional<QStringList> SMSController::getNumbersFromTextFiled() const
{
    // A contact's number is taken as it is; any other entry must be a telephone number.
    const std::shared_ptr<PhoneBookService> service = _phoneBookService;
    SMSRecipientField::NumberByName byName;
    // The lambda holds its own shared pointer, so the service stays alive for the whole lookup.
    // Without a service no names can be looked up and byName is left as it was made.
    if (service)
        byName = [service](const QString& name) { return service->findFristRecordNumberByName(name); };
    return SMSRecipientField::numbers(_winEditNewMessage->_txtRecipients->text(), byName, Edition::C,
                                      SMSRecipientField::ContactNumber::NonEmpty);
}

// Everything that can refuse the send comes before the first change. After a warning or a busy run
// the editor and the draft are therefore just as they were.
void SMSController::actionSend()
{
    const std::optional<QStringList> numbers = getNumbersFromTextFiled();
    if (!numbers || numbers->isEmpty()) {
        alert(localizedText("IDS_SMSDLG_WARNING"), _winEditNewMessage->window());
        return;
    }
    if (runRefused())
        return; // the editor stays open: nothing is lost
    const QString text = _winEditNewMessage->_textViewSmsEditor->string();
    MessageItem message;
    if (_nLastShowEditState == 1 && !_currentEditMessage.isNull()) {
        // A sent draft moves to the outbox: out of the drafts first, so it is filed once.
        message = _currentEditMessage;
        // The position is looked up now because the draft list may have changed since the editor
        // opened. A negative result means the draft is no longer listed, and the send goes on.
        const int at = SMSDeleteRun::indexOfRecord(_arrayViewDraftbox, message);
        if (at >= 0)
            _arrayViewDraftbox.removeAt(at);
        // The store is asked to delete the record while it still has its draft box type; the new
        // numbers, text and box follow.
        if (_smsStorage)
            noteSaveResult(_smsStorage->deletMessageItem(message));
        message.setNumbers(*numbers);
        message.setContent(text);
        message.setDateTime(QDateTime::currentDateTime());
        message.setBoxType(SmsKeys::kBoxOutbox);
        if (_nCurrentBoxSelected == BoxDraft)
            reloadCurrentBox();
    } else {
        // A new text has no stored record to move, so a fresh one is made.
        message = MessageItem::createMessageItemByNumbers(Edition::C, *numbers, text);
    }
    // Closing clears the text and _currentEditMessage, so both had to be copied before this.
    closeWinEditMessage();
    // The bar counts recipients, not messages: one text to three numbers has a maximum of 3.
    showComposeProgress(QStringLiteral("IDS_SMSPROGRESSDLG_SENDING"), static_cast<int>(numbers->size()), false);
    m_sendRun->start(message);
}

void SMSController::actionSaveToDraft()
{
    saveEditorAsDraft(false);
}

// Serves two callers. From the button it may warn and leave the editor open. With silent set,
// during a reset, it asks nothing and keeps even entries that are not valid numbers.
void SMSController::saveEditorAsDraft(bool silent)
{
    SMSEditWindow& win = *_winEditNewMessage;
    const QString field = win._txtRecipients->text();
    const QString text = win._textViewSmsEditor->string();
    // An editor with no text and only spaces for recipients leaves no draft behind in a silent
    // save.
    if (silent && field.trimmed().isEmpty() && text.isEmpty()) {
        closeWinEditMessage();
        return;
    }
    QStringList numbers;
    if (!field.isEmpty()) {
        // Parsed before any record is touched, so a refused save changes nothing. In a silent
        // save, unusable entries are split at semicolons: "Ann; 12 ;;" becomes "Ann" and "12",
        // with blanks dropped.
        if (const std::optional<QStringList> parsed = getNumbersFromTextFiled()) {
            numbers = *parsed;
        } else if (silent) {
            // Kept as typed: the user mends them when editing the draft.
            for (const QString& entry : field.split(u';'))
                if (!entry.trimmed().isEmpty())
                    numbers << entry.trimmed();
        } else {
            alert(localizedText("IDS_SMSDLG_WARNING"), win.window());
            return;
        }
    }
    // Without a store this value stays, and the draft lives only in memory.
    int result = SMSStorage::Saved;
    // An edited draft keeps its record and gets a new date, so no second draft is added beside it.
    if (_nLastShowEditState == 1 && !_currentEditMessage.isNull()) {
        _currentEditMessage.setNumbers(numbers);
        _currentEditMessage.setContent(text);
        _currentEditMessage.setDateTime(QDateTime::currentDateTime());
        if (_smsStorage)
            result = _smsStorage->saveMessageData();
    } else {
        MessageItem draft = MessageItem::createMessageItemByNumbers(Edition::C, numbers, text);
        // The box type is set before the record goes to the list and the store, so both receive it
        // as a draft.
        draft.setBoxType(SmsKeys::kBoxDraft);
        _arrayViewDraftbox.prepend(draft);
        if (_smsStorage)
            result = _smsStorage->saveMessageItem(draft);
    }
    // Must follow the save, because it replaces _currentEditMessage with an empty record.
    closeWinEditMessage();
    if (_nCurrentBoxSelected == BoxDraft)
        reloadCurrentBox();
    // A failed silent save goes to the log only, as no alert should appear during a reset.
    if (result != 0 && silent)
        CNSLOG(CNSLog::Error, "the draft could not be written");
    else if (!silent)
        reportSaveResult(result);
}

void SMSController::actionWinEditNewMessageCancel()
{
    closeWinEditMessage();
}

// Drops what was typed and ends any draft editing, so callers that need the text must read it
// first. The edit state is reset even when there is no window; otherwise the next new message
// could be taken for the old draft.
void SMSController::closeWinEditMessage()
{
    _nLastShowEditState = 0;
    _currentEditMessage = MessageItem();
    if (!_winEditNewMessage)
        return;
    _winEditNewMessage->_txtRecipients->setText(QString());
    _winEditNewMessage->_textViewSmsEditor->setPlainText(QString());
    _nRecipientsCount = 0;
    _winEditNewMessage->close();
}

// ---- Runs ------------------------------------------------------------------------------------------

void SMSController::showComposeProgress(const QString& titleKey, int maxValue, bool deleting)
{
    // The bar is optional: without it the run still goes on, just unseen.
    if (!_cnsProgressBar)
        return;
    _cnsProgressBar->setTitle(localizedText(titleKey));
    _cnsProgressBar->setModalWindow(APPShell::getMainWindow());
    _cnsProgressBar->setMaxValue(maxValue);
    _cnsProgressBar->setCurrentValue(0);
    _cnsProgressBar->setTarget(this);
    // The bar is shared, so a send must clear the cancel action that an earlier delete left there.
    // Only deletions can be cancelled from the bar.
    if (deleting)
        _cnsProgressBar->setCancelAction([this] { m_deleteRun->cancel(); });
    else
        _cnsProgressBar->setCancelAction({});
    _cnsProgressBar->show();
}

void SMSController::handleSmsSendReply(const QVariantMap& reply)
{
    // The run takes only the reply for the number in flight.
    const BLSmsSendItem item = WorkNotification::GetUserInfo(reply).value<BLSmsSendItem>();
    // The answer carries the item that was asked for, and its number lets the run match the two.
    // The error code decides how the run treats that recipient.
    m_sendRun->onReply(WorkNotification::GetErrorCode(reply), item.strNumber);
}

// Works only from the outbox, where unsent messages stay, and only while no other run or request
// is pending.
void SMSController::actionResend()
{
    if (runRefused() || _nCurrentBoxSelected != BoxOutbox)
        return;
    const QList<MessageItem> records = fillSelectItemArray();
    if (records.isEmpty())
        return;
    // Adds up recipients over all records: one with three and one with two give a maximum of 5.
    int recipients = 0;
    for (const MessageItem& record : records)
        recipients += static_cast<int>(SMSSendRun::recipientsOf(record).size());
    showComposeProgress(QStringLiteral("IDS_SMSPROGRESSDLG_SENDING"), recipients, false);
    m_sendRun->startQueue(records);
}

// Checks for a busy run before asking, so the user is not asked about a deletion that could not
// start.
void SMSController::actionDelete()
{
    if (runRefused())
        return;
    // The run's own copy: the selection may change while the question is up.
    const QList<MessageItem> records = fillSelectItemArray();
    if (records.isEmpty())
        return;
    // The answer may come after the controller is gone. The guarded pointer is then null and the
    // callback does nothing.
    QPointer<SMSController> self(this);
    messageOKCancelWithSelector(
        localizedText(QStringLiteral("IDS_PAGE_SMS_QUERY_DELETE_GROUP")), APPShell::getMainWindow(),
        [self, records](int returnCode, const QVariant&) {
            if (self && returnCode == APPShell::AlertDefaultReturn)
                self->deleteMessage(records);
        },
        QVariant());
}

// Tests again for a busy run, since one may have started while the question was open. Here the bar
// counts records, not recipients.
void SMSController::deleteMessage(const QList<MessageItem>& records)
{
    if (records.isEmpty() || runRefused())
        return;
    showComposeProgress(QStringLiteral("IDS_SMSPROGRESSDLG_DELETING"), static_cast<int>(records.size()), true);
    // Deselected before the run starts to remove records, so the selection does not point at rows
    // that are going away.
    _tableView->clearSelection();
    m_deleteRun->start(records);
}

void SMSController::handleSmsDeleteReply(const QVariantMap& reply)
{
    bool ok = false;
    const int ref = WorkNotification::GetUserInfo(reply).toInt(&ok);
    // A failed conversion gives 0, which could be mistaken for a real reference, so such a reply
    // is dropped.
    if (!ok)
        return;
    m_deleteRun->onReply(WorkNotification::GetErrorCode(reply), ref);
}

// ---- Export ----------------------------------------------------------------------------------------

void SMSController::actionExport()
{
    // The selection is passed on as it is, even when empty.
    m_exportPanel.open(APPShell::getMainWindow(), fillSelectItemArray());
}

} // namespace zelmora
