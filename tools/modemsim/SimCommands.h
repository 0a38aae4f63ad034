#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;
struct SimState;

// The SIM: "+CPIN" (read, verify, unblock), "+CLCK" and "+CPWD" for the facility "SC", and the
// vendor counters "+PNNM", "+SMPN" and "+SLRETRY". Scenario section "sim".
void registerSimCommands(CommandDispatcher& dispatcher, SimContext& context);

// The +CME ERROR code that keeps a command needing the SIM from running (10 not inserted,
// 13 failure, 12 PUK required, 11 PIN required, or the code of a pending device lock); 0 when
// the SIM can be used.
int simAccessError(const SimState& sim);

} // namespace modemsim
