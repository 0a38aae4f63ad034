#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;

// Identity and functionality: "+CGMI", "+CGMM", "+CGMR" (and the vendor "+CGMR=?" with the QCN
// version), "+CGSN", "+CIMI", "+CNUM", the vendor "+TRACE?", "+HWV" and "+CUREF?", "+CFUN",
// the vendor start state "+FUNC=5,..." and "+CGDCONT". Scenario section "identity".
void registerIdentityCommands(CommandDispatcher& dispatcher, SimContext& context);

} // namespace modemsim
