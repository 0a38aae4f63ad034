#pragma once

#include "modemsim/AtReply.h"
#include "modemsim/ModemState.h"

#include <string>
#include <string_view>

namespace modemsim {

class CommandDispatcher;
class CommandLog;
class FaultPlan;
class OutputQueue;

// The modem's side of the conversation: assembles command lines and prompt bodies from the
// incoming bytes, echoes, runs the commands and queues the framed replies. Serving thread only.
class CommandProcessor {
public:
    static constexpr char kCr = '\r';       // S3
    static constexpr char kCtrlZ = '\x1a';
    static constexpr char kEsc = '\x1b';

    CommandProcessor(ModemState& state, const CommandDispatcher& dispatcher, FaultPlan& faults, CommandLog& log);

    void feed(std::string_view input, OutputQueue& out);

private:
    void commandByte(char c, OutputQueue& out);
    void bodyByte(char c, OutputQueue& out);
    void runLine(const std::string& line, OutputQueue& out);
    AtReply execute(const std::string& line);
    void emitReply(AtReply reply, OutputQueue& out);
    void flushEcho(OutputQueue& out);

    ModemState& state_;
    const CommandDispatcher& dispatcher_;
    FaultPlan& faults_;
    CommandLog& log_;

    bool inBody_ = false;
    std::string line_;        // from the "AT" prefix on
    char lastBeforePrefix_ = '\0';
    std::string body_;
    AtReply::BodyHandler bodyHandler_;
    std::string echo_;
};

} // namespace modemsim
