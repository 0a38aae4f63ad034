#pragma once

#include "Platform/Scheduler.h"

#include <cstdint>
#include <map>
#include <utility>

// A scheduler on virtual time for tests: nothing runs until the test advances the clock, so a
// 30-second timer is tested in microseconds. Tasks run in order of due time, then of posting.
class ManualScheduler : public Scheduler {
public:
    TaskId post(Task task) override { return postAfter(0, std::move(task)); }
    TaskId postAfter(int ms, Task task) override;
    void cancel(TaskId id) override;

    // Virtual milliseconds since the start.
    std::int64_t now() const { return m_now; }
    // Runs every task due within the next `ms` milliseconds (also those they post meanwhile),
    // moving the clock to each task's time; the clock ends `ms` later.
    void advance(std::int64_t ms);
    // Runs what is due now, without moving the clock.
    void runPending() { advance(0); }
    // Moves the clock to the next task and runs it; false when nothing is waiting.
    bool runNext();
    std::size_t pendingCount() const { return m_tasks.size(); }

private:
    using Key = std::pair<std::int64_t, TaskId>; // due time, posting order
    std::map<Key, Task> m_tasks;
    std::map<TaskId, std::int64_t> m_due;
    std::int64_t m_now = 0;
    TaskId m_nextId = 1;
};
