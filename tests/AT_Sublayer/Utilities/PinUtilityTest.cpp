/*
 * Runs CPinUtility against a scripted executor that records each command and hands back prepared
 * text. This shows two things a real modem makes hard to see: that bad arguments are stopped
 * before anything is sent, and that an unreadable answer becomes a failure. The executor itself
 * reports success each time, so a failure seen here comes from the utility's own checks.
 */
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/PinUtility.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Answers each command with the next scripted reply, or "\r\nOK\r\n" when none is left.
struct PinScriptedModem {
    std::vector<std::string> sent;
    std::deque<std::string> replies;

    // The returned function keeps a pointer to this object, so the object must stay in place for
    // as long as the utility may call it. The tests declare the modem before the utility for that
    // order of destruction.
    ExecATFn fn()
    {
        return [this](const char* cmd, const char*, int, std::string& out) {
            sent.emplace_back(cmd);
            out = replies.empty() ? "\r\nOK\r\n" : replies.front();
            if (!replies.empty())
                replies.pop_front();
            return AtResult::Success;
        };
    }
};

// The codes go into a command line, where a quote, a carriage return or a control character could
// end the string or start another command. Nine digits are refused too, while eight are a valid
// PUK.
TEST(PinUtilityTest, CodesThatAreNotDigitsAreRefusedBeforeSending)
{
    const char* const bad[] = {
        nullptr, "", "12\"34", "1234\r", "1234\nAT+CFUN=0", "12\x1a", "12\x1b", "12a4", "123456789", "1234 ",
    };
    for (const char* code : bad) {
        PinScriptedModem modem;
        CPinUtility pin(Edition::A);
        pin.RegisterExecAT(modem.fn());
        // Building a std::string from a null pointer is undefined, so the message gets a
        // substitute text.
        const std::string shown = code ? code : "(null)";
        EXPECT_EQ(pin.Verify(code), AtResult::Failure) << shown;
        // Calls with two codes get the bad one in each position beside a good one, so a check of
        // just one argument would be noticed.
        EXPECT_EQ(pin.VerifyPuk(code, "1234"), AtResult::Failure) << shown;
        EXPECT_EQ(pin.VerifyPuk("12345678", code), AtResult::Failure) << shown;
        EXPECT_EQ(pin.Change(code, "1234"), AtResult::Failure) << shown;
        EXPECT_EQ(pin.Change("1234", code), AtResult::Failure) << shown;
        EXPECT_EQ(pin.Enable(1, code), AtResult::Failure) << shown;
        EXPECT_TRUE(modem.sent.empty()) << shown;
    }
}

// The range is 0 to 10 with both ends included. Values outside it fail with nothing sent.
TEST(PinUtilityTest, SimLockRetryRangeAndEditions)
{
    struct Case {
        Edition edition;
        int times;
        int result;
        std::vector<std::string> sent;
    } cases[] = {
        { Edition::A, 10, AtResult::Success, { "AT+SLRETRY=10\r" } },
        { Edition::A, 0, AtResult::Success, { "AT+SLRETRY=0\r" } },
        { Edition::A, 11, AtResult::Failure, {} },
        { Edition::A, -1, AtResult::Failure, {} },
        { Edition::B, 3, AtResult::Success, { "AT+SLRETRY=3\r" } },
        { Edition::C, 3, AtResult::Failure, {} }, // edition C has no SIM-lock retry counter
    };
    for (const auto& c : cases) {
        PinScriptedModem modem;
        CPinUtility pin(c.edition);
        pin.RegisterExecAT(modem.fn());
        EXPECT_EQ(pin.SetSLRetryTimes(c.times), c.result) << c.times;
        EXPECT_EQ(modem.sent, c.sent) << c.times;
    }
}

TEST(PinUtilityTest, RepliesThatCannotBeReadFail)
{
    PinScriptedModem modem;
    CPinUtility pin(Edition::A);
    pin.RegisterExecAT(modem.fn());
    // These values differ from what the replies could give, so the checks at the end show that a
    // failed call writes nothing.
    int value = 42;
    TPinInfo info { 7, 7 };

    // The replies are used up in the order of the calls below, so the two lists must be kept in
    // step.
    modem.replies = { "\r\n+CPIN: SOMETHING NEW\r\n\r\nOK\r\n", "\r\n+CLCK: 2\r\n\r\nOK\r\n",
                      "\r\n+SLRETRY: many\r\n\r\nOK\r\n", "\r\n+PNNM: 3\r\n\r\nOK\r\n",
                      "\r\n+SMPN: PN(1,2)\r\n\r\nOK\r\n" };
    EXPECT_EQ(pin.CheckState(value), AtResult::Failure);
    // PinReply::lockStatus does read the 2, but GetState accepts it as neither off nor on and
    // fails.
    EXPECT_EQ(pin.GetState(value), AtResult::Failure);
    EXPECT_EQ(pin.GetSLRetryTimes(value), AtResult::Failure);
    EXPECT_EQ(pin.GetInfo(2, info), AtResult::Failure);
    EXPECT_EQ(pin.GetInfo(9, info), AtResult::Failure);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(info.codeAttempts, 7);
    EXPECT_EQ(modem.sent, (std::vector<std::string> { "AT+CPIN?\r", "AT+CLCK=\"SC\",2\r", "AT+SLRETRY?\r",
                                                      "AT+PNNM?\r", "AT+SMPN?\r" }));
}

} // namespace
