#include "Core/WorkThreadHost.h"

#include "Core/WorkNotification.h"
#include "Platform/QtScheduler.h"
#include "Platform/SleepWatcher.h"
#include "SystemUtility/CNSLog.h"

#include <QThread>

WorkThreadHost::WorkThreadHost(Scheduler& mainThread) : m_mainThread(mainThread) {}

WorkThreadHost::~WorkThreadHost()
{
    stop();
}

void WorkThreadHost::start(WorkThread::Dependencies deps, DeviceWorkResponseInterface* responser, Ready ready,
                           SleepWatcher* sleep)
{
    if (m_thread)
        return;
    m_sleep = sleep;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("WorkThread"));
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(m_thread.get());
    m_scheduler = std::make_unique<QtScheduler>(m_context.get());
    deps.worker = m_scheduler.get();
    m_alive = std::make_shared<std::atomic<bool>>(true);
    m_thread->start();

    // The first task on the new loop makes the worker there; the main thread hears of it after.
    m_scheduler->post([this, deps = std::move(deps), responser, ready = std::move(ready), alive = m_alive]() mutable {
        m_worker = std::make_unique<WorkThread>(std::move(deps));
        m_worker->setResponser(responser);
        WorkThread* worker = m_worker.get();
        m_created.store(worker);
        CNSLOG(CNSLog::Normal, "work thread started");
        m_mainThread.post([this, alive, worker, ready = std::move(ready)] {
            if (!alive->load())
                return;
            if (m_sleep)
                m_sleep->setHandlers([worker] { worker->willSleepNotification(); },
                                     [worker] { worker->didWakeNotification(); });
            if (ready)
                ready(worker);
        });
    });
}

Scheduler* WorkThreadHost::workerScheduler() const
{
    return m_thread ? m_scheduler.get() : nullptr;
}

void WorkThreadHost::stop()
{
    if (!m_thread)
        return;
    m_alive->store(false);
    if (m_sleep)
        m_sleep->setHandlers({}, {});
    if (WorkThread* worker = m_created.load()) {
        // Senders still pointing at the worker must not reach it once it is destroyed below.
        WorkNotification::detachTarget(worker);
        worker->applicationWillTerminate();
    }
    // Posted last, so the quit handling above runs before the loop ends. The worker and the
    // scheduler's timers belong to the worker thread, so they end there: a timer stopped from
    // another thread is refused.
    QThread* thread = m_thread.get();
    m_scheduler->post([this, thread] {
        m_worker.reset();
        m_created.store(nullptr);
        m_scheduler.reset();
        thread->quit();
    });
    m_thread->wait();
    // The loop has ended: nothing runs on the worker thread any more.
    m_worker.reset();
    m_created.store(nullptr);
    m_scheduler.reset();
    m_context.reset();
    m_thread.reset();
}
