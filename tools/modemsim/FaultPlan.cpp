/*
 * Collects faults under a mutex until the serving thread takes them. Reply faults gather in one
 * pending set that is handed over whole and reset, while silence is a separate countdown and
 * processing time persists.
 */
#include "modemsim/FaultPlan.h"

#include <utility>

namespace modemsim {

void FaultPlan::addInjection(Injection injection)
{
    std::lock_guard lock(mutex_);
    // Injections add up until taken; the other setters overwrite.
    next_.injections.push_back(std::move(injection));
}

void FaultPlan::setSplit(std::vector<std::size_t> offsets, std::chrono::milliseconds gap)
{
    std::lock_guard lock(mutex_);
    next_.splitOffsets = std::move(offsets);
    next_.splitGap = gap;
}

void FaultPlan::setDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    next_.delay = delay;
}

void FaultPlan::setHoldUntilNextCommand()
{
    std::lock_guard lock(mutex_);
    next_.holdUntilNextCommand = true;
}

void FaultPlan::setProcessingTime(std::chrono::milliseconds time)
{
    std::lock_guard lock(mutex_);
    processing_ = time;
}

void FaultPlan::setSilence(int commands)
{
    std::lock_guard lock(mutex_);
    // Replaces any remaining count; zero or less ends the silence.
    silentCommands_ = commands > 0 ? commands : 0;
}

bool FaultPlan::takeSilence()
{
    std::lock_guard lock(mutex_);
    if (silentCommands_ == 0)
        return false;
    --silentCommands_;
    return true;
}

FaultPlan::ReplyFaults FaultPlan::takeReplyFaults()
{
    std::lock_guard lock(mutex_);
    ReplyFaults taken = std::exchange(next_, ReplyFaults{});
    // Copied in after the reset, so the lasting time reaches each reply.
    taken.processing = processing_;
    return taken;
}

} // namespace modemsim
