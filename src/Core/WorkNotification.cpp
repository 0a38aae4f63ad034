/*
 * Carries a module's requests to the worker and reads or fills the dictionaries that come back. A
 * send passes the message name, the module's identity and the request values to the target's
 * asyncRequest and returns at once; the result arrives later through the notification center, at
 * the handler registered for that name. Each live sender is also listed in a shared set, so that a
 * worker about to go away can be removed from all of them in one call.
 */
#include "Core/WorkNotification.h"

#include "Core/WorkMessageNames.h"
#include "SystemUtility/CNSLog.h"

#include <mutex>
#include <set>

namespace {

int g_QueueItemCount = 0; // main thread only

// Every live sender, for detachTarget. Main thread in the program; the lock keeps tests and any
// stray use from another thread sound.
std::mutex g_sendersMutex;
// A function-local static is built on first use, so a sender constructed during static
// initialisation still finds the set ready.
std::set<WorkNotification*>& senders()
{
    static std::set<WorkNotification*> all;
    return all;
}

} // namespace

WorkNotification::WorkNotification(const void* sender, QString senderClassName, DeviceWorkRequestInterface* target,
                                   NotificationCenter* center)
    : m_sender(sender), m_senderClassName(std::move(senderClassName)), m_target(target), m_center(center)
{
    std::lock_guard lock(g_sendersMutex);
    senders().insert(this);
}

WorkNotification::~WorkNotification()
{
    std::lock_guard lock(g_sendersMutex);
    senders().erase(this);
}

void WorkNotification::detachTarget(const DeviceWorkRequestInterface* target)
{
    // Senders that are already detached hold null, so a null target would match and count them
    // again.
    if (!target)
        return;
    int detached = 0;
    std::lock_guard lock(g_sendersMutex);
    // The senders stay in the set and can still be used; only their route to the worker is cut.
    for (WorkNotification* sender : senders()) {
        if (sender->m_target == target) {
            sender->m_target = nullptr;
            ++detached;
        }
    }
    CNSLOG(CNSLog::Normal, "worker stopped: %d senders detached", detached);
}

int WorkNotification::sendValue(const QString& name, const QVariant& value)
{
    QVariantMap userInfo;
    // An invalid value leaves the key out, so the worker can tell "no object" from an object that
    // is empty.
    if (value.isValid())
        userInfo.insert(WorkMessage::VALUE_OBJECT, value);
    return sendASyncWorkMessage(name, userInfo);
}

int WorkNotification::sendASyncWorkMessage(const QString& name, const QVariantMap& userInfo)
{
    // A sender token is needed as well as a target, since it identifies the module the reply
    // belongs to.
    if (!m_target || !m_sender) {
        CNSLOG(CNSLog::Error, "_toTarget = %p  _sender = %p", static_cast<void*>(m_target), m_sender);
        return WorkResult::NoWorker;
    }
    ++g_QueueItemCount;
    CNSLOG(CNSLog::Normal, "Send Message [IN]:%s", qPrintable(name));
    CNSLOG(CNSLog::ForTest, "g_QueueItemCount = %d", g_QueueItemCount);
    m_target->asyncRequest(name, WorkRequester { m_senderClassName, m_sender }, userInfo);
    return WorkResult::Success;
}

void WorkNotification::sendworkMessage(const QString& name, const QVariantMap& userInfo)
{
    // Without a target the message is dropped and the caller is not told. Nothing is added to the
    // queue count, so reduceQueueItemCount must not be called for its reply.
    if (m_target)
        m_target->asyncRequest(name, WorkRequester { m_senderClassName, m_sender }, userInfo);
}

void WorkNotification::regeditNotifySelector(const QString& name, NotificationCenter::Handler handler)
{
    // Registered under the module's token, which is what lets unregeditNotifySelector remove this
    // module's handlers and leave those of others.
    m_center->addObserver(name, std::move(handler), m_sender);
}

void WorkNotification::unregeditNotifySelector(const QString& name)
{
    m_center->removeObserversOf(m_sender, name);
}

int WorkNotification::GetErrorCode(const QVariantMap& reply)
{
    return reply.value(WorkMessage::ERROR_CODE, 0).toInt();
}

void WorkNotification::SetErrorCode(QVariantMap& reply, int code)
{
    reply.insert(WorkMessage::ERROR_CODE, code);
}

int WorkNotification::GetSubErrorCode(const QVariantMap& reply)
{
    return reply.value(WorkMessage::SUB_ERROR_CODE, 0).toInt();
}

void WorkNotification::SetSubErrorCode(QVariantMap& reply, int code)
{
    reply.insert(WorkMessage::SUB_ERROR_CODE, code);
}

QVariant WorkNotification::GetValueObject(const QVariantMap& reply)
{
    return reply.value(WorkMessage::VALUE_OBJECT);
}

void WorkNotification::SetValueObject(QVariantMap& reply, const QVariant& value)
{
    reply.insert(WorkMessage::VALUE_OBJECT, value);
}

QVariant WorkNotification::GetUserInfo(const QVariantMap& reply)
{
    // For a request sent with sendValue(name, 5), the reply holds USER_INFO = { VALUE_OBJECT: 5 }
    // and this returns 5. If either key is absent the result is an invalid QVariant, not an error.
    return reply.value(WorkMessage::USER_INFO).toMap().value(WorkMessage::VALUE_OBJECT);
}

void WorkNotification::SetUserInfo(QVariantMap& reply, const QVariantMap& userInfo)
{
    reply.insert(WorkMessage::USER_INFO, userInfo);
}

QString WorkNotification::GetRequester(const QVariantMap& reply)
{
    return reply.value(WorkMessage::REQUESTER).toString();
}

void WorkNotification::SetRequester(QVariantMap& reply, const QString& requester)
{
    reply.insert(WorkMessage::REQUESTER, requester);
}

void WorkNotification::reduceQueueItemCount()
{
    // Pairs with the increment in sendASyncWorkMessage; there is no floor at zero.
    --g_QueueItemCount;
    CNSLOG(CNSLog::ForTest, "g_QueueItemCount = %d", g_QueueItemCount);
}

int WorkNotification::getQueueItemCount()
{
    return g_QueueItemCount;
}
