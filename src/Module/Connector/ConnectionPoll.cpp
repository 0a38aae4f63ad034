/*
 * Keeps at most one delayed tick on the scheduler and forgets it when it fires or is cancelled.
 */
#include "Module/Connector/ConnectionPoll.h"

ConnectionPoll::ConnectionPoll(Scheduler& scheduler, int intervalMs, std::function<void()> tick)
    : m_scheduler(scheduler), m_intervalMs(intervalMs), m_tick(std::move(tick))
{
}

ConnectionPoll::~ConnectionPoll()
{
    cancel();
}

void ConnectionPoll::arm()
{
    cancel();
    m_pending = m_scheduler.postAfter(m_intervalMs, [this] {
        // Cleared first, so an arm() from inside the tick does not cancel the running task.
        m_pending.reset();
        m_tick();
    });
}

void ConnectionPoll::cancel()
{
    if (m_pending)
        m_scheduler.cancel(*m_pending);
    m_pending.reset();
}
