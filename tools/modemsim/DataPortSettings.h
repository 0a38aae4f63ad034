#pragma once

#include <cstdint>
#include <string>

namespace modemsim {

// How the modem (data) port answers a packet-data dial and carries its traffic.
struct DataPortSettings {
    std::uint64_t upBytesPerSecond = 16000;     // what the network takes from the host
    std::uint64_t downBytesPerSecond = 64000;   // what the network sends to the host
    std::string connectRate = "7200000";        // "CONNECT <rate>"
    std::string dialResult;                     // empty: CONNECT; else e.g. "NO CARRIER", "BUSY"
    int dialDelayMs = 0;                        // between the dial and its result
    int escapeGuardMs = 1000;                   // S12: silence around "+++"
};

} // namespace modemsim
