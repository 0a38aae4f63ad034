#pragma once

#include "Platform/ManualScheduler.h"
#include "Platform/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The worker's loop for the test thread, on virtual time: tasks posted from other threads (the
// USB watcher's removal callback) wait in an inbox until the test thread takes them in.
class TestThreadLoop : public Scheduler {
public:
    TaskId post(Task task) override { return postAfter(0, std::move(task)); }
    TaskId postAfter(int ms, Task task) override
    {
        ++m_posted;
        if (std::this_thread::get_id() == m_owner)
            return m_loop.postAfter(ms, std::move(task));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inbox.emplace_back(ms, std::move(task));
        return 0;
    }
    void cancel(TaskId id) override { m_loop.cancel(id); }
    void runPending() { advance(0); }
    // Takes in the inbox, then runs what falls due within the next `ms` virtual milliseconds.
    void advance(std::int64_t ms)
    {
        std::vector<std::pair<int, Task>> inbox;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            inbox.swap(m_inbox);
        }
        for (auto& [delay, task] : inbox)
            m_loop.postAfter(delay, std::move(task));
        m_loop.advance(ms);
        m_now.store(m_loop.now());
    }
    // Virtual milliseconds since the start, as of the end of the last advance; any thread may
    // read it (a dialer's link thread stamps its connect time with it).
    std::int64_t now() const { return m_now.load(); }

    // Tasks posted so far from any thread: a test that drives both loops knows from it whether
    // the other loop handed this one new work.
    std::uint64_t posted() const { return m_posted.load(); }

private:
    std::thread::id m_owner = std::this_thread::get_id();
    ManualScheduler m_loop;
    std::atomic<std::int64_t> m_now { 0 };
    std::atomic<std::uint64_t> m_posted { 0 };
    std::mutex m_mutex;
    std::vector<std::pair<int, Task>> m_inbox;
};
