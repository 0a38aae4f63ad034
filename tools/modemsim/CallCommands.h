#pragma once

#include <string>

namespace modemsim {

class CommandDispatcher;
class SimContext;

// TS 27.007 voice calls: "D<number>;" (final result by script), "A", "+CHUP", "+VTS", "+CLCC",
// "+COLP", "+CLIP", "+CRC"; scenario section "call".
void registerCallCommands(CommandDispatcher& dispatcher, SimContext& context);

// A voice call arrives: "RING" (or "+CRING: VOICE"), then "+CLIP:" when enabled. Runs with the
// state held (from SimContext::schedule or ModemSim::schedule).
void ringIncomingCall(SimContext& context, const std::string& number, int type = 129);

} // namespace modemsim
