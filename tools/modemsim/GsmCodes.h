#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

// The GSM 7-bit codes of a text (TS 23.038 6.2.1), extension characters as ESC + code, one code
// per byte (unpacked). A character the alphabet lacks becomes `substitute` when one is given,
// otherwise the whole text has no 7-bit form (nullopt).
std::optional<std::string> toGsm7(std::u16string_view text, std::optional<char> substitute = std::nullopt);

} // namespace modemsim
