#pragma once

#include "modemsim/NetworkState.h"

#include <optional>
#include <string>
#include <vector>

namespace modemsim {

// EF SPN (TS 31.102 4.2.12) as the modem hands it over: 17 bytes in upper-case hexadecimal,
// unused bytes 0xFF. nullopt when the name cannot be written in the coding or does not fit.
std::optional<std::string> encodeSpnFile(int display, const std::u16string& name, SpnCoding coding);

// EF SPDI (TS 31.102 4.2.66): tag A3, the PLMN list in tag 80, codes as TS 24.008 10.5.1.13
// writes them; "FFFFFF" is an unused entry. nullopt when a code is not 5 or 6 digits.
std::optional<std::string> encodeSpdiFile(const std::vector<std::string>& plmns);

} // namespace modemsim
