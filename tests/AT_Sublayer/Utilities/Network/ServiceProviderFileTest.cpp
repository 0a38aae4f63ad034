/*
 * Checks the decoding of two SIM files that arrive as hex text in a modem reply, the service
 * provider name and the list of networks shown as home, and the choice of display mode made from
 * such a list. Replies are wrapped in the modem's framing and go through the parsers whole, so
 * framing, hex and content errors share one path. The two helpers, 7-bit conversion and blank
 * trimming, are also tested alone at the edges of their buffers.
 */
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/Utilities/Network/ServiceProviderFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace ServiceProviderFile;

namespace {

// Reads up to the first zero unit, so the array must be terminated and whatever follows the
// terminator is not compared.
std::u16string name(const TServiceProviderInfo& info)
{
    return std::u16string(info.name.data());
}

TEST(ServiceProviderFileTest, NameInEachCoding)
{
    struct Case {
        const char* what;
        // The first byte is the display value and the second picks the coding. In "01 81 03 08 41
        // 82 C2" the count is 3 and the base is 08 << 7 = 0x400; 41 is below 80 and stays "A", 82
        // gives 0x400 + 0x02 = U+0402, C2 gives 0x400 + 0x42 = U+0442. With 82 the base is two
        // bytes: 0x0410 + 0x41 = U+0451.
        std::string hex;
        int display;
        std::u16string name;
    } cases[] = {
        { "16-bit units", "01 80 00 41 00 42 FF FF", 1, u"AB" },
        { "16-bit units, odd byte left over", "00 80 00 41 00", 0, u"A" },
        { "GSM 7-bit up to FF", "02 4E 6F 72 74 68 FF 41", 2, u"North" },
        { "GSM 7-bit specials", "00 00 02 11 1B 65", 0, u"@$_\u20AC" },
        { "escape without extension", "00 1B 41", 0, u" A" },
        { "code above 7F", "00 41 90 42", 0, u"A B" },
        { "sixteen characters at most", "00 41414141414141414141414141414141 4242", 0, u"AAAAAAAAAAAAAAAA" },
        { "81: base byte, offsets", "01 81 03 08 41 82 C2", 1, u"A\u0402\u0442" },
        { "82: 16-bit base", "00 82 02 04 10 C1 41", 0, u"\u0451A" },
        // The count is bounded by the bytes that are there.
        { "81 count past the data", "01 81 7F 08 41 82", 1, u"A\u0402" },
        { "82 count past the data", "01 82 40 04 10 C1", 1, u"\u0451" },
        { "81 header cut short", "01 81 05", 1, u"" },
        { "82 header cut short", "01 82 05 04", 1, u"" },
        { "display byte only", "03", 3, u"" },
        { "empty file", "", 0, u"" },
        { "lower-case hex", "01 80 00 6a ff ff", 1, u"j" },
    };
    for (const auto& c : cases) {
        TServiceProviderInfo info;
        const std::string reply = "\r\n+SPNM: " + c.hex + "\r\n\r\nOK\r\n";
        ASSERT_EQ(parseSpnReply(reply, info), 0) << c.what;
        EXPECT_EQ(info.valid, 1) << c.what;
        EXPECT_EQ(info.display, c.display) << c.what;
        EXPECT_EQ(name(info), c.name) << c.what;
    }
}

TEST(ServiceProviderFileTest, NameReadFailsOnTextThatIsNotWholeHexBytes)
{
    // In turn: an odd number of digits, a character that is not hex, a line that never ends, and
    // no +SPNM line at all.
    for (const char* reply : { "\r\n+SPNM: 01804\r\n\r\nOK\r\n", "\r\n+SPNM: 01 8G 00\r\n\r\nOK\r\n",
                               "\r\n+SPNM: 0180", "\r\nERROR\r\n" }) {
        TServiceProviderInfo info;
        EXPECT_EQ(parseSpnReply(reply, info), 1) << reply;
        EXPECT_EQ(info.valid, 0) << reply;
    }
}

TEST(ServiceProviderFileTest, SevenBitConversionStopsAtEitherEnd)
{
    // 1B 3C is an escape pair that yields the single unit "[", so three codes fill two units. The
    // last 1B has no partner and becomes a blank, giving four units from five codes.
    const std::uint8_t src[] = { 0x41, 0x1B, 0x3C, 0x42, 0x1B };
    char16_t dst[8] = {};
    auto r = gsmDecodeUnpacked(src, std::span(dst, 2), Edition::A);
    EXPECT_EQ(r.codesUsed, 3u);
    EXPECT_EQ(r.unitsWritten, 2u);
    EXPECT_EQ(std::u16string(dst, 2), u"A[");
    r = gsmDecodeUnpacked(src, std::span(dst, 8), Edition::A);
    EXPECT_EQ(r.codesUsed, 5u);
    EXPECT_EQ(std::u16string(dst, r.unitsWritten), u"A[B ");
}

TEST(ServiceProviderFileTest, TrimBlanksReportsRunningOutOfRoom)
{
    char dst[6];
    EXPECT_EQ(trimBlanks(" 1 2 3 ", dst), 0);
    EXPECT_STREQ(dst, "123");
    EXPECT_EQ(trimBlanks("12 34 56", dst), 1);
    EXPECT_STREQ(dst, "12345");
}

TEST(ServiceProviderFileTest, DisplayListPerEdition)
{
    struct Case {
        const char* what;
        // Layout: tag A3, length, tag 80, length, then three bytes per network with the digits
        // swapped in each byte. 00F110 reads 0,0,1,F,0,1, where F is filler, giving 00101. 130062
        // gives 310260, the third network digit coming from the middle byte.
        std::string hex;
        bool checkTag; // editions A and B
        int result;
        std::vector<std::string> plmns;
    } cases[] = {
        { "unused first entry", "A30B8009FFFFFF00F110130062", true, 0, { "00101", "310260" } },
        { "spaced, lower case", "a3 0b 80 09 ff ffff 00f110 130062", true, 0, { "00101", "310260" } },
        { "length past the text", "A3118015 00F110 130062", true, 0, { "00101", "310260" } },
        { "length shorter than the text", "A3088003 00F110 130062", true, 0, { "00101" } },
        { "other tag, A and B", "B30B800900F110", true, 1, {} },
        { "other tag, C", "B30B800900F110", false, 0, { "00101" } },
        { "eight characters, A and B", "A3028000", true, 1, {} },
        { "eight characters, C", "A3028000", false, 0, {} },
        { "too short for the length, C", "A3028", false, 1, {} },
        { "length not hex", "A30B80G900F110", false, 1, {} },
        { "entry not hex", "A30B800900F1X0", true, 1, {} },
    };
    for (const auto& c : cases) {
        // The old entry must be gone even when parsing fails, since the failing cases expect an
        // empty list.
        std::vector<std::string> plmns { "stale" };
        const std::string reply = "\r\n+SPDI: " + c.hex + "\r\n\r\nOK\r\n";
        EXPECT_EQ(parseSpdiReply(reply, c.checkTag, plmns), c.result) << c.what;
        EXPECT_EQ(plmns, c.plmns) << c.what;
    }
    std::vector<std::string> plmns;
    EXPECT_EQ(parseSpdiReply("\r\nERROR\r\n", true, plmns), 1);
    EXPECT_EQ(parseSpdiReply("\r\n+SPDI: A30B8009FFFFFF00F110", true, plmns), 1);
    // At most 500 characters of the file are read.
    std::string big = "A3FF80FC";
    // 84 entries make 8 + 504 = 512 characters. Reading stops at 500, which leaves 492 / 6 = 82
    // whole entries.
    for (int i = 0; i < 84; ++i)
        big += "00F110";
    EXPECT_EQ(parseSpdiReply("\r\n+SPDI: " + big + "\r\n", true, plmns), 0);
    EXPECT_EQ(plmns.size(), (500u - 8u) / 6u);
}

TEST(ServiceProviderFileTest, DisplayMode)
{
    const std::vector<std::string> spdi { "00111" };
    struct Case {
        const char* what;
        const char* oper;
        const char* imsi;
        // For a home network bit 0 of the condition chooses mode 1 over 2; for another network of
        // the same country bit 1 does. A foreign or unknown network gives 3.
        int condition, mode;
    } cases[] = {
        { "home by IMSI, bit 0 set", "00101", "001010123456789", 1, 1 },
        { "home by IMSI, bit 0 clear", "00101", "001010123456789", 2, 2 },
        { "home by display list", "00111", "001010123456789", 3, 1 },
        { "same country, condition set", "00102", "001010123456789", 2, 1 },
        { "same country, condition clear", "00102", "001010123456789", 0, 2 },
        { "other country", "26201", "001010123456789", 1, 3 },
        { "no IMSI", "00102", "", 1, 3 },
        { "no operator", "", "001010123456789", 1, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayMode(c.oper, c.imsi, spdi, c.condition), c.mode) << c.what;
}

} // namespace
