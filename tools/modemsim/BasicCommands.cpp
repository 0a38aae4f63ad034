/*
 * Registers handlers for the basic commands, which read a numeric value and either change the
 * shared modem state or just accept or refuse it. The handlers keep a reference to the state, so
 * it must outlive them.
 */
#include "modemsim/BasicCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"

namespace modemsim {

namespace {
// V.250: a basic command without a value means value 0.
int basicValue(const AtCommand& command)
{
    if (command.args.empty())
        return 0;
    // Three digits always fit an int. The -1 matches no accepted value, so callers answer ERROR.
    if (command.args.size() > 3)
        return -1;
    return std::stoi(command.args);
}
} // namespace

void registerBasicCommands(CommandDispatcher& dispatcher, ModemState& state)
{
    dispatcher.setHandler("E", [&state](const AtCommand& command) {
        // A bare "E" counts as E0 and turns echo off.
        const int value = basicValue(command);
        if (value != 0 && value != 1)
            return AtReply::error();
        state.echo = value == 1;
        return AtReply::ok();
    });
    dispatcher.setHandler("Q", [](const AtCommand& command) {
        return basicValue(command) == 0 ? AtReply::ok() : AtReply::error();
    });
    dispatcher.setHandler("V", [](const AtCommand& command) {
        // A bare "V" means V0 and is therefore refused.
        return basicValue(command) == 1 ? AtReply::ok() : AtReply::error();
    });
    const CommandHandler restore = [&state](const AtCommand& command) {
        if (basicValue(command) != 0)
            return AtReply::error();
        state.restoreFactorySettings();
        return AtReply::ok();
    };
    dispatcher.setHandler("Z", restore);
    dispatcher.setHandler("&F", restore);
}

} // namespace modemsim
