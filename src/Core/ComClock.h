#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Time as ComOperation sees it: a tick counter at 60 ticks a second and the short wait between
// two reads of the port. Both are injectable so time-outs are tested without waiting them out.
struct ComClock {
    std::function<std::uint64_t()> tickCount;
    std::function<void()> pollWait;

    // A steady clock at 60 ticks a second and a 500 microsecond sleep.
    static ComClock system();

    // Virtual time: every wait advances the tick counter by `ticksPerWait` (after an optional short
    // real sleep so a real device can deliver). `ticks` is shared so a test can read or move it.
    static ComClock virtualTicks(std::shared_ptr<std::uint64_t> ticks, std::uint64_t ticksPerWait = 1,
                                 unsigned realSleepMicroseconds = 0);
};
