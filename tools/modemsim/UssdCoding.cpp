/*
 * Translates USSD text between UTF-16 and the string form used in AT commands. The data coding
 * scheme is first reduced to an alphabet, and then this alphabet and the TE character set together
 * decide the form. Answers are always written in hexadecimal, whereas requests are read either as
 * hexadecimal UTF-16 or as text in the TE set.
 */
#include "modemsim/UssdCoding.h"

#include "modemsim/CharsetCommands.h"
#include "modemsim/GsmCodes.h"

#include <array>

namespace modemsim {

namespace {

// Default-alphabet codes of a text; "?" for a character the alphabet lacks.
std::string gsmCodes(std::u16string_view text)
{
    // The dereference relies on the substitute character, with which toGsm7 has a code for every
    // input.
    return *toGsm7(text, '?');
}

std::string utf16Hex(std::u16string_view text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return toHex(bytes);
}

std::optional<std::u16string> utf16FromHex(std::string_view hex)
{
    // Four digits make one unit. This also ensures an even number of bytes, which the loop needs
    // to read them in pairs.
    if (hex.size() % 4 != 0)
        return std::nullopt;
    const auto bytes = fromHex(hex);
    if (!bytes)
        return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < bytes->size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) << 8 |
                                             static_cast<unsigned char>((*bytes)[i + 1])));
    return text;
}

} // namespace

UssdAlphabet ussdAlphabet(int dcs)
{
    // These two values must be tested before the groups, because group 1 would otherwise fall to
    // the default alphabet and lose its language prefix.
    if (dcs == 0x10)
        return UssdAlphabet::Gsm7WithLanguage;
    if (dcs == 0x11)
        return UssdAlphabet::Ucs2WithLanguage;
    switch (dcs >> 4) {
    case 0x0: case 0x2: case 0x3:
        return UssdAlphabet::Gsm7;
    case 0x4: case 0x5: case 0x6: case 0x7:
        // This bit is set throughout groups 6 and 7, so only 4 and 5 reach the alphabet bits: 0x48
        // gives UCS-2.
        if (dcs & 0x20)
            return UssdAlphabet::Data;  // compressed
        switch ((dcs >> 2) & 3) {
        case 0: return UssdAlphabet::Gsm7;
        case 2: return UssdAlphabet::Ucs2;
        default: return UssdAlphabet::Data;
        }
    case 0xF:
        return (dcs & 0x04) ? UssdAlphabet::Data : UssdAlphabet::Gsm7;
    case 0xE:
        return UssdAlphabet::Data;
    default:
        return UssdAlphabet::Gsm7;  // reserved groups are read as the default alphabet
    }
}

std::string encodeUssdAnswer(const CharsetState& charset, std::u16string_view text, int dcs, std::string_view language)
{
    // Always exactly two characters, cut or padded with a space: "eng" becomes "en" and "d"
    // becomes "d ". The packed form below reads both.
    const std::string lang = std::string(language.substr(0, 2)) + std::string(2 - std::min<std::size_t>(2, language.size()), ' ');
    switch (ussdAlphabet(dcs)) {
    case UssdAlphabet::Gsm7:
    case UssdAlphabet::Gsm7WithLanguage: {
        std::u16string full(text);
        if (ussdAlphabet(dcs) == UssdAlphabet::Gsm7WithLanguage)
            full = std::u16string(lang.begin(), lang.end()) + u"\r" + full;
        const std::string codes = gsmCodes(full);
        if (!charset.isUcs2())
            return toHex(codes);
        std::string hex;
        // Each code is widened, not converted to Unicode: the euro sign, an escape pair, becomes
        // 001B0065.
        for (char code : codes)
            hex += "00" + toHex(std::string(1, code));
        return hex;
    }
    case UssdAlphabet::Ucs2:
        return utf16Hex(text);
    case UssdAlphabet::Ucs2WithLanguage: {
        const std::string codes = gsmCodes(std::u16string(lang.begin(), lang.end()));
        const auto c1 = static_cast<unsigned char>(codes[0]);
        const auto c2 = static_cast<unsigned char>(codes[1]);
        // The lowest bit of the second code fills the top bit of the first octet. For "en", 65 and
        // 6E pack to 65 37.
        const char packed[2] = { static_cast<char>(c1 | (c2 << 7)), static_cast<char>(c2 >> 1) };
        return toHex(std::string_view(packed, 2)) + utf16Hex(text);
    }
    case UssdAlphabet::Data:
        break;
    }
    std::string bytes;
    for (char16_t c : text)
        bytes.push_back(static_cast<char>(c & 0xFF));
    return toHex(bytes);
}

std::optional<std::u16string> decodeUssdRequest(const CharsetState& charset, std::string_view str, int dcs)
{
    const UssdAlphabet alphabet = ussdAlphabet(dcs);
    // The UCS2 set takes precedence over the scheme, so even a 7-bit request is then read as
    // UTF-16 units, unlike a 7-bit answer, which carries alphabet codes.
    if (charset.isUcs2() || alphabet == UssdAlphabet::Ucs2 || alphabet == UssdAlphabet::Ucs2WithLanguage)
        return utf16FromHex(str);
    return decodeFromTe(charset, str);
}

} // namespace modemsim
