/*
 * Checks how AtResponse takes a modem's text apart into echo, information lines, result line and
 * error code. forCommand needs the command as well as the text, since the command tells which
 * words end it. takeLine is the other way of reading: it removes one finished line at a time from
 * a buffer that the caller keeps.
 */
#include "AT_Sublayer/Port/AtResponse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = AtResponse::Kind;

// "NO CARRIER" ends AT+CHUP, but after AT+CSQ it is an ordinary line and the "OK" behind it is the
// result. Once a result is found, a later one is kept as a line: "ERROR" followed by "OK" gives
// Error and the line "OK".
TEST(AtResponseTest, TheCommandDecidesWhichLineIsItsResult)
{
    struct Case {
        const char* name;
        const char* cmd;
        const char* text;
        Kind result;
        const char* code;
        std::vector<std::string> lines;
    } cases[] = {
        { "ok after an answer", "AT+CSQ\r", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n", Kind::Ok, "", { "+CSQ: 17,99" } },
        { "verbose cme code", "AT+CPIN?\r", "\r\n+CME ERROR: SIM PIN required\r\n", Kind::CmeError, "SIM PIN required", {} },
        { "numeric cms code, no blank", "AT+CMGS=20\r", "\r\n+CMS ERROR:500\r\n", Kind::CmsError, "500", {} },
        { "call result of a dial", "ATD5551234;\r", "\r\nBUSY\r\n", Kind::Busy, "", {} },
        { "hang-up ends at no carrier", "AT+CHUP\r", "\r\nNO CARRIER\r\n", Kind::NoCarrier, "", {} },
        { "no carrier is a line elsewhere", "AT+CSQ\r", "\r\nNO CARRIER\r\n\r\nOK\r\n", Kind::Ok, "", { "NO CARRIER" } },
        { "data call connects", "ATD*99#\r", "\r\nCONNECT 7200000\r\n", Kind::Connect, "", {} },
        { "connect is no result of a query", "AT+CSQ\r", "\r\nCONNECT\r\n", Kind::None, "", { "CONNECT" } },
        { "lone CRs around the result", "AT\r", "\r\nOK\r\r\n", Kind::Ok, "", {} },
        { "OK inside a name is data", "AT+COPS?\r", "\r\n+COPS: 0,0,\"OK\"\r\n\r\nERROR\r\n", Kind::Error, "",
          { "+COPS: 0,0,\"OK\"" } },
        { "the first result decides", "AT+CPBR=1\r", "\r\nERROR\r\n\r\nOK\r\n", Kind::Error, "", { "OK" } },
        { "nothing ended yet", "AT+CSQ\r", "\r\n+CSQ: 17", Kind::None, "", { "+CSQ: 17" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text comes first and the command second. Both are plain strings, so swapping them
        // would still compile.
        const AtResponse reply = AtResponse::forCommand(c.text, c.cmd);
        EXPECT_EQ(reply.result(), c.result);
        EXPECT_EQ(reply.code(), c.code);
        EXPECT_EQ(reply.lines(), c.lines);
        // Connect and the call results end a command without counting as success.
        EXPECT_EQ(reply.succeeded(), c.result == Kind::Ok);
    }
}

TEST(AtResponseTest, DropsTheEchoAndKeepsTheLinesAroundTheResultApart)
{
    const AtResponse reply = AtResponse::forCommand("AT+CNUM\r\r\n+CNUM: \"\",\"5550001\",129\r\n\r\nOK\r\n+CSQ: 3\r\n",
                                                    "AT+CNUM\r");
    // lines() joins what stands before and after the result, here two lines, while
    // linesBeforeResult() holds just the first.
    EXPECT_EQ(reply.lines(), (std::vector<std::string> { "+CNUM: \"\",\"5550001\",129", "+CSQ: 3" }));
    ASSERT_EQ(reply.linesBeforeResult().size(), 1u);
    EXPECT_EQ(reply.resultLine(), "OK");
    EXPECT_EQ(reply.textAfterEcho(), "\r\n+CNUM: \"\",\"5550001\",129\r\n\r\nOK\r\n+CSQ: 3\r\n");
    EXPECT_EQ(reply.text().substr(0, 8), "AT+CNUM\r"); // the trace shows what came

    // A text without the command's echo is read whole.
    EXPECT_EQ(AtResponse::forCommand("\r\n+CSQ: 5,99\r\n\r\nOK\r\n", "AT+CSQ\r").lines(),
              std::vector<std::string> { "+CSQ: 5,99" });
}

// A prompt is no result: the kind stays None and prompt() tells the difference. empty() looks at
// the text, so a bare line break is already not empty.
TEST(AtResponseTest, PromptAndTextCutShort)
{
    const AtResponse prompt = AtResponse::forCommand("AT+CMGS=20\r\r\n> ", "AT+CMGS=20\r");
    EXPECT_TRUE(prompt.prompt());
    EXPECT_EQ(prompt.result(), Kind::None);

    const AtResponse cut("\r\n+CRSM: 144,0,\"0041");
    EXPECT_TRUE(cut.lastLineOpen());
    EXPECT_FALSE(AtResponse("\r\n+CRSM: 144,0,\"0041\"\r\n").lastLineOpen());
    EXPECT_TRUE(AtResponse().empty());
    EXPECT_FALSE(AtResponse("\r\n").empty());
}

// Lines end at the CR. The first call takes "OK" and leaves "\nCONNECT 7200000\r\n~data", the
// second takes the empty text before the LF, and the third stops right after the CR of the CONNECT
// line.
TEST(AtResponseTest, TakeLineLeavesTheRestForTheNextRead)
{
    // The dial script's reading: a CRLF leaves its LF as an empty line, an unfinished line waits.
    std::string pending = "OK\r\nCONNECT 7200000\r\n~data";
    std::vector<std::string> taken;
    while (auto line = AtResponse::takeLine(pending)) {
        taken.push_back(*line);
        if (line->starts_with("CONNECT"))
            break; // the data phase decides what the rest is
    }
    EXPECT_EQ(taken, (std::vector<std::string> { "OK", "", "CONNECT 7200000" }));
    EXPECT_EQ(pending, "\n~data");
    // No line break, so nothing is taken and the caller has to read more.
    EXPECT_FALSE(AtResponse::takeLine(pending = "~data").has_value());
}

} // namespace
