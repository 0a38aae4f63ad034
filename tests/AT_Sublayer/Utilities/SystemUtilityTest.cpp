#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/SystemUtility.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// One ExecAT call as the utility made it. A null expect is stored as "", so the two look the same
// here.
struct SentCommand {
    std::string cmd;
    std::string expect;
    int timeoutMs;
};

// Answers each command with the next scripted (result, reply), or (0, "\r\nOK\r\n").
struct SystemScriptedModem {
    std::vector<SentCommand> sent;
    std::deque<std::pair<int, std::string>> replies;

    ExecATFn fn()
    {
        // Captures this, so the scripted modem must stay where it is for as long as the function
        // can be called.
        return [this](const char* cmd, const char* expect, int ms, std::string& out) {
            sent.push_back({ cmd, expect ? expect : "", ms });
            // The pair is copied out of the queue, so the pop below does not invalidate the reply.
            auto [result, reply] = replies.empty() ? std::pair<int, std::string>(0, "\r\nOK\r\n") : replies.front();
            if (!replies.empty())
                replies.pop_front();
            // On any other result the caller's string stays as it was, so a scripted text next to
            // a time-out would never be seen.
            if (result == AtResult::Success)
                out = reply;
            return result;
        };
    }
};

// modem is declared before sys, so it still exists when sys, which holds a function pointing into
// it, is destroyed.
class SystemUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { sys.RegisterExecAT(modem.fn()); }
    SystemScriptedModem modem;
    CSystemUtility sys { Edition::A };
};

TEST_F(SystemUtilityTest, SyncIgnoresTheEscapeAndChecksTheLastOk)
{
    // Nothing answers the escape: its time-out does not matter.
    modem.replies = { { AtResult::Timeout, "" } };
    // Only the escape has a scripted answer; the three echo commands get the default OK.
    EXPECT_EQ(sys.SyncComm(), AtResult::Success);
    ASSERT_EQ(modem.sent.size(), 4u);
    // The escape goes out bare, without the carriage return that ends the other commands, and with
    // a limit of only 100 ms.
    EXPECT_EQ(modem.sent[0].cmd, "\x1b");
    EXPECT_EQ(modem.sent[0].timeoutMs, 100);
    EXPECT_EQ(modem.sent[1].cmd, "ATE1\r");
    // The second ATE1 waits for its own echo instead of an OK.
    EXPECT_EQ(modem.sent[2].expect, "ATE1");
    EXPECT_EQ(modem.sent[3].cmd, "ATE0\r");

    modem.sent.clear();
    // A time-out on the third command ends the run: its result is passed on and ATE0 is not sent.
    modem.replies = { { 0, "" }, { 0, "\r\nOK\r\n" }, { AtResult::Timeout, "" } };
    EXPECT_EQ(sys.SyncComm(), AtResult::Timeout);
    EXPECT_EQ(modem.sent.size(), 3u);

    // Every exchange has result 0 here, so the Failure can only come from reading ERROR in the
    // text of the last reply.
    modem.replies = { { 0, "" }, { 0, "\r\nOK\r\n" }, { 0, "\r\nOK\r\n" }, { 0, "\r\nERROR\r\n" } };
    EXPECT_EQ(sys.SyncComm(), AtResult::Failure);
}

TEST_F(SystemUtilityTest, InitModemStopsAtTheFirstFailure)
{
    // The first four replies serve the sync step, the fifth AT&F. The sixth cancels ATE0Q0V1, so
    // Cancelled comes back unchanged and AT+CMEE=2 is never sent.
    modem.replies = { { 0, "" }, { 0, "\r\nOK\r\n" }, { 0, "\r\nOK\r\n" }, { 0, "\r\nOK\r\n" },
                      { 0, "\r\nOK\r\n" }, { AtResult::Cancelled, "" } };
    EXPECT_EQ(sys.InitComm(), AtResult::Cancelled);
    std::vector<std::string> cmds;
    for (const auto& s : modem.sent)
        cmds.push_back(s.cmd);
    EXPECT_EQ(cmds, (std::vector<std::string> { "\x1b", "ATE1\r", "ATE1\r", "ATE0\r", "AT&F\r", "ATE0Q0V1\r" }));
}

// A null or empty address leaves its field out. The APN differs: an empty one is sent as "", a
// null one is refused. Quotes, line ends, 0x1A and 0x1B are refused in the text, not removed from
// it.
TEST_F(SystemUtilityTest, PdpContextRefusesTextThatWouldEndTheCommand)
{
    struct Case {
        const char* apn;
        const char* address;
        int result;
        const char* cmd; // nullptr: nothing sent
    } cases[] = {
        { "internet", nullptr, AtResult::Success, "AT+CGDCONT=1,\"IP\",\"internet\"\r" },
        { "internet", "", AtResult::Success, "AT+CGDCONT=1,\"IP\",\"internet\"\r" },
        { "internet", "10.0.0.2", AtResult::Success, "AT+CGDCONT=1,\"IP\",\"internet\",\"10.0.0.2\"\r" },
        { "", nullptr, AtResult::Success, "AT+CGDCONT=1,\"IP\",\"\"\r" },
        { nullptr, nullptr, AtResult::Failure, nullptr },
        { "web\",\"x", nullptr, AtResult::Failure, nullptr },
        { "web\r\nAT+CFUN=0", nullptr, AtResult::Failure, nullptr },
        { "web\x1a", nullptr, AtResult::Failure, nullptr },
        { "web\x1b", nullptr, AtResult::Failure, nullptr },
        { "web", "1.2.3.4\"\r", AtResult::Failure, nullptr },
    };
    for (const auto& c : cases) {
        modem.sent.clear();
        EXPECT_EQ(sys.SetPdpContext(c.apn, c.address), c.result) << (c.apn ? c.apn : "(null)");
        if (c.cmd) {
            ASSERT_EQ(modem.sent.size(), 1u);
            EXPECT_EQ(modem.sent[0].cmd, c.cmd);
        } else {
            EXPECT_TRUE(modem.sent.empty());
        }
    }
    modem.sent.clear();
    // An APN of 600 characters is refused whole; a cut one would set up a different access point.
    EXPECT_EQ(sys.SetPdpContext(std::string(600, 'a').c_str(), nullptr), AtResult::Failure);
    EXPECT_TRUE(modem.sent.empty());
}

TEST_F(SystemUtilityTest, OkInsideTheTextOfAnErrorReplyIsNoSuccess)
{
    // A vendor status line that mentions OK, then the modem's refusal.
    const std::string refused = "\r\n^SYSCFG: \"OK\"\r\n\r\n+CME ERROR: operation not allowed\r\n";
    // Result 0 on all four means the exchange itself went well, so only the final line of the text
    // can tell these calls that they failed. There is one reply for each call, as a missing one
    // would be answered with OK.
    modem.replies = { { 0, refused }, { 0, refused }, { 0, refused }, { 0, refused } };
    EXPECT_EQ(sys.SetPdpContext("internet", nullptr), AtResult::Failure);
    EXPECT_EQ(sys.SetPhoneFunctionality(1), AtResult::Failure);
    EXPECT_EQ(sys.SetDeviceStartState(0), AtResult::Failure);
    char imsi[16] = "untouched";
    EXPECT_EQ(sys.GetImsi(imsi), AtResult::Failure);
    // A failed GetImsi leaves the buffer as it was, unlike SystemGetMsisdn, which empties it.
    EXPECT_STREQ(imsi, "untouched");
}

} // namespace
