/*
 * Runs QtScheduler on a real Qt event loop and checks the order, thread, cancellation and lifetime
 * of its tasks. Each test makes sure an application object exists, schedules lambdas that change
 * local variables, then pumps events until a condition holds. Tests for tasks that must stay
 * silent use a marker task: once it has run, the silent ones have had their chance too.
 */
#include "Platform/QtScheduler.h"

#include "support/TestApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

QCoreApplication& app()
{
    return ensureTestApplication();
}

// Spins the event loop until done() or a generous bound; never a fixed sleep.
template <typename Done> bool spinUntil(Done done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // Asks once more, so a condition met by the last round of events counts even if the deadline
    // passed meanwhile.
    return done();
}

} // namespace

TEST(QtScheduler, PostsFromAnotherThreadRunInOrderOnTheContextThread)
{
    app();
    QObject context;
    QtScheduler s(&context);
    std::vector<int> order;
    std::vector<Qt::HANDLE> threads;
    std::thread poster([&] {
        for (int i = 0; i < 5; ++i)
            s.post([&, i] {
                order.push_back(i);
                threads.push_back(QThread::currentThreadId());
            });
    });
    // All five posts are made before the loop turns. The tasks then run on this thread, so the
    // vectors need no lock.
    poster.join();
    ASSERT_TRUE(spinUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    for (auto t : threads)
        EXPECT_EQ(t, QThread::currentThreadId());
}

TEST(QtScheduler, CancelStopsPostedAndDelayedTasks)
{
    app();
    QObject context;
    QtScheduler s(&context);
    int runs = 0;
    int markers = 0;
    s.cancel(s.post([&] { ++runs; }));              // before its timer exists
    // The 60 s delay lies far beyond the 10 s bound of spinUntil, so this task is still pending
    // when it is cancelled.
    auto delayed = s.postAfter(60000, [&] { ++runs; });
    s.post([&] { ++markers; });
    ASSERT_TRUE(spinUntil([&] { return markers == 1; }));
    s.cancel(delayed);                              // its timer is running
    // Cancelling the same task twice must do no harm.
    s.cancel(delayed);
    s.postAfter(1, [&] { ++markers; });
    ASSERT_TRUE(spinUntil([&] { return markers == 2; }));
    EXPECT_EQ(runs, 0);
}

TEST(QtScheduler, TasksOfADestroyedSchedulerNeverRun)
{
    app();
    QObject context;
    int runs = 0;
    int markers = 0;
    auto doomed = std::make_unique<QtScheduler>(&context);
    // One task whose timer already runs, and posts still queued from another thread.
    doomed->postAfter(30, [&] { ++runs; });
    doomed->post([&] { ++markers; });
    ASSERT_TRUE(spinUntil([&] { return markers == 1; }));
    std::thread poster([&] {
        doomed->post([&] { ++runs; });
        doomed->postAfter(1, [&] { ++runs; });
    });
    poster.join();
    // The loop has not turned since the other thread posted, so those tasks are still undelivered
    // here.
    doomed.reset();

    QtScheduler witness(&context);
    // 100 ms outlasts the doomed delays of 30 ms and 1 ms, so a surviving task would count in runs
    // before this marker ends the wait.
    witness.postAfter(100, [&] { ++markers; });
    ASSERT_TRUE(spinUntil([&] { return markers == 2; }));
    EXPECT_EQ(runs, 0);
}
