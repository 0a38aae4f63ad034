/*
 * Builds two clocks: one follows real time, the other moves only when pollWait or a holder of
 * ticks moves it.
 */
#include "AT_Sublayer/Port/ComClock.h"

#include <chrono>
#include <memory>

ComClock ComClock::system()
{
    ComClock clock;
    clock.tickCount = [] {
        using namespace std::chrono;
        auto elapsed = steady_clock::now().time_since_epoch();
        // Multiplying before dividing keeps part seconds: 1,500,000 microseconds give 90 ticks,
        // not 60.
        return static_cast<std::uint64_t>(duration_cast<microseconds>(elapsed).count() * 60 / 1000000);
    };
    clock.pollWait = [] {};
    return clock;
}

ComClock ComClock::virtualTicks(std::shared_ptr<std::uint64_t> ticks, std::uint64_t ticksPerWait)
{
    ComClock clock;
    clock.tickCount = [ticks] { return *ticks; };
    clock.pollWait = [ticks, ticksPerWait] { *ticks += ticksPerWait; };
    return clock;
}
