/*
 * Keeps handlers under upper-case names. Registration folds the case but lookup does not, so
 * command.name must already be in upper case.
 */
#include "modemsim/CommandDispatcher.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace modemsim {

namespace {
std::string upperName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}
} // namespace

void CommandDispatcher::setHandler(const std::string& name, CommandHandler handler)
{
    std::lock_guard lock(mutex_);
    if (handler)
        handlers_[upperName(name)] = std::move(handler);
    else
        handlers_.erase(upperName(name));
}

AtReply CommandDispatcher::dispatch(const AtCommand& command) const
{
    // A copy, so the call stays valid even if another thread replaces or removes the entry once
    // the lock is released.
    CommandHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find(command.name);
        if (it != handlers_.end())
            handler = it->second;
    }
    return handler ? handler(command) : AtReply::error();
}

} // namespace modemsim
