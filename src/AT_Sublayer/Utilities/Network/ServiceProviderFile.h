#pragma once

#include "AT_Sublayer/Port/AtResponse.h"
#include "AT_Sublayer/Utilities/Network/NetworkTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Readers of the SIM's service provider files as the modem hands them over in hexadecimal:
// the name (EF SPN, TS 31.102 4.2.12 with the alpha coding of annex A) and the display list
// (EF SPDI, 4.2.66, PLMN codes as TS 24.008 writes them). Pure functions; every read is bounded by
// the bytes actually decoded.
namespace ServiceProviderFile {

// The name file holds a display byte and 16 name bytes.
inline constexpr std::size_t kSpnFileBytes = 17;
inline constexpr std::size_t kMaxNameUnits = 16;
inline constexpr std::size_t kMaxSpdiText = 500;

// Copies `src` without blanks into `dst`, cleared first and always terminated; 1 when `dst` ran
// out of room (the copy is cut there), else 0.
int trimBlanks(std::string_view src, std::span<char> dst);

// The name file's bytes: display condition first, then the name. Fewer than two bytes give an
// empty name. `valid` is set.
TServiceProviderInfo decodeServiceProviderName(std::span<const std::uint8_t> file);

// The "+SPNM:" line (its line end must follow): 1 when it is missing or the text is not whole
// bytes of hex.
int parseSpnReply(const AtResponse& reply, TServiceProviderInfo& info);

// The display list file as hexadecimal text (blanks removed): the PLMN codes it holds, unused
// entries left out. With `checkTag` the text must begin with tag A3 and be longer than 8
// characters. 1 when the text is too short to hold the list length or a read part is not hex.
int parseSpdiText(std::string_view text, bool checkTag, std::vector<std::string>& plmns);
// The "+SPDI:" line (its line end must follow).
int parseSpdiReply(const AtResponse& reply, bool checkTag, std::vector<std::string>& plmns);

// How to show the name: 1 show it, 2 leave it out, 3 another country's network. The network is
// home when the numeric operator begins the IMSI or stands in the display list.
int displayMode(std::string_view operatorNumeric, std::string_view imsi, const std::vector<std::string>& spdi,
                int displayCondition);

} // namespace ServiceProviderFile
