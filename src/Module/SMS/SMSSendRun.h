#pragma once

// The send run of the SMS page: one request per recipient, one message after the other. The run
// owns the order and the bookkeeping (which numbers succeeded, the sent record, the failed
// list); what it does to boxes, store, progress sheet and modem goes through the hooks, so it is
// tested without a device. One request is in flight at a time; the next one is sent from the
// reply. Main thread only.

#include "AT_Sublayer/Edition.h"
#include "Module/SMS/MessageItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SMSSendRun {
public:
    struct Hooks {
        // Sends "MESSAGE_SMS_SEND" for one recipient; 0 when the request went out.
        std::function<int(const QString& number, const QString& text)> send;
        // A message starts: file it at the top of the outbox (view and store) unless it is there.
        std::function<void(const MessageItem& message)> fileInOutbox;
        // The first success of a message made its sent record: top of the sent box and the store.
        std::function<void(const MessageItem& sent)> fileSent;
        // Every recipient of the message succeeded: it leaves the outbox (view and store).
        std::function<void(const MessageItem& message)> removeFromOutbox;
        // A record already filed changed: write the store.
        std::function<void()> save;
        std::function<void()> advanceProgress;
        // The progress sheet's Cancel was pressed.
        std::function<bool()> cancelled;
        // The run ended: stop the progress sheet, write the store, reload, and name the numbers
        // (failed, and after an abort also unsent) when there are any.
        std::function<void(const QStringList& failedNumbers)> finished;
    };

    SMSSendRun(Edition edition, Hooks hooks);

    bool running() const { return m_running; }
    bool requestInFlight() const { return m_inFlight.has_value(); }

    // The recipients a message still has (its "NUMBERS" without the empty placeholder).
    static QStringList recipientsOf(const MessageItem& message);

    // A run of one message (the editor's Send).
    void start(const MessageItem& message);
    // A run over messages already in the outbox (Resend): appended to the queue, which is sent
    // last first. Their recipients are the numbers they still hold.
    void startQueue(const QList<MessageItem>& messages);

    // The reply to the request in flight ("MESSAGE_SMS_SEND" of this module). number is the
    // recipient the reply names; a reply for another number, or with none in flight, is ignored.
    void onReply(int errorCode, const QString& number);

    // Ends the run at once (the modem went away): nothing more is sent and the queue is emptied.
    // The current message keeps its unsent recipients; they are named with the failed ones and
    // those of the queued messages.
    void abort();

    // The queue (messages waiting for their turn), for tests.
    const QList<MessageItem>& queue() const { return _arraySendItem; }

private:
    void sendSMSByMessageItem(const MessageItem& message);
    void sendNextRecipients();
    // Books one recipient's result on the current message and its sent record.
    void recordResult(int errorCode, const QString& number);
    // After a result: the next recipient, the next message, or the end of the run.
    void goOn();
    // 3 when the queue is empty; else starts its last message and answers 0.
    int sendNextMessageItem();
    void sendComplete();

    Edition m_edition;
    Hooks m_hooks;
    bool m_running = false;
    MessageItem _currentSendMessageItem;
    QStringList _arraySendMessageNumbers;
    int _nCurrentSendNumberIndex = 0;
    MessageItem _sendSuccessMessageItem;
    QStringList _arraySendFailedNumbers;
    QList<MessageItem> _arraySendItem;
    std::optional<QString> m_inFlight;
};
