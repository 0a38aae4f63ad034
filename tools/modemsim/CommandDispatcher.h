#pragma once

#include "modemsim/AtCommand.h"
#include "modemsim/AtReply.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace modemsim {

using CommandHandler = std::function<AtReply(const AtCommand&)>;

// Command name -> handler. Thread-safe: tests register while the serving thread looks up.
class CommandDispatcher {
public:
    // name as in AtCommand::name, any case ("+cmgs" == "+CMGS"); an empty handler removes it.
    void setHandler(const std::string& name, CommandHandler handler);

    // Runs the command's handler, outside the lock so a handler may call back into the simulator.
    // No handler: ERROR.
    AtReply dispatch(const AtCommand& command) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, CommandHandler> handlers_;
};

} // namespace modemsim
