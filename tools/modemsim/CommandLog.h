#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace modemsim {

// Everything the modem received, in order, for tests to assert on.
class CommandLog {
public:
    void append(std::string entry);
    std::vector<std::string> entries() const;
    // Bounded wait until the log holds at least count entries.
    bool waitForSize(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable grown_;
    std::vector<std::string> entries_;
};

} // namespace modemsim
