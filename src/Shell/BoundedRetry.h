#pragma once

// Re-sends a request that failed: after a pause (1 second), at most a number of times (10); past
// the bound it calls the give-up action once (which logs and shows the failure). A success, a reset
// or a new start begins again from nothing. Never at once and never without end, so an unreadable
// SIM cannot flood the worker. One pending try at most: arming cancels the pending one.

#include "Platform/Scheduler.h"

#include <QString>

#include <functional>
#include <optional>

class BoundedRetry {
public:
    static constexpr int kDefaultPauseMs = 1000;
    static constexpr int kDefaultTries = 10;

    // `what` names the request in the log lines.
    BoundedRetry(Scheduler& scheduler, QString what, int pauseMs = kDefaultPauseMs, int maxTries = kDefaultTries);
    ~BoundedRetry();
    BoundedRetry(const BoundedRetry&) = delete;
    BoundedRetry& operator=(const BoundedRetry&) = delete;

    // The request failed: arms `retry` after the pause and answers true, or, once `maxTries`
    // retries were spent, logs, calls `gaveUp` and answers false.
    bool failed(std::function<void()> retry, std::function<void()> gaveUp);
    // The request succeeded: the count starts over.
    void succeeded() { m_tries = 0; }
    // Cancels a pending try; the count starts over.
    void reset();

    int tries() const { return m_tries; }
    bool pending() const { return m_pending.has_value(); }

private:
    Scheduler& m_scheduler;
    QString m_what;
    int m_pauseMs;
    int m_maxTries;
    int m_tries = 0;
    std::optional<Scheduler::TaskId> m_pending;
};
