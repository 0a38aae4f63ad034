#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;

// The vendor GPS switch "$GPSC=<mode>,<0|1>" and its read form; scenario section "gps".
void registerGpsCommands(CommandDispatcher& dispatcher, SimContext& context);

} // namespace modemsim
