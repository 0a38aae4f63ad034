/*
 * Adds skipped time to the real port clock while the peer is expected to stay silent. A wrapper
 * round the port passes each write to a predicate, whose answer sets the quiet flag; each pollWait
 * then adds one step if the flag is set, and tickCount returns real ticks plus the sum. The clock
 * and the port's callback share ownership of the state, so both work on after the QuietPeerClock
 * is gone.
 */
#include "support/QuietPeerClock.h"

#include <string>
#include <utility>

namespace {

// The port as it is, telling the clock what was written.
class WatchedPort : public ComPort {
public:
    WatchedPort(std::unique_ptr<ComPort> port, std::function<void(std::string_view)> written)
        : m_port(std::move(port)), m_written(std::move(written))
    {
    }
    bool open(const std::string& path) override { return m_port->open(path); }
    bool close() override { return m_port->close(); }
    bool isOpen() const override { return m_port->isOpen(); }
    long read(char* buffer, std::size_t size) override { return m_port->read(buffer, size); }
    long write(const char* data, std::size_t size) override
    {
        // Before the bytes leave: the peer may answer before write() returns.
        m_written(std::string_view(data, size));
        return m_port->write(data, size);
    }
    Wait waitReadable(int microseconds) override { return m_port->waitReadable(microseconds); }
    Wait waitWritable(int microseconds) override { return m_port->waitWritable(microseconds); }

private:
    std::unique_ptr<ComPort> m_port;
    std::function<void(std::string_view)> m_written;
};

} // namespace

QuietPeerClock::QuietPeerClock(std::uint64_t quietStep) : m_state(std::make_shared<State>())
{
    // Set before the state is shared and not changed later, so it needs no atomic.
    m_state->step = quietStep;
}

ComClock QuietPeerClock::clock() const
{
    ComClock clock = ComClock::system();
    // real holds a copy of the system function taken before this assignment; calling
    // clock.tickCount inside would recurse.
    clock.tickCount = [state = m_state, real = clock.tickCount] { return real() + state->skipped.load(); };
    // With a step of 4, 25 quiet waits move port time on by 100 ticks. The sum never shrinks, so
    // leaving quiet mode does not turn time back.
    clock.pollWait = [state = m_state] {
        if (state->quiet.load())
            state->skipped += state->step;
    };
    return clock;
}

std::unique_ptr<ComPort> QuietPeerClock::watch(std::unique_ptr<ComPort> port,
                                               std::function<bool(std::string_view)> isQuiet) const
{
    return std::make_unique<WatchedPort>(std::move(port), [state = m_state, isQuiet = std::move(isQuiet)](
                                                              std::string_view written) {
        state->quiet.store(isQuiet(written));
    });
}
