/*
 * Installs one handler that stores, reports and lists the error report mode kept in the modem
 * state. It holds the state by reference, so the state must outlive the dispatcher's use of it.
 */
#include "modemsim/ErrorReportCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"

namespace modemsim {

void registerErrorReportCommands(CommandDispatcher& dispatcher, ModemState& state)
{
    dispatcher.setHandler("+CMEE", [&state](const AtCommand& command) {
        switch (command.kind) {
        case AtCommand::Kind::Set:
            // "+CMEE=" alone takes the V.250 default 0.
            if (command.args.empty()) {
                state.cmeeMode = 0;
                return AtReply::ok();
            }
            // Exactly one digit is accepted: "1" stores 1, while "3", "10" or "1,0" is an error
            // and leaves the mode unchanged.
            if (command.args.size() == 1 && command.args[0] >= '0' && command.args[0] <= '2') {
                state.cmeeMode = command.args[0] - '0';
                return AtReply::ok();
            }
            return AtReply::error();
        case AtCommand::Kind::Read:
            return AtReply::ok({"+CMEE: " + std::to_string(state.cmeeMode)});
        case AtCommand::Kind::Test:
            return AtReply::ok({"+CMEE: (0-2)"});
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    });
}

} // namespace modemsim
