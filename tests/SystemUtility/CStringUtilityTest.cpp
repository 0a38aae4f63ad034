/*
 * Tables of inputs and expected results are run through the text helpers behind SMS, contact names
 * and dial strings. The GSM lookups come first because the later figures rest on them: whether a
 * character is a default letter, an extension character or neither decides the alphabet, and the
 * alphabet decides how much fits in a part. The edition is passed to each call that depends on it,
 * and it changes the cedilla and the Latin replacements. The last group checks that copies into
 * caller buffers respect the capacity. The tests share no state and can run in any order.
 */
#include "SystemUtility/CStringUtility.h"

#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kEuro = 0x20AC;
constexpr char16_t kCedillaCapital = 0x00C7; // Ç
constexpr char16_t kCedillaSmall = 0x00E7;   // ç

// The count must not be negative: the cast would turn it into a huge size.
std::u16string repeat(char16_t ch, int count)
{
    return std::u16string(static_cast<std::size_t>(count), ch);
}

// Cycles through the 32 letters from U+0430 to U+044F. Each is one UTF-16 unit and lies outside
// the GSM alphabet, so count is also the UCS-2 length of the text.
std::u16string cyrillic(int count)
{
    std::u16string s;
    for (int i = 0; i < count; ++i)
        s.push_back(static_cast<char16_t>(0x0430 + i % 32));
    return s;
}

// ---------------------------------------------------------------- the GSM tables

TEST(GsmAlphabet, EveryCodeButTheEscapeRoundTripsThroughTheLookup)
{
    for (Edition edition : {Edition::A, Edition::C}) {
        const auto& table = gsmDefaultTable(edition);
        // Collects the characters to show that no two codes share one; a duplicate would make the
        // way back from character to code ambiguous.
        std::set<char16_t> seen;
        for (int code = 0; code < 128; ++code) {
            // The escape slot holds the placeholder kGsmNoCharacter, for which the lookup answers
            // -1, so it cannot make the round trip.
            if (code == kGsmEscapeCode)
                continue;
            EXPECT_EQ(gsmDefaultCode(table[code], edition), code) << "code " << code;
            seen.insert(table[code]);
        }
        EXPECT_EQ(seen.size(), 127u) << "every character stands once";
    }
}

TEST(GsmAlphabet, EscapeCodeIsNoCharacter)
{
    EXPECT_EQ(v_wSMS7BitTable[kGsmEscapeCode], kGsmNoCharacter);
    EXPECT_EQ(v_wSMS7BitTableEditionC[kGsmEscapeCode], kGsmNoCharacter);
    // The placeholder is tried as input too: a plain search of the table would find it in the
    // escape slot and return that code. U+001B is refused for the same reason, since the escape
    // code stands for no character.
    for (char32_t ch : {char32_t(kNoBreakSpace), char32_t(0x1B), char32_t(kGsmNoCharacter)}) {
        EXPECT_EQ(gsmDefaultCode(ch, Edition::A), -1) << std::hex << std::uint32_t(ch);
        EXPECT_EQ(gsmDefaultCode(ch, Edition::C), -1) << std::hex << std::uint32_t(ch);
        EXPECT_EQ(gsmExtensionCode(ch), -1) << std::hex << std::uint32_t(ch);
    }
}

TEST(GsmAlphabet, NineExtensionCharactersAndLineFeedStaysDefault)
{
    const std::vector<std::pair<char16_t, int>> extension = {
        {u'^', 0x14}, {u'{', 0x28}, {u'}', 0x29}, {u'\\', 0x2F}, {u'[', 0x3C},
        {u'~', 0x3D}, {u']', 0x3E}, {u'|', 0x40}, {kEuro, 0x65},
    };
    // An extension character is sent as the escape code followed by its own code, hence the cost
    // of two septets. It must be missing from the default table, or it would have two encodings.
    for (auto [ch, code] : extension) {
        EXPECT_EQ(gsmExtensionCode(ch), code);
        EXPECT_EQ(gsmDefaultCode(ch, Edition::A), -1);
        EXPECT_EQ(gsmSeptetCost(ch, Edition::A), 2);
    }
    EXPECT_EQ(gsmExtensionCode(u'\n'), -1);
    EXPECT_EQ(gsmDefaultCode(u'\n', Edition::A), 0x0A);
    EXPECT_EQ(gsmSeptetCost(u'\n', Edition::A), 1);
}

TEST(GsmAlphabet, EditionCHoldsSmallCedillaAtCode09)
{
    struct Case {
        Edition edition;
        char16_t atCode09;
    };
    for (auto c : {Case{Edition::A, kCedillaCapital}, Case{Edition::B, kCedillaCapital},
                   Case{Edition::C, kCedillaSmall}}) {
        EXPECT_EQ(gsmDefaultTable(c.edition)[0x09], c.atCode09);
        EXPECT_EQ(gsmDefaultCode(c.atCode09, c.edition), 0x09);
    }
}

TEST(GsmAlphabet, LatinReplacementsAreDefaultLetters)
{
    // A pair is useful only if the accented letter has no code of its own and the replacement has
    // one. Both are checked against edition A.
    for (const auto& pair : v_SmsLatamCharTable) {
        EXPECT_EQ(gsmDefaultCode(static_cast<char32_t>(pair.accented), Edition::A), -1) << std::hex << std::uint32_t(pair.accented);
        EXPECT_GE(gsmDefaultCode(static_cast<char32_t>(pair.replacement), Edition::A), 0) << std::hex << std::uint32_t(pair.accented);
        EXPECT_EQ(gsmLatamReplacement(static_cast<char32_t>(pair.accented)),
                  static_cast<char32_t>(pair.replacement));
    }
    EXPECT_EQ(gsmLatamReplacement(0x00E1), U'a');
    // The small cedilla turns into the capital one, not into a plain c, because the capital is the
    // form that edition A's alphabet holds.
    EXPECT_EQ(gsmLatamReplacement(0x00E7), char32_t(kCedillaCapital));
    EXPECT_EQ(gsmLatamReplacement(0x00E9), char32_t(0x00E9)) << "é is in the default alphabet";
}

// ---------------------------------------------------------------- alphabet tests

TEST(CStringUtility, EncodeTypeAndUnicodeFlag)
{
    struct Case {
        std::u16string text;
        int encodeType;
        int unicode;
    };
    const std::vector<Case> cases = {
        {u"", kSmsEncode7Bit, 0},
        {u"hello", kSmsEncode7Bit, 0},
        {u"a[b", kSmsEncode7Bit, 1}, // an extension character passes as 7-bit but counts as Unicode
        {std::u16string(1, kEuro), kSmsEncode7Bit, 1},
        {u"$@\u00A4\u00A1\u03A9\u00E9\r\n", kSmsEncode7Bit, 0},
        {u"\u0151", kSmsEncodeUcs2, 1},
        {u"x\u4E2D", kSmsEncodeUcs2, 1},
        {std::u16string(1, kGsmNoCharacter), kSmsEncodeUcs2, 1},
        {u"\U0001F600", kSmsEncodeUcs2, 1}, // a surrogate pair is two non-GSM units
        // A no-break space has no code of its own: sending it as the escape code would change the
        // character after it, so the text must go as UCS-2.
        {std::u16string(1, kNoBreakSpace), kSmsEncodeUcs2, 1},
        {u"a\u00A0b", kSmsEncodeUcs2, 1},
    };
    // The loop variable has to stay a reference: the case number in the messages is its address
    // minus the start of the vector, which a copy would not give.
    for (const auto& c : cases) {
        EXPECT_EQ(GetEncodeType(c.text.c_str(), Edition::A), c.encodeType) << "case " << (&c - cases.data());
        EXPECT_EQ(isUnicodeString(c.text.c_str(), Edition::A), c.unicode) << "case " << (&c - cases.data());
    }
    // A null text is treated like an empty one: 7-bit and not Unicode.
    EXPECT_EQ(GetEncodeType(nullptr, Edition::A), kSmsEncode7Bit);
    EXPECT_EQ(isUnicodeString(nullptr, Edition::A), 0);
}

TEST(CStringUtility, IsUnicodeOfSingleUnits)
{
    EXPECT_EQ(IsUnicode(0, Edition::A), 0) << "the terminator counts as a default-alphabet character";
    EXPECT_EQ(IsUnicode(u'@', Edition::A), 0);
    EXPECT_EQ(IsUnicode(0x0393, Edition::A), 0); // Γ
    EXPECT_EQ(IsUnicode(u'[', Edition::A), 1);
    EXPECT_EQ(IsUnicode(kNoBreakSpace, Edition::A), 1);
    EXPECT_EQ(IsUnicode(0x1B, Edition::A), 1);
}

TEST(CStringUtility, CedillaByEdition)
{
    struct Case {
        Edition edition;
        int capitalUnicode; // Ç
        int smallUnicode;   // ç
    };
    // Each edition holds one of the two cedillas, so the expected columns swap for edition C.
    // These functions do not apply the Latin replacements: a small cedilla in edition A is UCS-2
    // here, while GetMessageInfo() counts it as 7-bit.
    for (auto c : {Case{Edition::A, 0, 1}, Case{Edition::B, 0, 1}, Case{Edition::C, 1, 0}}) {
        const std::u16string capital(1, kCedillaCapital);
        const std::u16string small(1, kCedillaSmall);
        EXPECT_EQ(IsUnicode(kCedillaCapital, c.edition), c.capitalUnicode);
        EXPECT_EQ(IsUnicode(kCedillaSmall, c.edition), c.smallUnicode);
        EXPECT_EQ(isUnicodeString(capital.c_str(), c.edition), c.capitalUnicode);
        EXPECT_EQ(GetEncodeType(capital.c_str(), c.edition), c.capitalUnicode ? kSmsEncodeUcs2 : kSmsEncode7Bit);
        EXPECT_EQ(GetEncodeType(small.c_str(), c.edition), c.smallUnicode ? kSmsEncodeUcs2 : kSmsEncode7Bit);
    }
}

// ---------------------------------------------------------------- SMS length figures

struct LengthCase {
    const char* name;
    std::u16string text;
    int parts;
    // Counted in septets for 7-bit text and in UTF-16 units for UCS-2. It includes a septet left
    // empty at the end of a part.
    int used;
    // The room in ten parts, whatever the text needs now: 10 * 153 = 1530 septets or 10 * 67 = 670
    // units.
    int capacity;
};

void expectFigures(const LengthCase& c, Edition edition)
{
    const SmsLengthInfo info = GetMessageInfo(c.text.c_str(), static_cast<int>(c.text.size()), edition);
    EXPECT_EQ(info.parts, c.parts) << c.name;
    EXPECT_EQ(info.used, c.used) << c.name;
    EXPECT_EQ(info.capacity, c.capacity) << c.name;
    // Nothing is clamped at zero. With 1531 letters the figure is 1530 - 1531 = -1, and callers
    // can read the sign as "too long".
    EXPECT_EQ(info.remaining, c.capacity - c.used) << c.name;
}

TEST(CStringUtility, MessageInfoSevenBit)
{
    // A part of a longer message holds 153 septets, so 152 letters leave one free. An escape pair
    // may not be split: it moves to the second part and the free septet is lost, giving 153 + 2 +
    // 10 = 165. After 151 letters the pair just fits, giving 151 + 2 + 10 = 163.
    const std::u16string a152 = repeat(u'a', 152);
    const std::vector<LengthCase> cases = {
        {"empty", u"", 1, 0, 1530},
        {"extension costs two", u"a[b", 1, 4, 1530},
        {"160 letters", repeat(u'a', 160), 1, 160, 1530},
        {"158 letters and a pair", repeat(u'a', 158) + kEuro, 1, 160, 1530},
        {"161 letters", repeat(u'a', 161), 2, 161, 1530},
        {"pair does not fit after 152", a152 + kEuro + repeat(u'b', 10), 2, 153 + 12, 1530},
        {"pair fits after 151", repeat(u'a', 151) + kEuro + repeat(u'b', 10), 2, 153 + 10, 1530},
        {"ten full parts", repeat(u'a', 1530), 10, 1530, 1530},
        {"one over ten parts", repeat(u'a', 1531), 11, 1531, 1530},
        {"accented letters of the Latin table", u"S\u00E3o Jos\u00E9 \u00C1gua", 1, 13, 1530},
        {"small cedilla sent as capital", u"a\u00E7a", 1, 3, 1530},
    };
    for (const auto& c : cases)
        expectFigures(c, Edition::A);
}

TEST(CStringUtility, MessageInfoUcs2)
{
    // A single UCS-2 message holds 70 units, but a part of a longer one holds 67. That is why 71
    // needs two parts, 134 = 2 * 67 still fits in two, and 135 needs a third. A Latin replacement
    // counts only when it brings the whole text into 7-bit; one Chinese character keeps the text
    // in UCS-2.
    const std::vector<LengthCase> cases = {
        {"70", cyrillic(70), 1, 70, 670},
        {"71", cyrillic(71), 2, 71, 670},
        {"134", cyrillic(134), 2, 134, 670},
        {"135", cyrillic(135), 3, 135, 670},
        {"over the limit", cyrillic(700), 11, 700, 670},
        {"letter outside the Latin table", u"\u0151", 1, 1, 670},
        {"no-break space", u"a\u00A0b", 1, 3, 670},
        {"Latin letter does not save a UCS-2 text", u"\u00E1\u4E2D", 1, 2, 670},
    };
    for (const auto& c : cases)
        expectFigures(c, Edition::A);
}

TEST(CStringUtility, MessageInfoByEdition)
{
    // Edition C has no Latin table and holds ç, not Ç, in its alphabet.
    struct Case {
        std::u16string text;
        Edition edition;
        int capacity;
    };
    // The capacity reveals which alphabet was chosen: 1530 for 7-bit, 670 for UCS-2. Editions A
    // and B reach 7-bit for the small cedilla by replacement, edition C because its alphabet holds
    // the letter.
    const std::vector<Case> cases = {
        {u"\u00E1", Edition::A, 1530}, {u"\u00E1", Edition::B, 1530}, {u"\u00E1", Edition::C, 670},
        {u"\u00E7", Edition::A, 1530}, {u"\u00E7", Edition::B, 1530}, {u"\u00E7", Edition::C, 1530},
        {u"\u00C7", Edition::A, 1530}, {u"\u00C7", Edition::B, 1530}, {u"\u00C7", Edition::C, 670},
    };
    for (const auto& c : cases) {
        const SmsLengthInfo info = GetMessageInfo(c.text.c_str(), 1, c.edition);
        EXPECT_EQ(info.capacity, c.capacity) << "edition " << int(c.edition) << " char " << std::hex << int(c.text[0]);
        EXPECT_EQ(info.used, 1);
    }
}

TEST(CStringUtility, MessageInfoLooksOnlyAtTheFirstNCharacters)
{
    // The one character that would force UCS-2 is the fourth, so a count of 3 must leave the text
    // in 7-bit.
    const std::u16string text = u"abc\u4E2D";
    const SmsLengthInfo firstThree = GetMessageInfo(text.c_str(), 3, Edition::A);
    EXPECT_EQ(firstThree.capacity, 1530);
    EXPECT_EQ(firstThree.used, 3);

    // A count past the terminator is cut to the text; a negative one reads nothing.
    EXPECT_EQ(GetMessageInfo(u"abc", 50, Edition::A).used, 3);
    EXPECT_EQ(GetMessageInfo(u"abc", -4, Edition::A).used, 0);
    EXPECT_EQ(GetMessageInfo(nullptr, 5, Edition::A).used, 0);
}

TEST(CStringUtility, ComposeViewCutFindsTheLongestText)
{
    // The compose view shortens n until the text fits.
    const std::u16string text = repeat(u'a', 1520) + repeat(kEuro, 10);
    // The text weighs 1520 + 10 * 2 = 1540 septets, ten too many. Five steps down, at 1525
    // characters, it is 1520 + 5 * 2 = 1530 and fills the ten parts exactly.
    int n = static_cast<int>(text.size());
    // The loop has a certain end, as an empty text has the full capacity remaining.
    while (GetMessageInfo(text.c_str(), n, Edition::A).remaining < 0)
        --n;
    const SmsLengthInfo info = GetMessageInfo(text.c_str(), n, Edition::A);
    EXPECT_EQ(info.parts, 10);
    EXPECT_GE(info.remaining, 0);
    // One character more must overflow, which proves that the loop stopped at the longest text
    // that fits and not at a shorter one.
    EXPECT_LT(GetMessageInfo(text.c_str(), n + 1, Edition::A).remaining, 0);
}

TEST(CStringUtility, PacketsMaxLen)
{
    struct Case {
        bool ucs2;
        int parts;
        int expected;
    };
    // One part has the full 160 septets or 70 units. From two parts on each part has less room: 2
    // * 153 = 306 and 3 * 67 = 201.
    for (auto c : {Case{false, 1, 160}, Case{true, 1, 70}, Case{false, 2, 306}, Case{true, 3, 201},
                   Case{false, 10, 1530}, Case{true, 10, 670}})
        EXPECT_EQ(getPacketsMaxLen(c.ucs2, c.parts), c.expected) << c.ucs2 << " " << c.parts;
}

TEST(CStringUtility, MsgPacketAndRemain)
{
    struct Case {
        std::u16string text;
        int unicode;
        int parts;
        int remaining;
    };
    // The remaining room is measured against the parts already in use, not against ten parts as in
    // GetMessageInfo(): 161 letters need two parts and leave 306 - 161 = 145. A lone "[" is
    // counted in UCS-2 here, so 70 - 1 = 69 are left.
    const std::vector<Case> cases = {
        {u"hello", 0, 1, 155},
        {repeat(u'a', 160), 0, 1, 0},
        {repeat(u'a', 161), 0, 2, 306 - 161},
        {u"[", 1, 1, 69}, // the extension character makes the text Unicode here
        {cyrillic(71), 1, 2, 134 - 71},
    };
    for (const auto& c : cases) {
        // The outputs start with values that no case expects, so a match shows that the call wrote
        // them.
        int parts = -1;
        std::uint16_t remaining = 0xBEEF;
        EXPECT_EQ(getMsgPacketAndRemain(c.text.c_str(), &parts, &remaining, Edition::A), c.unicode) << c.text.size();
        EXPECT_EQ(parts, c.parts) << c.text.size();
        EXPECT_EQ(remaining, c.remaining) << c.text.size();
    }

    int parts = -1;
    std::uint16_t remaining = 0xBEEF;
    EXPECT_EQ(getMsgPacketAndRemain(u"", &parts, &remaining, Edition::A), 0);
    EXPECT_EQ(parts, 0);
    EXPECT_EQ(remaining, 0xBEEF) << "left alone for an empty text";
    // Both output pointers may be null when the caller wants just the Unicode answer.
    EXPECT_EQ(getMsgPacketAndRemain(u"\u00E7", nullptr, nullptr, Edition::A), 1);
    EXPECT_EQ(getMsgPacketAndRemain(u"\u00E7", nullptr, nullptr, Edition::C), 0);
}

// ---------------------------------------------------------------- contact names

TEST(CStringUtility, ContactNameBytes)
{
    struct Case {
        const char* name;
        std::wstring text;
        int expected;
    };
    // GSM text costs one byte a character, or two for an extension character. Otherwise a header
    // is added: 3 bytes plus one per character when the non-GSM characters share a block of 128,
    // and 4 plus one when they lie within a span of 127 but cross a block border, as U+047F and
    // U+0480 do. Characters with bit 15 set also take the 4-byte header, though U+AC00 and U+AC01
    // share a block. Whatever is spread wider costs two bytes a character plus one.
    const std::vector<Case> cases = {
        {"ASCII", L"John", 4},
        {"Greek capital of the default alphabet", L"\u03A9mega", 5},
        {"extension character", L"Ab\u20AC", 4},
        {"Cyrillic of one half-page", L"\u0418\u0432\u0430\u043D", 3 + 4},
        {"one Cyrillic letter takes the base form though plain UCS-2 is shorter", L"\u0418", 3 + 1},
        {"Cyrillic with GSM characters", L"\u0418\u0432\u0430\u043D A", 3 + 4 + 2},
        {"two half-pages within 127", L"\u047F\u0480", 4 + 2},
        {"bit 15 set", L"\uAC00\uAC01", 4 + 2},
        {"Cyrillic and Chinese", L"\u0418\u0432\u4E2D\u6587", 2 * 4 + 1},
        {"no-break space is no GSM character", L"a\u00A0b", 3 + 3},
        {"beyond UCS-2", L"\U0001F600", 2 * 1 + 1},
    };
    // wchar_t is wide enough here to hold U+1F600 as one element, so that case has a count of 1
    // and costs 2 * 1 + 1 = 3 bytes.
    for (const auto& c : cases)
        EXPECT_EQ(ParseContactNameConvert(c.text.c_str(), static_cast<int>(c.text.size())), c.expected) << c.name;

    EXPECT_EQ(ParseContactNameConvert(L"\u0418\u0432\u0430\u043D", 2), 3 + 2) << "only n characters";
    EXPECT_EQ(ParseContactNameConvert(L"John", 40), 4) << "stops at the terminator";
    EXPECT_EQ(ParseContactNameConvert(L"John", 0), 0);
    EXPECT_EQ(ParseContactNameConvert(nullptr, 3), 0);
}

// ---------------------------------------------------------------- dial strings

TEST(CStringUtility, DivideNumber)
{
    struct Case {
        std::u16string dial;
        bool ok;
        std::u16string number;
        std::u16string postDial;
    };
    // The first pause letter, in either case, ends the number and is itself dropped. After it the
    // letters a to d are raised to capitals, and a further T is left out: "1w2abcd*T#" gives "1"
    // and "2ABCD*#".
    const std::vector<Case> cases = {
        {u"+3312p45#", true, u"+3312", u"45#"},
        {u"123", true, u"123", u""},
        {u"P12", true, u"", u"12"},
        {u"1w2abcd*T#", true, u"1", u"2ABCD*#"},
        {u"12#3", false, u"12", u""},  // "#" before any pause
        {u"1+2", false, u"1", u""},    // "+" after the first place
        {u"12p3x", false, u"12", u"3"}, // what came before the fault stays
        {u"A1", false, u"", u""},
        {u"", false, u"", u""},
    };
    for (const auto& c : cases) {
        // Both outputs start with old text, so the cases also prove that it is replaced when the
        // call fails or a half is empty.
        std::u16string number = u"stale";
        std::u16string postDial = u"stale";
        EXPECT_EQ(DivideNumber(c.dial.c_str(), number, postDial), c.ok) << c.dial.size();
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(postDial, c.postDial);
    }
    std::u16string number, postDial;
    EXPECT_FALSE(DivideNumber(nullptr, number, postDial));
}

// ---------------------------------------------------------------- copies

TEST(CStringUtility, UnistrncpyCopiesAtMostNUnits)
{
    // Ten cells filled with a visible mark: after three units and the terminator, cell 4 must
    // still hold the mark.
    std::array<char16_t, 10> dest;
    dest.fill(u'#');
    EXPECT_EQ(unistrncpy(dest, u"abcdef", 3), 3u);
    EXPECT_EQ(std::u16string(dest.data()), u"abc");
    EXPECT_EQ(dest[4], u'#') << "nothing past the terminator";

    // Refilled so that the terminator found after "ab" can come from this call alone.
    dest.fill(u'#');
    EXPECT_EQ(unistrncpy(dest, u"ab", 5), 2u) << "stops at the source's end";
    EXPECT_EQ(std::u16string(dest.data()), u"ab");
}

// Runs a bounded copy of the five-unit text "hello" into buffers of every capacity from 0 to 7,
// each followed by guard cells, and checks the count, the terminator and the guards.
template <typename Char, typename Copy>
void expectBoundedCopy(const char* name, Char guard, Copy copy)
{
    // The text and its terminator need six cells, so the range covers buffers that are too small,
    // exactly right and one larger.
    constexpr std::size_t kMaxCapacity = 7;
    for (std::size_t capacity = 0; capacity <= kMaxCapacity; ++capacity) {
        // Four cells beyond the largest capacity stay as guards even in the last round.
        std::array<Char, kMaxCapacity + 4> buffer;
        buffer.fill(guard);
        const std::size_t copied = copy(std::span<Char>(buffer.data(), capacity));
        // One cell is kept for the terminator: capacity 1 copies nothing, 4 copies three units,
        // and from 6 on all five arrive. At capacity 0 the subtraction would wrap around, so that
        // case is handled apart.
        const std::size_t expected = capacity == 0 ? 0 : std::min<std::size_t>(5, capacity - 1);
        EXPECT_EQ(copied, expected) << name << " capacity " << capacity;
        // With no capacity even the terminator may not be written; the guard loop then checks cell
        // 0 as well.
        if (capacity > 0) {
            EXPECT_EQ(buffer[copied], Char{}) << name << " capacity " << capacity;
        }
        for (std::size_t i = capacity; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], guard) << name << " wrote at " << i << " with capacity " << capacity;
    }
}

// Every copy into a caller buffer stops at the buffer's capacity and terminates inside it.
TEST(CStringUtility, CopiesNeverWritePastTheirCapacity)
{
    const std::wstring wideSource = L"hello";
    const std::u16string source = u"hello";

    expectBoundedCopy<char16_t>("unistrcpy", u'#', [&](std::span<char16_t> d) { return unistrcpy(d, source.c_str()); });
    // The limit of 100 is beyond both the text and the buffers, which leaves the capacity as the
    // bound under test.
    expectBoundedCopy<char16_t>("unistrncpy", u'#',
                                [&](std::span<char16_t> d) { return unistrncpy(d, source.c_str(), 100); });
    expectBoundedCopy<char16_t>("wchars2unichars", u'#',
                                [&](std::span<char16_t> d) { return wchars2unichars(d, wideSource.c_str()); });
    expectBoundedCopy<wchar_t>("unichars2wchars", L'#',
                               [&](std::span<wchar_t> d) { return unichars2wchars(d, source.c_str()); });
    // These two conversions take the source first and the buffer second; the lambdas bring them to
    // the one shape the helper calls.
    expectBoundedCopy<char>("wstr2str", '#', [&](std::span<char> d) { return wstr2str(source.c_str(), d); });
    expectBoundedCopy<char16_t>("str2wstr", u'#', [&](std::span<char16_t> d) { return str2wstr("hello", d); });
}

TEST(CStringUtility, WidthConversions)
{
    std::array<char16_t, 8> units{};
    // \U takes exactly eight digits, so the A after it is a character of its own. The upper bits
    // of U+1F600 are cut off, and no surrogate pair is made.
    EXPECT_EQ(wchars2unichars(units, L"\U0001F600A"), 2u);
    EXPECT_EQ(units[0], 0xF600) << "low 16 bits";
    EXPECT_EQ(units[1], u'A');
    EXPECT_EQ(units[2], 0);

    std::array<wchar_t, 8> wide{};
    // A sign-extending conversion would turn this unit into 0xFFFFFFFF wherever wchar_t has 32
    // bits.
    EXPECT_EQ(unichars2wchars(wide, u"\uFFFFa"), 2u);
    EXPECT_EQ(wide[0], wchar_t(0xFFFF)) << "zero-extended";
    EXPECT_EQ(wide[1], L'a');

    std::array<char, 8> bytes{};
    EXPECT_EQ(wstr2str(u"A\u0141", bytes), 2u);
    EXPECT_EQ(std::string(bytes.data()), "AA") << "low byte of U+0141 is 0x41";

    units.fill(u'#');
    // The literal is split because a hex escape takes in all the hex digits that follow: "\xFFa"
    // would be read as one number. As signed bytes the first two are -128 and -1, which widen to
    // 0xFF80 and 0xFFFF.
    EXPECT_EQ(str2wstr("\x80\xFF" "a", units), 3u);
    EXPECT_EQ(units[0], 0xFF80) << "signed widening";
    EXPECT_EQ(units[1], 0xFFFF);
    EXPECT_EQ(units[2], u'a');
    EXPECT_EQ(units[3], 0);

    // A null source leaves an empty, terminated text.
    units.fill(u'#');
    EXPECT_EQ(unistrcpy(units, nullptr), 0u);
    EXPECT_EQ(units[0], 0);
    EXPECT_EQ(unistrlen(nullptr), 0u);
    EXPECT_EQ(unistrlen(u"abc"), 3u);
}

} // namespace
