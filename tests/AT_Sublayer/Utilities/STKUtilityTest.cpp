/*
 * Drives CSTKUtility through a scripted executor and checks the text and result codes given to its
 * caller. A +STIN report normally leads to one AT+STGI command whose raw answer is passed on,
 * while an end-of-session report is answered locally. On failure the caller's output must keep its
 * old value.
 */
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/STKUtility.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Replies are handed out front first, then a plain OK once the queue is empty. The result is set
// apart from the text, so a test can pair a successful transfer with an error answer.
struct Modem {
    std::vector<std::pair<std::string, int>> sent; // command, time-out
    std::vector<std::string> expects;
    std::deque<std::string> replies;
    int result = AtResult::Success;

    ExecATFn fn()
    {
        return [this](const char* cmd, const char* expect, int ms, std::string& out) {
            sent.emplace_back(cmd, ms);
            expects.push_back(expect ? expect : "");
            out = replies.empty() ? "\r\nOK\r\n" : replies.front();
            if (!replies.empty())
                replies.pop_front();
            return result;
        };
    }
};

// The executor points into modem, which is declared before stk and so outlives it.
class STKUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { stk.RegisterExecAT(modem.fn()); }
    Modem modem;
    CSTKUtility stk;
};

// Number 20 ends the session and has nothing to fetch, so the reply is composed without asking the
// modem.
TEST_F(STKUtilityTest, EndOfSessionIsAnsweredWithoutACommand)
{
    std::string reply;
    ASSERT_EQ(stk.HandleReport("\r\n+STIN: 20\r\n", reply), AtResult::Success);
    EXPECT_EQ(reply, "+STGI:20\r\nOK");
    EXPECT_TRUE(modem.sent.empty());
}

TEST_F(STKUtilityTest, ReportReadsTheAnnouncedCommand)
{
    modem.replies = { "\r\n+STGI: 1,0,0,\"4869\",0,0,\r\n\r\nOK\r\n" };
    std::string reply;
    ASSERT_EQ(stk.HandleReport("+STIN:1", reply), AtResult::Success);
    EXPECT_EQ(reply, "\r\n+STGI: 1,0,0,\"4869\",0,0,\r\n\r\nOK\r\n");
    ASSERT_EQ(modem.sent.size(), 1u);
    // The number of the report becomes the argument of the command, which gets 5000 ms.
    EXPECT_EQ(modem.sent[0], (std::pair<std::string, int> { "AT+STGI=1\r", 5000 }));
}

TEST_F(STKUtilityTest, FailuresGiveOneAndLeaveTheReply)
{
    std::string reply = "kept";
    for (const char* line : { "+STIN:", "+STIN: x", "RING", "+STIN: -3" })
        EXPECT_EQ(stk.HandleReport(line, reply), AtResult::Failure) << line;
    EXPECT_EQ(stk.HandleReport(nullptr, reply), AtResult::Failure);
    EXPECT_TRUE(modem.sent.empty());

    // A reply without OK is a failure, not an empty success.
    modem.replies = { "\r\n+CME ERROR: 4\r\n", "\r\nERROR\r\n" };
    // The executor reports success here, so the error must be found in the text.
    EXPECT_EQ(stk.HandleReport("+STIN: 5", reply), AtResult::Failure);
    EXPECT_EQ(stk.Init(reply), AtResult::Failure);
    EXPECT_EQ(reply, "kept");
    // The malformed lines sent nothing, so entry 0 belongs to the report with 5 and entry 1 to
    // Init.
    EXPECT_EQ(modem.sent[1].first, "AT+STGI=17\r");

    // A transfer error is passed on as it is, not turned into Failure. The queue is empty by now,
    // so the executor does supply an OK text, and the reply must still stay untouched.
    modem.result = AtResult::Timeout;
    EXPECT_EQ(stk.HandleReport("+STIN: 5", reply), AtResult::Timeout);
    EXPECT_EQ(reply, "kept");
}

TEST_F(STKUtilityTest, SendCommandTakesOneCommandLineOnly)
{
    std::string reply;
    // In turn: a second command after the carriage return, no final carriage return, no AT prefix,
    // a control character, and a line feed inside.
    for (const char* cmd : { "AT+STGR=0,1,\rAT+CFUN=0\r", "AT+STGR=0,1,", "+STGR=0\r", "AT+STGR=3,0,,\"41\x1a\"\r",
                             "AT\n+CMGD=1\r" })
        EXPECT_EQ(stk.SendCommand(cmd, reply, 5000), AtResult::Failure);
    EXPECT_EQ(stk.SendCommand(nullptr, reply, 5000), AtResult::Failure);
    EXPECT_TRUE(modem.sent.empty());
    ASSERT_EQ(stk.SendCommand("AT+STGR=0,1,\r", reply, 5000), AtResult::Success);
    EXPECT_EQ(reply, "\r\nOK\r\n");
}

TEST_F(STKUtilityTest, CurrentProactiveCommandIsRead)
{
    modem.replies = { "\r\n+STIN: 17\r\n\r\nOK\r\n", "\r\nOK\r\n", "\r\nERROR\r\n" };
    int type = 0;
    std::string reply;
    ASSERT_EQ(stk.GetCurrentProactiveCommand(type, reply), AtResult::Success);
    EXPECT_EQ(type, 17);
    EXPECT_EQ(modem.sent[0], (std::pair<std::string, int> { "AT+STIN?\r", 1000 }));
    EXPECT_EQ(modem.expects[0], "+STIN:"); // else the port would queue the answer as a report
    ASSERT_EQ(stk.GetCurrentProactiveCommand(type, reply), AtResult::Success);
    // A bare OK means that no command is pending. That is a success with type -1, unlike the ERROR
    // that follows.
    EXPECT_EQ(type, -1);
    type = 5;
    EXPECT_EQ(stk.GetCurrentProactiveCommand(type, reply), AtResult::Failure);
    EXPECT_EQ(type, 5);
}

} // namespace
