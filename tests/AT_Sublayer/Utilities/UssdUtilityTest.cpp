#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/UssdUtility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using U = CUssdUility;

// Answers each command by the longest scripted prefix it starts with, else "OK".
struct UssdScriptedModem {
    std::map<std::string, std::string> replies;
    std::vector<std::string> sent;

    ExecATFn fn()
    {
        return [this](const char* cmd, const char*, int, std::string& out) {
            sent.emplace_back(cmd);
            out = "\r\nOK\r\n";
            std::size_t best = 0;
            for (const auto& [prefix, reply] : replies) {
                if (std::string_view(cmd).starts_with(prefix) && prefix.size() >= best) {
                    best = prefix.size();
                    out = reply;
                }
            }
            return AtResult::Success;
        };
    }
};

// Success is the final result line: "OK" inside an answer's text (here a network answer that came
// with the reply) does not make an ERROR a success.
TEST(UssdCommands, AnErrorWhoseTextHoldsOkIsNoSuccess)
{
    const std::string errorWithOk = "\r\n+CUSD: 2,\"Top-up OK\",15\r\n\r\nERROR\r\n";
    for (Edition edition : { Edition::A, Edition::C }) {
        UssdScriptedModem modem;
        U ussd(edition);
        ussd.RegisterExecAT(modem.fn());

        modem.replies = { { "AT+CUSD=1", errorWithOk } };
        EXPECT_EQ(ussd.SendUssdCmd(L"*101#"), AtResult::Failure);
        EXPECT_FALSE(ussd.dialogueOpen());

        modem.replies = { { "AT+CSCS=", errorWithOk } };
        EXPECT_EQ(ussd.SelectTeCharacterSet(5, 0, 0), AtResult::Failure);

        int n = 1;
        modem.replies = { { "AT+CUSD=", errorWithOk } };
        EXPECT_EQ(ussd.SetUssdState(n), AtResult::Failure);

        modem.replies = { { "AT+CUSD?", errorWithOk } };
        EXPECT_EQ(ussd.CheckUssdState(n), AtResult::Failure);

        // An open dialogue whose cancel is refused stays open.
        modem.replies = {};
        ASSERT_EQ(ussd.SendUssdCmd(L"*100#"), AtResult::Success);
        modem.replies = { { "AT+CUSD?", "\r\n+CUSD: 1\r\n\r\nOK\r\n" }, { "AT+CUSD=2", errorWithOk } };
        EXPECT_EQ(ussd.SendUssdCancelCmd(), AtResult::Failure);
        EXPECT_TRUE(ussd.dialogueOpen());

        modem.replies = { { "AT+CSCS", "\r\n+CSCS: \"UCS2\"\r\n\r\nERROR\r\n" } };
        int set = -1;
        EXPECT_EQ(ussd.getEcodingFormat(set), AtResult::Failure);
    }
}

TEST(UssdDcs, FollowsTheCellBroadcastScheme)
{
    const struct {
        int dcs;
        int alphabet;
        bool language;
        bool compressed;
    } cases[] = {
        { 0x0F, U::kGsm7Bit, false, false },  // language unspecified
        { 0x00, U::kGsm7Bit, false, false },  // German
        { 0x04, U::kGsm7Bit, false, false },  // Swedish: 8-bit under the SMS rules
        { 0x08, U::kGsm7Bit, false, false },  // Portuguese: UCS-2 under the SMS rules
        { 0x24, U::kGsm7Bit, false, false },  // Icelandic
        { 0x2B, U::kGsm7Bit, false, false },
        { 0x3F, U::kGsm7Bit, false, false },
        { 0x10, U::kGsm7Bit, true, false },
        { 0x11, U::kUcs2, true, false },
        { 0x12, U::kReserved, false, false },
        { 0x48, U::kUcs2, false, false },     // 72
        { 0x40, U::kGsm7Bit, false, false },
        { 0x44, U::kEightBit, false, false },
        { 0x4C, U::kReserved, false, false },
        { 0x60, U::kGsm7Bit, false, true },
        { 0x80, U::kReserved, false, false },
        { 0xD8, U::kReserved, false, false },
        { 0xE0, U::kEightBit, false, false },
        { 0xF0, U::kGsm7Bit, false, false },
        { 0xF4, U::kEightBit, false, false },
        { 300, U::kReserved, false, false },
    };
    for (const auto& c : cases) {
        const U::Coding coding = U::DecodeDcs(c.dcs);
        EXPECT_EQ(coding.alphabet, c.alphabet) << c.dcs;
        EXPECT_EQ(coding.languagePrefix, c.language) << c.dcs;
        EXPECT_EQ(coding.compressed, c.compressed) << c.dcs;
    }
}

TEST(UssdDecodeLine, DecodesEachCodingPerEditionAndCharacterSet)
{
    const struct {
        Edition edition;
        bool teUcs2;
        const char* line;
        int status;
        std::wstring text;
    } cases[] = {
        { Edition::A, true, "+CUSD: 0,\"00420061006C\",72", 0, L"Bal" },
        { Edition::C, false, "+CUSD: 0,\"00420061006C\",72", 0, L"Bal" },
        // 7-bit under UCS2: one code per 4 digits; @ $ _ are codes 00 02 11, then an escape pair.
        { Edition::A, true, "+CUSD: 1,\"00420000000200110065001B0065\",15", 1, L"B@$_e\x20AC" },
        { Edition::B, true, "+CUSD: 1,\"00420000000200110065001B0065\",15", 1, L"B@$_e\x20AC" },
        // 7-bit under another set: one code per byte.
        { Edition::A, false, "+CUSD: 0,\"420002111B65\",15", 0, L"B@$_\x20AC" },
        { Edition::C, false, "+CUSD: 0,\"420002111B65\",15", 0, L"B@$_\x20AC" },
        { Edition::A, false, "+CUSD: 0,\"4869\"", 0, L"Hi" },                     // no scheme: 0, 7-bit
        { Edition::A, false, "+CUSD: 0,\"4869\",36", 0, L"Hi" },                  // Icelandic, 7-bit
        { Edition::A, false, "+CUSD: 0,\"656E0D4869\",16", 0, L"Hi" },            // "en" CR before the text
        { Edition::A, true, "+CUSD: 0,\"65370416043E\",17", 0, L"\x0416\x043E" }, // two octets of language
        { Edition::C, false, "+CUSD: 0,\"65370416043E\",17", 0, L"\x0416\x043E" },
        { Edition::A, false, "+CUSD: 0,\"4869\",128", 0, L"Hi" },                 // reserved: read as 7-bit
        { Edition::C, false, "+CUSD: 0,\"4869\",128", 0, L"" },                   // edition C: no text
        { Edition::A, true, "+CUSD: 0,\"4869\",68", 0, L"" },                     // 8-bit data
        { Edition::A, false, "+CUSD: 0,\"80\",15", 0, L"\xFFFD" },                // not a septet
        { Edition::A, true, "+CUSD: 1,\"0430\",15", 1, L"\x0430" },               // beyond the table: kept
        { Edition::A, true, "+CUSD: 0,\"6537\",17", 0, L"" },                  // language, no text
        { Edition::A, true, "+CUSD: 2", 2, L"" },
        { Edition::A, true, "+CUSD: 4,", 4, L"" },
        { Edition::A, true, "+CUSD: 0,\"\",15", 0, L"" },
    };
    for (const auto& c : cases) {
        TUssdItem item;
        item.text = L"old";
        bool statusRead = false;
        EXPECT_EQ(U::DecodeLine(c.line, c.teUcs2, c.edition, item, statusRead), AtResult::Success) << c.line;
        EXPECT_TRUE(statusRead) << c.line;
        EXPECT_EQ(item.status, c.status) << c.line;
        EXPECT_EQ(item.text, c.text) << c.line;
    }
}

// Modems that convert the answer themselves (or ignore "UCS2") write it as characters, quoted or
// not; the text is taken as written, and the scheme after a bare text is still read.
TEST(UssdDecodeLine, TakesTextThatIsNotHexadecimalAsWritten)
{
    const struct {
        const char* line;
        int status;
        std::wstring text;
    } cases[] = {
        { "+CUSD: 0,\"Balance 5.00 EUR\",15", 0, L"Balance 5.00 EUR" },
        { "+CUSD:1,\"1 Balance\n2 Bundles\",15", 1, L"1 Balance\n2 Bundles" },
        { "+CUSD: 0,Balance 5,00 EUR,15", 0, L"Balance 5,00 EUR" },        // bare, with a comma inside
        { "+CUSD: 0,Your code is 4711", 0, L"Your code is 4711" },          // bare, no scheme
        { "+CUSD: 0,\"Guthaben: 5 \xE2\x82\xAC\",72", 0, L"Guthaben: 5 \x20AC" }, // UTF-8 under a UCS-2 scheme
        { "+CUSD: 0,\"\xE9t\xE9\",15", 0, L"\x00E9t\x00E9" },              // not UTF-8: one unit per byte
        { "+CUSD: 0,\"00420\",72", 0, L"00420" },                          // odd digits: no hex
        { "+CUSD: 0,\"004Z\",72", 0, L"004Z" },
        { "+CUSD: 0,00420061006C,72", 0, L"Bal" },                          // bare hex still decodes
    };
    for (const auto& c : cases) {
        TUssdItem item;
        bool statusRead = false;
        EXPECT_EQ(U::DecodeLine(c.line, true, Edition::A, item, statusRead), AtResult::Success) << c.line;
        EXPECT_TRUE(statusRead) << c.line;
        EXPECT_EQ(item.status, c.status) << c.line;
        EXPECT_EQ(item.text, c.text) << c.line;
    }
}

TEST(UssdDecodeLine, FailsOnBrokenTextAndIgnoresLinesWithoutAStatus)
{
    for (const char* line : {
             "+CUSD: 0,\"004200\",72",    // half a UCS-2 unit
             "+CUSD: 0,\"65\",17",        // shorter than the language octets
             "+CUSD: 1,\"004200\",15",    // half a 16-bit code under UCS2
             "+CUSD: 0,\"0042",           // quote not closed
         }) {
        TUssdItem item;
        bool statusRead = false;
        EXPECT_EQ(U::DecodeLine(line, true, Edition::A, item, statusRead), AtResult::Failure) << line;
        EXPECT_TRUE(statusRead) << line;
        EXPECT_TRUE(item.text.empty()) << line;
    }
    for (const char* line : { "", "+CMTI: \"SM\",1", "+CUSD: ", "+CUSD: x,\"00\",15" }) {
        TUssdItem item { 7, L"kept" };
        bool statusRead = true;
        EXPECT_EQ(U::DecodeLine(line, true, Edition::A, item, statusRead), AtResult::Success) << line;
        EXPECT_FALSE(statusRead) << line;
        EXPECT_EQ(item.status, 7);
        EXPECT_EQ(item.text, L"kept");
    }
}

TEST(UssdEncoding, KeepsGsmCodesAndDropsOthers)
{
    EXPECT_EQ(U::WStringToDefault7Bit(L"*101#"), std::string("*101#"));
    EXPECT_EQ(U::WStringToDefault7Bit(L"*10\x0414" L"1#"), std::string("*101#"));     // Cyrillic dropped
    EXPECT_EQ(U::WStringToDefault7Bit(L"@$_\x20AC"), std::string("\x00\x02\x11", 3)); // euro: extension only
    EXPECT_EQ(U::GetEncodeType(L"*101#\x20AC"), 0);
    EXPECT_EQ(U::GetEncodeType(L"*101#\x0414"), 2);

    std::string hex;
    ASSERT_TRUE(U::WStringToBigEndianUcs2(L"\x0414*", hex));
    EXPECT_EQ(hex, "0414002A");

    std::string quoted;
    EXPECT_EQ(U::GetQuotationString("\"abc\",15", quoted), AtResult::Success);
    EXPECT_EQ(quoted, "abc");
    EXPECT_EQ(U::GetQuotationString("abc\"", quoted), AtResult::Failure);
    EXPECT_EQ(U::GetQuotationString("\"abc", quoted), AtResult::Failure);
}

} // namespace
