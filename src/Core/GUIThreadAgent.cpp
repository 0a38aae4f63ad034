/*
 * Brings worker replies to the main thread and owns the host of the worker thread.
 * createWorkThread starts the host, whose ready callback passes the worker to setServer;
 * asyncResponse then queues replies on the main scheduler and deliver posts them as notifications.
 * The set-up callback has to be registered before setServer runs, which is when it is read.
 */
#include "Core/GUIThreadAgent.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkThreadHost.h"
#include "SystemUtility/CNSLog.h"

GUIThreadAgent::GUIThreadAgent(Scheduler& mainThread, const void* delegate, QString delegateClassName,
                               NotificationCenter* center)
    : m_mainThread(mainThread), m_delegate(delegate), m_delegateClassName(std::move(delegateClassName)),
      m_center(center)
{
}

GUIThreadAgent::~GUIThreadAgent()
{
    stopWorkThread();
}

void GUIThreadAgent::createWorkThread(WorkThread::Dependencies deps, SleepWatcher* sleep)
{
    if (m_host)
        return;
    m_host = std::make_unique<WorkThreadHost>(m_mainThread);
    m_host->start(std::move(deps), this, [this](WorkThread* worker) { setServer(worker); }, sleep);
}

void GUIThreadAgent::stopWorkThread()
{
    if (m_host)
        m_host->stop();
    // m_host is stopped but kept, so a later createWorkThread returns at once.
    m_worker = nullptr;
}

Scheduler* GUIThreadAgent::workerScheduler() const
{
    return m_host && m_worker ? m_host->workerScheduler() : nullptr;
}

void GUIThreadAgent::setServerSetupCompleteTargetCallBack(SetupComplete callback)
{
    m_setupComplete = std::move(callback);
}

void GUIThreadAgent::setServer(DeviceWorkRequestInterface* worker)
{
    m_worker = worker;
    m_workNotification = std::make_unique<WorkNotification>(m_delegate, m_delegateClassName, worker, m_center);
    if (m_delegate && m_setupComplete)
        m_setupComplete(*m_workNotification);
}

void GUIThreadAgent::asyncResponse(const QString& name, const std::optional<WorkRequester>& /*receiver*/,
                                   const std::optional<QVariantMap>& reply)
{
    // The dictionary is copied into the task: the worker keeps nothing the main thread reads.
    m_mainThread.post([this, alive = std::weak_ptr<const bool>(m_lifetime), name, reply] {
        // Tested before a member is touched: the agent may be gone by the time the task runs, and
        // `this` would dangle. This holds as long as the agent is destroyed on the main thread,
        // where the task runs too.
        if (alive.expired()) {
            CNSLOG(CNSLog::Warnning, "[OUT] message = %s: no agent any more", qPrintable(name));
            return;
        }
        deliver(name, reply);
    });
}

void GUIThreadAgent::deliver(const QString& name, const std::optional<QVariantMap>& reply)
{
    CNSLOG(CNSLog::ForTest, "[OUT] message = %s", qPrintable(name));
    // The count goes down before the cancel test below, so a cancelled command still leaves the
    // queue.
    if (name != WorkMessage::RPT_RECEIVE_SMS && name != WorkMessage::USB_UNPLUGGED)
        WorkNotification::reduceQueueItemCount();
    const QVariantMap dictionary = reply.value_or(QVariantMap());
    // 25 is a cancelled command in edition C: nobody is told.
    if (WorkNotification::GetErrorCode(dictionary) == WorkResult::CancelledEditionC)
        return;
    m_center->post(name, dictionary, m_postingObject ? m_postingObject : this);
}
