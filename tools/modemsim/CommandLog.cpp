/*
 * Stores entries in order behind a mutex and wakes waiting threads as the list grows.
 */
#include "modemsim/CommandLog.h"

#include <utility>

namespace modemsim {

void CommandLog::append(std::string entry)
{
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    grown_.notify_all();
}

std::vector<std::string> CommandLog::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

bool CommandLog::waitForSize(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Entries already present satisfy the wait at once; false means the log was still too short at
    // the timeout.
    return grown_.wait_for(lock, timeout, [&] { return entries_.size() >= count; });
}

} // namespace modemsim
