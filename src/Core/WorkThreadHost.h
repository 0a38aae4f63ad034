#pragma once

#include "Core/WorkThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QtScheduler;
class SleepWatcher;

// The worker thread: a thread with its own event loop on which the `WorkThread` is made and runs.
// The main thread learns of the worker through `ready`, run on the main thread's scheduler once the
// worker exists, the way the worker connects back to the main thread's agent.
class WorkThreadHost {
public:
    using Ready = std::function<void(WorkThread*)>;

    explicit WorkThreadHost(Scheduler& mainThread);
    ~WorkThreadHost(); // stops the worker
    WorkThreadHost(const WorkThreadHost&) = delete;
    WorkThreadHost& operator=(const WorkThreadHost&) = delete;

    // Main thread. `deps.worker` is filled in with the new thread's scheduler; `responser` (not
    // owned) receives the worker's replies on the worker thread. The worker hears of sleep and
    // wake from `sleep` (not owned, may be null) once it exists.
    void start(WorkThread::Dependencies deps, DeviceWorkResponseInterface* responser, Ready ready,
               SleepWatcher* sleep = nullptr);
    // Main thread: the quit handling reaches the worker first (cancel, then the tear-down task),
    // then its loop ends and the worker is destroyed. A `ready` still pending is not run.
    void stop();
    bool running() const { return m_thread != nullptr; }
    // Main thread: the worker thread's scheduler, for tasks that must run beside the worker; null
    // when no worker runs.
    Scheduler* workerScheduler() const;

private:
    Scheduler& m_mainThread;
    SleepWatcher* m_sleep = nullptr;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context; // lives on the worker thread
    std::unique_ptr<QtScheduler> m_scheduler;
    std::unique_ptr<WorkThread> m_worker; // made and used on the worker thread
    std::atomic<WorkThread*> m_created { nullptr };
    std::shared_ptr<std::atomic<bool>> m_alive;
};
