/*
 * Runs SystemReply's parsing functions on literal modem replies, with no port or simulator behind
 * them. Most tests walk a table that pairs a raw reply with the value it must give. The function
 * that writes into a caller's buffer goes through a helper that supplies a prefilled buffer, so
 * the tests see both what was copied and what was left alone. The expectations also fix how a
 * missing value is told: some functions give an empty string, others an empty optional.
 */
#include "AT_Sublayer/Utilities/SystemReply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The '#' fill tells an untouched buffer from an empty result. The text returned stops at the
// first NUL; if there is none, find gives npos and the whole buffer comes back.
std::string trimmed(std::string_view reply, std::size_t size = 64, int* result = nullptr)
{
    std::string out(size, '#');
    // The span leaves out the string's own terminator, so trimContent has to put its NUL within
    // the given size.
    const int r = SystemReply::trimContent(reply, std::span(out.data(), out.size()));
    if (result)
        *result = r;
    return out.substr(0, out.find('\0'));
}

TEST(SystemReplyTest, TrimContentCutsThePayload)
{
    struct Case {
        const char* reply;
        const char* payload;
    } cases[] = {
        { "\r\nTarvik\r\n\r\nOK\r\n", "Tarvik" },
        { "Tarvik\r\nOK\r\n", "Tarvik" },
        { "\r\n11.608\r\nbuild 7\r\n\r\nOK\r\n", "11.608\r\nbuild 7" },
        // A payload of nothing but CRLFs copies nothing: the buffer keeps what it had.
        { "\r\n\r\nOK\r\n", "################################################################" },
    };
    for (const auto& c : cases) {
        int result = -1;
        EXPECT_EQ(trimmed(c.reply, 64, &result), c.payload) << c.reply;
        EXPECT_EQ(result, 0);
    }
    // A reply without OK gives 1 and leaves all eight '#' in place.
    int result = -1;
    EXPECT_EQ(trimmed("\r\nERROR\r\n", 8, &result), "########");
    EXPECT_EQ(result, 1);
    // Bounded by the buffer, and always terminated.
    EXPECT_EQ(trimmed("\r\n351234567890125\r\n\r\nOK\r\n", 6), "35123");
}

// A 16-digit text is refused, not cut to 15, and one letter among the digits refuses the whole
// line.
TEST(SystemReplyTest, ImsiIsOneToFifteenDigits)
{
    struct Case {
        const char* reply;
        std::optional<std::string> imsi;
    } cases[] = {
        { "\r\n001010123456789\r\n\r\nOK\r\n", "001010123456789" },
        { "\r\n26201\r\n\r\nOK\r\n", "26201" },
        // The empty line between the IMSI and OK is no IMSI.
        { "\r\n\r\nOK\r\n", std::nullopt },
        { "\r\n0010101234567890\r\n\r\nOK\r\n", std::nullopt },
        { "\r\n00101012345678X\r\n\r\nOK\r\n", std::nullopt },
        { "\r\n+CME ERROR: SIM PIN required\r\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemReply::imsi(c.reply), c.imsi) << c.reply;
}

// An entry with service 4 wins even when it comes second. With no service field the first
// non-empty quoted number counts, and an entry with service 5 alone gives nothing. A number of 25
// digits is cut to '+' and 20 digits, 21 characters in all.
TEST(SystemReplyTest, OwnNumberTakesTheVoiceEntry)
{
    struct Case {
        const char* reply;
        const char* number;
    } cases[] = {
        // TS 27.007 shape with an empty speed field before the service.
        { "\r\n+CNUM: \"\",\"+15551234567\",145,,4\r\n\r\nOK\r\n", "+15551234567" },
        { "\r\n+CNUM: \"Data\",\"+15550000001\",145,,0\r\n+CNUM: \"Voice\",\"+15550000002\",145,,4\r\n\r\nOK\r\n",
          "+15550000002" },
        { "\r\n+CNUM: \"Line\",\"+15550000001\",145, 0, 4\r\n\r\nOK\r\n", "+15550000001" },
        { "\r\n+CNUM: \"A\",\"5550001\",129\r\n+CNUM: \"B\",\"5550002\",129\r\n\r\nOK\r\n", "5550001" },
        // A comma inside the name does not shift the fields.
        { "\r\n+CNUM: \"Smith, J\",\"+15550000003\",145,,4\r\n\r\nOK\r\n", "+15550000003" },
        { "\r\n+CNUM: ,\"+15550000004\",145\r\n\r\nOK\r\n", "+15550000004" },
        { "\r\n+CNUM: \"\",\"\",129\r\n+CNUM: \"\",\"5550005\",129\r\n\r\nOK\r\n", "5550005" },
        { "\r\n+CNUM: \"\",\"+15550000006\",145,,5\r\n\r\nOK\r\n", "" },
        // An unquoted number ends the search.
        { "\r\n+CNUM: \"\",5550007,129\r\n+CNUM: \"\",\"5550008\",129\r\n\r\nOK\r\n", "" },
        { "\r\n+CNUM: \"\",\"5550009\r\n\r\nOK\r\n", "" },
        { "\r\nOK\r\n", "" },
        { "\r\n+CNUM: \"\",\"+1234567890123456789012345\",145\r\n\r\nOK\r\n", "+12345678901234567890" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemReply::ownNumber(c.reply), c.number) << c.reply;
}

TEST(SystemReplyTest, VendorTexts)
{
    EXPECT_EQ(SystemReply::traceHardwareVersion("\r\n+TRACE: \"HW VERSION INFO:CD\"\r\n\r\nOK\r\n"), "CD");
    // Without the closing quote the "C" may be half a version, so nothing is returned.
    EXPECT_EQ(SystemReply::traceHardwareVersion("\r\n+TRACE: \"HW VERSION INFO:C"), "");
    EXPECT_EQ(SystemReply::traceHardwareVersion("\r\n+TRACE: \"short\"\r\nOK"), "");
    EXPECT_EQ(SystemReply::traceHardwareVersion("\r\n+TRACE: none\r\n\r\nOK\r\n"), "");
    EXPECT_EQ(SystemReply::traceHardwareVersion("\r\nERROR\r\n"), "");

    EXPECT_EQ(SystemReply::qcnVersion("\r\nQCN Version: QCN_01\r\n\r\nOK\r\n"), "QCN_01");
    // The text runs to the line end, or to the end of the reply if no line end came.
    EXPECT_EQ(SystemReply::qcnVersion("\r\nQCN Version: last"), "last");
    // A label with nothing behind it is an empty value; a reply without the label is nullopt.
    EXPECT_EQ(SystemReply::qcnVersion("\r\nQCN Version:"), "");
    EXPECT_EQ(SystemReply::qcnVersion("\r\nOK\r\n"), std::nullopt);

    EXPECT_EQ(SystemReply::customerReference("\r\n+CUREF: TV-H3G-EU\r\n\r\nOK\r\n"), "TV-H3G-EU");
    EXPECT_EQ(SystemReply::customerReference("\r\n+CUREF:"), "");
    EXPECT_EQ(SystemReply::customerReference("\r\nERROR\r\n"), std::nullopt);

    EXPECT_EQ(SystemReply::deviceStartState("\r\n+FUNC: 4\r\n\r\nOK\r\n"), 4);
    EXPECT_EQ(SystemReply::deviceStartState("\r\n+FUNC: x\r\n\r\nOK\r\n"), std::nullopt);
    // The number does not fit an int and must give nullopt, not a wrapped value.
    EXPECT_EQ(SystemReply::deviceStartState("\r\n+FUNC: 99999999999\r\n"), std::nullopt);
    EXPECT_EQ(SystemReply::deviceStartState("\r\nOK\r\n"), std::nullopt);
}

} // namespace
