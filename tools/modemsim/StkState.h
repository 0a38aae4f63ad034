#pragma once

#include <map>
#include <string>
#include <vector>

namespace modemsim {

// The SIM toolkit transport of the modem's vendor commands: "+STIN" announces a proactive
// command, "+STGI=<n>" shows its details, "+STGR=..." carries the terminal's response.
struct StkState {
    int pending = 0;                                   // what "+STIN?" reports
    std::map<int, std::vector<std::string>> answers;   // "+STGI=<n>" -> answer lines
    std::vector<std::string> responses;                // arguments of each "+STGR", in order
};

} // namespace modemsim
