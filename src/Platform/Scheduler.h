#pragma once

#include <cstdint>
#include <functional>

// Runs tasks later on one thread: the stand-in for timers, run loops and delayed performs.
// The Qt implementation runs on a thread's event loop; ManualScheduler runs on virtual time.
class Scheduler {
public:
    using TaskId = std::uint64_t;
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    // As soon as the scheduler's thread is free, after what is already posted.
    virtual TaskId post(Task task) = 0;
    // After `ms` milliseconds (0: like post).
    virtual TaskId postAfter(int ms, Task task) = 0;
    // A task not yet run never runs; an unknown or finished id is ignored.
    virtual void cancel(TaskId id) = 0;
};
