#pragma once

namespace modemsim {

class CommandDispatcher;
struct ModemState;

// V.250 basic commands: E (echo), Q (result codes), V (verbose), Z and &F (restore defaults).
// Only verbose result codes with Q0 are simulated: Q1 and V0 answer ERROR.
void registerBasicCommands(CommandDispatcher& dispatcher, ModemState& state);

} // namespace modemsim
