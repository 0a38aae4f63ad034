#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Hexadecimal text as modems send it (PDUs, UCS2 names, SIM files), either case.

// 0 to 15, or -1 for a character that is no hex digit.
int hexDigitValue(char c);

// The bytes of the text; nullopt for an odd length or a character that is no hex digit.
std::optional<std::vector<std::uint8_t>> hexToBytes(std::string_view hex);
