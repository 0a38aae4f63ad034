#pragma once

// The status poll of a connection: one pending tick at a time on the given scheduler. Arming again
// replaces the pending tick; the tick itself decides whether to arm the next one.
//
// Main thread only. The scheduler outlives the poll.

#include "Platform/Scheduler.h"

#include <functional>
#include <optional>

class ConnectionPoll {
public:
    ConnectionPoll(Scheduler& scheduler, int intervalMs, std::function<void()> tick);
    ~ConnectionPoll();
    ConnectionPoll(const ConnectionPoll&) = delete;
    ConnectionPoll& operator=(const ConnectionPoll&) = delete;

    void arm();
    void cancel();
    bool pending() const { return m_pending.has_value(); }

private:
    Scheduler& m_scheduler;
    int m_intervalMs;
    std::function<void()> m_tick;
    std::optional<Scheduler::TaskId> m_pending;
};
