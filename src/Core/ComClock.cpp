/*
 * Builds a clock from two closures, either on real time or on a shared counter that moves only
 * when pollWait runs or another holder changes it.
 */
#include "Core/ComClock.h"

#include <chrono>
#include <memory>
#include <thread>

ComClock ComClock::system()
{
    ComClock clock;
    clock.tickCount = [] {
        using namespace std::chrono;
        auto elapsed = steady_clock::now().time_since_epoch();
        // Multiplies before dividing so that part seconds still count: 50000 microseconds give 3
        // ticks, 16666 give 0.
        return static_cast<std::uint64_t>(duration_cast<microseconds>(elapsed).count() * 60 / 1000000);
    };
    clock.pollWait = [] { std::this_thread::sleep_for(std::chrono::microseconds(500)); };
    return clock;
}

ComClock ComClock::virtualTicks(std::shared_ptr<std::uint64_t> ticks, std::uint64_t ticksPerWait,
                                unsigned realSleepMicroseconds)
{
    ComClock clock;
    clock.tickCount = [ticks] { return *ticks; };
    clock.pollWait = [ticks, ticksPerWait, realSleepMicroseconds] {
        if (realSleepMicroseconds)
            std::this_thread::sleep_for(std::chrono::microseconds(realSleepMicroseconds));
        *ticks += ticksPerWait;
    };
    return clock;
}
