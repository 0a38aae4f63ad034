#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;

// The phonebooks (TS 27.007 8.11-8.14): "+CPBS" (set, read, test), "+CPBR" (test, range read),
// "+CPBW" (write, first-free write, delete). Names cross in the TE character set of "+CSCS". The
// SIM store answers the SIM's access error while the SIM is locked.
// Scenario section "phonebook": {"selected": "SM", "stores": {"SM": {"capacity", "numberLength",
// "nameLength", "entries": [{"index", "number", "name"}], "refusedDeletes": [index, ...]}, "ME": {...}}}.
// A delete of a place in "refusedDeletes" is answered "+CME ERROR: 3" every time.
void registerPhonebookCommands(CommandDispatcher& dispatcher, SimContext& context);

} // namespace modemsim
