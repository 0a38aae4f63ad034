/*
 * Feeds literal modem replies to the ReplyReader functions and literal field lists to FieldReader,
 * and checks what each hands back. The ReplyReader functions work on lines: they find the final
 * result, pick the text after a response name and decode hexadecimal. FieldReader is a cursor over
 * such text, so the order of its calls matters: a successful read moves past the field and its
 * comma, while a failed one leaves the cursor in place, and the caller then skips the field or
 * tries another kind of read.
 */
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <gtest/gtest.h>

namespace {

using ReplyReader::FinalResult;

TEST(ReplyReaderTest, FinalResultIsAWholeLineAndTheFirstOneDecides)
{
    // "OK" counts only when it fills a line apart from blanks: inside a quoted name or in "TOKYO"
    // it is plain text, so the search goes on to the real result line or ends with None.
    struct Case {
        const char* reply;
        FinalResult expected;
    } cases[] = {
        { "\r\nOK\r\n", FinalResult::Ok },
        { "\r\n+COPS: 0,0,\"OK Mobile\"\r\n\r\nERROR\r\n", FinalResult::Error },
        { "\r\n+CPBR: 1,\"123\",129,\"OK\"\r\n\r\n+CME ERROR: SIM busy\r\n", FinalResult::CmeError },
        { "\r\n+CMS ERROR: 500\r\n", FinalResult::CmsError },
        { "\r\n+CSQ: 17,99\r\n", FinalResult::None },
        { "\r\nTOKYO\r\n", FinalResult::None },
        { "\nOK\n", FinalResult::Ok },     // bare line feeds
        { "\r\nOK  \r\n", FinalResult::Ok }, // trailing blanks
        { "", FinalResult::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyReader::finalResult(c.reply), c.expected) << c.reply;
    EXPECT_FALSE(ReplyReader::succeeded("\r\n+COPS: 0,0,\"OK\"\r\n\r\nERROR\r\n"));
    EXPECT_TRUE(ReplyReader::succeeded("\r\n+CSQ: 17,99\r\n\r\nOK\r\n"));
}

TEST(ReplyReaderTest, PayloadIsFoundAtALineStartWithOrWithoutTheBlank)
{
    struct Case {
        // The colon and the blank may be part of the name asked for or left out; "+CREG", "+CREG:"
        // and "+CREG: " find the same payload, whichever way the modem wrote it.
        const char* reply;
        const char* name;
        const char* payload; // nullptr: none
    } cases[] = {
        { "\r\n+CREG: 0,1\r\n\r\nOK\r\n", "+CREG", "0,1" },
        { "\r\n+CREG:0,1\r\n\r\nOK\r\n", "+CREG: ", "0,1" },
        { "\r\n+CREG:   002,001\r\n", "+CREG:", "002,001" },
        { "\r\n+CGREG: 0,1\r\n", "+CREG", nullptr }, // another name that ends alike
        { "\r\n+CREGX: 0,1\r\n", "+CREG", nullptr },
        { "\r\n+COPS: 0,0,\"x +CREG: 1\"\r\n", "+CREG", nullptr }, // not at a line start
        { "\r\n  +CSQ: 5,99\r\n", "+CSQ", "5,99" },
        { "\r\n+CME ERROR:SIM busy\r\n", "+CME ERROR", "SIM busy" },
    };
    for (const Case& c : cases) {
        const AtResponse reply(c.reply);
        const auto found = ReplyReader::payload(reply, c.name);
        if (c.payload) {
            ASSERT_TRUE(found.has_value()) << c.reply;
            EXPECT_EQ(*found, c.payload) << c.reply;
        } else {
            EXPECT_FALSE(found.has_value()) << c.reply;
        }
    }
    const AtResponse numbers("\r\n+CNUM: \"a\",\"1\",129\r\n+CNUM: \"b\",\"2\",129\r\n\r\nOK\r\n");
    const auto all = ReplyReader::payloads(numbers, "+CNUM");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], "\"b\",\"2\",129");
}

TEST(ReplyReaderTest, NumbersTakeBlanksSignsAndLeadingZerosButNotJunkOrOverflow)
{
    // The comma after the last number opens one more field, an empty one, which nextEmpty has to
    // take before atEnd holds.
    FieldReader r(" 002 ,+1,-3,0099,12ab,99999999999,");
    int v = 0;
    ASSERT_TRUE(r.nextNumber(v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(r.nextNumber(v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(r.nextNumber(v));
    EXPECT_EQ(v, -3);
    ASSERT_TRUE(r.nextNumber(v));
    EXPECT_EQ(v, 99);
    EXPECT_FALSE(r.nextNumber(v)); // "12ab": nothing consumed
    // The failed read did not move, so without this skip the next read would meet "12ab" again.
    ASSERT_TRUE(r.skipField());
    EXPECT_FALSE(r.nextNumber(v)); // does not fit an int
    ASSERT_TRUE(r.skipField());
    EXPECT_TRUE(r.nextEmpty());
    EXPECT_TRUE(r.atEnd());
}

TEST(ReplyReaderTest, StringsQuotedBareEmptyAndWithStrayQuotesOrParentheses)
{
    FieldReader r("\"Vodafone (DE)\", TELEKOM ,,\"say \"hi\"\",\"\",0041004200");
    std::string_view s;
    ASSERT_TRUE(r.nextString(s));
    EXPECT_EQ(s, "Vodafone (DE)");
    ASSERT_TRUE(r.nextString(s));
    EXPECT_EQ(s, "TELEKOM");
    ASSERT_TRUE(r.nextString(s));
    EXPECT_EQ(s, "");
    // Inner quotes belong to the text; only the quote directly before the comma closes the field.
    ASSERT_TRUE(r.nextString(s));
    EXPECT_EQ(s, "say \"hi\"");
    ASSERT_TRUE(r.nextString(s));
    EXPECT_EQ(s, "");
    std::string bytes;
    ASSERT_TRUE(r.nextHex(bytes));
    // The length of 5 is needed because the bytes start with a NUL: ten digits give 00 41 00 42
    // 00.
    EXPECT_EQ(bytes, std::string("\x00\x41\x00\x42\x00", 5) + "");
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.nextString(s));

    // A ')' where a field should be is no field, so a loop reading fields always ends.
    FieldReader stray("0,)0");
    int n = 0;
    ASSERT_TRUE(stray.nextNumber(n));
    EXPECT_FALSE(stray.nextString(s));
    EXPECT_EQ(stray.rest(), ")0");

    FieldReader unterminated("\"never closed");
    EXPECT_FALSE(unterminated.nextString(s));
    FieldReader oddHex("\"ABC\"");
    EXPECT_FALSE(oddHex.nextHex(bytes));
    EXPECT_TRUE(oddHex.nextString(s)); // nothing was consumed by the failed hex reading
    EXPECT_EQ(s, "ABC");
}

TEST(ReplyReaderTest, ListsOfOperatorsWithRangesAfterThem)
{
    // Two entries, an empty field, then two ranges. The empty field makes openList fail, which
    // ends the loop before "(0-4)" could be taken for an entry.
    FieldReader r("(2,\"Op (1)\",\"OP1\",\"26201\",2),(1,\"B\",,\"26202\"),,(0-4),(0-2)");
    struct Item {
        int stat = -1;
        std::string longName, shortName, numeric;
        int act = -1;
    };
    std::vector<Item> items;
    while (r.openList()) {
        Item item;
        if (!r.nextNumber(item.stat)) {
            while (!r.atListEnd())
                r.skipField();
            r.closeList();
            continue;
        }
        std::string_view s;
        if (r.nextString(s))
            item.longName = s;
        // An empty field still reads as a string and is consumed, so in the second entry "26202"
        // lands in numeric and not in shortName.
        if (r.nextString(s))
            item.shortName = s;
        if (r.nextString(s))
            item.numeric = s;
        // The result is ignored on purpose: the second entry closes after its numeric name, the
        // read fails at the parenthesis and act stays -1.
        r.nextNumber(item.act);
        while (!r.atListEnd())
            r.skipField();
        ASSERT_TRUE(r.closeList());
        items.push_back(item);
    }
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].longName, "Op (1)");
    EXPECT_EQ(items[0].act, 2);
    EXPECT_EQ(items[1].shortName, "");
    EXPECT_EQ(items[1].numeric, "26202");
    EXPECT_EQ(items[1].act, -1);
    EXPECT_TRUE(r.nextEmpty());
    EXPECT_TRUE(r.skipField()); // (0-4)
    EXPECT_TRUE(r.skipField()); // (0-2)
    EXPECT_TRUE(r.atEnd());
}

TEST(ReplyReaderTest, HexAndLines)
{
    EXPECT_EQ(ReplyReader::decodeHex("4f4B"), std::string("OK"));
    EXPECT_FALSE(ReplyReader::decodeHex("4G").has_value());
    EXPECT_FALSE(ReplyReader::decodeHex("123").has_value());
    // CR LF, a lone CR and a lone LF each end a line, and empty lines are dropped, which leaves A,
    // B, C and D.
    const auto l = ReplyReader::lines("\r\nA\r\n\r\nB\rC\nD");
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[3], "D");
    EXPECT_TRUE(ReplyReader::hasLine("\r\nNO CARRIER\r\n", "NO CARRIER"));
    EXPECT_FALSE(ReplyReader::hasLine("\r\n+COLP: \"NO CARRIER\"\r\n", "NO CARRIER"));
}

} // namespace
