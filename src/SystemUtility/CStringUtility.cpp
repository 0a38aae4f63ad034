/*
 * Copies text between character widths, works out how an SMS text is coded and split into parts,
 * measures a contact name as a SIM would store it, and splits a dial string at its first pause.
 * The copy functions share boundedCopy and differ only in how they convert a character.
 * GetMessageInfo picks the coding through GetEncodeType and then counts with ucs2Figures or
 * septetFigures. getMsgPacketAndRemain counts by the stricter isUnicodeString instead, so the two
 * can disagree on the same text. Nothing is kept between calls.
 */
#include "SystemUtility/CStringUtility.h"

#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"

#include <algorithm>
#include <limits>

namespace {

// Copies src[0..len) through conv into dest, bounded by its capacity, and terminates.
template <typename Dest, typename Src, typename Conv>
std::size_t boundedCopy(std::span<Dest> dest, const Src* src, std::size_t len, Conv conv)
{
    // An empty destination has no room even for the terminator, and size() - 1 below would wrap
    // around.
    if (dest.empty())
        return 0;
    // One element is kept for the terminator: a destination of 5 takes at most 4 characters and
    // cuts the rest. A null source gives an empty string.
    const std::size_t count = src ? std::min(len, dest.size() - 1) : 0;
    for (std::size_t i = 0; i < count; ++i)
        dest[i] = conv(src[i]);
    dest[count] = Dest{};
    return count;
}

template <typename Char>
std::size_t zeroTerminatedLength(const Char* text)
{
    if (!text)
        return 0;
    std::size_t n = 0;
    while (text[n] != Char{})
        ++n;
    return n;
}

bool isExtensionCharacter(char32_t ch)
{
    return gsmExtensionCode(ch) >= 0;
}

SmsLengthInfo ucs2Figures(int n)
{
    SmsLengthInfo info;
    info.capacity = kSmsUcs2MaxLength;
    info.used = n;
    info.remaining = kSmsUcs2MaxLength - n;
    // Rounds up: if a part held 67 units, 135 units would take (135 + 66) / 67 = 3 parts.
    info.parts = n <= kSmsUcs2SinglePart ? 1 : (n + kSmsUcs2PerPart - 1) / kSmsUcs2PerPart;
    return info;
}

SmsLengthInfo septetFigures(const std::u16string& text, Edition edition)
{
    SmsLengthInfo info;
    info.capacity = kSms7BitMaxLength;

    int total = 0;
    for (char16_t ch : text)
        total += gsmSeptetCost(ch, edition);
    // A text that fits one part is measured against the single-part limit; only longer ones are
    // split by the per-part limit.
    if (total <= kSms7BitSinglePart) {
        info.parts = 1;
        info.used = total;
        info.remaining = kSms7BitMaxLength - total;
        return info;
    }

    // An escape pair never straddles two parts: a pair that does not fit starts the next part.
    int parts = 0;
    // Septets in the part being filled; parts counts only the closed ones, so the last is added
    // after the loop.
    int current = 0;
    for (char16_t ch : text) {
        const int cost = gsmSeptetCost(ch, edition);
        current += cost;
        if (current > kSms7BitPerPart) {
            ++parts;
            current = cost;
        }
    }
    ++parts;
    info.parts = parts;
    // Closed parts count as full, including a septet left empty before an escape pair. With 153
    // per part, 152 plain characters, a pair and 20 more plain ones make 174 septets but use 153 +
    // 22 = 175.
    info.used = (parts - 1) * kSms7BitPerPart + current;
    info.remaining = kSms7BitMaxLength - info.used;
    return info;
}

} // namespace

std::size_t unistrlen(const char16_t* text)
{
    return zeroTerminatedLength(text);
}

// Keeps the low 16 bits and builds no surrogate pairs: U+1F600 becomes the single unit 0xF600.
std::size_t wchars2unichars(std::span<char16_t> dest, const wchar_t* src)
{
    return boundedCopy(dest, src, zeroTerminatedLength(src),
                       [](wchar_t c) { return static_cast<char16_t>(static_cast<std::uint32_t>(c) & 0xFFFF); });
}

std::size_t unichars2wchars(std::span<wchar_t> dest, const char16_t* src)
{
    return boundedCopy(dest, src, unistrlen(src), [](char16_t c) { return static_cast<wchar_t>(c); });
}

// Keeps only the low byte, so U+0141 becomes 0x41, "A".
std::size_t wstr2str(const char16_t* src, std::span<char> dest)
{
    return boundedCopy(dest, src, unistrlen(src), [](char16_t c) { return static_cast<char>(c & 0xFF); });
}

std::size_t str2wstr(const char* src, std::span<char16_t> dest)
{
    // The byte is sign-extended: 0x41 stays 0x0041, but 0xE9 becomes 0xFFE9. wstr2str masks the
    // high byte away again, so a round trip returns the same bytes.
    return boundedCopy(dest, src, zeroTerminatedLength(src), [](char c) {
        return static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
    });
}

std::size_t unistrcpy(std::span<char16_t> dest, const char16_t* src)
{
    return boundedCopy(dest, src, unistrlen(src), [](char16_t c) { return c; });
}

std::size_t unistrncpy(std::span<char16_t> dest, const char16_t* src, std::size_t n)
{
    // Stops at n before reading the next unit, so the source needs no terminator within its first
    // n units. The copy is terminated even when cut, and not padded.
    std::size_t len = 0;
    if (src)
        while (len < n && src[len] != 0)
            ++len;
    return boundedCopy(dest, src, len, [](char16_t c) { return c; });
}

// Asks the default table only, so a character found just in the extension table answers 1 here,
// although GetEncodeType still lets it go as 7-bit.
int IsUnicode(char16_t ch, Edition edition)
{
    return (ch == 0 || gsmDefaultCode(ch, edition) >= 0) ? 0 : 1;
}

int isUnicodeString(const char16_t* text, Edition edition)
{
    if (!text)
        return 0;
    for (; *text; ++text)
        if (IsUnicode(*text, edition))
            return 1;
    return 0;
}

// One character outside both GSM tables moves the whole text to UCS-2; null and empty texts count
// as 7-bit.
int GetEncodeType(const char16_t* text, Edition edition)
{
    if (!text)
        return kSmsEncode7Bit;
    for (; *text; ++text)
        if (IsUnicode(*text, edition) && !isExtensionCharacter(*text))
            return kSmsEncodeUcs2;
    return kSmsEncode7Bit;
}

SmsLengthInfo GetMessageInfo(const char16_t* text, int n, Edition edition)
{
    const auto length = static_cast<int>(
        std::min<std::size_t>(unistrlen(text), static_cast<std::size_t>(std::numeric_limits<int>::max())));
    // n is cut to the text's real length, so the copy below never reads past the terminator; a
    // negative n or a null text measures as empty.
    n = std::clamp(n, 0, length);

    std::u16string copy(text ? text : u"", static_cast<std::size_t>(n));
    // Replacement comes before the coding is chosen, since a replaced character can keep the text
    // in 7-bit. It swaps unit for unit, so n remains the right length.
    if (edition != Edition::C)
        for (char16_t& ch : copy)
            ch = static_cast<char16_t>(gsmLatamReplacement(ch));

    if (GetEncodeType(copy.c_str(), edition) == kSmsEncodeUcs2)
        return ucs2Figures(n);
    return septetFigures(copy, edition);
}

int getPacketsMaxLen(bool ucs2, int parts)
{
    // A lone part has its own limit; in a longer message each part is counted at the per-part
    // limit, so two parts hold less than twice a single one.
    if (parts == 1)
        return ucs2 ? kSmsUcs2SinglePart : kSms7BitSinglePart;
    return (ucs2 ? kSmsUcs2PerPart : kSms7BitPerPart) * parts;
}

int getMsgPacketAndRemain(const char16_t* text, int* parts, std::uint16_t* remaining, Edition edition)
{
    const std::size_t length = unistrlen(text);
    // An empty text has 0 parts here, while GetMessageInfo reports 1; remaining is left unwritten.
    if (length == 0) {
        if (parts)
            *parts = 0;
        return 0;
    }
    // Extension characters count as Unicode here, so in the 7-bit case each character has a
    // default code and the plain length can stand for septets.
    const int unicode = isUnicodeString(text, edition);
    const std::size_t single = unicode ? kSmsUcs2SinglePart : kSms7BitSinglePart;
    std::size_t count = 1;
    std::size_t room = single;
    if (length > single) {
        const std::size_t per = unicode ? kSmsUcs2PerPart : kSms7BitPerPart;
        // Rounds up to whole parts. If a single part held 160 and a joined one 153, a length of
        // 161 would give 2 parts, room for 306 and 145 remaining.
        count = (length + per - 1) / per;
        room = per * count;
    }
    if (parts)
        *parts = static_cast<int>(count);
    if (remaining)
        *remaining = static_cast<std::uint16_t>(room - length);
    return unicode;
}

// Returns the number of bytes the name takes in a SIM alpha identifier, coding bytes included,
// without encoding it. An empty name takes 0.
int ParseContactNameConvert(const wchar_t* name, int n)
{
    if (!name || n <= 0)
        return 0;
    // A name is read up to its terminator even when n says more.
    std::size_t count = 0;
    while (count < static_cast<std::size_t>(n) && name[count] != 0)
        ++count;

    // The four codings of a SIM alpha identifier, all measured in one pass.
    int gsmLength = 0;
    bool gsmCovers = true;
    int base8Length = 3; // 0x81: length byte, base byte
    bool base8Covers = true;
    int base8HalfPage = -1;
    int base16Length = 4; // 0x82: length byte, two base bytes
    bool base16Covers = true;
    char32_t base16Min = 0;
    char32_t base16Max = 0;
    bool base16Seen = false;

    for (std::size_t i = 0; i < count; ++i) {
        const auto ch = static_cast<char32_t>(static_cast<std::uint32_t>(name[i]));
        const int cost = gsmSeptetCost(ch, kStandardGsmTable); // SIM files use the standard table
        // GSM characters may appear in both compressed forms at their table cost, so they add to
        // all three lengths and leave the bases alone.
        if (cost > 0) {
            gsmLength += cost;
            base8Length += cost;
            base16Length += cost;
            continue;
        }
        gsmCovers = false;

        // The 0x81 base byte cannot express bit 15, so characters from 0x8000 up rule this form
        // out.
        if (ch <= 0x7FFF) {
            // The mask names the block of 128 characters: U+0416 lies in 0x0400 but U+0490 in
            // 0x0480, so a name with both cannot use 0x81.
            const int halfPage = static_cast<int>(ch & 0x7F80);
            if (base8HalfPage < 0)
                base8HalfPage = halfPage;
            if (halfPage == base8HalfPage)
                ++base8Length;
            else
                base8Covers = false;
        } else {
            base8Covers = false;
        }

        if (ch > 0xFFFF) {
            // Not a UCS-2 character: no compressed form can carry it.
            base16Covers = false;
        } else {
            base16Min = base16Seen ? std::min(base16Min, ch) : ch;
            base16Max = base16Seen ? std::max(base16Max, ch) : ch;
            base16Seen = true;
            // A 0x82 base reaches 128 consecutive characters. U+0416 and U+0490 are 122 apart and
            // fit, giving 4 + 2 = 6 bytes. The range only widens, so once it is too wide the form
            // stays ruled out.
            if (base16Max - base16Min <= 127)
                ++base16Length;
            else
                base16Covers = false;
        }
    }

    // The forms are tried in a fixed order, 0x81 before 0x82 because its base is one byte shorter.
    // The last resort is uncompressed UCS-2: a coding byte and two bytes per character.
    if (gsmCovers)
        return gsmLength;
    if (base8Covers)
        return base8Length;
    if (base16Covers)
        return base16Length;
    return 2 * static_cast<int>(count) + 1;
}

// Splits at the first pause letter: "+123p45#" gives number "+123" and postDial "45#". On false
// the outputs may hold the part read so far, so callers must check the result before using them.
bool DivideNumber(const char16_t* dial, std::u16string& number, std::u16string& postDial)
{
    number.clear();
    postDial.clear();
    if (!dial || *dial == 0)
        return false;

    bool paused = false;
    for (std::size_t i = 0; dial[i] != 0; ++i) {
        const char16_t ch = dial[i];
        if (ch == u'+') {
            if (i != 0)
                return false;
            number.push_back(ch);
        } else if (ch >= u'0' && ch <= u'9') {
            (paused ? postDial : number).push_back(ch);
        } else if (ch == u'P' || ch == u'T' || ch == u'W' || ch == u'p' || ch == u't' || ch == u'w') {
            // The pause letter itself is not stored, and later ones change nothing: "12P3W4"
            // leaves "34" in postDial.
            paused = true;
        } else if (ch == u'#' || ch == u'*' || (ch >= u'A' && ch <= u'D')) {
            // These tones are accepted only after a pause; before one they make the whole string
            // invalid.
            if (!paused)
                return false;
            postDial.push_back(ch);
        } else if (ch >= u'a' && ch <= u'd') {
            if (!paused)
                return false;
            // Lower-case tones are stored in upper case, so postDial holds only digits, "#", "*"
            // and "A" to "D".
            postDial.push_back(static_cast<char16_t>(ch - u'a' + u'A'));
        } else {
            return false;
        }
    }
    return true;
}
