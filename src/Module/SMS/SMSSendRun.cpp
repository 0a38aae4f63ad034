/*
 * Sends messages as a chain of single requests. sendNextRecipients() hands one number to the send
 * hook; the reply, or an immediate failure, goes through recordResult() to goOn(), which picks the
 * next number, the next message or the end. Numbers that succeed are taken out of the current
 * message, so what it still holds when its turn is over are the failures.
 */
#include "Module/SMS/SMSSendRun.h"

SMSSendRun::SMSSendRun(Edition edition, Hooks hooks) : m_edition(edition), m_hooks(std::move(hooks)) {}

QStringList SMSSendRun::recipientsOf(const MessageItem& message)
{
    QStringList numbers = message.getNumbers();
    numbers.removeAll(QString());
    return numbers;
}

void SMSSendRun::start(const MessageItem& message)
{
    // Set before sending: a run can end inside the next call, and setting it afterwards would mark
    // a finished run as running.
    m_running = true;
    sendSMSByMessageItem(message);
}

void SMSSendRun::startQueue(const QList<MessageItem>& messages)
{
    _arraySendItem.append(messages);
    m_running = true;
    // An empty queue still ends through sendComplete(), so the finished hook is called.
    if (sendNextMessageItem() != 0)
        sendComplete();
}

void SMSSendRun::sendSMSByMessageItem(const MessageItem& message)
{
    m_hooks.fileInOutbox(message);
    _currentSendMessageItem = message;
    // A snapshot to walk by index, because recordResult() shrinks the message meanwhile. With A,
    // B, C and A sent, the message holds B, C, but index 1 still finds B here.
    _arraySendMessageNumbers = recipientsOf(message);
    _nCurrentSendNumberIndex = 0;
    _sendSuccessMessageItem = MessageItem();
    sendNextRecipients();
}

void SMSSendRun::sendNextRecipients()
{
    if (_nCurrentSendNumberIndex >= _arraySendMessageNumbers.size()) {
        goOn(); // a message without recipients left is done at once
        return;
    }
    // The index moves on before the request, so a reply handled inside the hook continues with the
    // next number.
    const QString number = _arraySendMessageNumbers.at(_nCurrentSendNumberIndex++);
    m_inFlight = number;
    const int sent = m_hooks.send(number, _currentSendMessageItem.getContent());
    // Compared again because a reply or an abort inside the hook may have cleared m_inFlight or
    // moved it on; the result must not be booked twice.
    if (sent != 0 && m_inFlight == number) {
        // No reply will come: a failure for this recipient.
        m_inFlight.reset();
        recordResult(sent, number);
        goOn();
    }
}

void SMSSendRun::onReply(int errorCode, const QString& number)
{
    if (!m_inFlight || *m_inFlight != number)
        return;
    // Cleared before goOn(), which may put the next number here.
    m_inFlight.reset();
    recordResult(errorCode, number);
    goOn();
}

void SMSSendRun::recordResult(int errorCode, const QString& number)
{
    m_hooks.advanceProgress();
    if (errorCode != 0)
        return; // the number stays in the message, which stays in the outbox
    QStringList numbers = recipientsOf(_currentSendMessageItem);
    // Takes out one occurrence only: a number listed twice is sent twice, and each success removes
    // one.
    numbers.removeOne(number);
    _currentSendMessageItem.setNumbers(numbers);
    // The first success creates the sent record, later ones extend it. With A, B, C and B failing,
    // the record ends with A, C and the message keeps B, so it stays in the outbox.
    if (_sendSuccessMessageItem.isNull()) {
        _sendSuccessMessageItem =
            MessageItem::createMessageItemByNumbers(m_edition, { number }, _currentSendMessageItem.getContent());
        _sendSuccessMessageItem.setBoxType(SmsKeys::kBoxSent);
        m_hooks.fileSent(_sendSuccessMessageItem);
    } else {
        _sendSuccessMessageItem.setNumbers(recipientsOf(_sendSuccessMessageItem) << number);
        m_hooks.save();
    }
    if (numbers.isEmpty())
        m_hooks.removeFromOutbox(_currentSendMessageItem);
}

void SMSSendRun::goOn()
{
    // Read between requests, after the last result was booked.
    if (m_hooks.cancelled()) {
        sendComplete();
        return;
    }
    if (_nCurrentSendNumberIndex < _arraySendMessageNumbers.size()) {
        sendNextRecipients();
        return;
    }
    // This message is done: what it still holds failed.
    _arraySendFailedNumbers.append(recipientsOf(_currentSendMessageItem));
    _currentSendMessageItem = MessageItem();
    _sendSuccessMessageItem = MessageItem();
    _nCurrentSendNumberIndex = 0;
    _arraySendMessageNumbers.clear();
    if (sendNextMessageItem() != 0)
        sendComplete();
}

int SMSSendRun::sendNextMessageItem()
{
    if (_arraySendItem.isEmpty())
        return 3;
    // Taken out of the queue first, so abort() counts its numbers once, as those of the current
    // message.
    const MessageItem next = _arraySendItem.takeLast();
    sendSMSByMessageItem(next);
    return 0;
}

void SMSSendRun::abort()
{
    if (!m_running)
        return;
    m_inFlight.reset();
    if (!_currentSendMessageItem.isNull())
        _arraySendFailedNumbers.append(recipientsOf(_currentSendMessageItem));
    for (const MessageItem& queued : std::as_const(_arraySendItem))
        _arraySendFailedNumbers.append(recipientsOf(queued));
    sendComplete();
}

void SMSSendRun::sendComplete()
{
    // Copied before the lists are cleared. The hook comes last, when the state is already reset,
    // so a run started from it is not wiped.
    const QStringList failed = _arraySendFailedNumbers;
    m_running = false;
    m_inFlight.reset();
    _sendSuccessMessageItem = MessageItem();
    _currentSendMessageItem = MessageItem();
    _arraySendMessageNumbers.clear();
    _nCurrentSendNumberIndex = 0;
    _arraySendFailedNumbers.clear();
    _arraySendItem.clear();
    m_hooks.finished(failed);
}
