#pragma once

// The delete run of the SMS page over its own copy of the chosen records: computer records go at
// once (a stretch of them with one write of the store), modem records one request at a time. A
// reply removes the record it was sent for. Cancel ends the run after the reply in flight; a
// failed delete ends it and keeps the rest. Boxes, store, progress sheet and modem are reached
// through the hooks, so the run is tested without a device. Main thread only.

#include "Module/SMS/MessageItem.h"

#include <QList>

#include <functional>
#include <optional>

class SMSDeleteRun {
public:
    struct Hooks {
        // Takes computer records out of their box (view and store) with one write.
        std::function<void(const QList<MessageItem>& records)> removeLocal;
        // Sends "MESSAGE_SMS_DELETE" with the reference; 0 when the request went out.
        std::function<int(int msgRef)> sendDelete;
        // The modem deleted this record: take it out of its box.
        std::function<void(const MessageItem& record)> removeModem;
        // count records done.
        std::function<void(int count)> advanceProgress;
        // The run ended. failed: a delete failed (alert); modemDeleted: ask the storage state;
        // unreadDeleted: post the unread count.
        std::function<void(bool failed, bool modemDeleted, bool unreadDeleted)> finished;
    };

    explicit SMSDeleteRun(Hooks hooks);

    bool running() const { return m_running; }
    bool requestInFlight() const { return m_inFlight.has_value(); }
    // Records not yet deleted.
    const QList<MessageItem>& remaining() const { return m_list; }

    // Starts over a copy of records (row order). An empty list starts nothing.
    void start(const QList<MessageItem>& records);
    // Ends the run after the reply in flight (at once when none is).
    void cancel();
    // The reply to "MESSAGE_SMS_DELETE": msgRef is the reference the request named; a reply for
    // another reference, or with none in flight, is ignored.
    void onReply(int errorCode, int msgRef);
    // The modem went away: the run ends without a word.
    void abort();

    // Where record stands in a box: the same record, else a modem record of the same storage and
    // reference (the box was rebuilt from a new list). -1 when it is not there.
    static int indexOfRecord(const QList<MessageItem>& box, const MessageItem& record);

private:
    void deleteNextMessage();
    void end(bool failed);

    Hooks m_hooks;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_modemDeleted = false;
    bool _blDeleteUnreadSMS = false;
    QList<MessageItem> m_list;
    std::optional<MessageItem> m_inFlight;
};
