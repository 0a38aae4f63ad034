/*
 * Drives a scheduler on virtual time and checks the order in which tasks run, the time they see
 * and the effect of cancelling.
 */
#include "Platform/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>

TEST(ManualScheduler, RunsByDueTimeThenPostingOrderOnlyWhenAdvanced)
{
    ManualScheduler s;
    std::string order;
    // The latest task is posted first, so running in mere posting order would show at once.
    s.postAfter(30000, [&] { order += "c"; });
    s.postAfter(1000, [&] { order += "a"; });
    s.postAfter(1000, [&] { order += "b"; });
    s.post([&] { order += "0"; });
    EXPECT_EQ(order, "");
    s.runPending();
    EXPECT_EQ(order, "0");
    s.advance(999);
    EXPECT_EQ(order, "0");
    s.advance(1);
    EXPECT_EQ(order, "0ab");
    EXPECT_EQ(s.now(), 1000);
    s.advance(29000);
    EXPECT_EQ(order, "0abc");
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(ManualScheduler, TasksPostedWhileRunningKeepVirtualTime)
{
    ManualScheduler s;
    std::vector<std::int64_t> ticks;
    // A one-second timer that re-arms itself, as the detect timer does.
    std::function<void()> tick = [&] {
        ticks.push_back(s.now());
        if (ticks.size() < 3)
            s.postAfter(1000, tick);
    };
    s.postAfter(1000, tick);
    // One advance also runs the tasks posted on its way: the tick at 1000 posts for 2000, that one
    // for 3000, where the third entry stops it.
    s.advance(10000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t> { 1000, 2000, 3000 }));
}

TEST(ManualScheduler, CancelledTasksNeverRun)
{
    ManualScheduler s;
    int runs = 0;
    auto id = s.postAfter(5, [&] { ++runs; });
    s.postAfter(5, [&] { ++runs; });
    s.cancel(id);
    // Cancelling twice, or with an unknown id, must leave the other task alone.
    s.cancel(id);
    s.cancel(12345);
    s.advance(5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(s.runNext() == false);
}
