#pragma once

#include <string>
#include <vector>

namespace modemsim {

// The TE character set of "+CSCS" (TS 27.007 5.5): how strings cross between the modem and the
// computer. Read by every family whose strings depend on it.
struct CharsetState {
    std::string current = "IRA";
    std::vector<std::string> supported = { "GSM", "IRA", "UCS2", "HEX", "PCCP437", "8859-1" };

    bool isUcs2() const { return current == "UCS2"; }
    bool isHex() const { return current == "HEX"; }
};

} // namespace modemsim
