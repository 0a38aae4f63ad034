/*
 * Converts operator names from the modem's hex text to UTF-8 and fits them into fixed-size
 * records. Two parsers do the checking: ucs2CodePoints unpacks hex for looksLikeUcs2 and decode,
 * and utf8Sequence walks UTF-8 for units and store. units and store charge a character the same
 * UTF-16 length, so a name is cut by the measure it was counted with. Nothing is kept between
 * calls.
 */
#include "AT_Sublayer/Utilities/Network/OperatorName.h"

#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/Utf8Text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace OperatorName {

namespace {

bool isSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}

bool isControl(char32_t c)
{
    // Besides the codes below 0x20 this covers DEL with the C1 range and the two noncharacters
    // that end the first plane, so a run of FFFF units does not pass as a name.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
}

// The code points of UCS-2 hex text; none when it is not whole units of hex, a surrogate is
// unpaired or a character is a control character.
std::optional<std::u32string> ucs2CodePoints(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::vector<char16_t> units;
    units.reserve(text.size() / 4);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        unsigned unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = hexDigitValue(text[i + k]);
            if (digit < 0)
                return std::nullopt;
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        units.push_back(static_cast<char16_t>(unit));
    }
    std::u32string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high unit followed by a low one becomes one code point, and ++i steps over the low
        // unit: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone half stays in the
        // surrogate range and is refused by the next test.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (isSurrogate(c) || isControl(c))
            return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// Length in bytes of the UTF-8 sequence at `pos` and its code point; 0 when it is not one.
std::size_t utf8Sequence(std::string_view text, std::size_t pos, char32_t& c)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // `min` is the smallest value that needs this length, so overlong forms are refused: C1 81
    // would give 0x41, which is below 0x80.
    if (c < min || c > 0x10FFFF || isSurrogate(c))
        return 0;
    return length;
}

bool isUtf8(std::string_view text)
{
    char32_t c = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8Sequence(text, pos, c);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

} // namespace

bool looksLikeUcs2(std::string_view text)
{
    return ucs2CodePoints(text).has_value();
}

std::string decode(std::string_view text, Coding coding)
{
    if (coding == Coding::Ucs2Hex) {
        if (const auto codePoints = ucs2CodePoints(text)) {
            std::string out;
            for (char32_t c : *codePoints)
                appendUtf8(out, c);
            return out;
        }
    }
    return std::string(text);
}

std::size_t units(std::string_view text)
{
    // The whole text is checked first because utf8Sequence returns 0 on bad bytes, and the loop
    // below would then stop advancing.
    if (!isUtf8(text))
        return text.size();
    std::size_t count = 0;
    char32_t c = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        pos += utf8Sequence(text, pos, c);
        count += c >= 0x10000 ? 2 : 1; // a surrogate pair in UTF-16
    }
    return count;
}

void store(std::string_view text, std::size_t maxUnits, std::span<char> record)
{
    std::fill(record.begin(), record.end(), '\0');
    if (record.empty())
        return;
    const std::size_t room = record.size() - 1;
    std::size_t end = 0;
    if (isUtf8(text)) {
        std::size_t used = 0;
        char32_t c = 0;
        while (end < text.size()) {
            const std::size_t length = utf8Sequence(text, end, c);
            const std::size_t cost = c >= 0x10000 ? 2 : 1;
            // Both limits are tested before the character is taken, so it goes in whole or not at
            // all: a 4-byte record has room for 3 bytes and keeps "ab" of "abé", whose last
            // character needs two.
            if (used + cost > maxUnits || end + length > room)
                break;
            used += cost;
            end += length;
        }
    } else {
        end = std::min({ text.size(), maxUnits, room });
    }
    std::copy_n(text.begin(), end, record.begin());
}

} // namespace OperatorName
