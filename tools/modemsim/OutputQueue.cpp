/*
 * Holds the modem's outgoing bytes as a queue of items made of timed chunks, and writes what is
 * due to a file descriptor. Replies join at the end and urgent lines near the front, while
 * writeDue works on the front item alone, so a held or delayed item also holds back what is behind
 * it. Both push functions refuse empty items, which writeDue relies on when it takes the first
 * chunk.
 */
#include "modemsim/OutputQueue.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace modemsim {

// Empty chunks are dropped together with their delay.
void OutputQueue::push(std::vector<Chunk> item, bool abortable, bool held, bool heldForCommand)
{
    Item entry;
    entry.abortable = abortable;
    entry.held = held;
    entry.heldForCommand = heldForCommand;
    for (Chunk& chunk : item) {
        if (!chunk.bytes.empty())
            entry.chunks.push_back(std::move(chunk));
    }
    if (!entry.chunks.empty())
        items_.push_back(std::move(entry));
}

void OutputQueue::releaseHeld()
{
    for (Item& item : items_)
        item.held = item.heldForCommand = false;
}

void OutputQueue::releaseHeldForCommand()
{
    for (Item& item : items_)
        item.heldForCommand = false;
}

bool OutputQueue::dropAbortable()
{
    const auto before = items_.size();
    // An item that has begun stays, so the client never gets half a reply.
    std::erase_if(items_, [](const Item& item) { return item.abortable && !item.begun; });
    return items_.size() != before;
}

void OutputQueue::pushUrgent(std::string bytes)
{
    if (bytes.empty())
        return;
    Item entry;
    entry.urgent = true;
    entry.chunks.push_back({std::move(bytes), std::chrono::milliseconds(0)});
    auto at = items_.begin();
    // Goes behind a reply already being written, so as not to cut into it, but ahead of one that
    // is held or still waiting.
    if (at != items_.end() && at->begun)
        ++at;
    // Behind the urgent lines still waiting: a modem sends its reports in the order they arose.
    while (at != items_.end() && at->urgent && !at->begun)
        ++at;
    items_.insert(at, std::move(entry));
}

OutputQueue::Progress OutputQueue::writeDue(int fd)
{
    Progress progress;
    while (!items_.empty()) {
        Item& item = items_.front();
        if (item.held || item.heldForCommand)
            return progress; // the modem is busy until it is released
        Chunk& chunk = item.chunks.front();
        const auto now = Clock::now();
        // The delay runs from when the chunk first comes up for writing, not from the push.
        // Storing the due time keeps later calls from starting it again.
        if (!item.due)
            item.due = now + chunk.delayBefore;
        if (now < *item.due) {
            progress.nextDueIn = *item.due - now;
            return progress;
        }
        const ssize_t n = ::write(fd, chunk.bytes.data() + item.written, chunk.bytes.size() - item.written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                progress.blocked = true;
                return progress;
            }
            // Nobody can read it: drop the item rather than spin.
            items_.pop_front();
            continue;
        }
        item.begun = true;
        item.written += static_cast<std::size_t>(n);
        // A short write: if 4 of 10 bytes went out, the next pass sends the other 6 from offset 4.
        if (item.written < chunk.bytes.size())
            continue;
        item.chunks.pop_front();
        item.written = 0;
        // Clearing the due time makes the next chunk's gap start now. This must come before
        // pop_front, which destroys the item.
        item.due.reset();
        if (item.chunks.empty())
            items_.pop_front();
    }
    return progress;
}

} // namespace modemsim
