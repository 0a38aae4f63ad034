#pragma once

namespace modemsim {

class CommandDispatcher;
class SimContext;

// TS 27.005 message commands in PDU mode: "+CPMS", "+CMGF", "+CSCA", "+CNMI", "+CSCB", "+CMMS",
// "+CMGL", "+CMGR", "+CMGW", "+CMGD", "+CMGS"; scenario section "sms".
void registerSmsCommands(CommandDispatcher& dispatcher, SimContext& context);

} // namespace modemsim
