/*
 * Turns UTF-16 text into GSM 7-bit codes by searching two constant tables. A unit is looked up
 * first in the default alphabet, where the index is the code, then in the extension table, whose
 * hits take two bytes. A unit found in neither ends the call without a result or becomes the
 * caller's substitute.
 */
#include "modemsim/GsmCodes.h"

#include <array>
#include <cstdint>

namespace modemsim {

namespace {

// TS 23.038 6.2.1: the default alphabet, code -> UCS-2 (0x1B is the escape, never a character).
constexpr std::array<char16_t, 128> kDefault = {
    u'@', 0x00A3, u'$', 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC, 0x00F2, 0x00C7, u'\n', 0x00D8, 0x00F8, u'\r', 0x00C5, 0x00E5,
    0x0394, u'_', 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8, 0x03A3, 0x0398, 0x039E, 0xFFFF, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
    u' ', u'!', u'"', u'#', 0x00A4, u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    0x00A1, u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
    0x00BF, u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
};

// TS 23.038 6.2.1.1: the extension table's characters.
struct Extension {
    std::uint8_t code;
    char16_t ch;
};
constexpr std::array<Extension, 10> kExtension = { {
    {0x0A, 0x000C}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['}, {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, 0x20AC},
} };

} // namespace

std::optional<std::string> toGsm7(std::u16string_view text, std::optional<char> substitute)
{
    std::string out;
    // This walks UTF-16 units, not characters: a surrogate pair is in neither table, so it yields
    // two substitutes.
    for (char16_t ch : text) {
        bool found = false;
        for (std::size_t code = 0; code < kDefault.size() && !found; ++code) {
            if (kDefault[code] == ch) {
                // '@' has code 0, so the result can hold zero bytes and must be measured by
                // size().
                out.push_back(static_cast<char>(code));
                found = true;
            }
        }
        for (const Extension& e : kExtension) {
            if (!found && e.ch == ch) {
                // '[' becomes the two bytes 0x1B 0x3C.
                out.push_back(0x1B);
                out.push_back(static_cast<char>(e.code));
                found = true;
            }
        }
        if (!found) {
            if (!substitute)
                return std::nullopt;
            // Appended unchanged, so the caller passes a 7-bit code, not a character to look up.
            out.push_back(*substitute);
        }
    }
    return out;
}

} // namespace modemsim
