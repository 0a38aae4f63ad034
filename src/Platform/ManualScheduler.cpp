/*
 * Runs posted tasks on a virtual clock that moves only when told to. One map orders tasks by due
 * time and id, the other finds the due time from an id for cancelling; both must change together.
 */
#include "Platform/ManualScheduler.h"

Scheduler::TaskId ManualScheduler::postAfter(int ms, Task task)
{
    const TaskId id = m_nextId++;
    const std::int64_t due = m_now + (ms > 0 ? ms : 0);
    m_tasks.emplace(Key { due, id }, std::move(task));
    m_due[id] = due;
    return id;
}

void ManualScheduler::cancel(TaskId id)
{
    auto it = m_due.find(id);
    if (it == m_due.end())
        return;
    m_tasks.erase(Key { it->second, id });
    m_due.erase(it);
}

void ManualScheduler::advance(std::int64_t ms)
{
    const std::int64_t end = m_now + (ms > 0 ? ms : 0);
    // The head is looked up afresh each round: in advance(100) from 0, a task due at 30 that posts
    // another for 50 ms later sees it run at 80.
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= end)
        runNext();
    m_now = end;
}

bool ManualScheduler::runNext()
{
    if (m_tasks.empty())
        return false;
    auto first = m_tasks.begin();
    const Key key = first->first;
    Task task = std::move(first->second);
    m_tasks.erase(first);
    m_due.erase(key.second);
    if (key.first > m_now)
        m_now = key.first;
    task();
    return true;
}
