#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Operator names as "+COPS" hands them over: plain text, or UCS-2 written as hexadecimal text when
// the TE character set is "UCS2" (TS 27.007 5.5), which is where the SMS work leaves the modem.
// Names go into the records as UTF-8, the layer's form of text, cut at whole characters.
namespace OperatorName {

enum class Coding {
    Text,    // as the modem sent it
    Ucs2Hex, // four hexadecimal digits per UTF-16 unit
};

// True when `text` reads as UCS-2 hex: a whole number of units, every surrogate paired, no
// control character. A plain name can pass too ("CAFE"), so only the character set decides.
bool looksLikeUcs2(std::string_view text);

// The name as UTF-8: decoded when `coding` is Ucs2Hex and the text reads as UCS-2, else as sent.
std::string decode(std::string_view text, Coding coding);

// Number of characters the window counts in `text` (UTF-16 units of valid UTF-8; one per byte of
// text that is not UTF-8).
std::size_t units(std::string_view text);

// Copies `text` into a zero-terminated record (cleared first), cut to at most `maxUnits` characters
// and to what the record holds, never inside a character.
void store(std::string_view text, std::size_t maxUnits, std::span<char> record);

} // namespace OperatorName
