#pragma once

#include "Platform/Scheduler.h"

#include <QObject>

#include <atomic>
#include <memory>

// A scheduler on the event loop of the thread that `context` lives in. post, postAfter and cancel
// may be called from any thread; the tasks always run on the context's thread. A task posted
// before the scheduler is destroyed never runs after it: what is queued holds only the shared
// book of pending tasks, never the scheduler. The context must outlive the scheduler.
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
    struct Book;

    QObject* m_context;
    std::atomic<TaskId> m_nextId { 1 };
    std::shared_ptr<Book> m_book;
};
