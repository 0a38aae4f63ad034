/*
 * Answers "$GPSC" from the GPS part of the modem state and lets a scenario switch the receiver on
 * or off. The handler keeps a reference to the state, which must therefore outlive it.
 */
#include "modemsim/GpsCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/SimContext.h"

#include <QJsonObject>
#include <QJsonValue>

namespace modemsim {

void registerGpsCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    ModemState& state = context.state();
    dispatcher.setHandler("$GPSC", [&state](const AtCommand& command) {
        switch (command.kind) {
        case AtCommand::Kind::Set: {
            const std::string& a = command.args;
            // The match is exact, without spaces: "1,0" stores mode 1 and switches off, while
            // "2,0" or a lone "1" is an error and changes nothing.
            if (a.size() != 3 || (a[0] != '0' && a[0] != '1') || a[1] != ',' || (a[2] != '0' && a[2] != '1'))
                return AtReply::error();
            state.gps.mode = a[0] - '0';
            state.gps.enabled = a[2] == '1';
            return AtReply::ok();
        }
        case AtCommand::Kind::Read:
            return AtReply::ok({ "$GPSC: " + std::to_string(state.gps.mode) + "," + (state.gps.enabled ? "1" : "0") });
        case AtCommand::Kind::Test:
            return AtReply::ok({ "$GPSC: (0,1),(0,1)" });
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    });

    context.addScenarioSection("gps", [](const QJsonValue& section, ModemState& s) -> std::string {
        if (!section.isObject())
            return "want an object";
        // The current value doubles as the default, so a missing or non-boolean "enabled" leaves
        // it alone.
        s.gps.enabled = section.toObject().value("enabled").toBool(s.gps.enabled);
        return {};
    });
}

} // namespace modemsim
