// The page's inline accessors need these complete.
#include "GUIUtility/PopupWindow.h"
#include "Module/SMS/SMSNewMessageSheet.h"

#include "Module/SMS/SMSController.h"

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
#include "Module/PB/PhoneBookService.h"
#include "Module/SMS/SMSDeleteRun.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSRecipientField.h"
#include "Module/SMS/SMSRunBoxHooks.h"
#include "Module/SMS/SMSSendRun.h"
#include "Module/SMS/SMSStorage.h"
#include "SystemUtility/CNSLog.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace {

// Recipients: 100 entries of up to 40 characters and their separators.
constexpr int kSmsComposeRecipientsLimit = 8000;
// The editor's own cut comes first; the view's limit only has to let a long paste through.
constexpr int kSmsComposeTextViewLimit = 1 << 20;

} // namespace

SMSEditWindow* SMSController::editWindow() const
{
    return _winEditNewMessage.get();
}

// False until initCompose has built the run, so callers need no null check. Together with
// deleteRunning it keeps the two kinds of run from overlapping: actionSend, actionResend,
// actionDelete and deleteMessage test both before they start anything.
bool SMSController::sendRunning() const
{
    return m_sendRun && m_sendRun->running();
}

bool SMSController::deleteRunning() const
{
    return m_deleteRun && m_deleteRun->running();
}

// ---- Set-up and reset -------------------------------------------------------------------------------

void SMSController::initCompose()
{
    // The window has to exist before anything below it: the wiring dereferences it at once, and
    // showEditMessageByNumbers, the text callbacks and actionSend use _winEditNewMessage without a
    // null check.
    _winEditNewMessage = std::make_shared<SMSEditWindow>(edition());
    SMSEditWindow& win = *_winEditNewMessage;
    win._lblEditSMS->setText(localizedText(QStringLiteral("IDS_EDIT_SMS")));
    win.m_lblTo->setText(localizedText(QStringLiteral("IDS_TO")));
    win._btnPBSelect->setText(localizedText(QStringLiteral("IDS_CONTACTS")));
    win._btnSaveDraft->setText(localizedText(QStringLiteral("IDS_SAVE")));
    win._btnSend->setText(localizedText(QStringLiteral("IDS_SEND")));
    win._btnCancel->setText(localizedText(QStringLiteral("IDS_CANCEL")));
    win._txtRecipients->setTextLimitMax(kSmsComposeRecipientsLimit);
    win._txtRecipients->setTextChangeCallback([this] { recipientsEditViewChanged(); }, this);
    win._textViewSmsEditor->setTextLimitMax(kSmsComposeTextViewLimit);
    win._textViewSmsEditor->setTextChangeCallback([this] { editViewTextChanged(); }, this);
    QObject::connect(win._btnPBSelect, &QPushButton::clicked, this, [this] { actionPBSelect(); });
    QObject::connect(win._btnSend, &QPushButton::clicked, this, [this] { actionSend(); });
    QObject::connect(win._btnSaveDraft, &QPushButton::clicked, this, [this] { actionSaveToDraft(); });
    QObject::connect(win._btnCancel, &QPushButton::clicked, this, [this] { actionWinEditNewMessageCancel(); });
    // Dismissing the window takes the same path as the Cancel button, so the fields and the
    // draft-editing state are reset either way.
    win.window()->setRejectHandler([this] { actionWinEditNewMessageCancel(); });

    // Buttons and menu items call the same action methods, so the checks on selection, box and
    // running jobs belong in those methods and not in the widgets.
    QObject::connect(_btnNew, &QPushButton::clicked, this, [this] { actionNew(); });
    QObject::connect(_btnReply, &QPushButton::clicked, this, [this] { actionReply(); });
    QObject::connect(_btnForward, &QPushButton::clicked, this, [this] { actionForward(); });
    QObject::connect(_btnDelete, &QPushButton::clicked, this, [this] { actionDelete(); });
    QObject::connect(_btnResend, &QPushButton::clicked, this, [this] { actionResend(); });
    QObject::connect(_menuNew, &QAction::triggered, this, [this] { actionNew(); });
    QObject::connect(_menuReply, &QAction::triggered, this, [this] { actionReply(); });
    QObject::connect(_menuForward, &QAction::triggered, this, [this] { actionForward(); });
    QObject::connect(_menuResend, &QAction::triggered, this, [this] { actionResend(); });
    QObject::connect(_menuItemDelete, &QAction::triggered, this, [this] { actionDelete(); });
    QObject::connect(_tableView, &QAbstractItemView::doubleClicked, this, [this] { actionDoubleClickList(); });

    m_context.center.addObserver(
        PhoneBookNotification::PHONEBOOK_SELECTED,
        [this](const QString&, const QVariantMap& info, const void*) { handlePhoneBookSelected(info); }, this);
    m_context.center.addObserver(
        PhoneBookNotification::SMS_SEND,
        [this](const QString&, const QVariantMap& info, const void*) { handleSmsSendNotification(info); }, this);
    // The worker's fan-out of the system's will-sleep, on the main thread.
    m_context.center.addObserver(
        WorkMessage::WILL_SLEEP, [this](const QString&, const QVariantMap&, const void*) { applicationWillSleep(); },
        this);
    registerReply(WorkMessage::SMS_SEND, &SMSController::handleSmsSendReply);
    registerReply(WorkMessage::SMS_DELETE, &SMSController::handleSmsDeleteReply);

    // What both runs need to reach the page's boxes. The last two entries are lambdas because the
    // user can switch boxes while a run is going: the selected box is looked up when a run asks,
    // not when this is built.
    const SMSRunBoxes runBoxes {
        _arrayViewOutbox,
        _arrayViewSendbox,
        { &_arrayViewInbox, &_arrayViewOutbox, &_arrayViewSendbox, &_arrayViewDraftbox, &_arrayViewAchievebox },
        _smsStorage,
        _cnsProgressBar,
        m_composeSaveResult,
        [this] { return _nCurrentBoxSelected == BoxOutbox; },
        [this] { reloadCurrentBox(); },
    };
    SMSSendRun::Hooks sendHooks;
    // The number travels with the request as a BLSmsSendItem. handleSmsSendReply reads the same
    // type back from the reply's user info, which is how the run learns which recipient an answer
    // belongs to.
    sendHooks.send = [this](const QString& number, const QString& text) {
        return send(WorkMessage::SMS_SEND, QVariant::fromValue(BLSmsSendItem { number, text }));
    };
    SMSRunBoxHooks::fillSendHooks(sendHooks, runBoxes);
    // Ends a send run: the bar goes first so it does not cover the alert, then the failed numbers
    // are shown as contact names in one message, and after that the boxes are written and the list
    // redrawn. With two failed numbers the log says 2 and a single alert names both.
    sendHooks.finished = [this](const QStringList& failed) {
        if (_cnsProgressBar)
            _cnsProgressBar->stop();
        if (!failed.isEmpty()) {
            CNSLOG(CNSLog::Error, "SMS not sent to %d recipients", static_cast<int>(failed.size()));
            if (APPShell* shell = g_APPShell())
                shell->messageOK(localizedText(QStringLiteral("IDS_SMS_SEND_KO"))
                                     .replace(QStringLiteral("%@"), getPBNamesByNumbers(failed, false)),
                                 mainWindow());
        }
        // The result is noted and not reported at once, so it joins what was noted earlier, such
        // as the removal of a sent draft in actionSend, and the user hears about it once.
        if (_smsStorage)
            noteComposeSaveResult(_smsStorage->saveMessageData());
        reloadCurrentBox();
        // Reads and zeroes the collected result in one step before reporting it, so the next run
        // starts from 0.
        const int result = std::exchange(m_composeSaveResult, 0);
        reportSaveResult(result);
    };
    // The hooks are moved into the run, so they must be completely filled in by this point.
    m_sendRun = std::make_shared<SMSSendRun>(edition(), std::move(sendHooks));

    SMSDeleteRun::Hooks deleteHooks;
    SMSRunBoxHooks::fillDeleteHooks(deleteHooks, runBoxes);
    deleteHooks.sendDelete = [this](int msgRef) { return send(WorkMessage::SMS_DELETE, msgRef); };
    // Ends a delete run. The flags limit the follow-up work: unread messages are recounted only if
    // an unread one went, and the modem is asked for its storage state only if something was
    // deleted there.
    deleteHooks.finished = [this](bool failed, bool modemDeleted, bool unreadDeleted) {
        if (_cnsProgressBar)
            _cnsProgressBar->stop();
        reloadCurrentBox();
        if (failed)
            alert(QStringLiteral("IDS_SMS_DELETE_KO"));
        if (unreadDeleted)
            checkUnreadSMSCount();
        if (modemDeleted)
            send(WorkMessage::SMS_GET_STORAGE_STATE);
        const int result = std::exchange(m_composeSaveResult, 0);
        reportSaveResult(result);
    };
    m_deleteRun = std::make_shared<SMSDeleteRun>(std::move(deleteHooks));
}

// The order matters. The draft is saved first, then the runs are aborted, then the collected save
// result is dropped. The final closeWinEditMessage resets the editing state also when no editor
// was open and saveEditorAsDraft was skipped.
void SMSController::resetCompose()
{
    // The text is never lost: an open editor becomes a draft while the store is still there.
    if (isEditorOpen())
        saveEditorAsDraft(true);
    if (m_sendRun)
        m_sendRun->abort();
    if (m_deleteRun)
        m_deleteRun->abort();
    // Zeroed after both aborts, so a result noted by an aborted run does not turn up in the report
    // of the next one.
    m_composeSaveResult = 0;
    closeWinEditMessage();
}

void SMSController::composeSelectionChanged() {}

bool SMSController::isEditorOpen() const
{
    return _winEditNewMessage && _winEditNewMessage->isVisible();
}

// Adds one store result to m_composeSaveResult, the same variable the run hooks were given. It
// collects there until the finished hook of a send or delete run takes it out and reports it. How
// two results combine is decided in SMSRunBoxHooks.
void SMSController::noteComposeSaveResult(int result)
{
    SMSRunBoxHooks::noteSaveResult(m_composeSaveResult, result);
}

// ---- Openers ---------------------------------------------------------------------------------------

void SMSController::actionNew()
{
    _winEditNewMessage->_lblPacketCount->setText(QStringLiteral("1"));
    showEditMessageByNumbers(QString(), QString());
}

// Needs exactly one selected message: with none or with two, nothing opens. The recipients come
// from that message and the text starts empty.
void SMSController::actionReply()
{
    const QList<MessageItem>& selected = fillSelectItemArray();
    if (selected.size() != 1)
        return;
    showEditMessageByNumbers(getNumbersStringByMessageItem(selected.first()), QString());
}

// Takes the first selected message, however many are selected. The recipients start empty, so for
// a message with the text "Hello" the editor opens with Send disabled and Save enabled.
void SMSController::actionForward()
{
    const QList<MessageItem>& selected = fillSelectItemArray();
    if (selected.isEmpty())
        return;
    showEditMessageByNumbers(QString(), selected.first().getContent());
}

// Opens a message for editing, in the draft box only. The message is kept in _currentEditMessage
// so that a later save updates this draft, and a later send removes it, instead of a second record
// being created.
void SMSController::actionDoubleClickList()
{
    if (_nCurrentBoxSelected != BoxDraft)
        return;
    const QList<MessageItem>& selected = fillSelectItemArray();
    if (selected.isEmpty())
        return;
    _currentEditMessage = selected.first();
    // The value 1 together with a non-null _currentEditMessage means that an existing draft is
    // being edited. actionSend and saveEditorAsDraft test both, and closeWinEditMessage resets
    // both, so they must be set before the editor opens.
    _nLastShowEditState = 1;
    showEditMessageByNumbers(getNumbersStringByMessageItem(_currentEditMessage), _currentEditMessage.getContent());
}

// Another part of the program asks for a message to picked contacts. The request is logged and
// dropped until the page has started. Names are looked up without the ambiguity check here, unlike
// in handlePhoneBookSelected.
void SMSController::handleSmsSendNotification(const QVariantMap& userInfo)
{
    if (!started()) {
        CNSLOG(CNSLog::Error, "SMS_SEND before the SMS page started");
        return;
    }
    showEditMessageByNumbers(getPBNamesByNumbers(SMSRecipientField::pickedNumbers(userInfo), false), QString());
}

// The common way into the editor for new, reply, forward, draft and notification. Both fields are
// filled before the two change handlers run, because the state of the Save button depends on
// recipients and text together.
void SMSController::showEditMessageByNumbers(const QString& recipients, const QString& content)
{
    SMSEditWindow& win = *_winEditNewMessage;
    win._txtRecipients->setText(recipients);
    win._textViewSmsEditor->setPlainText(content);
    // Called directly, so that the packet label and the buttons match the new content by the time
    // the window opens.
    editViewTextChanged();
    recipientsEditViewChanged();
    win.open(mainWindow());
    win._txtRecipients->setFocus();
}

// ---- Editor ----------------------------------------------------------------------------------------

void SMSController::actionPBSelect()
{
    // Nothing comes back from this call: the picked contacts are taken in by
    // handlePhoneBookSelected when PHONEBOOK_SELECTED is posted.
    if (_phoneBookService)
        _phoneBookService->showSelectWindow(_winEditNewMessage->window());
}

// Merges the picked contacts into whatever the recipients field already holds, then refreshes the
// count and the buttons. An empty map is logged and leaves the field as it was.
void SMSController::handlePhoneBookSelected(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    // Picked contacts are named with the ambiguity check (edition B's lookup has none).
    const QString names = getPBNamesByNumbers(SMSRecipientField::pickedNumbers(userInfo), true);
    CNSTextField* field = _winEditNewMessage->_txtRecipients;
    field->setText(SMSRecipientField::withPicked(field->text(), names));
    recipientsEditViewChanged();
    CNSLOG(CNSLog::ForTest, "selectList = %d contacts",
           static_cast<int>(userInfo.value(PhoneBookNotification::KEY_VALUE_OBJECT).toList().size()));
}

// Lets the editor window fit the text for this edition and takes the packet count it returns. The
// member and the label are set from the same value, so they agree.
void SMSController::editViewTextChanged()
{
    _nPacketCount = _winEditNewMessage->fitText(edition());
    _winEditNewMessage->_lblPacketCount->setText(QString::number(_nPacketCount));
}

// Caps the recipients, counts them and sets the two buttons. Send depends on the recipients alone,
// while Save needs either field filled: no recipients and the text "Hi" gives Send off and Save
// on.
void SMSController::recipientsEditViewChanged()
{
    SMSEditWindow& win = *_winEditNewMessage;
    CNSTextField* field = win._txtRecipients;
    // capped yields a value only when the text has to change, so a field within the limit is not
    // rewritten while the user types in it.
    if (const std::optional<QString> capped = SMSRecipientField::capped(field->text()))
        field->setText(*capped);
    // Read again after the possible rewrite, so the count and the buttons follow what the field
    // now shows.
    const QString text = field->text();
    _nRecipientsCount = SMSRecipientField::count(text);
    win._btnSend->setEnabled(!text.isEmpty());
    win._btnSaveDraft->setEnabled(!text.isEmpty() || !win._textViewSmsEditor->string().isEmpty());
}

// Turns the typed entries, names or numbers, into phone numbers. No value and an empty list are
// different results: saveEditorAsDraft treats no value as entries that could not be resolved,
// while actionSend refuses both.
std::optional<QStringList> SMSController::getNumbersFromTextFiled() const
{
    const std::shared_ptr<PhoneBookService> service = _phoneBookService;
    SMSRecipientField::NumberByName byName;
    // The lambda holds its own shared pointer, so the service stays alive for as long as the
    // lookup exists. Without a service byName stays unset and names have no lookup behind them.
    if (service)
        byName = [service](const QString& name) { return service->findFristRecordNumberByName(name); };
    return SMSRecipientField::numbers(_winEditNewMessage->_txtRecipients->text(), byName, edition(),
                                      SMSRecipientField::ContactNumber::TelNumber);
}

// The alert belongs to the editor window and not to the main window, because the editor stays open
// underneath for the entries to be corrected.
void SMSController::composeAlertOnEditor(const QString& key)
{
    if (APPShell* shell = g_APPShell())
        shell->messageOK(localizedText(key), _winEditNewMessage->window());
}

// Checks the recipients, files the message, closes the editor and starts the run. Both early
// returns come before anything is changed, so a refused send leaves the editor and the drafts as
// they were.
void SMSController::actionSend()
{
    const std::optional<QStringList> numbers = getNumbersFromTextFiled();
    if (!numbers || numbers->isEmpty()) {
        composeAlertOnEditor(QStringLiteral("IDS_INVALID_CONTACTS"));
        return;
    }
    if (!started() || sendRunning() || deleteRunning())
        return; // the editor stays open: nothing is lost
    // Copied out now because closeWinEditMessage empties the fields further down. The numbers and
    // the message are held in locals for the same reason.
    const QString text = _winEditNewMessage->_textViewSmsEditor->string();

    MessageItem message;
    if (_nLastShowEditState == 1 && !_currentEditMessage.isNull()) {
        // A draft being sent moves to the outbox: it leaves the drafts (view and store) first,
        // so it is filed once, under its new box.
        message = _currentEditMessage;
        // The lookup and the deletion use the record as it was stored, so they must run before the
        // new numbers, text, date and box are put in.
        int at = SMSDeleteRun::indexOfRecord(_arrayViewDraftbox, message);
        // A draft that is no longer in the view gives a negative index. The store is still asked
        // to delete it and the message still goes out.
        if (at >= 0)
            _arrayViewDraftbox.removeAt(at);
        // A failed deletion does not stop the send. Its result is noted and reported when the send
        // run finishes.
        if (_smsStorage)
            noteComposeSaveResult(_smsStorage->deletMessageItem(message));
        message.setNumbers(*numbers);
        message.setContent(text);
        message.setDateTime(QDateTime::currentDateTime());
        message.setBoxType(SmsKeys::kBoxOutbox);
        // The draft's row has just gone from the array, so the list is redrawn if the drafts are
        // on screen.
        if (_nCurrentBoxSelected == BoxDraft)
            reloadCurrentBox();
    } else {
        message = MessageItem::createMessageItemByNumbers(edition(), *numbers, text);
    }
    closeWinEditMessage();

    // The bar counts recipients, not messages: one text to three numbers gives a maximum of 3. It
    // is shown before the run starts because the run's finished hook is what stops it.
    showComposeProgress(QStringLiteral("IDS_SENDING"), static_cast<int>(numbers->size()), false);
    m_sendRun->start(message);
}

void SMSController::actionSaveToDraft()
{
    saveEditorAsDraft(false);
}

// Saves the editor's content as a draft and closes it. Silent mode, used on reset and before
// sleep, shows no alert and keeps recipients it cannot resolve. From the Save button, such
// recipients raise an alert and the editor stays open.
void SMSController::saveEditorAsDraft(bool silent)
{
    SMSEditWindow& win = *_winEditNewMessage;
    const QString field = win._txtRecipients->text();
    const QString text = win._textViewSmsEditor->string();
    // An untouched editor leaves no empty draft behind. Blank recipients count as empty, but a
    // text of spaces is kept. The Save button needs no such test, as it is disabled while both
    // fields are empty.
    if (silent && field.trimmed().isEmpty() && text.isEmpty()) {
        closeWinEditMessage();
        return;
    }
    QStringList numbers;
    // An empty field is allowed here, unlike in actionSend: the draft is then stored without
    // recipients.
    if (!field.isEmpty()) {
        // If the entries cannot be resolved in silent mode, they are split at the semicolons,
        // trimmed, and blanks dropped: "Anna; 123 ;;" is kept as "Anna" and "123".
        if (const std::optional<QStringList> parsed = getNumbersFromTextFiled()) {
            numbers = *parsed;
        } else if (silent) {
            // Kept as typed: the user fixes them when editing the draft.
            for (const QString& entry : field.split(u';'))
                if (!entry.trimmed().isEmpty())
                    numbers << entry.trimmed();
        } else {
            composeAlertOnEditor(QStringLiteral("IDS_INVALID_CONTACTS"));
            return;
        }
    }

    // Stays at Saved when there is no store, so a missing store is not reported as a failed write.
    int result = SMSStorage::Saved;
    // An edited draft is updated and the message data written again. A new one gets its own
    // record, placed at the front of the drafts.
    if (_nLastShowEditState == 1 && !_currentEditMessage.isNull()) {
        _currentEditMessage.setNumbers(numbers);
        _currentEditMessage.setContent(text);
        _currentEditMessage.setDateTime(QDateTime::currentDateTime());
        if (_smsStorage)
            result = _smsStorage->saveMessageData();
    } else {
        MessageItem draft = MessageItem::createMessageItemByNumbers(edition(), numbers, text);
        draft.setBoxType(SmsKeys::kBoxDraft);
        _arrayViewDraftbox.prepend(draft);
        if (_smsStorage)
            result = _smsStorage->saveMessageItem(draft);
    }
    // Comes after the record is filled in, because closing resets _currentEditMessage and empties
    // the fields.
    closeWinEditMessage();
    if (_nCurrentBoxSelected == BoxDraft)
        reloadCurrentBox();
    // A silent save has no user to tell, so a failure goes to the log. Otherwise the result is
    // reported in the usual way.
    if (result != 0 && silent)
        CNSLOG(CNSLog::Error, "the draft could not be written");
    else if (!silent)
        reportSaveResult(result);
}

// Drops what was typed without asking and without writing a draft. An opened draft keeps its
// earlier content, since edits reach _currentEditMessage only in saveEditorAsDraft.
void SMSController::actionWinEditNewMessageCancel()
{
    closeWinEditMessage();
}

// The editing state is reset before the window check, so this also works when no window has been
// built. Callers that still need the text or the edited draft must copy them first.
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

// Sleep is handled like a reset: an open editor is turned into a draft and closed without any
// alert. Nothing happens if the editor is hidden.
void SMSController::applicationWillSleep()
{
    if (!isEditorOpen())
        return;
    CNSLOG(CNSLog::Normal, "application will sleep!");
    saveEditorAsDraft(true);
}

// ---- Send run --------------------------------------------------------------------------------------

void SMSController::showComposeProgress(const QString& titleKey, int maxValue, bool deleting)
{
    // The bar is optional. Callers start their run whether or not there is one.
    if (!_cnsProgressBar)
        return;
    _cnsProgressBar->setTitle(localizedText(titleKey));
    _cnsProgressBar->setModalWindow(mainWindow());
    _cnsProgressBar->setMaxValue(maxValue);
    // One bar serves both sending and deleting, so each value is written anew. That includes the
    // empty cancel action for sending, without which the action of an earlier delete would stay
    // attached.
    _cnsProgressBar->setCurrentValue(0);
    _cnsProgressBar->setDisableCancel(true);
    _cnsProgressBar->setTarget(this);
    if (deleting)
        _cnsProgressBar->setCancelAction([this] { m_deleteRun->cancel(); });
    else
        _cnsProgressBar->setCancelAction({}); // the run looks at isCanceled after each reply
    _cnsProgressBar->show();
}

// Replies to requests from other classes are ignored by comparing the requester with this class's
// name. The run receives the error code and the number from the echoed item.
void SMSController::handleSmsSendReply(const QVariantMap& reply)
{
    if (WorkNotification::GetRequester(reply) != className())
        return;
    const BLSmsSendItem item = WorkNotification::GetUserInfo(reply).value<BLSmsSendItem>();
    m_sendRun->onReply(WorkNotification::GetErrorCode(reply), item.strNumber);
}

// Sends the selected outbox messages again as one queue. It does nothing in other boxes or while
// another run is going.
void SMSController::actionResend()
{
    if (!started() || sendRunning() || deleteRunning() || _nCurrentBoxSelected != BoxOutbox)
        return;
    const QList<MessageItem> records = fillSelectItemArray();
    if (records.isEmpty())
        return;
    // The maximum is the sum over the records: two messages with 3 and 1 recipients give 4,
    // matching the one request per recipient.
    int recipients = 0;
    for (const MessageItem& record : records)
        recipients += static_cast<int>(SMSSendRun::recipientsOf(record).size());
    showComposeProgress(QStringLiteral("IDS_SENDING"), recipients, false);
    m_sendRun->startQueue(records);
}

// ---- Delete ----------------------------------------------------------------------------------------

void SMSController::actionDelete()
{
    // deleteMessage repeats these checks, because a run can start while the confirmation is still
    // on screen.
    if (!started() || sendRunning() || deleteRunning())
        return;
    // The run's own copy: the selection may be refilled while the confirmation is up.
    const QList<MessageItem> records = fillSelectItemArray();
    if (records.isEmpty())
        return;
    APPShell* shell = g_APPShell();
    if (!shell)
        return;
    // The answer can arrive after the controller has been destroyed. The QPointer is null by then
    // and the callback does nothing.
    QPointer<SMSController> self(this);
    shell->messageOKCancelWithSelector(
        localizedText(QStringLiteral("IDS_SMS_DELETE_REQUEST")), mainWindow(),
        [self, records](int returnCode, const QVariant&) {
            if (self && returnCode == APPShell::AlertDefaultReturn)
                self->deleteMessage(records);
        },
        QVariant());
}

// Starts the run once the user has agreed. The bar counts records here, whereas for sending it
// counts recipients.
void SMSController::deleteMessage(const QList<MessageItem>& records)
{
    if (records.isEmpty() || !started() || deleteRunning() || sendRunning())
        return;
    showComposeProgress(QStringLiteral("IDS_DELETING"), static_cast<int>(records.size()), true);
    // Cleared before the run starts, so the selection does not cling to rows that are about to be
    // removed.
    if (_tableView)
        _tableView->clearSelection();
    m_deleteRun->start(records);
}

// The request carried the message reference as a plain integer, which comes back as the reply's
// user info.
void SMSController::handleSmsDeleteReply(const QVariantMap& reply)
{
    if (WorkNotification::GetRequester(reply) != className())
        return;
    bool ok = false;
    const int ref = WorkNotification::GetUserInfo(reply).toInt(&ok);
    // toInt gives 0 when the value is not a number, and that would look like a reply about
    // reference 0, so such a reply is dropped.
    if (!ok)
        return;
    m_deleteRun->onReply(WorkNotification::GetErrorCode(reply), ref);
}
