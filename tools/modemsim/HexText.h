#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

// Upper-case hexadecimal text of the bytes.
std::string toHex(std::string_view bytes);
// The bytes of hexadecimal text of either case; nullopt for an odd length or a non-hex character.
std::optional<std::string> fromHex(std::string_view hex);

} // namespace modemsim
