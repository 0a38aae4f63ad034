#pragma once

#include "modemsim/HexText.h"

#include "modemsim/CharsetState.h"

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

class CommandDispatcher;
class SimContext;

// "+CSCS" set, read and test. Scenario section "charset": {"current": "IRA", "supported": [...]}.
void registerCharsetCommands(CommandDispatcher& dispatcher, SimContext& context);

// A text (UTF-16) as the TE character set writes it: UCS2 as 4 hexadecimal digits per unit, the
// others as the text itself ("?" for what is not ASCII).
std::string encodeForTe(const CharsetState& charset, std::u16string_view text);
// The reverse; nullopt when a UCS2 text is not groups of 4 hexadecimal digits.
std::optional<std::u16string> decodeFromTe(const CharsetState& charset, std::string_view text);

// Hexadecimal helpers shared by the families that write hex strings.

} // namespace modemsim
