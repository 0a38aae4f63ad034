/*
 * Turns a service provider name and a list of network codes into the hexadecimal text of the SIM
 * files that hold them. Both encoders collect the raw bytes first, give nullopt as soon as a value
 * cannot be represented, and pass the finished bytes to toHex. The name encoder picks one of four
 * codings, two of which share encodeWithBase. The functions keep no state, so the scenario loader
 * can call them as a check and the command handlers for the answer.
 */
#include "modemsim/NetworkSimFiles.h"

#include <algorithm>
#include <cstdint>

namespace modemsim {

namespace {

// Room for the name after the display byte. It holds 16 Gsm7 characters, 7 in Ucs2 (one marker
// byte, two per character), 13 in Ucs2Base81 or 12 in Ucs2Base82.
constexpr std::size_t kNameBytes = 16;

// GSM default alphabet (TS 23.038 6.2.1) for the characters a test name uses: where ASCII and
// the alphabet agree, plus '@', '$' and '_'. Anything else is not encoded.
std::optional<std::uint8_t> gsmCode(char16_t c)
{
    if (c == u'@')
        return 0x00;
    if (c == u'$')
        return 0x02;
    if (c == u'_')
        return 0x11;
    if (c == u'\n')
        return 0x0A;
    // Stops at 'Z' because the GSM alphabet has other characters than ASCII at 0x5B to 0x60.
    if ((c >= 0x20 && c <= 0x5A && c != 0x24 && c != 0x40) || (c >= u'a' && c <= u'z'))
        return static_cast<std::uint8_t>(c);
    return std::nullopt;
}

std::string toHex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0F]);
    }
    return hex;
}

// Annex A codings 0x81 and 0x82: GSM characters as they are, the others as offsets from a base
// that all of them share.
std::optional<std::vector<std::uint8_t>> encodeWithBase(const std::u16string& name, bool wideBase)
{
    // The base comes from the lowest character outside the GSM set, so the offsets below cannot be
    // negative.
    std::optional<char16_t> lowest;
    for (char16_t c : name)
        if (!gsmCode(c) && (!lowest || c < *lowest))
            lowest = c;
    unsigned base = lowest.value_or(0);
    // Rounding down to a multiple of 0x80 costs reach. U+0416 gives base 0x0400, sent as 0x08, and
    // offset byte 0x96. U+047F with U+0480 fails, as the second lies 0x80 above base 0x0400; the
    // wide base 0x047F takes both.
    if (!wideBase)
        base &= 0x7F80; // bits 15 to 8 of the pointer, bit 16 and bits 7 to 1 zero
    std::vector<std::uint8_t> out;
    out.push_back(wideBase ? 0x82 : 0x81);
    out.push_back(static_cast<std::uint8_t>(name.size()));
    if (wideBase) {
        out.push_back(static_cast<std::uint8_t>(base >> 8));
        out.push_back(static_cast<std::uint8_t>(base & 0xFF));
    } else {
        if (base > 0x7F80)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(base >> 7));
    }
    for (char16_t c : name) {
        if (const auto code = gsmCode(c)) {
            out.push_back(*code);
        } else {
            if (c < base || c - base > 0x7F)
                return std::nullopt;
            // The top bit marks an offset; GSM codes stay below 0x80, so a reader can tell the two
            // apart.
            out.push_back(static_cast<std::uint8_t>(0x80 | (c - base)));
        }
    }
    return out;
}

} // namespace

std::optional<std::string> encodeSpnFile(int display, const std::u16string& name, SpnCoding coding)
{
    std::vector<std::uint8_t> nameBytes;
    switch (coding) {
    case SpnCoding::Gsm7:
        for (char16_t c : name) {
            const auto code = gsmCode(c);
            if (!code)
                return std::nullopt;
            nameBytes.push_back(*code);
        }
        break;
    case SpnCoding::Ucs2:
        nameBytes.push_back(0x80);
        for (char16_t c : name) {
            nameBytes.push_back(static_cast<std::uint8_t>(c >> 8));
            nameBytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        }
        break;
    case SpnCoding::Ucs2Base81:
    case SpnCoding::Ucs2Base82: {
        auto encoded = encodeWithBase(name, coding == SpnCoding::Ucs2Base82);
        if (!encoded)
            return std::nullopt;
        nameBytes = std::move(*encoded);
        break;
    }
    }
    // The size check covers all four codings at once, so the branches above may build a name that
    // is too long.
    if (nameBytes.size() > kNameBytes || display < 0 || display > 0xFF)
        return std::nullopt;
    std::vector<std::uint8_t> file { static_cast<std::uint8_t>(display) };
    file.insert(file.end(), nameBytes.begin(), nameBytes.end());
    // Pads to the fixed 17 bytes. Display 1 with "AB" in Gsm7 gives 01 41 42 and fourteen times
    // FF.
    file.resize(1 + kNameBytes, 0xFF);
    return toHex(file);
}

std::optional<std::string> encodeSpdiFile(const std::vector<std::string>& plmns)
{
    std::vector<std::uint8_t> list;
    for (const std::string& plmn : plmns) {
        if (plmn == "FFFFFF") { // an unused entry
            list.insert(list.end(), { 0xFF, 0xFF, 0xFF });
            continue;
        }
        if ((plmn.size() != 5 && plmn.size() != 6)
            || !std::all_of(plmn.begin(), plmn.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // A five-digit code has no sixth digit, so 0xF fills that place: "00101" becomes 00 F1 10,
        // while "001012" becomes 00 21 10.
        auto digit = [&plmn](std::size_t i) { return static_cast<std::uint8_t>(i < plmn.size() ? plmn[i] - '0' : 0xF); };
        // MCC digit 2 | digit 1, MNC digit 3 | MCC digit 3, MNC digit 2 | MNC digit 1.
        list.push_back(static_cast<std::uint8_t>(digit(1) << 4 | digit(0)));
        list.push_back(static_cast<std::uint8_t>(digit(5) << 4 | digit(2)));
        list.push_back(static_cast<std::uint8_t>(digit(4) << 4 | digit(3)));
    }
    // Both length bytes must stay in the one-byte form, at most 0x7F, and the outer one also
    // counts the inner tag and length. That allows 41 codes (123 bytes); 42 would need 126.
    if (list.size() > 0x7F - 2)
        return std::nullopt;
    // An empty list is valid and gives A3 02 80 00.
    std::vector<std::uint8_t> file { 0xA3, static_cast<std::uint8_t>(list.size() + 2), 0x80,
                                     static_cast<std::uint8_t>(list.size()) };
    file.insert(file.end(), list.begin(), list.end());
    return toHex(file);
}

} // namespace modemsim
