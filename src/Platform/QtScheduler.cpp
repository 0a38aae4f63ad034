#include "Platform/QtScheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <mutex>
#include <set>

// Pending tasks, shared with what is queued on the context's thread. Once `open` is false (the
// scheduler is gone) nothing queued runs.
struct QtScheduler::Book {
    std::mutex mutex;
    bool open = true;
    std::set<TaskId> posted;                      // posted, timer not yet started
    std::map<TaskId, QPointer<QTimer>> timers;    // started and not yet run

    // Context thread: whether a started timer's task may still run (it is then no longer pending).
    bool takeTimer(TaskId id)
    {
        std::lock_guard lock(mutex);
        return open && timers.erase(id) > 0;
    }
};

namespace {

// Stops a timer where that is allowed (its own thread) and deletes it on its thread.
void dispose(QTimer* timer)
{
    if (!timer)
        return;
    if (timer->thread() == QThread::currentThread())
        timer->stop();
    timer->deleteLater();
}

} // namespace

QtScheduler::QtScheduler(QObject* context) : m_context(context), m_book(std::make_shared<Book>()) {}

QtScheduler::~QtScheduler()
{
    std::lock_guard lock(m_book->mutex);
    m_book->open = false;
    m_book->posted.clear();
    for (auto& [id, timer] : m_book->timers)
        dispose(timer);
    m_book->timers.clear();
}

Scheduler::TaskId QtScheduler::post(Task task)
{
    return postAfter(0, std::move(task));
}

Scheduler::TaskId QtScheduler::postAfter(int ms, Task task)
{
    const TaskId id = m_nextId.fetch_add(1);
    {
        std::lock_guard lock(m_book->mutex);
        m_book->posted.insert(id);
    }
    // The timer must be made on the context's thread; queued, so posts keep their order.
    QObject* context = m_context;
    QMetaObject::invokeMethod(
        context,
        [book = m_book, context, id, ms, task = std::move(task)]() mutable {
            std::unique_lock lock(book->mutex);
            if (!book->open || !book->posted.erase(id))
                return; // cancelled meanwhile, or the scheduler is gone
            if (ms <= 0) {
                lock.unlock();
                task();
                return;
            }
            auto* timer = new QTimer(context);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, context, [book, id, timer, task = std::move(task)] {
                const bool due = book->takeTimer(id);
                timer->deleteLater();
                if (due)
                    task();
            });
            book->timers.emplace(id, timer);
            timer->start(ms);
        },
        Qt::QueuedConnection);
    return id;
}

void QtScheduler::cancel(TaskId id)
{
    std::lock_guard lock(m_book->mutex);
    auto it = m_book->timers.find(id);
    if (it != m_book->timers.end()) {
        dispose(it->second);
        m_book->timers.erase(it);
        return;
    }
    m_book->posted.erase(id);
}
