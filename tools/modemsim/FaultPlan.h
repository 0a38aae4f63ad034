#pragma once

#include "modemsim/Injection.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

namespace modemsim {

// Faults a test arms for what comes next. Set from any thread, taken by the serving thread.
class FaultPlan {
public:
    // Everything that shapes one reply, taken at once.
    struct ReplyFaults {
        std::vector<Injection> injections;
        std::vector<std::size_t> splitOffsets;
        std::chrono::milliseconds splitGap{0};
        std::chrono::milliseconds delay{0};
        bool holdUntilNextCommand = false;
        std::chrono::milliseconds processing{0}; // lasting: see setProcessingTime
    };

    void addInjection(Injection injection);
    void setSplit(std::vector<std::size_t> offsets, std::chrono::milliseconds gap);
    void setDelay(std::chrono::milliseconds delay);
    void setSilence(int commands);
    void setHoldUntilNextCommand();
    // Lasting, unlike the rest: every reply waits this long once the modem is free to answer.
    void setProcessingTime(std::chrono::milliseconds time);

    // True (and counts one down) when the command just received is to get no answer.
    bool takeSilence();
    ReplyFaults takeReplyFaults();

private:
    std::mutex mutex_;
    ReplyFaults next_;
    int silentCommands_ = 0;
    std::chrono::milliseconds processing_{0};
};

} // namespace modemsim
