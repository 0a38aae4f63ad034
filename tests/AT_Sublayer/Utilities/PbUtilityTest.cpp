#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Reply/TeCharSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PbIndexChoice, TakesTheFirstGapElseOnePastTheLast)
{
    const struct {
        std::vector<int> used;
        int expected;
    } cases[] = {
        { { 1, 2, 3, 5 }, 4 },
        { { 2, 3 }, 1 },
        { { 1, 2, 3 }, 4 },
        { {}, 1 },
        { { 1, 3, 4, 7 }, 2 },
        { { 1 }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPbUtility::ChooseNewIndex(c.used), c.expected) << testing::PrintToString(c.used);
}

TEST(PbDecodeItem, ReadsIndexNumberTypeAndUcs2Name)
{
    const struct {
        const char* line;
        int index;
        const char* number;
        std::wstring name;
    } cases[] = {
        { "1,\"4912345678\",145,\"0041006E006E0061\"", 1, "+4912345678", L"Anna" },  // "+" implied by the type
        { "2,\"+4912345678\",145,\"0042\"", 2, "+4912345678", L"B" },
        { "3,\"0301234\",129,\"04140436\"", 3, "0301234", L"\x0414\x0436" },
        { "4,\"555P12\",129,\"\"", 4, "555P12", L"" },                                // empty name
        { "5,\"555\",129,\"004\"", 5, "555", L"" },                                   // under one unit
        { "6,\"555\",129,\"00e9004\"", 6, "555", L"\x00E9" },                         // lower case, part unit
        { "7,\"555\",144,\"0041\"", 7, "+555", L"A" },                                // any plan, international
        { "8,\"\",129,\"0041\"", 8, "", L"A" },
    };
    for (const auto& c : cases) {
        TPbBaseItem item;
        ASSERT_EQ(CPbUtility::DecodeItem(c.line, item), AtResult::Success) << c.line;
        EXPECT_EQ(item.index, c.index) << c.line;
        EXPECT_EQ(item.info.number, c.number) << c.line;
        EXPECT_EQ(item.info.name, c.name) << c.line;
    }
}

TEST(PbDecodeItem, RefusesMalformedLinesAndKeepsTheItem)
{
    for (const char* line : {
             "",
             "\"123\",129,\"0041\"",      // no index
             "0,\"123\",129,\"0041\"",    // no such place
             "1,123,129,\"0041\"",        // number not quoted
             "1,\"123,129,\"0041\"",      // number quote never closed before the name
             "1,\"123\"",                  // no type
             "1,\"123\",x,\"0041\"",
             "1,\"123\",129",              // no name
             "1,\"123\",129,\"0041",       // name quote not closed
             "1,\"123\",129,\"00G1\"",     // not hexadecimal
         }) {
        TPbBaseItem item;
        item.index = 99;
        item.info.number = "kept";
        EXPECT_EQ(CPbUtility::DecodeItem(line, item), AtResult::Failure) << line;
        EXPECT_EQ(item.index, 99) << line;
        EXPECT_EQ(item.info.number, "kept") << line;
    }
}

TEST(PbListReply, KeepsTheModemOrderAndFailsWholeOnOneBadLine)
{
    std::vector<TPbBaseItem> list;
    const std::string reply = "\r\n+CPBR: 5,\"111\",129,\"0041\"\r\n+CPBR: 2,\"222\",129,\"0042\"\r\n\r\nOK\r\n";
    ASSERT_EQ(CPbUtility::ParseListReply(reply, list), AtResult::Success);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 5);
    EXPECT_EQ(list[1].info.name, L"B");

    const std::string bad = "\r\n+CPBR: 1,\"111\",129,\"0041\"\r\n+CPBR: 2,\"222\",129,\"00zz\"\r\n\r\nOK\r\n";
    EXPECT_EQ(CPbUtility::ParseListReply(bad, list), AtResult::Failure);
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(CPbUtility::ParseListReply("\r\nOK\r\n", list), AtResult::Success);
    EXPECT_TRUE(list.empty());
}

TEST(PbStorageReply, ReadsUsedAndTotal)
{
    int used = -1, total = -1;
    ASSERT_EQ(CPbUtility::ParseStorageReply("\r\n+CPBS: \"SM\",3,250\r\n\r\nOK\r\n", used, total), AtResult::Success);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(total, 250);
    for (const char* reply : { "\r\nOK\r\n", "+CPBS: \"SM\"", "+CPBS: SM,3,250", "+CPBS: \"SM\",3", "+CPBS: \"SM\",-1,250",
                               "+CPBS: \"SM\",x,250" }) {
        used = total = 7;
        EXPECT_EQ(CPbUtility::ParseStorageReply(reply, used, total), AtResult::Failure) << reply;
        EXPECT_EQ(used, 7);
        EXPECT_EQ(total, 7);
    }
}

TEST(PbMaxLengthPair, ReadsNumberThenNameLength)
{
    const struct {
        const char* reply;
        int result;
        int name;
        int number;
    } cases[] = {
        { "+CPBR: (1-250),20,14\r\n\r\nOK", 0, 14, 20 },
        { "+CPBR: (1-250),,14\r\n", 0, 14, 0 },       // empty number length
        { "+CPBR: (1-250)\r\n", 0, -1, -1 },          // nothing to read: both untouched
        { "+CPBR: (1-250),20\r\n", 0, -1, 20 },
        { "+CPBR: (1-250),x,5\r\n", 0, 0, -1 },
        { "\r\nERROR\r\n", 1, -1, -1 },
    };
    for (const auto& c : cases) {
        int name = -1, number = -1;
        EXPECT_EQ(CPbUtility::ParseMaxLengthPair(c.reply, name, number), c.result) << c.reply;
        EXPECT_EQ(name, c.name) << c.reply;
        EXPECT_EQ(number, c.number) << c.reply;
    }
}

TEST(PbHexNames, WriteFourDigitsPerUnitAndReadEitherCase)
{
    std::string hex;
    ASSERT_EQ(CPbUtility::WStringToBcd(L"Jo", hex), AtResult::Success);
    EXPECT_EQ(hex, "004A006F");  // two letters, 8 digits
    ASSERT_EQ(CPbUtility::WStringToBcd(L"\x0414\xFFFF", hex), AtResult::Success);
    EXPECT_EQ(hex, "0414FFFF");
    hex = "kept";
    EXPECT_EQ(CPbUtility::WStringToBcd(std::wstring(1, static_cast<wchar_t>(0x1F600)), hex), AtResult::Failure);
    EXPECT_EQ(hex, "kept");

    std::wstring name;
    ASSERT_EQ(CPbUtility::BcdToWString("004a006F0041", name, 2), AtResult::Success);
    EXPECT_EQ(name, L"Jo");
    EXPECT_EQ(CPbUtility::BcdToWString("00-1", name), AtResult::Failure);
    EXPECT_EQ(CPbUtility::BcdToDec('f'), 15);
    EXPECT_EQ(CPbUtility::BcdToDec('g'), -1);
}

TEST(TeCharSet, BuildsTheNumberedSetsAndRefusesUnknownIds)
{
    const struct {
        int id, codePage, part;
        std::optional<std::string> text;
    } cases[] = {
        { 0, 0, 0, "GSM" },      { 5, 0, 0, "UCS2" },     { 3, 437, 0, "PCCP437" }, { 3, 7, 0, "PCCP007" },
        { 6, 0, 1, "8859-1" },   { 10, 0, 0, "8859-H" },  { 11, 0, 0, std::nullopt }, { -1, 0, 0, std::nullopt },
        { 6, 0, 0, std::nullopt }, { 3, -4, 0, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeCharSet::text(c.id, c.codePage, c.part), c.text) << c.id;
}

} // namespace
