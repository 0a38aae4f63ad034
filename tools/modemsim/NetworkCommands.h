#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;

// Network commands: operator read, scan and selection (+COPS), registration (+CREG, +CGREG),
// packet attach (+CGATT), signal (+CSQ), and the vendor band/mode/domain (+SYSSEL), bearer
// (+SSND) and SIM service provider files (+SPNM, +SPDI). Scenario section "network".
void registerNetworkCommands(CommandDispatcher& dispatcher, SimContext& context);

} // namespace modemsim
