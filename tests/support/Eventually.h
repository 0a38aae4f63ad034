#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <thread>

// Polls, within a bound, for a condition another thread makes true (a serving thread, a watcher).
// Never a fixed sleep: it returns as soon as the condition holds.
template <typename F>
bool eventually(F condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the calling thread's event loop until the condition holds, within a bound: for conditions
// that queued signals or posted replies make true.
template <typename F>
bool pumpUntil(F condition, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
