#include "Platform/QtScheduler.h"

#include <QMetaObject>
#include <QTimer>

QtScheduler::QtScheduler(QObject* context) : m_context(context) {}

QtScheduler::~QtScheduler()
{
    std::lock_guard lock(m_mutex);
    for (auto& [id, timer] : m_timers)
        timer->deleteLater();
    m_timers.clear();
}

Scheduler::TaskId QtScheduler::post(Task task)
{
    return postAfter(0, std::move(task));
}

Scheduler::TaskId QtScheduler::postAfter(int ms, Task task)
{
    const TaskId id = m_nextId.fetch_add(1);
    {
        std::lock_guard lock(m_mutex);
        m_posted.insert(id);
    }
    // The timer must be made on the context's thread; queued, so posts keep their order.
    QMetaObject::invokeMethod(
        m_context, [this, id, ms, task = std::move(task)]() mutable { start(id, ms, std::move(task)); },
        Qt::QueuedConnection);
    return id;
}

void QtScheduler::start(TaskId id, int ms, Task task)
{
    std::unique_lock lock(m_mutex);
    if (!m_posted.erase(id))
        return; // cancelled meanwhile
    if (ms <= 0) {
        lock.unlock();
        task();
        return;
    }
    auto* timer = new QTimer(m_context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, m_context, [this, id, task = std::move(task)] {
        finish(id);
        task();
    });
    m_timers[id] = timer;
    timer->start(ms);
}

void QtScheduler::finish(TaskId id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->deleteLater();
    m_timers.erase(it);
}

void QtScheduler::cancel(TaskId id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_timers.find(id);
    if (it != m_timers.end()) {
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
        return;
    }
    m_posted.erase(id);
}
