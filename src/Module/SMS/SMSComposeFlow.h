#pragma once

// The compose side of an SMS page, the same flow for every edition's page: the editor sheet and
// its openers (new, reply, forward, a draft's double-click, the contacts page's "SMS_SEND"), the
// recipients and text counters, Send and Resend (one SMSSendRun), drafts, Delete (one
// SMSDeleteRun) and their progress sheet. What differs between editions is data in the Profile
// (texts, the recipients rule, the parts label, whether replies must name the page, the deferred
// Cancel, saving on sleep); what belongs to the page (boxes, store, channel, alerts, names) is
// reached through the Host. The page owns the flow and keeps its own public operations as
// forwards. Main thread only.

#include "AT_Sublayer/Edition.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSRecipientField.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class CNSProgressBar;
class NotificationCenter;
class QAbstractItemView;
class QAction;
class QPushButton;
class QWidget;
class SMSDeleteRun;
class SMSEditWindow;
class SMSListModel;
class SMSSendRun;
class SMSStorage;

class SMSComposeFlow : public QObject {
public:
    // Box numbers are the same on every page: 1 outbox, 2 sent, 3 drafts.
    static constexpr int kBoxOutbox = 1;
    static constexpr int kBoxSent = 2;
    static constexpr int kBoxDraft = 3;

    struct Profile {
        Edition edition;
        // Editor texts (keys): heading, "To", contacts button, Save, Send, Cancel.
        const char* heading;
        const char* to;
        const char* contacts;
        const char* save;
        const char* sendButton;
        const char* cancel;
        // Alert on the editor when the recipients do not parse.
        const char* invalidRecipients;
        // Progress sheet titles, the delete question, the end-of-run alerts ("%@": the names).
        const char* sending;
        const char* deleting;
        const char* deleteQuestion;
        const char* sendFailed;
        const char* deleteFailed;
        // Which contact numbers the recipients parse takes.
        SMSRecipientField::ContactNumber contactNumber;
        // Only replies that name this requester belong to the page (empty: every reply).
        QString requester;
        // The progress sheet's Cancel waits for the reply in flight.
        bool deferredCancel;
        // The parts label shows parts × recipients (what the send costs); else the parts alone.
        bool partsTimesRecipients;
        // New shows "1" parts before the editor opens.
        bool newPresetsParts;
        // An open editor is kept as a draft at "MESSAGE_WILL_SLEEP".
        bool draftOnSleep;
    };

    // What the flow needs from its page. The references must outlive the flow (the page owns it).
    struct Host {
        SMSListModel& model;
        const std::unique_ptr<SMSStorage>& storage;
        const std::unique_ptr<CNSProgressBar>& progress;
        std::function<bool()> started {};
        std::function<int()> currentBox {};
        // The records of the selected rows, in row order.
        std::function<QList<MessageItem>()> selectedRecords {};
        // Sends a work message with value as its "VALUE_OBJECT"; 0 when it went out.
        std::function<int(const QString& name, const QVariant& value)> send {};
        // Display names of numbers joined by ";" (ambiguityCheck: the picker's naming).
        std::function<QString(const QStringList& numbers, bool ambiguityCheck)> names {};
        // A contact's first number by name; an empty function while no contacts are known.
        std::function<SMSRecipientField::NumberByName()> numberByName {};
        // Opens the contact picker over the editor; nothing without contacts.
        std::function<void(QWidget* editor)> showPicker {};
        std::function<QWidget*()> mainWindow {};
        // An alert with the text as it is, on window.
        std::function<void(const QString& text, QWidget* window)> alert {};
        // OK/Cancel on the main window; confirmed runs on OK.
        std::function<void(const QString& text, std::function<void()> confirmed)> confirm {};
        // One save-failed alert when result != 0.
        std::function<void(int result)> reportSaveResult {};
        // Deselects, redraws the box on show and updates the toolbar.
        std::function<void()> reloadCurrentBox {};
        std::function<void()> clearSelection {};
        // An unread message was deleted.
        std::function<void()> unreadDeleted {};
    };

    // The page's toolbar and menu items that open the flow's actions (any may be null).
    struct Controls {
        QPushButton* btnNew;
        QPushButton* btnReply;
        QPushButton* btnForward;
        QPushButton* btnDelete;
        QPushButton* btnResend;
        QAction* menuNew;
        QAction* menuReply;
        QAction* menuForward;
        QAction* menuResend;
        QAction* menuDelete;
        QAbstractItemView* table;
    };

    // Host::numberByName over a page's contacts service (none: no lookup).
    template <class Service>
    static SMSRecipientField::NumberByName contactNumbers(std::shared_ptr<Service> service)
    {
        if (!service)
            return {};
        return [service](const QString& name) { return service->findFristRecordNumberByName(name); };
    }

    SMSComposeFlow(Profile profile, Host host, NotificationCenter& center);
    ~SMSComposeFlow() override;
    SMSComposeFlow(const SMSComposeFlow&) = delete;
    SMSComposeFlow& operator=(const SMSComposeFlow&) = delete;

    void connectControls(const Controls& controls);
    // Ends a send or delete run, keeps an open editor as a draft, closes it.
    void reset();
    bool isEditorOpen() const;

    // Openers.
    void actionNew();
    void actionReply();
    void actionForward();
    // Drafts box with a row selected: edit that draft.
    void actionDoubleClickList();
    // "SMS_SEND" from the contacts page: {"KEY_VALUE_OBJECT": list of contact maps}.
    void handleSmsSendNotification(const QVariantMap& userInfo);
    // Fills both fields, updates the counters and opens the editor on the main window.
    void showEditMessageByNumbers(const QString& recipients, const QString& content);

    // Editor.
    void actionPBSelect();
    // "PHONEBOOK_SELECTED": the picked contacts join the recipients.
    void handlePhoneBookSelected(const QVariantMap& userInfo);
    void actionSend();
    void actionSaveToDraft();
    void actionWinEditNewMessageCancel();
    void closeWinEditMessage();
    void editViewTextChanged();
    void recipientsEditViewChanged();
    // The recipients as numbers (names through the contacts); nullopt when an entry is neither.
    std::optional<QStringList> getNumbersFromTextFiled() const;
    // The computer is about to sleep: an open editor is kept as a draft.
    void applicationWillSleep();

    // List actions.
    void actionResend();
    void actionDelete();
    // Deletes these records (the confirmed selection) with the progress sheet.
    void deleteMessage(const QList<MessageItem>& records);

    // Replies ("MESSAGE_SMS_SEND", "MESSAGE_SMS_DELETE").
    void handleSmsSendReply(const QVariantMap& reply);
    void handleSmsDeleteReply(const QVariantMap& reply);

    SMSEditWindow* editWindow() const { return _winEditNewMessage.get(); }
    bool sendRunning() const;
    bool deleteRunning() const;
    // A run's request still waits for its reply (the progress sheet may be gone).
    bool requestInFlight() const;
    int recipientsCount() const { return _nRecipientsCount; }
    int packetCount() const { return _nPacketCount; }

private:
    // A new run would take an old reply for its own, or there is no channel.
    bool runRefused() const;
    QString text(const char* key) const;
    void alertOnEditor(const char* key);
    void updatePacketLabel();
    // Save as Save does; silent (sleep, reset): no alert, unparsable recipients kept as typed,
    // an empty editor saves nothing.
    void saveEditorAsDraft(bool silent);
    void showProgress(const char* titleKey, int maxValue, bool deleting);
    void noteSaveResult(int result);
    bool ownReply(const QVariantMap& reply) const;

    Profile m_profile;
    Host m_host;
    NotificationCenter& m_center;
    std::shared_ptr<SMSEditWindow> _winEditNewMessage;
    MessageItem _currentEditMessage;
    int _nLastShowEditState = 0;
    int _nRecipientsCount = 0;
    int _nPacketCount = 1;
    std::unique_ptr<SMSSendRun> m_sendRun;
    std::unique_ptr<SMSDeleteRun> m_deleteRun;
    // The first failed write of the run or action in progress (0: none).
    int m_saveResult = 0;
};
