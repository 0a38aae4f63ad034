#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace modemsim {

// Bytes waiting to go to the pty master, in order, each chunk after its own delay.
// An item (a reply, an echo) is never cut by another once its first byte is out.
// Serving thread only.
class OutputQueue {
public:
    using Clock = std::chrono::steady_clock;

    struct Chunk {
        std::string bytes;
        std::chrono::milliseconds delayBefore{0};
    };

    void push(std::vector<Chunk> item, bool abortable = false, bool held = false, bool heldForCommand = false);
    // Held items (both kinds) become due now: the client sent ESC.
    void releaseHeld();
    // Items held for the next command become due now: a command line arrived.
    void releaseHeldForCommand();
    // Drops the abortable items not yet begun; true when there was one.
    bool dropAbortable();
    // Ahead of every item not yet begun: "now" for unsolicited lines and garbage.
    void pushUrgent(std::string bytes);

    struct Progress {
        bool blocked = false;                        // the pty is full: wait for POLLOUT
        std::optional<Clock::duration> nextDueIn;    // a chunk waits for its delay
    };
    // Writes everything that is due to the non-blocking fd.
    Progress writeDue(int fd);

    bool empty() const { return items_.empty(); }

private:
    struct Item {
        std::deque<Chunk> chunks;
        bool begun = false;
        bool abortable = false;
        bool held = false;
        bool heldForCommand = false;
        bool urgent = false;
        std::size_t written = 0;                     // of the front chunk
        std::optional<Clock::time_point> due;        // of the front chunk
    };
    std::deque<Item> items_;
};

} // namespace modemsim
