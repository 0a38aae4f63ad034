#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Time as ComOperation sees it: a tick counter at 60 ticks a second, which decides time-outs, and
// the clock's share of each wait between two reads. The wait itself is the port's
// (ComPort::waitReadable, at most 500 microseconds); `pollWait` runs once after each of those
// waits: nothing for the system clock, one step of virtual time for a test's clock. Both are
// injectable so time-outs are tested without waiting them out.
struct ComClock {
    std::function<std::uint64_t()> tickCount;
    std::function<void()> pollWait;

    // A steady clock at 60 ticks a second; the port's own waits are the only waiting.
    static ComClock system();

    // Virtual time: every wait advances the tick counter by `ticksPerWait`. `ticks` is shared so
    // a test can read or move it. Only for a peer that answers at once (a fake port) or is known
    // to stay silent: against a real peer it would run out before the peer's answer came.
    static ComClock virtualTicks(std::shared_ptr<std::uint64_t> ticks, std::uint64_t ticksPerWait = 1);
};
