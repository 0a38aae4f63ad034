/*
 * Runs the message editor and the send and delete runs behind it. An opener fills the editor;
 * sending, saving or cancelling reads what it needs and then closes it, which also clears the edit
 * state. Sending and deleting show the progress sheet, start a run, and are driven on by the
 * modem's replies passed to the two reply handlers, until the run's finished hook stops the sheet
 * and reports. Both runs share one progress sheet and one save result, so runRefused lets only one
 * of them work at a time. The page is reached only through the host's functions and references.
 */
#include "Module/SMS/SMSComposeFlow.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/SMS/SMSDeleteRun.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSRunBoxHooks.h"
#include "Module/SMS/SMSSendRun.h"
#include "Module/SMS/SMSStorage.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

// Recipients: 100 entries of up to 40 characters and their separators.
constexpr int kSmsComposeRecipientsLimit = 8000;
// The editor's own cut comes first; the view's limit only has to let a long paste through.
constexpr int kSmsComposeTextViewLimit = 1 << 20;

} // namespace

// Builds the editor, then the observers, then the two runs, whose hooks call back into this object
// and the host. The notification center is kept by reference and used again in the destructor, so
// it must outlive the flow.
SMSComposeFlow::SMSComposeFlow(Profile profile, Host host, NotificationCenter& center)
    : m_profile(std::move(profile)), m_host(std::move(host)), m_center(center)
{
    _winEditNewMessage = std::make_shared<SMSEditWindow>(m_profile.edition);
    SMSEditWindow& win = *_winEditNewMessage;
    win._lblEditSMS->setText(text(m_profile.heading));
    win.m_lblTo->setText(text(m_profile.to));
    win._btnPBSelect->setText(text(m_profile.contacts));
    win._btnSaveDraft->setText(text(m_profile.save));
    win._btnSend->setText(text(m_profile.sendButton));
    win._btnCancel->setText(text(m_profile.cancel));
    win._txtRecipients->setTextLimitMax(kSmsComposeRecipientsLimit);
    win._txtRecipients->setTextChangeCallback([this] { recipientsEditViewChanged(); }, this);
    win._textViewSmsEditor->setTextLimitMax(kSmsComposeTextViewLimit);
    win._textViewSmsEditor->setTextChangeCallback([this] { editViewTextChanged(); }, this);
    connect(win._btnPBSelect, &QPushButton::clicked, this, [this] { actionPBSelect(); });
    connect(win._btnSend, &QPushButton::clicked, this, [this] { actionSend(); });
    connect(win._btnSaveDraft, &QPushButton::clicked, this, [this] { actionSaveToDraft(); });
    connect(win._btnCancel, &QPushButton::clicked, this, [this] { actionWinEditNewMessageCancel(); });
    // Dismissing the window goes the same way as the Cancel button, so the edit state and the
    // fields are cleared then too.
    win.window()->setRejectHandler([this] { actionWinEditNewMessageCancel(); });

    m_center.addObserver(
        PhoneBookNotification::PHONEBOOK_SELECTED,
        [this](const QString&, const QVariantMap& info, const void*) { handlePhoneBookSelected(info); }, this);
    m_center.addObserver(
        PhoneBookNotification::SMS_SEND,
        [this](const QString&, const QVariantMap& info, const void*) { handleSmsSendNotification(info); }, this);
    // The worker's fan-out of the system's will-sleep, on the main thread.
    if (m_profile.draftOnSleep)
        m_center.addObserver(
            WorkMessage::WILL_SLEEP, [this](const QString&, const QVariantMap&, const void*) { applicationWillSleep(); },
            this);

    const SMSRunBoxes runBoxes {
        m_host.model,
        kBoxOutbox,
        kBoxSent,
        m_host.storage,
        m_host.progress,
        m_saveResult,
        [this] { return m_host.currentBox() == kBoxOutbox; },
        [this] { m_host.reloadCurrentBox(); },
    };
    SMSSendRun::Hooks sendHooks;
    sendHooks.send = [this](const QString& number, const QString& content) {
        return m_host.send(WorkMessage::SMS_SEND, QVariant::fromValue(BLSmsSendItem { number, content }));
    };
    SMSRunBoxHooks::fillSendHooks(sendHooks, runBoxes);
    // Closes a send run: the sheet goes first so the alert doesn't compete with it, then the store
    // is written, the box redrawn and the result reported. The save comes before the report
    // because its result is part of what is reported.
    sendHooks.finished = [this](const QStringList& failed) {
        if (m_host.progress)
            m_host.progress->stop();
        if (!failed.isEmpty()) {
            CNSLOG(CNSLog::Error, "SMS not sent to %d recipients", static_cast<int>(failed.size()));
            // The names are filled in, never read as a format.
            m_host.alert(text(m_profile.sendFailed).replace(QStringLiteral("%@"), m_host.names(failed, false)),
                         m_host.mainWindow());
        }
        if (m_host.storage)
            noteSaveResult(m_host.storage->saveMessageData());
        m_host.reloadCurrentBox();
        // Hands over what was noted during the run and sets it back to 0, so a failed save is not
        // reported again by the next run.
        m_host.reportSaveResult(std::exchange(m_saveResult, 0));
    };
    m_sendRun = std::make_unique<SMSSendRun>(m_profile.edition, std::move(sendHooks));

    SMSDeleteRun::Hooks deleteHooks;
    SMSRunBoxHooks::fillDeleteHooks(deleteHooks, runBoxes);
    deleteHooks.sendDelete = [this](int msgRef) { return m_host.send(WorkMessage::SMS_DELETE, msgRef); };
    // Closes a delete run. The box is redrawn before the alert, so the list is already right while
    // the message is up; the page's unread update and the storage query follow only when the run
    // calls for them.
    deleteHooks.finished = [this](bool failed, bool modemDeleted, bool unreadDeleted) {
        if (m_host.progress)
            m_host.progress->stop();
        m_host.reloadCurrentBox();
        if (failed)
            m_host.alert(text(m_profile.deleteFailed), m_host.mainWindow());
        if (unreadDeleted)
            m_host.unreadDeleted();
        // Deleting on the modem frees slots there, so the storage state held so far no longer fits
        // and is asked for again.
        if (modemDeleted)
            m_host.send(WorkMessage::SMS_GET_STORAGE_STATE, QVariant());
        m_host.reportSaveResult(std::exchange(m_saveResult, 0));
    };
    m_deleteRun = std::make_unique<SMSDeleteRun>(std::move(deleteHooks));
}

// The observers' lambdas hold this object's address; left registered, the next notification would
// call into a destroyed flow.
SMSComposeFlow::~SMSComposeFlow()
{
    m_center.removeObserversOf(this);
}

// Ties the page's buttons and menu items to the same actions, so both ways in pass the same
// checks. A null control is skipped, which lets a page leave one out. Each call adds connections,
// so a second call with the same controls would run every action twice per click.
void SMSComposeFlow::connectControls(const Controls& c)
{
    const std::pair<QPushButton*, void (SMSComposeFlow::*)()> buttons[] = {
        { c.btnNew, &SMSComposeFlow::actionNew },         { c.btnReply, &SMSComposeFlow::actionReply },
        { c.btnForward, &SMSComposeFlow::actionForward }, { c.btnDelete, &SMSComposeFlow::actionDelete },
        { c.btnResend, &SMSComposeFlow::actionResend },
    };
    for (const auto& [button, action] : buttons)
        if (button)
            connect(button, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
    const std::pair<QAction*, void (SMSComposeFlow::*)()> items[] = {
        { c.menuNew, &SMSComposeFlow::actionNew },         { c.menuReply, &SMSComposeFlow::actionReply },
        { c.menuForward, &SMSComposeFlow::actionForward }, { c.menuResend, &SMSComposeFlow::actionResend },
        { c.menuDelete, &SMSComposeFlow::actionDelete },
    };
    for (const auto& [item, action] : items)
        if (item)
            connect(item, &QAction::triggered, this, [this, action = action] { (this->*action)(); });
    if (c.table)
        connect(c.table, &QAbstractItemView::doubleClicked, this, [this] { actionDoubleClickList(); });
}

QString SMSComposeFlow::text(const char* key) const
{
    return localizedText(key);
}

// The null check matters because the constructor sets up the window and its callbacks before it
// makes the runs.
bool SMSComposeFlow::sendRunning() const
{
    return m_sendRun && m_sendRun->running();
}

bool SMSComposeFlow::deleteRunning() const
{
    return m_deleteRun && m_deleteRun->running();
}

bool SMSComposeFlow::requestInFlight() const
{
    return (m_sendRun && m_sendRun->requestInFlight()) || (m_deleteRun && m_deleteRun->requestInFlight());
}

// The gate before a run starts. A request in flight is checked apart from a running run, because a
// reply can still be due after the run itself has ended; a new run started then could meet the old
// run's reply.
bool SMSComposeFlow::runRefused() const
{
    return !m_host.started() || sendRunning() || deleteRunning() || requestInFlight();
}

bool SMSComposeFlow::isEditorOpen() const
{
    return _winEditNewMessage && _winEditNewMessage->isVisible();
}

// Adds one write's result to the result kept for the run; the finished hooks report it once at the
// end instead of once per write.
void SMSComposeFlow::noteSaveResult(int result)
{
    SMSRunBoxHooks::noteSaveResult(m_saveResult, result);
}

void SMSComposeFlow::reset()
{
    // The text is never lost: an open editor becomes a draft while the store is still there.
    if (isEditorOpen())
        saveEditorAsDraft(true);
    // Ends a run: the queue is emptied, the unsent stay in the outbox, the file is written.
    m_sendRun->abort();
    m_deleteRun->abort();
    // Drops what the aborted runs noted, so it can't turn up in a later run's report.
    m_saveResult = 0;
    closeWinEditMessage();
}

// ---- Openers ---------------------------------------------------------------------------------------

void SMSComposeFlow::actionNew()
{
    if (m_profile.newPresetsParts)
        _winEditNewMessage->_lblPacketCount->setText(QStringLiteral("1"));
    showEditMessageByNumbers(QString(), QString());
}

void SMSComposeFlow::actionReply()
{
    const QList<MessageItem> selected = m_host.selectedRecords();
    // A reply needs one sender: with several rows selected nothing opens, unlike Forward, which
    // takes the first.
    if (selected.size() != 1)
        return;
    showEditMessageByNumbers(m_host.names(selected.first().getNumbers(), false), QString());
}

void SMSComposeFlow::actionForward()
{
    const QList<MessageItem> selected = m_host.selectedRecords();
    if (selected.isEmpty())
        return;
    showEditMessageByNumbers(QString(), selected.first().getContent());
}

void SMSComposeFlow::actionDoubleClickList()
{
    if (m_host.currentBox() != kBoxDraft)
        return;
    const QList<MessageItem> selected = m_host.selectedRecords();
    if (selected.isEmpty())
        return;
    _currentEditMessage = selected.first();
    // State 1 together with a record marks the editor as holding an existing draft. Send and save
    // look at both to decide between changing that draft and making a new message, so they must be
    // set before the editor opens.
    _nLastShowEditState = 1;
    showEditMessageByNumbers(m_host.names(_currentEditMessage.getNumbers(), false), _currentEditMessage.getContent());
}

// Opens the editor for contacts chosen elsewhere in the program. Before the page has started the
// request is only logged, not kept for later.
void SMSComposeFlow::handleSmsSendNotification(const QVariantMap& userInfo)
{
    if (!m_host.started()) {
        CNSLOG(CNSLog::Error, "SMS_SEND before the SMS page started");
        return;
    }
    showEditMessageByNumbers(m_host.names(SMSRecipientField::pickedNumbers(userInfo), false), QString());
}

// The shared end of every opener: fills the fields, brings counts and buttons in line with them,
// then shows the window. The caller sets any draft state beforehand.
void SMSComposeFlow::showEditMessageByNumbers(const QString& recipients, const QString& content)
{
    SMSEditWindow& win = *_winEditNewMessage;
    win._txtRecipients->setText(recipients);
    win._textViewSmsEditor->setPlainText(content);
    // The text is measured first and the recipients counted second: where the label multiplies the
    // two, the second call redraws it with both numbers current.
    editViewTextChanged();
    recipientsEditViewChanged();
    win.open(m_host.mainWindow());
    win._txtRecipients->setFocus();
}

// ---- Editor ----------------------------------------------------------------------------------------

void SMSComposeFlow::actionPBSelect()
{
    // The picked records come back as "PHONEBOOK_SELECTED".
    m_host.showPicker(_winEditNewMessage->window());
}

// Adds the picked contacts to what is already in the recipients field. An empty notification
// leaves the field as it is.
void SMSComposeFlow::handlePhoneBookSelected(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    // Picked contacts are named with the ambiguity check where the page's lookup has one.
    const QString names = m_host.names(SMSRecipientField::pickedNumbers(userInfo), true);
    CNSTextField* field = _winEditNewMessage->_txtRecipients;
    field->setText(SMSRecipientField::withPicked(field->text(), names));
    // Run after the field is filled, so the recipient cap, the count and the buttons take the
    // added names into account.
    recipientsEditViewChanged();
    CNSLOG(CNSLog::ForTest, "selectList = %d contacts",
           static_cast<int>(userInfo.value(PhoneBookNotification::KEY_VALUE_OBJECT).toList().size()));
}

// Fits the text to what the edition allows and keeps the number of parts it takes for the label.
void SMSComposeFlow::editViewTextChanged()
{
    _nPacketCount = _winEditNewMessage->fitText(m_profile.edition);
    updatePacketLabel();
}

void SMSComposeFlow::updatePacketLabel()
{
    // With 3 parts and 4 recipients the label shows 12 where the profile multiplies, else 3. No
    // recipients count as one, so the label doesn't drop to 0 while the field is still empty.
    const int parts = m_profile.partsTimesRecipients ? _nPacketCount * std::max(1, _nRecipientsCount) : _nPacketCount;
    _winEditNewMessage->_lblPacketCount->setText(QString::number(parts));
}

void SMSComposeFlow::recipientsEditViewChanged()
{
    SMSEditWindow& win = *_winEditNewMessage;
    CNSTextField* field = win._txtRecipients;
    // A value comes back only when the text had to be cut. The field is read again below, so the
    // count and the buttons go by the cut text.
    if (const std::optional<QString> capped = SMSRecipientField::capped(field->text()))
        field->setText(*capped);
    const QString recipients = field->text();
    _nRecipientsCount = SMSRecipientField::count(recipients);
    win._btnSend->setEnabled(!recipients.isEmpty());
    // A draft may have recipients without text or text without recipients; sending needs
    // recipients.
    win._btnSaveDraft->setEnabled(!recipients.isEmpty() || !win._textViewSmsEditor->string().isEmpty());
    if (m_profile.partsTimesRecipients)
        updatePacketLabel();
}

std::optional<QStringList> SMSComposeFlow::getNumbersFromTextFiled() const
{
    return SMSRecipientField::numbers(_winEditNewMessage->_txtRecipients->text(), m_host.numberByName(),
                                      m_profile.edition, m_profile.contactNumber);
}

void SMSComposeFlow::alertOnEditor(const char* key)
{
    m_host.alert(text(key), _winEditNewMessage->window());
}

void SMSComposeFlow::actionSend()
{
    const std::optional<QStringList> numbers = getNumbersFromTextFiled();
    // An unreadable entry and an empty list are refused alike, with the editor left open to
    // correct them. This comes before the run check, so wrong recipients are reported even while
    // another run works.
    if (!numbers || numbers->isEmpty()) {
        alertOnEditor(m_profile.invalidRecipients);
        return;
    }
    if (runRefused())
        return; // the editor stays open: nothing is lost
    // Read before the editor closes, since closing empties both fields.
    const QString content = _winEditNewMessage->_textViewSmsEditor->string();

    MessageItem message;
    if (_nLastShowEditState == 1 && !_currentEditMessage.isNull()) {
        // A draft being sent moves to the outbox: it leaves the drafts (box and store) first,
        // so it is filed once, under its new box.
        message = _currentEditMessage;
        // The row is looked up while the record is still unchanged and filed as a draft; the new
        // recipients, text, date and box are set only afterwards.
        m_host.model.removeRecord(kBoxDraft, m_host.model.rowOf(kBoxDraft, message));
        if (m_host.storage)
            noteSaveResult(m_host.storage->deletMessageItem(message));
        message.setNumbers(*numbers);
        message.setContent(content);
        message.setDateTime(QDateTime::currentDateTime());
        message.setBoxType(SmsKeys::kBoxOutbox);
        if (m_host.currentBox() == kBoxDraft)
            m_host.reloadCurrentBox();
    } else {
        message = MessageItem::createMessageItemByNumbers(m_profile.edition, *numbers, content);
    }
    // Closing resets the draft being edited, so it has to wait until the message has been built
    // from it.
    closeWinEditMessage();

    // The sheet is set up before the run starts, because the run's finished hook stops it; shown
    // afterwards, it could stay up with no run behind it. Its maximum is the number of recipients,
    // not of messages.
    showProgress(m_profile.sending, static_cast<int>(numbers->size()), false);
    m_sendRun->start(message);
}

void SMSComposeFlow::actionSaveToDraft()
{
    saveEditorAsDraft(false);
}

// Files the editor's content as a draft and closes the editor. With silent set (reset and sleep)
// nobody is there to answer, so unreadable recipients are kept and a failed write is only logged;
// otherwise they raise an alert that leaves the editor open, and the result goes to the page.
void SMSComposeFlow::saveEditorAsDraft(bool silent)
{
    SMSEditWindow& win = *_winEditNewMessage;
    const QString field = win._txtRecipients->text();
    const QString content = win._textViewSmsEditor->string();
    // An editor with nothing in it leaves no empty draft behind. Recipients of spaces alone count
    // as nothing, while spaces in the message text are kept as content.
    if (silent && field.trimmed().isEmpty() && content.isEmpty()) {
        closeWinEditMessage();
        return;
    }
    QStringList numbers;
    if (!field.isEmpty()) {
        if (const std::optional<QStringList> parsed = getNumbersFromTextFiled()) {
            numbers = *parsed;
        } else if (silent) {
            // Kept as typed: the user mends them when editing the draft.
            for (const QString& entry : field.split(u';'))
                if (!entry.trimmed().isEmpty())
                    numbers << entry.trimmed();
        } else {
            alertOnEditor(m_profile.invalidRecipients);
            return;
        }
    }

    // Stays Saved when there is no store, so a draft held only in the list is not reported as a
    // failure.
    int result = SMSStorage::Saved;
    // An existing draft is updated and the store written, with no second record added; a new one
    // goes on top of the drafts and into the store.
    if (_nLastShowEditState == 1 && !_currentEditMessage.isNull()) {
        _currentEditMessage.setNumbers(numbers);
        _currentEditMessage.setContent(content);
        _currentEditMessage.setDateTime(QDateTime::currentDateTime());
        if (m_host.storage)
            result = m_host.storage->saveMessageData();
    } else {
        MessageItem draft = MessageItem::createMessageItemByNumbers(m_profile.edition, numbers, content);
        draft.setBoxType(SmsKeys::kBoxDraft);
        m_host.model.prependRecord(kBoxDraft, draft);
        if (m_host.storage)
            result = m_host.storage->saveMessageItem(draft);
    }
    closeWinEditMessage();
    if (m_host.currentBox() == kBoxDraft)
        m_host.reloadCurrentBox();
    if (result != 0 && silent)
        CNSLOG(CNSLog::Error, "the draft could not be written");
    else if (!silent)
        m_host.reportSaveResult(result);
}

void SMSComposeFlow::actionWinEditNewMessageCancel()
{
    closeWinEditMessage();
}

// Puts the editor back to its resting state: no draft being edited, empty fields, no recipients.
// Without this the next new message would be taken for the draft last opened, and saving it would
// overwrite that draft.
void SMSComposeFlow::closeWinEditMessage()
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

// Saves an open editor before the system sleeps. The editor is closed as well, so after waking the
// text is found in the drafts.
void SMSComposeFlow::applicationWillSleep()
{
    if (!isEditorOpen())
        return;
    CNSLOG(CNSLog::Normal, "application will sleep!");
    saveEditorAsDraft(true);
}

// ---- Runs ------------------------------------------------------------------------------------------

void SMSComposeFlow::showProgress(const char* titleKey, int maxValue, bool deleting)
{
    // The sheet is optional: without one the run still goes ahead, just with nothing shown.
    CNSProgressBar* progress = m_host.progress.get();
    if (!progress)
        return;
    progress->setTitle(text(titleKey));
    progress->setModalWindow(m_host.mainWindow());
    progress->setMaxValue(maxValue);
    progress->setCurrentValue(0);
    // The Cancel button starts disabled where the profile defers cancelling.
    if (m_profile.deferredCancel)
        progress->setDisableCancel(true);
    progress->setTarget(this);
    // A delete run is told of a cancel directly. A send run gets an empty action, which also
    // replaces the one an earlier delete left on the shared sheet.
    if (deleting)
        progress->setCancelAction([this] { m_deleteRun->cancel(); });
    else
        progress->setCancelAction({}); // the run looks at isCanceled after each reply
    progress->show();
}

// Without a requester in the profile every reply is accepted; with one, replies to requests from
// other parts of the program are left alone.
bool SMSComposeFlow::ownReply(const QVariantMap& reply) const
{
    return m_profile.requester.isEmpty() || WorkNotification::GetRequester(reply) == m_profile.requester;
}

void SMSComposeFlow::handleSmsSendReply(const QVariantMap& reply)
{
    if (!ownReply(reply))
        return;
    // The run takes only the reply for the number in flight.
    const BLSmsSendItem item = WorkNotification::GetUserInfo(reply).value<BLSmsSendItem>();
    m_sendRun->onReply(WorkNotification::GetErrorCode(reply), item.strNumber);
}

void SMSComposeFlow::actionResend()
{
    if (runRefused() || m_host.currentBox() != kBoxOutbox)
        return;
    const QList<MessageItem> records = m_host.selectedRecords();
    if (records.isEmpty())
        return;
    // The sheet counts recipients over the whole queue: two messages to 2 and 3 recipients give a
    // maximum of 5.
    int recipients = 0;
    for (const MessageItem& record : records)
        recipients += static_cast<int>(SMSSendRun::recipientsOf(record).size());
    showProgress(m_profile.sending, recipients, false);
    m_sendRun->startQueue(records);
}

void SMSComposeFlow::actionDelete()
{
    if (runRefused())
        return;
    // The run's own copy: the selection may change while the question is up.
    const QList<MessageItem> records = m_host.selectedRecords();
    if (records.isEmpty())
        return;
    // The answer may come after the flow is gone; the guarded pointer then reads null and nothing
    // is deleted.
    QPointer<SMSComposeFlow> self(this);
    m_host.confirm(text(m_profile.deleteQuestion), [self, records] {
        if (self)
            self->deleteMessage(records);
    });
}

void SMSComposeFlow::deleteMessage(const QList<MessageItem>& records)
{
    // Checked again although actionDelete did so, because a run may have started while the
    // question was up.
    if (records.isEmpty() || runRefused())
        return;
    showProgress(m_profile.deleting, static_cast<int>(records.size()), true);
    // The selection goes before any record does, so it can't end up on rows that move up into the
    // place of deleted ones.
    m_host.clearSelection();
    m_deleteRun->start(records);
}

void SMSComposeFlow::handleSmsDeleteReply(const QVariantMap& reply)
{
    if (!ownReply(reply))
        return;
    bool ok = false;
    const int ref = WorkNotification::GetUserInfo(reply).toInt(&ok);
    // A reply without a number is dropped; otherwise the failed conversion's 0 would be passed on
    // as a message reference.
    if (!ok)
        return;
    m_deleteRun->onReply(WorkNotification::GetErrorCode(reply), ref);
}
