#pragma once

#include "Platform/Scheduler.h"

#include <QObject>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

class QTimer;

// A scheduler on the event loop of the thread that `context` lives in. post and postAfter may be
// called from any thread; the tasks always run on the context's thread.
class QtScheduler : public Scheduler {
public:
    explicit QtScheduler(QObject* context);
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    TaskId post(Task task) override;
    TaskId postAfter(int ms, Task task) override;
    void cancel(TaskId id) override;

private:
    void start(TaskId id, int ms, Task task);
    void finish(TaskId id);

    QObject* m_context;
    std::atomic<TaskId> m_nextId { 1 };
    std::mutex m_mutex;
    std::map<TaskId, QTimer*> m_timers; // started and not yet run
    std::set<TaskId> m_posted;          // posted, timer not yet started
};
