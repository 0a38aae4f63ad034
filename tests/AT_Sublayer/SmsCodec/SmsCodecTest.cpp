// PDU vectors below are written from TS 23.040 / 23.038 by hand (7-bit packing LSB first, swapped
// BCD, semi-octet time stamps).

#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SmsCodec;

namespace {

// The vector is sized from the digit count before decoding, so HexToOctets must report exactly
// that many octets. A mistyped literal is reported with its text, but the vector is still returned
// and the calling test goes on.
std::vector<std::uint8_t> octets(std::string_view hex)
{
    std::vector<std::uint8_t> out(hex.size() / 2);
    EXPECT_EQ(HexToOctets(hex, out), static_cast<int>(out.size())) << hex;
    return out;
}

// Puts one unpacked septet in each octet, using the character's ASCII value as its GSM code. That
// holds for letters and digits but not for every character: '@' is 0x40 in ASCII and 0x00 in the
// GSM alphabet, so such text has to go through WStringToDefault7Bit.
TUserData septetData(std::string_view ascii)
{
    TUserData ud;
    for (char c : ascii)
        ud.data[static_cast<std::size_t>(ud.nLength++)] = static_cast<std::uint8_t>(c);
    return ud;
}

// The alphabet is a kAlphabet value, not the raw coding scheme octet, so callers with a DCS pass
// it through DecodeDcsAlphabet first.
std::wstring textOf(int alphabet, const TUserData& ud, Edition e)
{
    std::wstring text;
    GetUserDataContent(alphabet, ud, text, e);
    return text;
}

// Takes plain decimal numbers and stores them as BCD, so 24 becomes 0x24, the form the decoders
// produce. The zone is left at 0 because expectStamp takes the expected zone as a separate
// argument.
TMsgTimeStamp stamp(int y, int mo, int d, int h, int mi, int s)
{
    return {IntToBcd(y), IntToBcd(mo), IntToBcd(d), IntToBcd(h), IntToBcd(mi), IntToBcd(s), 0};
}

// Compares field by field and ignores want.cZone. The zone is a plain signed number of quarter
// hours, unlike the other fields, which are BCD: 8 means two hours ahead.
void expectStamp(const TMsgTimeStamp& got, const TMsgTimeStamp& want, int zone)
{
    EXPECT_EQ(got.bYear, want.bYear);
    EXPECT_EQ(got.bMonth, want.bMonth);
    EXPECT_EQ(got.bDay, want.bDay);
    EXPECT_EQ(got.bHour, want.bHour);
    EXPECT_EQ(got.bMinute, want.bMinute);
    EXPECT_EQ(got.bSecond, want.bSecond);
    EXPECT_EQ(got.cZone, zone);
}

} // namespace

// ---- Encoding ----------------------------------------------------------------------------------

TEST(SmsCodecSubmit, EncodesTheWholeTpdu)
{
    struct Case {
        const char* name;
        TTpduSubmit submit;
        const char* tpdu;
    };
    // The first octet 0x11 is the submit type 0x01 plus 0x10 for a relative validity period.
    TTpduSubmit plain;
    plain.bValidPeriodFormat = kVpRelative;
    plain.tDestination = {kTypeInternational, "46708251358"};
    // The period is given as flag, weeks, days, hours. Four days become the relative octet 166 + 4
    // = 170, the AA that stands before the length 0A in the expected TPDU.
    TSmsValidPeriodToTMsgTimeStamp({1, 0, 4, 0}, plain.tValidPeriod);
    plain.tUserData = septetData("hellohello");

    // The first octet 0x45 is submit 0x01, reject duplicates 0x04 and header indicator 0x40. The
    // six header octets and one fill bit make 49 bits, which is seven septets, so the length octet
    // is 7 + 5 = 12, or 0C. The fill bit also shifts the text: "hello" starts with D0 here and
    // would start with E8 without a header.
    TTpduSubmit concat;
    concat.bRejectDuplicates = 1;
    concat.bUserDataHeader = 1;
    concat.tDestination = {kTypeUnknown, "061"};
    concat.tUserData = septetData("hello");
    concat.tUserData.nHeaderPresent = 1;
    concat.tUserData.bConcatRef = 0x2A;
    concat.tUserData.bConcatTotal = 2;
    concat.tUserData.bConcatSeq = 1;

    TTpduSubmit ucs2;
    ucs2.bRejectDuplicates = 1;
    ucs2.bStatusReportRequest = 1;
    ucs2.bDcs = 0x08;
    ucs2.tDestination = {kTypeInternational, "123"};
    // WStringToBigEndianUcs2 returns the number of 16-bit units while nLength counts octets for
    // this alphabet, hence the factor 2: two characters give a length of 4.
    ucs2.tUserData.nLength = WStringToBigEndianUcs2(L"\x4F60\x597D", ucs2.tUserData.data) * 2;

    TTpduSubmit empty;
    empty.tDestination = {kTypeUnknown, "1234"};

    const Case cases[] = {
        {"relative validity, no RD", plain, "11000B916407281553F80000AA0AE8329BFD4697D9EC37"},
        {"concatenation header + fill bit", concat, "4500038160F100000C0500032A0201D06536FB0D"},
        {"UCS-2 with status report", ucs2, "2500039121F3000804" "4F60597D"},
        {"no user data", empty, "010004812143000000"},
    };
    for (const auto& c : cases) {
        TProtocalTpduData out;
        // The reference is both input and output: the TPDU carries the value passed in, here the
        // 00 in second place, and the variable then moves on by one. Restarting it for each row
        // keeps the expected strings independent of the table's order.
        std::uint8_t mr = 0;
        ASSERT_EQ(EncodeTpduSubmit(c.submit, out, mr), 0) << c.name;
        EXPECT_EQ(TpduToHex(out), c.tpdu) << c.name;
        EXPECT_EQ(mr, 1) << c.name;
    }
}

TEST(SmsCodecSubmit, MessageReferenceAdvancesPerTpduAndWraps)
{
    TTpduSubmit s;
    s.tDestination = {kTypeUnknown, "1"};
    TProtocalTpduData out;
    std::uint8_t mr = 254;
    // Index 1 is the message reference, right after the first octet. Starting from 254, the three
    // calls send 254, 255 and 0 and leave 1 for the next message.
    for (int expected : {254, 255, 0}) {
        ASSERT_EQ(EncodeTpduSubmit(s, out, mr), 0);
        EXPECT_EQ(out.data[1], expected);
    }
    EXPECT_EQ(mr, 1);
    // A failed encoding takes no reference.
    s.tDestination.szDigits = "12#";
    // The '#' makes the address encoder refuse the number. The call then returns 1, empties the
    // output that held the previous TPDU and leaves mr at 1, so the next successful message has no
    // gap in its references.
    EXPECT_EQ(EncodeTpduSubmit(s, out, mr), 1);
    EXPECT_EQ(mr, 1);
    EXPECT_EQ(out.nLength, 0);
}

// The limits come from 140 octets of user data, which hold 1120 bits or 160 septets. A
// concatenation header takes six octets, leaving 134; in the 7-bit case it takes seven septets
// with its fill bit, leaving 153.
TEST(SmsCodecSubmit, UserDataLimits)
{
    struct Case {
        // The length is in septets for the 7-bit alphabet and in octets for the other two, and
        // does not include the header.
        int dcs;
        int length;
        bool header;
        int result;
    };
    const Case cases[] = {
        {0x00, 160, false, 0}, {0x00, 161, false, 1}, // 7-bit single part
        {0x00, 153, true, 0},  {0x00, 154, true, 1},  // 7-bit part of a concatenated message
        {0x08, 140, false, 0}, {0x08, 142, false, 1}, // 70 / 71 UCS-2 characters
        {0x08, 134, true, 0},  {0x08, 136, true, 1},  // 67 / 68 per part
        {0x04, 140, false, 0}, {0x04, 141, false, 1},
    };
    for (const auto& c : cases) {
        TTpduSubmit s;
        s.bDcs = static_cast<std::uint8_t>(c.dcs);
        // Twenty digits is the longest destination the encoder accepts, so the largest user data
        // is tried together with the largest address.
        s.tDestination = {kTypeInternational, "12345678901234567890"};
        s.tUserData.nLength = c.length;
        s.tUserData.nHeaderPresent = c.header;
        // A valid total and sequence are needed for the way back: the decoder does not treat
        // sequence 0, or one above the total, as a message part and would report no header.
        s.tUserData.bConcatTotal = 2;
        s.tUserData.bConcatSeq = 1;
        // 0x41 fits in seven bits, so the same filler survives septet packing as well as the plain
        // octet copy of the other alphabets.
        std::fill(s.tUserData.data.begin(), s.tUserData.data.end(), 0x41);
        TProtocalTpduData out;
        std::uint8_t mr = 0;
        EXPECT_EQ(EncodeTpduSubmit(s, out, mr), c.result) << c.dcs << "/" << c.length << "/" << c.header;
        if (c.result == 0) {
            // What was encoded decodes back to the same user data.
            TTpduData back;
            // DecodeTpduData takes the TPDU alone, without the service centre part that
            // DecodePduData expects in front.
            ASSERT_EQ(DecodeTpduData(TpduToHex(out), out.nLength, back, Edition::A), 0);
            EXPECT_EQ(back.tSubmit.tUserData.nLength, c.length);
            EXPECT_EQ(back.tSubmit.tUserData.nHeaderPresent, c.header ? 1 : 0);
            const auto& got = back.tSubmit.tUserData.data;
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + c.length, s.tUserData.data.begin()));
        }
    }
}

// The first octet counts digits, not octets, and an odd count is closed with an F nibble. "123"
// gives 03, 91, 21, F3, so the function returns 4. Type 145 is written as 0x91 and 129 as 0x81.
TEST(SmsCodecAddress, Encoding)
{
    struct Case {
        TMsgAddress address;
        const char* hex; // nullptr: refused
    };
    const Case cases[] = {
        {{145, "123"}, "039121F3"},
        {{129, "061"}, "038160F1"},
        {{129, "1234"}, "04812143"},
        {{145, "12345678901234567890"}, "14912143658709" "2143658709"},
        {{129, "123456789012345678901"}, nullptr}, // 21 digits
        {{129, "12#"}, nullptr},
        {{129, "*100"}, nullptr},
        {{129, "12a"}, nullptr},
        {{129, "+12"}, nullptr},
        {{129, ""}, nullptr},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 16> out{};
        const int n = EncodeTpduAddress(c.address, out);
        if (!c.hex) {
            EXPECT_EQ(n, 0) << c.address.szDigits;
            continue;
        }
        // The octets are copied into a TPDU buffer just to reuse TpduToHex; its length is what
        // limits the text to the n octets that were written.
        TProtocalTpduData wrap;
        std::copy(out.begin(), out.end(), wrap.data.begin());
        wrap.nLength = n;
        EXPECT_EQ(TpduToHex(wrap), c.hex) << c.address.szDigits;
    }
    // Room is respected.
    std::array<std::uint8_t, 3> small{};
    // "1234" needs four octets: length, type and two for the digits. With room for three the
    // result is 0, as for a refused number, and not a shortened address.
    EXPECT_EQ(EncodeTpduAddress({129, "1234"}, small), 0);
}

// The decoder returns the octets it used, or 0 on failure. Eleven digits take six octets, plus
// length and type, which makes 8. The type comes back without its top bit, so 0x91 on the wire is
// 0x11 here, while the encoder is given 145; code that compares types must allow for both forms.
TEST(SmsCodecAddress, Decoding)
{
    struct Case {
        const char* hex;
        int consumed;
        int type;
        const char* digits;
    };
    const Case cases[] = {
        {"0B916407281553F8", 8, 0x11, "46708251358"},
        {"0A81BADC1E3254", 7, 0x01, "*#abc12345"}, // nibbles A to E
        {"04812143FF", 4, 0x01, "1234"},
        {"05812143F5", 5, 0x01, "12345"},
        {"0581F1", 0, 0, nullptr},  // fewer octets than announced
        {"15812143658709214365870921436587092143", 0, 0, nullptr}, // 21 digits
        {"00", 0, 0, nullptr},
        {"12D0E8329BFD4697D9EC37", 11, 0x50, "hellohello"},
        {"07D090F0A60C", 6, 0x50, "\xCE\x94" "a\xE2\x82\xAC"}, // Δ a € through the GSM table
    };
    for (const auto& c : cases) {
        const auto in = octets(c.hex);
        TMsgAddress a;
        EXPECT_EQ(DecodeTpduAddress(in, a, Edition::A), c.consumed) << c.hex;
        // Rows that fail give no digits, and the address is not examined for them.
        if (c.digits) {
            EXPECT_EQ(a.nType, c.type) << c.hex;
            EXPECT_EQ(a.szDigits, c.digits) << c.hex;
        }
    }
}

// A leading plus becomes type 145 and is removed from the digits; without it the type is 129. A
// plus elsewhere, a space, a star, an empty number and more than 20 digits are refused with 1.
TEST(SmsCodecAddress, RecordConversions)
{
    TMsgAddress m;
    EXPECT_EQ(TSmsAddressToTMsgAddress({"+491701234567"}, m), 0);
    EXPECT_EQ(m.nType, 145);
    EXPECT_EQ(m.szDigits, "491701234567");
    EXPECT_EQ(TSmsAddressToTMsgAddress({"0170"}, m), 0);
    EXPECT_EQ(m.nType, 129);
    for (const char* bad : {"", "+", "+12+3", "12 3", "*100#", "+123456789012345678901"})
        EXPECT_EQ(TSmsAddressToTMsgAddress({bad}, m), 1) << bad;

    TSmsAddress s;
    // On the way back the plus is added for an international type unless the text already has one,
    // so converting "+4917" does not double it. Other types pass their text through, including an
    // alphanumeric sender such as "Bank".
    TMsgAddressToTSmsAddress({0x11, "4917"}, s);
    EXPECT_EQ(s.szNumber, "+4917");
    TMsgAddressToTSmsAddress({0x11, "+4917"}, s);
    EXPECT_EQ(s.szNumber, "+4917");
    TMsgAddressToTSmsAddress({0x01, "4917"}, s);
    EXPECT_EQ(s.szNumber, "4917");
    TMsgAddressToTSmsAddress({0x50, "Bank"}, s);
    EXPECT_EQ(s.szNumber, "Bank");
}

// ---- Validity period ---------------------------------------------------------------------------

TEST(SmsCodecValidity, RelativeOctetFromTheUsersChoice)
{
    // The octet uses a coarser step the longer the period: five minutes up to 12 hours, half hours
    // up to a day, then days up to 30 and weeks up to 63. Six hours are 72 steps of five minutes,
    // and counting from 0 gives 71. Eighteen hours are 12 more half hours after 143, so 155. One
    // week is 166 + 7 = 173.
    struct Case {
        TSmsValidPeriod period;
        int octet;
    };
    const Case cases[] = {
        {{1, 255, 0, 0}, 0xFF},
        {{1, 1, 0, 0}, 173},
        {{1, 0, 1, 0}, 167},
        {{1, 0, 0, 6}, 71},
        {{1, 0, 0, 1}, 11},
        {{1, 0, 0, 12}, 143},
        {{1, 0, 0, 13}, 145},  // 12 h + 2 x 30 min, not 30 minutes short
        {{1, 0, 0, 18}, 155},
        {{1, 0, 0, 24}, 167},
        {{1, 0, 3, 0}, 169},
        {{1, 4, 2, 0}, 196}, // 30 days, the top of the day range
        {{1, 5, 0, 0}, 197},
        {{1, 63, 0, 0}, 255},
        {{1, 200, 0, 0}, 255}, // beyond 63 weeks: the longest
        {{1, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        TMsgTimeStamp t;
        // The choice is first turned into a BCD time stamp and only then into the octet, so each
        // row checks both steps together.
        TSmsValidPeriodToTMsgTimeStamp(c.period, t);
        EXPECT_EQ(EncodeRelativeTime(t), c.octet)
            << int(c.period.bWeek) << "w " << int(c.period.bDay) << "d " << int(c.period.bHour) << "h";
    }
    // With the flag at 0 the other three numbers are ignored and the stamp is all zero.
    TMsgTimeStamp off;
    TSmsValidPeriodToTMsgTimeStamp({0, 1, 2, 3}, off);
    expectStamp(off, TMsgTimeStamp{}, 0);
}

TEST(SmsCodecValidity, EveryRelativeValueRoundTrips)
{
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would
    // not end.
    for (int v = 0; v <= 255; ++v) {
        TMsgTimeStamp t;
        // The stamp counts a month as 30 days and a year as 365. Encoder and decoder must use the
        // same lengths, or the week values would not return to their octet: 63 weeks are 441 days,
        // which is 365 + 60 + 16.
        DecodeRelativeValidPeriod(static_cast<std::uint8_t>(v), t);
        EXPECT_EQ(EncodeRelativeTime(t), v);
    }
    TMsgTimeStamp t;
    DecodeRelativeValidPeriod(144, t); // 12 h 30 min
    expectStamp(t, stamp(0, 0, 0, 12, 30, 0), 0);
    DecodeRelativeValidPeriod(197, t); // 5 weeks = 1 month of 30 days + 5 days
    expectStamp(t, stamp(0, 1, 5, 0, 0, 0), 0);
    DecodeRelativeValidPeriod(255, t); // 441 days
    expectStamp(t, stamp(1, 2, 16, 0, 0, 0), 0);
}

// The result is the number of octets the field takes: 0 without a period, 1 for the relative form
// and 7 for the other two. Failure is -1, because 0 is a valid answer. Edition C refuses the two
// seven-octet forms even when all the octets are there.
TEST(SmsCodecValidity, DecodingByFormatAndEdition)
{
    const auto absolute = octets("42103121435500");
    struct Case {
        int format;
        Edition edition;
        std::size_t available;
        int consumed;
    };
    const Case cases[] = {
        {kVpNone, Edition::A, 7, 0},     {kVpRelative, Edition::A, 7, 1},
        {kVpEnhanced, Edition::A, 7, 7}, {kVpAbsolute, Edition::A, 7, 7},
        {kVpRelative, Edition::A, 0, -1}, {kVpAbsolute, Edition::A, 6, -1},
        {kVpEnhanced, Edition::A, 6, -1},
        {kVpNone, Edition::C, 7, 0},     {kVpRelative, Edition::C, 7, 1},
        {kVpEnhanced, Edition::C, 7, -1}, {kVpAbsolute, Edition::C, 7, -1},
    };
    for (const auto& c : cases) {
        TMsgTimeStamp t;
        // The view is cut to the stated number of octets, so a row with 6 shows the decoder a
        // field that lacks its last octet.
        EXPECT_EQ(DecodeValidPeriod(Bytes(absolute.data(), c.available), c.format, t, c.edition), c.consumed)
            << c.format << " edition " << static_cast<int>(c.edition) << " avail " << c.available;
    }
}

// ---- Time stamps -------------------------------------------------------------------------------

TEST(SmsCodecTime, StampsAreNormalised)
{
    // Digits are swapped in each octet, so 42 10 31 reads as 24, 01, 13. A field out of range does
    // not fail the stamp: month and day fall back to 1, and hour, minute, second and zone to 0. In
    // the zone octet 8A the low nibble holds the sign and the tens: A is the sign bit plus 2, and
    // with the units 8 this gives -28.
    struct Case {
        const char* hex;
        TMsgTimeStamp want;
        int zone;
        int year;
    };
    const Case cases[] = {
        {"99309251619580", stamp(99, 3, 29, 15, 16, 59), 8, 1999},
        {"42103121435500", stamp(24, 1, 13, 12, 34, 55), 0, 2024},
        {"4231312143558A", stamp(24, 1, 13, 12, 34, 55), -28, 2024}, // month 13 → 1, zone 0x8A
        {"42100342969940", stamp(24, 1, 30, 0, 0, 0), 4, 2024},      // hour 24, minute 69, second 99
        {"42100042969907", stamp(24, 1, 1, 0, 0, 0), 0, 2024},       // day 0, zone 70 out of range
        {"4A1AA1A1A1A100", stamp(0, 1, 1, 0, 0, 0), 0, 2000},        // non-decimal digits
    };
    for (const auto& c : cases) {
        TMsgTimeStamp t;
        // Success is the seven octets used. The six-octet stamp at the end of the test gives 0, so
        // a missing octet is an error while an odd value is not.
        ASSERT_EQ(DecodeTimeStamp(octets(c.hex), t), 7) << c.hex;
        expectStamp(t, c.want, c.zone);
        TSmsDateTime dt;
        TMsgTimeStampToTSmsDateTime(t, dt);
        EXPECT_EQ(dt.wYear, c.year) << c.hex;
        EXPECT_EQ(dt.bMonth, BcdToInt(c.want.bMonth));
        EXPECT_EQ(dt.bSecond, BcdToInt(c.want.bSecond));
        EXPECT_EQ(dt.bValid, 1);
    }
    TMsgTimeStamp t;
    EXPECT_EQ(DecodeTimeStamp(octets("421031214355"), t), 0);
}

// The quotes belong to the format, as do the slashes and a zone of exactly a sign and two digits.
// The digits are in reading order here, yet the result is the same BCD stamp that the swapped
// octets give.
TEST(SmsCodecTime, TextForm)
{
    TMsgTimeStamp t;
    ASSERT_EQ(DecodeTimeString("\"24/01/13,12:34:55+08\"", t), 0);
    expectStamp(t, stamp(24, 1, 13, 12, 34, 55), 8);
    ASSERT_EQ(DecodeTimeString("\"24/01/13,12:34:55-16\"", t), 0);
    EXPECT_EQ(t.cZone, -16);
    for (const char* bad : {"24/01/13,12:34:55+08", "\"24/01/13,12:34:55+8\"", "\"24-01-13,12:34:55+08\"",
                            "\"2x/01/13,12:34:55+08\"", "\"24/01/13,12:34:55*08\""})
        EXPECT_EQ(DecodeTimeString(bad, t), 1) << bad;
}

// ---- Data coding scheme ------------------------------------------------------------------------

TEST(SmsCodecDcs, AlphabetAndClass)
{
    // Class 4 means that the scheme carries no class. In 0x16, for example, bit 0x10 says a class
    // is present, the low bits 10 give class 2 and the bits 0x04 give the 8-bit alphabet; 0x04
    // alone has the same alphabet but no class.
    struct Case {
        int dcs;
        int alphabet;
        int cls;
    };
    const Case cases[] = {
        {0x00, kAlphabet7Bit, 4},     {0x04, kAlphabet8Bit, 4},  {0x08, kAlphabetUcs2, 4},
        {0x0C, kAlphabetReserved, 4}, {0x10, kAlphabet7Bit, 0},  {0x11, kAlphabet7Bit, 1},
        {0x16, kAlphabet8Bit, 2},     {0x1B, kAlphabetUcs2, 3},  {0x48, kAlphabetUcs2, 4},
        {0x52, kAlphabet7Bit, 2},     {0x80, kAlphabetReserved, 4}, {0xB0, kAlphabetReserved, 4},
        {0xC0, kAlphabet7Bit, 4},     {0xD8, kAlphabet7Bit, 4},  {0xE0, kAlphabetUcs2, 4},
        {0xF0, kAlphabet7Bit, 0},     {0xF4, kAlphabet8Bit, 0},  {0xF7, kAlphabet8Bit, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeDcsAlphabet(static_cast<std::uint8_t>(c.dcs)), c.alphabet) << std::hex << c.dcs;
        EXPECT_EQ(DecodeDcsClass(static_cast<std::uint8_t>(c.dcs)), c.cls) << std::hex << c.dcs;
    }
    // The accepted values run from 0x41 to 0x47, and both neighbours are tried to fix the ends of
    // the range.
    EXPECT_FALSE(IsReplaceShortMessage(0x40));
    EXPECT_TRUE(IsReplaceShortMessage(0x41));
    EXPECT_TRUE(IsReplaceShortMessage(0x47));
    EXPECT_FALSE(IsReplaceShortMessage(0x48));

    // The low two bits of the first octet decide the type: 0x11 ends in 01 and is a submit, 0x06
    // ends in 10 and is a status report. The other bits are flags and must not affect the result;
    // 11 is refused.
    int type = -1;
    EXPECT_EQ(GetTpduType(0x04, type), 0);
    EXPECT_EQ(type, kSmsKindDeliver);
    EXPECT_EQ(GetTpduType(0x11, type), 0);
    EXPECT_EQ(type, kSmsKindSubmit);
    EXPECT_EQ(GetTpduType(0x06, type), 0);
    EXPECT_EQ(type, kSmsKindStatusReport);
    EXPECT_EQ(GetTpduType(0x03, type), 1);
}

// ---- Characters --------------------------------------------------------------------------------

TEST(SmsCodecText, SeptetsOfAText)
{
    std::array<std::uint8_t, 8> out{};
    // Four characters give five septets, because the euro sign takes an escape and a second code.
    // The Cyrillic letter becomes a space instead of an error, so the caller has to ask
    // GetEncodeType first if the text must not be altered.
    EXPECT_EQ(WStringToDefault7Bit(L"a\x20AC@\x0416", out, Edition::A), 5);
    EXPECT_EQ(out[0], 0x61);
    EXPECT_EQ(out[1], 0x1B);
    EXPECT_EQ(out[2], 0x65);
    // '@' is code 0, so septets cannot be treated as a zero-terminated string; the returned count
    // is the sole mark of where they end.
    EXPECT_EQ(out[3], 0x00);
    EXPECT_EQ(out[4], 0x20); // no GSM code
    EXPECT_EQ(out[5], 0x00);

    // A pair that does not fit is not cut in two.
    std::array<std::uint8_t, 3> three{};
    // '[' needs 1B and 3C but one place is left, so the text ends after "ab". A lone 1B would be
    // read as an escape without its second code.
    EXPECT_EQ(WStringToDefault7Bit(L"ab[", three, Edition::A), 2);
    EXPECT_EQ(three[2], 0);

    EXPECT_EQ(GetEncodeType(L"a[b\x20AC", Edition::A), kEncode7Bit);
    EXPECT_EQ(GetEncodeType(L"a\x0416", Edition::A), kEncodeUcs2);
    // The view is built with an explicit length so that the zero in the middle is part of the
    // text.
    EXPECT_EQ(GetEncodeType(std::wstring_view(L"a\0b", 3), Edition::A), kEncode7Bit);

    std::uint8_t code = 0;
    EXPECT_TRUE(WCharToDefault7Bit(L'@', code, Edition::A));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(WCharToDefault7Bit(L'[', code, Edition::A)); // extension characters need a pair
}

TEST(SmsCodecText, StaysInsideAFullLengthField)
{
    // The 160-septet field of the user data and guard octets around it.
    std::array<std::uint8_t, 164> buffer{};
    buffer.fill(0xEE);
    const std::wstring text(200, L'x');
    // The text is longer than the field and the span starts two octets in, so a write past either
    // end would change an EE guard octet.
    EXPECT_EQ(WStringToDefault7Bit(text, OutBytes(buffer).subspan(2, 160), Edition::A), 160);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(buffer[1], 0xEE);
    EXPECT_EQ(buffer[162], 0xEE);
    EXPECT_EQ(buffer[163], 0xEE);

    buffer.fill(0xEE);
    // The result counts 16-bit units, not octets: 140 octets of room give 70.
    EXPECT_EQ(WStringToBigEndianUcs2(text, OutBytes(buffer).subspan(2, 140)), 70);
    EXPECT_EQ(buffer[142], 0xEE);
}

TEST(SmsCodecText, SeptetsToText)
{
    // An escape that cannot form a pair becomes a space and decoding goes on with the next septet,
    // so 1B 41 is a space and "A". In 1B 1B 28 the first escape is the lone one and the second
    // joins 28 to make '{'.
    struct Case {
        std::vector<std::uint8_t> septets;
        std::wstring text;
        Edition edition;
    };
    const Case cases[] = {
        {{0x48, 0x69}, L"Hi", Edition::A},
        {{0x1B, 0x65, 0x31}, L"\x20AC" L"1", Edition::A},
        {{0x41, 0x1B}, L"A ", Edition::A},              // escape as the last septet
        {{0x1B, 0x41, 0x42}, L" AB", Edition::A},       // escape before a code without extension
        {{0x1B, 0x1B, 0x28}, L" {", Edition::A},
        {{0x41, 0x80, 0xFF}, L"A  ", Edition::A},
        {{0x09}, L"\x00C7", Edition::A},
        {{0x09}, L"\x00E7", Edition::C},
        {{0x00, 0x02, 0x10}, L"@$\x0394", Edition::B},
    };
    for (const auto& c : cases) {
        std::wstring text;
        Default7BitToWstring(c.septets, text, c.edition);
        EXPECT_EQ(text, c.text);
    }
}

// ---- User data ---------------------------------------------------------------------------------

TEST(SmsCodecUserData, PackingWithAndWithoutFillBits)
{
    const std::vector<std::uint8_t> hello = {0x68, 0x65, 0x6C, 0x6C, 0x6F};
    std::array<std::uint8_t, 8> out{};
    EXPECT_EQ(PackDefault7BitChars(hello, 0, out), 5);
    // The lowest bit of the second septet 0x65 fills the top of the first octet: 0x68 + 0x80 =
    // 0xE8. Five septets are 35 bits, so the fifth octet holds the last three bits of 0x6F, which
    // are 0x06.
    EXPECT_EQ(out[0], 0xE8);
    EXPECT_EQ(out[4], 0x06);
    // The AA filler shows that the packer overwrites old contents; if it merely added bits to the
    // octet, D0 would come out as FA.
    out.fill(0xAA);
    EXPECT_EQ(PackDefault7BitChars(hello, 1, out), 5);
    EXPECT_EQ(out[0], 0xD0);
    EXPECT_EQ(out[4], 0x0D);
    EXPECT_EQ(out[5], 0xAA); // untouched
    // The room given is the limit: 3 octets hold 3 whole septets.
    std::array<std::uint8_t, 3> small{};
    EXPECT_EQ(PackDefault7BitChars(hello, 0, small), 3);

    TUserData ud = septetData("hello");
    EXPECT_EQ(ComputeUserDataLength(0x00, ud), 5);
    ud.nHeaderPresent = 1;
    // This counts the octets occupied, not the value of the length octet. Six header octets and 36
    // bits of fill and text, rounded up to five octets, make 11, while the TPDU would announce 12
    // septets for the same data.
    EXPECT_EQ(ComputeUserDataLength(0x00, ud), 11);
    EXPECT_EQ(ComputeUserDataLength(0x08, ud), 11);
}

TEST(SmsCodecUserData, LengthsFromTheNetworkAreChecked)
{
    // The announced length must match the octets at hand and the header must fit inside it. Six
    // septets are 42 bits and need six octets, so five are refused. With a header, 12 septets less
    // the seven it covers leave the text length 5.
    struct Case {
        const char* name;
        int dcs;
        int udl;
        const char* ud;
        bool header;
        int result;
        int length;
        int headerPresent;
    };
    const Case cases[] = {
        {"7-bit", 0x00, 5, "E8329BFD06", false, 0, 5, 0},
        {"7-bit, UDL beyond the octets", 0x00, 6, "E8329BFD06", false, 1, 0, 0},
        {"7-bit, UDL above 160", 0x00, 161, "", false, 1, 0, 0},
        {"7-bit with header", 0x00, 12, "0500032A0201D06536FB0D", true, 0, 5, 1},
        {"UDHL beyond UDL", 0x00, 3, "0500032A", true, 1, 0, 0},
        {"element beyond UDHL", 0x00, 12, "0400032A0201D06536FB0D", true, 1, 0, 0},
        {"UCS-2", 0x08, 4, "4F60597D", false, 0, 4, 0},
        {"UCS-2, UDL beyond the octets", 0x08, 5, "4F60597D", false, 1, 0, 0},
        {"8-bit above 140", 0x04, 141, "", false, 1, 0, 0},
        {"8-bit with a 16-bit reference", 0x04, 9, "0608041234030241", true, 1, 0, 0},
        {"8-bit with a 16-bit reference", 0x04, 8, "0608041234030241", true, 0, 1, 1},
        {"sequence 0 is not a part", 0x08, 8, "0500032A02000041", true, 0, 2, 0},
        {"sequence above total is not a part", 0x08, 8, "0500032A02030041", true, 0, 2, 0},
        {"unknown element skipped", 0x08, 11, "08" "700100" "00032A0201" "0041", true, 0, 2, 1},
        {"UDL 0", 0x00, 0, "", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto in = octets(c.ud);
        TUserData ud;
        // The value 99 is a mark that tells an output left untouched by a failed call from one
        // that was reset to 0.
        ud.nLength = 99;
        EXPECT_EQ(DecodeTpduUserData(static_cast<std::uint8_t>(c.dcs), static_cast<std::uint8_t>(c.udl), in,
                                     c.header, ud),
                  c.result)
            << c.name;
        if (c.result == 0) {
            EXPECT_EQ(ud.nLength, c.length) << c.name;
            // A header that names no valid part is still removed from the data. In the sequence 0
            // row, 8 octets less the 6 of the header leave 2, but nHeaderPresent is 0, so the
            // message counts as a single one.
            EXPECT_EQ(ud.nHeaderPresent, c.headerPresent) << c.name;
        } else {
            EXPECT_EQ(ud.nLength, 99) << c.name << ": output left alone";
        }
    }
    TUserData ud;
    ASSERT_EQ(DecodeTpduUserData(0x04, 8, octets("0608041234030241"), true, ud), 0);
    // The reference on the wire is 0x1234; the low octet is kept.
    EXPECT_EQ(ud.bConcatRef, 0x34);
    EXPECT_EQ(ud.bConcatTotal, 3);
    EXPECT_EQ(ud.bConcatSeq, 2);
    ASSERT_EQ(DecodeTpduUserData(0x00, 12, octets("0500032A0201D06536FB0D"), true, ud), 0);
    EXPECT_EQ(textOf(kAlphabet7Bit, ud, Edition::A), L"hello");
    EXPECT_EQ(ud.bConcatRef, 0x2A);
}

// ---- Whole PDUs --------------------------------------------------------------------------------

TEST(SmsCodecPdu, DecodesADeliverLine)
{
    TPduData pdu;
    // The 28 counts the TPDU only, without the eight octets of the service centre part. That part
    // starts with a count of octets including the type, so 07 is followed by 91 and six digit
    // octets, whereas the sender's 0B counts eleven digits. The line end after the last digit is
    // accepted.
    ASSERT_EQ(DecodePduData("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37\r\n", 28, pdu, Edition::A), 0);
    EXPECT_EQ(pdu.tServiceCentre.szDigits, "27381000015");
    EXPECT_EQ(pdu.tServiceCentre.nType, 0x11);
    ASSERT_EQ(pdu.tTpdu.nType, kSmsKindDeliver);
    const auto& d = pdu.tTpdu.tDeliver;
    EXPECT_EQ(d.tOriginator.szDigits, "27838890001");
    // The type octet C8 loses its top bit and is returned as 0x48.
    EXPECT_EQ(d.tOriginator.nType, 0x48);
    EXPECT_EQ(d.bMoreMessages, 1);
    expectStamp(d.tServiceCentreTime, stamp(99, 3, 29, 15, 16, 59), 8);
    EXPECT_EQ(textOf(DecodeDcsAlphabet(d.bDcs), d.tUserData, Edition::A), L"hellohello");
}

TEST(SmsCodecPdu, DecodesUcs2AndAlphanumericSenders)
{
    TPduData pdu;
    // The leading 00 means no service centre address, so its digits stay empty. The length octet
    // 08 covers six header octets and the two of the letter.
    ASSERT_EQ(DecodePduData("00440B916407281553F800084210312143550008050003010201" "0041", 27, pdu, Edition::A), 0);
    EXPECT_EQ(pdu.tServiceCentre.szDigits, "");
    const auto& d = pdu.tTpdu.tDeliver;
    EXPECT_EQ(d.tUserData.nHeaderPresent, 1);
    EXPECT_EQ(d.tUserData.bConcatSeq, 1);
    EXPECT_EQ(textOf(kAlphabetUcs2, d.tUserData, Edition::A), L"A");

    // The sender's length 07 counts semi-octets: 28 bits in four octets hold four septets, of
    // which the last two form the euro sign. The text is stored as UTF-8 in szDigits.
    ASSERT_EQ(DecodePduData("0004" "07D090F0A60C" "0000" "42103121435500" "04D4F29C0E", 21, pdu, Edition::A), 0);
    EXPECT_EQ(pdu.tTpdu.tDeliver.tOriginator.szDigits, "\xCE\x94" "a\xE2\x82\xAC");
    EXPECT_EQ(textOf(kAlphabet7Bit, pdu.tTpdu.tDeliver.tUserData, Edition::A), L"Test");
}

TEST(SmsCodecPdu, MalformedLinesFail)
{
    // This TPDU has 23 octets, so 22 and 24 in the table miss it by one on either side. Its coding
    // scheme octet is 08, and the two characters take four octets of user data.
    const char* deliver = "040B916407281553F8000842103121435500044F60597D";
    struct Case {
        const char* name;
        std::string line;
        int length;
    };
    const Case cases[] = {
        {"TPDU length short of the line", std::string("00") + deliver, 22},
        {"TPDU length beyond the line", std::string("00") + deliver, 24},
        {"TPDU length zero", "00", 0},
        {"TPDU length above the buffer", std::string("00") + deliver, 300},
        {"SC length above 11", std::string("0C") + deliver, 23},
        {"SC filler not last", std::string("0391F121") + deliver, 23},
        {"SC filler in the low nibble", std::string("03911F32") + deliver, 23},
        {"SC longer than the line", "07917283", 0},
        {"not hexadecimal", std::string("00") + "04G" + (deliver + 3), 23},
        {"MTI 3", "00" "07" "0B916407281553F80008421031214355000441", 20},
        {"UDL beyond TPDU", "00" "04" "0B916407281553F800084210312143550005" "4F60597D", 23},
        {"time stamp cut", "00" "04" "0B916407281553F8000842103121", 15},
        {"address cut", "00" "04" "0B91640728", 6},
    };
    for (const auto& c : cases) {
        TPduData pdu;
        // The mark shows that a failed decode leaves the caller's structure as it was, even when
        // the error lies far behind the service centre part.
        pdu.tServiceCentre.szDigits = "kept";
        EXPECT_EQ(DecodePduData(c.line, c.length, pdu, Edition::A), 1) << c.name;
        EXPECT_EQ(pdu.tServiceCentre.szDigits, "kept") << c.name;
    }
    TPduData pdu;
    // The counterpart of the filler rows: an F is accepted in the high nibble of the last octet,
    // so 21 F3 gives "123". The length stays 23 because the service centre octets do not count.
    EXPECT_EQ(DecodePduData(std::string("0391") + "21F3" + deliver, 23, pdu, Edition::A), 0);
    EXPECT_EQ(pdu.tServiceCentre.szDigits, "123");
    EXPECT_EQ(DecodePduData(std::string("00") + "040b916407281553f8000842103121435500044f60597d", 23, pdu, Edition::A), 0)
        << "lower case";
}

TEST(SmsCodecPdu, StatusReportParameterIndicator)
{
    const std::string head = "0006" "05" "0B916407281553F8" "42103121435500" "42103121535500" "00";
    struct Case {
        // The tail follows the status octet. In editions A and B its first octet says which fields
        // come next: 01 the protocol identifier, 02 the coding scheme, 04 the user data. An
        // announced field that is missing is an error. Edition C passes over that octet and reads
        // a fixed sequence, so 02 08 02 00 gives identifier 8, scheme 2 and a length of 0.
        const char* name;
        std::string tail;
        Edition edition;
        int result;
        int pid;
        int dcs;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"ends after TP-ST", "", Edition::A, 0, 0, 0, L""},
        {"PI 0", "00", Edition::A, 0, 0, 0, L""},
        {"PI announces DCS, TPDU ends", "02", Edition::A, 1, 0, 0, nullptr},
        {"PI announces PID and UDL, UDL missing", "0541", Edition::A, 1, 0, 0, nullptr},
        {"PI 07 with text", "07" "41" "00" "04D4F29C0E", Edition::A, 0, 0x41, 0, L"Test"},
        {"PI 06 with UCS-2 text", "06" "08" "02" "0041", Edition::B, 0, 0, 8, L"A"},
        {"edition C: fixed sequence", "07" "41" "00" "04D4F29C0E", Edition::C, 0, 0x41, 0, L"Test"},
        {"edition C: PI says DCS only", "02" "08" "02" "0041", Edition::C, 0, 8, 2, L""},
        {"edition C: ends after TP-PI", "02", Edition::C, 0, 0, 0, L""},
        {"edition C: UDL without data", "00000004", Edition::C, 1, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        const std::string line = head + c.tail;
        TPduData pdu;
        // One octet is taken off for the 00 that stands for the absent service centre address.
        const int length = static_cast<int>(line.size() / 2) - 1;
        ASSERT_EQ(DecodePduData(line, length, pdu, c.edition), c.result) << c.name;
        // Failing rows hold a null text pointer, which must not reach the comparison below.
        if (c.result != 0)
            continue;
        const auto& r = pdu.tTpdu.tStatusReport;
        ASSERT_EQ(pdu.tTpdu.nType, kSmsKindStatusReport) << c.name;
        EXPECT_EQ(r.bMessageRef, 5);
        EXPECT_EQ(r.bStatus, 0);
        EXPECT_EQ(r.tRecipient.szDigits, "46708251358");
        expectStamp(r.tDischargeTime, stamp(24, 1, 13, 12, 35, 55), 0);
        EXPECT_EQ(r.bPid, c.pid) << c.name;
        EXPECT_EQ(r.bDcs, c.dcs) << c.name;
        EXPECT_EQ(textOf(DecodeDcsAlphabet(r.bDcs), r.tUserData, c.edition), c.text) << c.name;
    }
}

// A message read from a store comes padded with FF to the record's size: after the TPDU's own
// fields, or inside the length the modem reports (a status report's TP-PI is then FF).
TEST(SmsCodecPdu, StorePaddingIsIgnored)
{
    const std::string report = "06" "07" "0C91" "947101325476" "42103121435540" "42103121535580" "00";
    const std::string deliver = "040B916407281553F8000842103121435500044F60597D"; // UCS-2 "你好"
    // Two digits per octet, so this is 40 octets of padding, the number the lengths in the table
    // add.
    const std::string pad(2 * 40, 'F');
    struct Case {
        const char* name;
        std::string tpdu;    // as the line holds it after the SC part
        // The report has 25 octets of its own. Three more fields and the padding make 25 + 43 =
        // 68. If the padding were read as an indicator, FF would announce every optional field and
        // the report would fail or gain false values.
        int length;          // as the modem reports it
        Edition edition;
        int pid;
        int dcs;
    };
    const int reportOctets = static_cast<int>(report.size() / 2);
    const Case cases[] = {
        {"report, padding inside the length", report + pad, reportOctets + 40, Edition::A, 0, 0},
        {"report, padding inside the length (B)", report + pad, reportOctets + 40, Edition::B, 0, 0},
        {"report, padding inside the length (C)", report + pad, reportOctets + 40, Edition::C, 0, 0},
        {"report, padding beyond the length", report + pad, reportOctets, Edition::A, 0, 0},
        {"report, lower-case padding", report + "ffff", reportOctets + 2, Edition::A, 0, 0},
        {"report, PI with PID and DCS, then padding", report + "03" "41" "00" + pad, reportOctets + 43, Edition::A,
         0x41, 0},
        {"report, PI extension octet passed over", report + "81" "00" "41" + pad, reportOctets + 43, Edition::A,
         0x41, 0},
        {"deliver, padding beyond the length", deliver + pad, 23, Edition::A, 0, 8},
        {"deliver, padding inside the length", deliver + pad, 63, Edition::C, 0, 8},
    };
    for (const auto& c : cases) {
        TPduData pdu;
        ASSERT_EQ(DecodePduData("00" + c.tpdu, c.length, pdu, c.edition), 0) << c.name;
        const TTpduData& t = pdu.tTpdu;
        if (t.nType == kSmsKindDeliver) {
            EXPECT_EQ(MsgAddressToText(t.tDeliver.tOriginator), "+46708251358") << c.name;
            EXPECT_EQ(textOf(kAlphabetUcs2, t.tDeliver.tUserData, Edition::A), L"\u4F60\u597D") << c.name;
            continue;
        }
        ASSERT_EQ(t.nType, kSmsKindStatusReport) << c.name;
        const auto& r = t.tStatusReport;
        EXPECT_EQ(r.bMessageRef, 7) << c.name;
        EXPECT_EQ(MsgAddressToText(r.tRecipient), "+491710234567") << c.name;
        expectStamp(r.tServiceCentreTime, stamp(24, 1, 13, 12, 34, 55), 4);
        expectStamp(r.tDischargeTime, stamp(24, 1, 13, 12, 35, 55), 8);
        EXPECT_EQ(r.bStatus, 0) << c.name;
        EXPECT_EQ(r.bPid, c.pid) << c.name;
        EXPECT_EQ(r.bDcs, c.dcs) << c.name;
        EXPECT_EQ(r.tUserData.nLength, 0) << c.name;
    }

    // Only FF is padding: other octets beyond the length still make the line malformed.
    TPduData pdu;
    EXPECT_EQ(DecodePduData("00" + report + "00FF", reportOctets, pdu, Edition::A), 1);
    // Three F digits are one and a half octets, so the line fails although it holds nothing but F
    // after the report.
    EXPECT_EQ(DecodePduData("00" + report + "FFF", reportOctets, pdu, Edition::A), 1);
}

TEST(SmsCodecPdu, SubmitRoundTripsThroughTheDecoder)
{
    TTpduSubmit s;
    s.bRejectDuplicates = 1;
    s.bStatusReportRequest = 1;
    s.bValidPeriodFormat = kVpRelative;
    s.tDestination = {kTypeInternational, "4917012345"};
    TSmsValidPeriodToTMsgTimeStamp({1, 0, 0, 13}, s.tValidPeriod);
    // The 14 characters take 17 septets, since the euro sign and both brackets need an escape
    // each.
    s.tUserData.nLength = WStringToDefault7Bit(L"Price: 5\x20AC [ok]", s.tUserData.data, Edition::A);
    TProtocalTpduData out;
    std::uint8_t mr = 9;
    ASSERT_EQ(EncodeTpduSubmit(s, out, mr), 0);

    TPduData pdu;
    // The encoder writes no service centre part, so an empty one is put in front for the line
    // decoder and is left out of the length.
    ASSERT_EQ(DecodePduData("00" + TpduToHex(out), out.nLength, pdu, Edition::A), 0);
    ASSERT_EQ(pdu.tTpdu.nType, kSmsKindSubmit);
    const auto& back = pdu.tTpdu.tSubmit;
    EXPECT_EQ(back.bRejectDuplicates, 1);
    EXPECT_EQ(back.bStatusReportRequest, 1);
    EXPECT_EQ(back.bValidPeriodFormat, kVpRelative);
    EXPECT_EQ(back.bMessageRef, 9);
    EXPECT_EQ(MsgAddressToText(back.tDestination), "+4917012345");
    // Thirteen hours travel as octet 145, which is 12 hours and two half hours, so nothing is lost
    // in the coarser step.
    expectStamp(back.tValidPeriod, stamp(0, 0, 0, 13, 0, 0), 0);
    EXPECT_EQ(textOf(kAlphabet7Bit, back.tUserData, Edition::A), L"Price: 5\x20AC [ok]");
}

TEST(SmsCodecHelpers, TablesAndSmallConversions)
{
    // Lookups do not fail on unknown keys: an identifier without a name gives an empty string, and
    // an unknown or empty name gives kSmsUnknownStorage. The character set table has such a gap at
    // 3, in the midst of valid numbers.
    EXPECT_EQ(GetMemStorageString(3), "SM");
    EXPECT_EQ(GetMemStorageString(5), "SR");
    EXPECT_EQ(GetMemStorageString(6), "");
    EXPECT_EQ(GetMemStorageID("ME"), 1);
    EXPECT_EQ(GetMemStorageID("XX"), kSmsUnknownStorage);
    EXPECT_EQ(GetMemStorageID(""), kSmsUnknownStorage);
    EXPECT_EQ(GetTeCharSetString(5), "UCS2");
    EXPECT_EQ(GetTeCharSetString(3), "");
    EXPECT_EQ(GetTeCharSetString(10), "8859-H");

    EXPECT_EQ(HexCharToInt('b'), 11);
    EXPECT_EQ(HexCharToInt('F'), 15);
    EXPECT_EQ(HexCharToInt('g'), -1);
    EXPECT_EQ(BcdToInt(0x42), 42);
    EXPECT_EQ(IntToBcd(42), 0x42);
    // Swaps the two nibbles of one octet, not the octets of a word.
    EXPECT_EQ(BigToLittleEndian(0x42), 0x24);
    std::array<std::uint8_t, 2> two{};
    // Three octets do not fit in two places, and an odd number of digits does not form whole
    // octets. Both give -1, so a caller cannot take a partly filled buffer for a result.
    EXPECT_EQ(HexToOctets("0A0B0C", two), -1);
    EXPECT_EQ(HexToOctets("0A0", two), -1);
}
