#pragma once

#include "modemsim/UssdState.h"

#include <string>

namespace modemsim {

class CommandDispatcher;
class SimContext;
struct ModemState;

// USSD (TS 27.007 7.15): "+CUSD=<n>[,<str>[,<dcs>]]" answered OK at once and, after the network's
// round trip, by an unsolicited "+CUSD: <m>,<str>,<dcs>" from the menu script; "+CUSD=2" ends
// the dialogue; "+CUSD?" and "+CUSD=?". A code the script does not know, or a menu choice it does
// not offer, is answered "+CUSD: 4" (operation not supported).
// A dialogue left open (an answer with choices) that the user does not answer within
// "dialogueTimeoutMs" ends with "+CUSD: 5" without text, as a network's time-out.
// Scenario section "ussd": {"presentation": 0|1, "answerDelayMs": n, "dialogueTimeoutMs": n,
// "codes": {"*101#": {"answer": "...", "dcs": 15, "choices": {"1": {...}}}}}.
void registerUssdCommands(CommandDispatcher& dispatcher, SimContext& context);

// A network-initiated USSD: the "+CUSD:" line to send (empty when presentation is off). A node
// with choices opens a dialogue that waits for the user's answer.
std::string networkInitiatedUssd(ModemState& state, const UssdNode& node);

// The network releases the dialogue: it ends, an answer still on its way is dropped, and the line
// to send is "+CUSD: 2" (empty when presentation is off).
std::string networkReleaseUssd(ModemState& state);

} // namespace modemsim
