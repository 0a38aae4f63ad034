/*
 * Maps between GSM 7-bit codes and UTF-16 through a default table and an extension table. Encoding
 * lookups search the tables backwards, the default alphabet first, so a character costs one
 * septet, two, or zero when neither table has it. Decoding indexes the tables directly, and one
 * bounded decoder also does the work of the string-returning form. The edition only selects the
 * default table; the extension table is shared.
 */
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"

namespace {

// The parameter fills code 0x09, the only slot in which the two default tables differ.
constexpr std::array<char16_t, 128> makeDefaultTable(char16_t code09)
{
    return {
        // 0x00
        0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,
        0x00F2, code09, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,
        // 0x10
        0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,
        0x03A3, 0x0398, 0x039E, kGsmNoCharacter, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
        // 0x20
        0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027,
        0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
        // 0x30
        0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
        0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
        // 0x40
        0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
        0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
        // 0x50
        0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
        0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
        // 0x60
        0x00BF, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
        0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
        // 0x70
        0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
        0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
    };
}

constexpr std::array<char16_t, 128> makeExtensionTable()
{
    // Every slot gets the marker before the real entries go in; left at zero, an unused code would
    // decode as U+0000 instead of counting as no character.
    std::array<char16_t, 128> t{};
    for (auto& c : t)
        c = kGsmNoCharacter;
    t[0x0A] = 0x000A;
    t[0x14] = u'^';
    t[0x28] = u'{';
    t[0x29] = u'}';
    t[0x2F] = u'\\';
    t[0x3C] = u'[';
    t[0x3D] = u'~';
    t[0x3E] = u']';
    t[0x40] = u'|';
    t[0x65] = 0x20AC;
    return t;
}

} // namespace

const std::array<char16_t, 128> v_wSMS7BitTable = makeDefaultTable(0x00C7);
const std::array<char16_t, 128> v_wSMS7BitTableEditionC = makeDefaultTable(0x00E7);
const std::array<char16_t, 128> v_wSMSExtensionTable = makeExtensionTable();

const std::array<SmsLatamChar, 35> v_SmsLatamCharTable = {{
    {0x00C0, L'A'}, {0x00C1, L'A'}, {0x00C2, L'A'}, {0x00C3, L'A'},
    {0x00C8, L'E'}, {0x00CA, L'E'}, {0x00CB, L'E'},
    {0x00CC, L'I'}, {0x00CD, L'I'}, {0x00CE, L'I'}, {0x00CF, L'I'},
    {0x00D2, L'O'}, {0x00D3, L'O'}, {0x00D4, L'O'}, {0x00D5, L'O'},
    {0x00D9, L'U'}, {0x00DA, L'U'}, {0x00DB, L'U'},
    {0x00DD, L'Y'},
    {0x00E1, L'a'}, {0x00E2, L'a'}, {0x00E3, L'a'},
    {0x00E7, 0x00C7},
    {0x00EA, L'e'}, {0x00EB, L'e'},
    {0x00ED, L'i'}, {0x00EE, L'i'}, {0x00EF, L'i'},
    {0x00F3, L'o'}, {0x00F4, L'o'}, {0x00F5, L'o'},
    {0x00FA, L'u'}, {0x00FB, L'u'},
    {0x00FD, L'y'}, {0x00FF, L'y'},
}};

const std::array<char16_t, 128>& gsmDefaultTable(Edition edition)
{
    return edition == Edition::C ? v_wSMS7BitTableEditionC : v_wSMS7BitTable;
}

int gsmDefaultCode(char32_t ch, Edition edition)
{
    if (ch == kGsmNoCharacter)
        return -1;
    const auto& table = gsmDefaultTable(edition);
    for (int code = 0; code < 128; ++code)
        if (code != kGsmEscapeCode && table[code] == ch)
            return code;
    return -1;
}

int gsmExtensionCode(char32_t ch)
{
    // A line feed is a default-alphabet character; its extension slot is never chosen.
    if (ch == kGsmNoCharacter || ch == 0x000A)
        return -1;
    // The marker fills the unused slots, so without the guard above a search for it would return
    // code 0.
    for (int code = 0; code < 128; ++code)
        if (v_wSMSExtensionTable[code] == ch)
            return code;
    return -1;
}

int gsmSeptetCost(char32_t ch, Edition edition)
{
    if (gsmDefaultCode(ch, edition) >= 0)
        return 1;
    // The escape code is sent along with the extension code, so U+20AC goes out as 1B 65.
    if (gsmExtensionCode(ch) >= 0)
        return 2;
    return 0;
}

char32_t gsmLatamReplacement(char32_t ch)
{
    // The search knows no edition: U+00E7 gives U+00C7 even where the default table in use holds
    // U+00E7 itself.
    for (const auto& pair : v_SmsLatamCharTable)
        if (static_cast<char32_t>(pair.accented) == ch)
            return static_cast<char32_t>(pair.replacement);
    return ch;
}

GsmDecoded gsmDecodeUnpacked(std::span<const std::uint8_t> codes, std::span<char16_t> out, Edition edition)
{
    const auto& table = gsmDefaultTable(edition);
    GsmDecoded r;
    // Each pass writes one unit. Codes 1B 65 41 give U+20AC and 'A' with three codes used; 1B 41
    // gives a blank and then 'A', because the 41 is left for the next pass.
    while (r.codesUsed < codes.size() && r.unitsWritten < out.size()) {
        const std::uint8_t code = codes[r.codesUsed++];
        char16_t unit = u' ';
        if (code == kGsmEscapeCode) {
            // An escape at the very end, or before a byte of 0x80 and above, must not index the
            // 128-entry table.
            const bool hasNext = r.codesUsed < codes.size() && codes[r.codesUsed] < 0x80;
            const char16_t extension = hasNext ? v_wSMSExtensionTable[codes[r.codesUsed]] : kGsmNoCharacter;
            if (extension != kGsmNoCharacter) {
                unit = extension;
                ++r.codesUsed;
            }
        } else if (code < 0x80 && table[code] != kGsmNoCharacter) {
            unit = table[code];
        }
        out[r.unitsWritten++] = unit;
    }
    return r;
}

std::u16string gsmDecodeUnpacked(std::span<const std::uint8_t> codes, Edition edition)
{
    // A code yields at most one unit, so this buffer never stops the decoder early; the surplus
    // left by escape pairs is cut off.
    std::u16string text(codes.size(), u'\0');
    text.resize(gsmDecodeUnpacked(codes, std::span(text.data(), text.size()), edition).unitsWritten);
    return text;
}
