/*
 * Works a list off from the front and stops whenever a modem request goes out. onReply() then
 * takes the answered record out and calls deleteNextMessage() again, so the run moves from reply
 * to reply until end() reports through the finished hook. m_inFlight and the flags carry the state
 * between those calls.
 */
#include "Module/SMS/SMSDeleteRun.h"

SMSDeleteRun::SMSDeleteRun(Hooks hooks) : m_hooks(std::move(hooks)) {}

int SMSDeleteRun::indexOfRecord(const QList<MessageItem>& box, const MessageItem& record)
{
    for (qsizetype i = 0; i < box.size(); ++i)
        if (box.at(i).sameRecord(record))
            return static_cast<int>(i);
    if (record.getStore() == SmsKeys::kStorageLocal)
        return -1;
    for (qsizetype i = 0; i < box.size(); ++i) {
        const MessageItem& other = box.at(i);
        if (other.getStore() == record.getStore() && other.getMessageRef() == record.getMessageRef())
            return static_cast<int>(i);
    }
    return -1;
}

void SMSDeleteRun::start(const QList<MessageItem>& records)
{
    if (m_running || records.isEmpty())
        return;
    m_list = records;
    m_running = true;
    m_cancelled = false;
    m_modemDeleted = false;
    _blDeleteUnreadSMS = false;
    deleteNextMessage();
}

void SMSDeleteRun::deleteNextMessage()
{
    // m_running is tested on each pass because a hook may call cancel() or abort() and end the run
    // while this loop is still on the stack.
    while (m_running && !m_list.isEmpty()) {
        QList<MessageItem> local;
        while (!m_list.isEmpty() && m_list.first().getStore() == SmsKeys::kStorageLocal)
            local.append(m_list.takeFirst());
        if (!local.isEmpty()) {
            m_hooks.removeLocal(local);
            m_hooks.advanceProgress(static_cast<int>(local.size()));
            if (m_cancelled)
                break;
            continue;
        }
        const MessageItem next = m_list.first();
        // Set before sending, so that a reply delivered inside sendDelete finds its record. Such a
        // reply clears m_inFlight, and the check below then leaves the outcome to it.
        m_inFlight = next;
        const int sent = m_hooks.sendDelete(next.getMessageRef());
        if (sent != 0 && m_inFlight && m_inFlight->sameRecord(next)) {
            m_inFlight.reset();
            end(true);
        }
        return;
    }
    // False when a hook has already ended the run; finished is then not called a second time.
    if (m_running)
        end(false);
}

void SMSDeleteRun::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    // With a request out, onReply() ends the run instead, after counting the record just deleted.
    if (!m_inFlight)
        end(false);
}

void SMSDeleteRun::onReply(int errorCode, int msgRef)
{
    if (!m_inFlight || m_inFlight->getMessageRef() != msgRef)
        return;
    const MessageItem record = *m_inFlight;
    m_inFlight.reset();
    if (errorCode != 0) {
        end(true);
        return;
    }
    if (record.getReadTag() == SmsKeys::kTagUnread)
        _blDeleteUnreadSMS = true;
    m_modemDeleted = true;
    const int index = indexOfRecord(m_list, record);
    if (index >= 0)
        m_list.removeAt(index);
    m_hooks.removeModem(record);
    m_hooks.advanceProgress(1);
    if (m_cancelled) {
        end(false);
        return;
    }
    deleteNextMessage();
}

void SMSDeleteRun::abort()
{
    m_running = false;
    m_cancelled = false;
    m_inFlight.reset();
    m_list.clear();
}

void SMSDeleteRun::end(bool failed)
{
    // The results are copied and the state cleared before the hook runs, so finished may start a
    // new run at once.
    const bool modemDeleted = m_modemDeleted;
    const bool unread = _blDeleteUnreadSMS;
    m_running = false;
    m_cancelled = false;
    m_modemDeleted = false;
    _blDeleteUnreadSMS = false;
    m_list.clear();
    m_hooks.finished(failed, modemDeleted, unread);
}
