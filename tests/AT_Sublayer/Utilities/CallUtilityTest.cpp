/*
 * Checks the call and GPS utilities against a scripted executor, with no port or simulator
 * involved. A utility hands its command text and time limit to the registered function, which
 * records them and returns the next prepared reply. The tests then compare both ends: the exact
 * command that went out and the result code or parsed data that came back. Replies are used up in
 * order, so a test must queue one for each command it expects, or accept the default OK.
 */
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/CallUtility.h"
#include "AT_Sublayer/Utilities/GPSUtility.h"
#include "AT_Sublayer/Port/ComFinalResult.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// One executed command: the text with its closing carriage return, and the time limit passed along
// with it.
struct Sent {
    std::string cmd;
    int timeoutMs;
};

// Answers each command with the next scripted reply (result 0), or "\r\nOK\r\n" when none is left.
struct Modem {
    std::vector<Sent> sent;
    std::deque<std::string> replies;
    // Returned for each command, whatever the reply text says. A test changes it to imitate a
    // failure of the channel itself, such as a time-out.
    int result = AtResult::Success;

    ExecATFn fn()
    {
        // The function holds a pointer to this object, so the Modem must stay alive and in place
        // for as long as a utility may call it.
        return [this](const char* cmd, const char*, int ms, std::string& out) {
            sent.push_back({ cmd, ms });
            // The reply is copied out before it is removed from the queue, because the removal
            // destroys the string that front() refers to.
            out = replies.empty() ? "\r\nOK\r\n" : replies.front();
            if (!replies.empty())
                replies.pop_front();
            return result;
        };
    }
};

class CallUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { call.RegisterExecAT(modem.fn()); }
    // Declared before the utility and therefore destroyed after it, so the registered function
    // does not outlive the object it points to.
    Modem modem;
    CCallUtility call;
};

TEST_F(CallUtilityTest, DialOutcomes)
{
    // An information line such as +COLP before the OK must not hide the success. The text "SIM
    // busy" in a +CME ERROR must give Failure and not Busy.
    struct Case {
        const char* reply;
        int result;
    } cases[] = {
        { "\r\nOK\r\n", AtResult::Success },
        { "\r\n+COLP: \"5551234\",129\r\n\r\nOK\r\n", AtResult::Success },
        { "\r\nNO CARRIER\r\n", AtResult::NoCarrier },
        { "\r\nBUSY\r\n", AtResult::Busy },
        { "\r\nNO ANSWER\r\n", AtResult::NoAnswer },
        { "\r\nNO DIALTONE\r\n", AtResult::NoDialtone },
        { "\r\nERROR\r\n", AtResult::Failure },
        { "\r\n+CME ERROR: SIM busy\r\n", AtResult::Failure },
    };
    for (const auto& c : cases) {
        modem.replies = { c.reply };
        EXPECT_EQ(call.Dial("+4915551234"), c.result) << c.reply;
    }
    ASSERT_FALSE(modem.sent.empty());
    EXPECT_EQ(modem.sent[0].cmd, "ATD+4915551234;\r");
    // Dialling gets 60 seconds, against 3 seconds for answering and hanging up, since the result
    // depends on the other party.
    EXPECT_EQ(modem.sent[0].timeoutMs, 60000);
    // The channel ends a dial at the call results.
    EXPECT_TRUE(ComFinalResult::familyOf(modem.sent[0].cmd).call);
}

TEST_F(CallUtilityTest, DialRefusesWhatIsNotANumberAndSendsNothing)
{
    // One character over the limit. The string of exactly kMaxDialLength digits further down must
    // still be accepted, which fixes the limit from both sides.
    const std::string tooLong(CCallUtility::kMaxDialLength + 1, '1');
    for (const char* number : { "123;+CFUN=0", "12\"3", "123\r", "123\rAT+CMGD=1", "", "12 3", "12a", tooLong.c_str() })
        EXPECT_EQ(call.Dial(number), AtResult::Failure) << number;
    EXPECT_EQ(call.Dial(nullptr), AtResult::Failure);
    // Checked before the valid numbers are dialled. An empty record means that each refusal came
    // before the executor was called.
    EXPECT_TRUE(modem.sent.empty());

    const std::string longest(CCallUtility::kMaxDialLength, '1');
    EXPECT_EQ(call.Dial(longest.c_str()), AtResult::Success);
    // Star and hash are valid in a dial string, so the filter must not be narrowed to digits and a
    // plus sign.
    EXPECT_EQ(call.Dial("*#06#"), AtResult::Success);
}

TEST_F(CallUtilityTest, AnswerAndHangUp)
{
    // BUSY is only a Failure here, whereas Dial reports it as its own result.
    struct Case {
        const char* reply;
        int result;
    } cases[] = {
        { "\r\nOK\r\n", AtResult::Success },
        { "\r\nNO CARRIER\r\n", AtResult::NoCarrier },
        { "\r\nERROR\r\n", AtResult::Failure },
        { "\r\nBUSY\r\n", AtResult::Failure },
    };
    for (const auto& c : cases) {
        // The reply is queued twice, since Answer and HangUp each use up one.
        modem.replies = { c.reply, c.reply };
        EXPECT_EQ(call.Answer(), c.result) << c.reply;
        EXPECT_EQ(call.HangUp(), c.result) << c.reply;
    }
    EXPECT_EQ(modem.sent[0].cmd, "ATA\r");
    EXPECT_EQ(modem.sent[1].cmd, "AT+CHUP\r");
    // The first two records come from the first case: the answer, then the hang-up. Both must
    // belong to the call family, so that a result such as NO CARRIER ends the wait.
    for (const auto& s : { modem.sent[0], modem.sent[1] }) {
        EXPECT_EQ(s.timeoutMs, 3000);
        EXPECT_TRUE(ComFinalResult::familyOf(s.cmd).call);
    }
    // The queue is empty by now, so the reply text is the default OK. The executor's own result
    // has to win over that text.
    modem.result = AtResult::Timeout;
    EXPECT_EQ(call.Answer(), AtResult::Timeout);
}

TEST_F(CallUtilityTest, InitSendsThreeCommandsAndStopsAtTheFirstFailure)
{
    ASSERT_EQ(call.Init(), AtResult::Success);
    ASSERT_EQ(modem.sent.size(), 3u);
    EXPECT_EQ(modem.sent[0].cmd, "AT+COLP=0\r");
    EXPECT_EQ(modem.sent[1].cmd, "AT+CLIP=0\r");
    EXPECT_EQ(modem.sent[2].cmd, "AT+CRC=0\r");

    modem.sent.clear();
    // The second command fails, so the third is never sent and the record stops at two.
    modem.replies = { "\r\nOK\r\n", "\r\nERROR\r\n" };
    EXPECT_EQ(call.Init(), AtResult::Failure);
    EXPECT_EQ(modem.sent.size(), 2u);
}

TEST_F(CallUtilityTest, DtmfAcceptsOnlyToneCharacters)
{
    // All sixteen tone characters are accepted, and the letters only as capitals: the lower-case a
    // is among the refused ones below.
    for (char tone : std::string("0123456789*#ABCD")) {
        EXPECT_EQ(call.SendDTMF(tone), AtResult::Success) << tone;
        EXPECT_EQ(modem.sent.back().cmd, std::string("AT+VTS=") + tone + "\r");
    }
    const std::size_t sent = modem.sent.size();
    // The code is printed as a number because the carriage return and the null character would be
    // unreadable in a message. The unchanged count afterwards shows that nothing was sent.
    for (char tone : { 'E', 'a', ';', '"', '\r', '\0' })
        EXPECT_EQ(call.SendDTMF(tone), AtResult::Failure) << int(tone);
    EXPECT_EQ(modem.sent.size(), sent);
}

TEST(CallList, ParsesClccLines)
{
    const auto calls = CCallUtility::ParseCallList("\r\n+CLCC: 1,0,1,0,0,\"4915551234\",145\r\n"
                                                   "+CLCC: 2,1,4,0,0,\"0301234\",129\r\n"
                                                   "+CLCC: 3,1,5,0,0,\"+441234\",145\r\n"
                                                   "+CLCC: 4,0,0,1,0\r\n"
                                                   "+CLCC: 5,0,0\r\n"
                                                   "+CLCC: 6,1,4,0,0,\"\",128\r\n"
                                                   "+CLCC: 7,1,4,0,0,\"12");
    // Must stop the test on a mismatch, because the loop below uses the same index for the table
    // of six expected entries.
    ASSERT_EQ(calls.size(), 6u);
    struct Expected {
        int index, direction, state, mode;
        const char* number;
    } expected[] = {
        { 1, 0, 1, 0, "+4915551234" }, { 2, 1, 4, 0, "0301234" }, { 3, 1, 5, 0, "+441234" },
        { 4, 0, 0, 1, "" },            { 6, 1, 4, 0, "" },        { 7, 1, 4, 0, "" },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].index, expected[i].index);
        EXPECT_EQ(calls[i].direction, expected[i].direction);
        EXPECT_EQ(calls[i].state, expected[i].state);
        EXPECT_EQ(calls[i].mode, expected[i].mode);
        EXPECT_EQ(calls[i].number, expected[i].number) << i;
    }
}

TEST_F(CallUtilityTest, RingAndCallEndReadTheCallList)
{
    const std::string heldAndIncoming =
        "\r\n+CLCC: 1,0,1,0,0,\"111\",129\r\n+CLCC: 2,1,4,0,0,\"4930123\",145\r\n\r\nOK\r\n";
    // Queued twice, as HandleRing and HandleCallEnd each ask for the list anew.
    modem.replies = { heldAndIncoming, heldAndIncoming };
    std::string number;
    ASSERT_EQ(call.HandleRing(number), AtResult::Success);
    // The held call, number 111, comes first but is passed over; the ringing one in state 4 is
    // taken and gets its plus sign from type 145.
    EXPECT_EQ(number, "+4930123");
    bool ended = true;
    ASSERT_EQ(call.HandleCallEnd(ended), AtResult::Success);
    EXPECT_FALSE(ended);
    EXPECT_EQ(modem.sent.back().cmd, "AT+CLCC\r");

    // Only a data call (mode 1): no voice call rings, and the voice call has ended.
    const std::string dataOnly = "\r\n+CLCC: 1,1,4,1,0,\"222\",129\r\n\r\nOK\r\n";
    modem.replies = { dataOnly, dataOnly };
    EXPECT_EQ(call.HandleRing(number), AtResult::Failure);
    ASSERT_EQ(call.HandleCallEnd(ended), AtResult::Success);
    EXPECT_TRUE(ended);

    modem.replies = { "\r\nERROR\r\n", "\r\nERROR\r\n" };
    EXPECT_EQ(call.HandleRing(number), AtResult::Failure);
    // Set to false so that the check after the failed query can show that an error is not taken
    // for the end of the call.
    ended = false;
    EXPECT_EQ(call.HandleCallEnd(ended), AtResult::Failure);
    EXPECT_FALSE(ended);

    // Starts with three entries to prove that old contents are cleared. An OK without any +CLCC
    // line is a success with no calls.
    std::vector<TCallItemState> calls(3);
    modem.replies = { "\r\nOK\r\n" };
    ASSERT_EQ(call.CheckCallState(calls), AtResult::Success);
    EXPECT_TRUE(calls.empty());
}

TEST(GpsUtility, SwitchesTheReceiver)
{
    Modem modem;
    CGPSUtility gps;
    // Without a registered executor the utility must return Failure and not call an empty
    // function.
    EXPECT_EQ(gps.InitGPS(), AtResult::Failure); // no executor yet
    gps.RegisterExecAT(modem.fn());
    // The second reply makes switching off fail. Its command is still recorded, which allows its
    // text and time limit to be checked.
    modem.replies = { "\r\nOK\r\n", "\r\nERROR\r\n" };
    EXPECT_EQ(gps.InitGPS(), AtResult::Success);
    EXPECT_EQ(gps.UninitGPS(), AtResult::Failure);
    ASSERT_EQ(modem.sent.size(), 2u);
    EXPECT_EQ(modem.sent[0].cmd, "AT$GPSC=1,1\r");
    EXPECT_EQ(modem.sent[1].cmd, "AT$GPSC=1,0\r");
    EXPECT_EQ(modem.sent[1].timeoutMs, 3000);
}

} // namespace
