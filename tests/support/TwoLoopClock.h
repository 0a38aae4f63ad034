#pragma once

// Drives a worker loop and a main loop together on virtual time, as the program's two threads
// would run: the worker answers, the main thread handles the answer, and so on until neither has
// anything new. Used by the tests that run a whole main controller over modemsim.

#include "Platform/ManualScheduler.h"
#include "support/TestThreadLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

class TwoLoopClock {
public:
    TwoLoopClock(TestThreadLoop& workerLoop, ManualScheduler& mainLoop) : m_worker(workerLoop), m_main(mainLoop) {}

    // Runs both loops until the worker has nothing new to do: every request is answered and every
    // answer handled.
    void drain()
    {
        for (int round = 0; round < 1000; ++round) {
            m_worker.runPending();
            const auto handedOver = m_worker.posted();
            m_main.runPending();
            if (m_worker.posted() == handedOver)
                return;
        }
        ADD_FAILURE() << "the loops never settled";
    }

    // Moves both virtual clocks by `ms`, in steps, each step only after the loops settled.
    void elapse(int ms)
    {
        constexpr int kStep = 50;
        for (int done = 0; done < ms; done += kStep) {
            const int step = std::min(kStep, ms - done);
            m_worker.advance(step);
            drain();
            m_main.advance(step);
            drain();
        }
    }

    // Lets virtual time run, a second at a time, until `done` holds (at most `limitMs`); past the
    // limit the failure names what `state` describes.
    bool elapseUntil(const std::function<bool()>& done, int limitMs, const std::function<std::string()>& state)
    {
        for (int waited = 0; !done(); waited += 1000) {
            if (waited >= limitMs) {
                ADD_FAILURE() << "still waiting after " << limitMs << " virtual ms: " << state();
                return false;
            }
            elapse(1000);
        }
        return true;
    }

private:
    TestThreadLoop& m_worker;
    ManualScheduler& m_main;
};
