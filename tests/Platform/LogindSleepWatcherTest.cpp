#include "Platform/LogindSleepWatcher.h"

#include <gtest/gtest.h>

// Without a bus the watcher stays quiet instead of failing.
TEST(LogindSleepWatcher, NoBusMeansNoEvents)
{
    LogindSleepWatcher watcher(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(watcher.listening());
    int calls = 0;
    watcher.setHandlers([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(FakeSleepWatcher, DrivesTheHandlers)
{
    FakeSleepWatcher watcher;
    std::string seen;
    watcher.sleep(); // nothing set yet
    watcher.setHandlers([&] { seen += "s"; }, [&] { seen += "w"; });
    watcher.sleep();
    watcher.wake();
    EXPECT_EQ(seen, "sw");
}
