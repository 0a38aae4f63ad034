#include "modemsim/UssdCoding.h"

#include "modemsim/CharsetCommands.h"

#include <array>

namespace modemsim {

namespace {

// TS 23.038 6.2.1: the default alphabet, code to UTF-16. 0x1B is the escape to the extension table.
constexpr std::array<char16_t, 128> kDefaultAlphabet = {
    u'@', 0x00A3, u'$', 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC, 0x00F2, 0x00C7, u'\n', 0x00D8, 0x00F8, u'\r', 0x00C5, 0x00E5,
    0x0394, u'_', 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8, 0x03A3, 0x0398, 0x039E, 0x001B, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
    u' ', u'!', u'"', u'#', 0x00A4, u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    0x00A1, u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
    0x00BF, u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
};

// TS 23.038 6.2.1.1: the extension table's characters and their codes.
constexpr std::array<std::pair<char16_t, char>, 9> kExtension = { {
    { u'^', 0x14 }, { u'{', 0x28 }, { u'}', 0x29 }, { u'\\', 0x2F }, { u'[', 0x3C },
    { u'~', 0x3D }, { u']', 0x3E }, { u'|', 0x40 }, { 0x20AC, 0x65 },
} };

// Default-alphabet codes of a text; "?" for a character the alphabet lacks.
std::string toCodes(std::u16string_view text)
{
    std::string codes;
    for (char16_t c : text) {
        bool found = false;
        for (std::size_t code = 0; code < kDefaultAlphabet.size() && !found; ++code) {
            if (code != 0x1B && kDefaultAlphabet[code] == c) {
                codes.push_back(static_cast<char>(code));
                found = true;
            }
        }
        for (const auto& [ch, code] : kExtension) {
            if (!found && ch == c) {
                codes.push_back(0x1B);
                codes.push_back(code);
                found = true;
            }
        }
        if (!found)
            codes.push_back('?');
    }
    return codes;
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
    if (dcs == 0x10)
        return UssdAlphabet::Gsm7WithLanguage;
    if (dcs == 0x11)
        return UssdAlphabet::Ucs2WithLanguage;
    switch (dcs >> 4) {
    case 0x0: case 0x2: case 0x3:
        return UssdAlphabet::Gsm7;
    case 0x4: case 0x5: case 0x6: case 0x7:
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
    const std::string lang = std::string(language.substr(0, 2)) + std::string(2 - std::min<std::size_t>(2, language.size()), ' ');
    switch (ussdAlphabet(dcs)) {
    case UssdAlphabet::Gsm7:
    case UssdAlphabet::Gsm7WithLanguage: {
        std::u16string full(text);
        if (ussdAlphabet(dcs) == UssdAlphabet::Gsm7WithLanguage)
            full = std::u16string(lang.begin(), lang.end()) + u"\r" + full;
        const std::string codes = toCodes(full);
        if (!charset.isUcs2())
            return toHex(codes);
        std::string hex;
        for (char code : codes)
            hex += "00" + toHex(std::string(1, code));
        return hex;
    }
    case UssdAlphabet::Ucs2:
        return utf16Hex(text);
    case UssdAlphabet::Ucs2WithLanguage: {
        const std::string codes = toCodes(std::u16string(lang.begin(), lang.end()));
        const auto c1 = static_cast<unsigned char>(codes[0]);
        const auto c2 = static_cast<unsigned char>(codes[1]);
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
    if (charset.isUcs2() || alphabet == UssdAlphabet::Ucs2 || alphabet == UssdAlphabet::Ucs2WithLanguage)
        return utf16FromHex(str);
    return decodeFromTe(charset, str);
}

} // namespace modemsim
