// The one GSM 7-bit decoder and the Part-named functions that wrap it: SMS user data, SIM files
// (network utility) and SIM toolkit texts read the same codes the same way.
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "AT_Sublayer/Utilities/Network/NetworkUtility.h"
#include "AT_Sublayer/SAT/STKCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GsmDecoder, EscapesHighCodesAndTheEditionTable)
{
    struct Case {
        std::vector<std::uint8_t> codes;
        Edition edition;
        std::u16string text;
    } cases[] = {
        { { 0x48, 0x69 }, Edition::A, u"Hi" },
        { { 0x00, 0x02, 0x11, 0x10 }, Edition::A, u"@$_\u0394" },
        { { 0x1B, 0x65, 0x31 }, Edition::A, u"\u20AC1" },
        { { 0x1B, 0x3C, 0x1B, 0x3E }, Edition::A, u"[]" },
        { { 0x41, 0x1B }, Edition::A, u"A " },       // escape as the last code
        { { 0x1B, 0x41, 0x42 }, Edition::A, u" AB" }, // escape before a code without extension
        { { 0x1B, 0x1B, 0x28 }, Edition::A, u" {" },  // the second escape starts a pair
        { { 0x1B, 0x90 }, Edition::A, u"  " },        // a high byte is never an extension code
        { { 0x41, 0x80, 0xFF }, Edition::A, u"A  " },
        { { 0x09 }, Edition::A, u"\u00C7" },
        { { 0x09 }, Edition::B, u"\u00C7" },
        { { 0x09 }, Edition::C, u"\u00E7" },
        { {}, Edition::A, u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(gsmDecodeUnpacked(c.codes, c.edition), c.text) << testing::PrintToString(c.codes);
}

TEST(GsmDecoder, StopsAtEitherEndWithoutSplittingAnEscapePair)
{
    const std::uint8_t codes[] = { 0x41, 0x1B, 0x65, 0x42 };
    char16_t out[4] = { u'#', u'#', u'#', u'#' };
    const GsmDecoded two = gsmDecodeUnpacked(codes, std::span(out, 2), Edition::A);
    EXPECT_EQ(two.codesUsed, 3u);
    EXPECT_EQ(two.unitsWritten, 2u);
    EXPECT_EQ(std::u16string(out, 2), u"A\u20AC");
    EXPECT_EQ(out[2], u'#');
    const GsmDecoded none = gsmDecodeUnpacked(codes, std::span(out, 0), Edition::A);
    EXPECT_EQ(none.codesUsed, 0u);
    EXPECT_EQ(none.unitsWritten, 0u);
}

TEST(GsmDecoder, TheWrappersReadAlike)
{
    const std::vector<std::vector<std::uint8_t>> inputs = {
        { 0x4E, 0x6F, 0x72, 0x74, 0x68 },
        { 0x1B, 0x65, 0x1B, 0x14, 0x1B, 0x2F },
        { 0x1B, 0x41, 0x1B },
        { 0x7F, 0x80, 0x00, 0xFE, 0x1B, 0x0A },
    };
    for (const auto& codes : inputs) {
        const std::u16string expected = gsmDecodeUnpacked(codes, Edition::A);

        std::wstring sms;
        SmsCodec::Default7BitToWstring(codes, sms, Edition::A);
        EXPECT_EQ(std::u16string(sms.begin(), sms.end()), expected);

        std::wstring stk;
        EXPECT_EQ(CSTKCodec::Default7BitToWstring(codes, stk), codes.size());
        EXPECT_EQ(std::u16string(stk.begin(), stk.end()), expected);

        std::u16string network(codes.size(), u'\0');
        EXPECT_EQ(CNetworkUtility::Default7BitToWstring(codes, network), codes.size());
        EXPECT_EQ(network.substr(0, expected.size()), expected);
    }
    // Bounded forms stop where they are told to, after a whole character.
    const std::uint8_t euroThenA[] = { 0x1B, 0x65, 0x41 };
    std::wstring one;
    EXPECT_EQ(CSTKCodec::Default7BitToWstring(euroThenA, one, 1), 2u);
    EXPECT_EQ(one, L"\x20AC");
    char16_t unit = 0;
    EXPECT_EQ(CNetworkUtility::Default7BitToWstring(euroThenA, std::span(&unit, 1)), 2u);
    EXPECT_EQ(unit, u'\u20AC');
}

} // namespace
