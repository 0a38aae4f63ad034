#pragma once

#include "AT_Sublayer/Port/ComClock.h"
#include "AT_Sublayer/Port/ComPort.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// Port time for tests against a real peer (modemsim). It runs in real time, so a command that gets
// an answer never times out early however loaded the machine is. Only while the peer is known to
// stay quiet does each wait on the port move port time on by `quietStep` ticks as well, so a
// time-out the test wants passes in milliseconds.
class QuietPeerClock {
public:
    explicit QuietPeerClock(std::uint64_t quietStep = 4);

    ComClock clock() const;

    // Any thread.
    void setQuiet(bool quiet) { m_state->quiet.store(quiet); }
    bool quiet() const { return m_state->quiet.load(); }

    // Wraps `port` so that each write sets the mode: quiet while `isQuiet` holds for the bytes
    // last written (one write call: a command, a message body, an ESC).
    std::unique_ptr<ComPort> watch(std::unique_ptr<ComPort> port,
                                   std::function<bool(std::string_view written)> isQuiet) const;

    // ESC alone, in command mode: a modem answers nothing to it.
    static bool isEscape(std::string_view written) { return written == "\x1b"; }

private:
    struct State {
        std::atomic<bool> quiet { false };
        std::atomic<std::uint64_t> skipped { 0 };
        std::uint64_t step = 0;
    };
    std::shared_ptr<State> m_state;
};
