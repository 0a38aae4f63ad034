#pragma once

namespace modemsim {

class CommandDispatcher;
struct ModemState;

// +CMEE: how +CME ERROR is reported.
void registerErrorReportCommands(CommandDispatcher& dispatcher, ModemState& state);

} // namespace modemsim
