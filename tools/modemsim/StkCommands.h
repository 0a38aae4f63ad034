#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;

// SIM toolkit vendor commands: "+STIN?", "+STGI=<n>" (scripted answers with their menu item
// lines), "+STGR=..." (accepted and logged); scenario section "stk".
void registerStkCommands(CommandDispatcher& dispatcher, SimContext& context);

// The SIM starts a proactive command: "+STIN: <n>" is sent and "+STIN?" reports it. Runs with the
// state held.
void announceProactiveCommand(SimContext& context, int number);

} // namespace modemsim
