/*
 * Feeds literal modem replies to the PinReply parsers and compares what comes back, so no port or
 * modem takes part. The state number read from a +CPIN answer is the key for the rest: it tells a
 * device lock from a SIM code and picks the counter pair out of a +SMPN answer. A reply that lacks
 * the wanted value must give nullopt, not a default number.
 */
#include "AT_Sublayer/Utilities/PinReply.h"
#include "AT_Sublayer/Utilities/PinUtility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// "SIM PIN" is also the start of "SIM PIN2", so a parser that stopped at the shorter text would
// answer 2 where 7 is due.
TEST(PinReplyTest, PinStateTakesTheLongestMatchingText)
{
    struct Case {
        const char* answer;
        std::optional<int> state;
    } cases[] = {
        { "+CPIN: READY", 1 },
        { "+CPIN: SIM PIN", 2 },
        { "+CPIN: SIM PUK", 3 },
        { "+CPIN: PH-SIM PIN", 4 },
        { "+CPIN: PH-FSIM PIN", 5 },
        { "+CPIN: PH-FSIM PUK", 6 },
        { "+CPIN: SIM PIN2", 7 },
        { "+CPIN: SIM PUK2", 8 },
        { "+CPIN: PH-NET PIN", 9 },
        { "+CPIN: PH-NET PUK", 10 },
        { "+CPIN: PH-NETSUB PIN", 11 },
        { "+CPIN: PH-NETSUB PUK", 12 },
        { "+CPIN: PH-SP PIN", 13 },
        { "+CPIN: PH-SP PUK", 14 },
        { "+CPIN: PH-CORP PIN", 15 },
        { "+CPIN: PH-CORP PUK", 16 },
        { "+CPIN: RCK FORBIDDEN", 17 },
        { "+CPIN: WHATEVER", std::nullopt },
        { "SIM PIN", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinReply::pinState("\r\n" + std::string(c.answer) + "\r\n\r\nOK\r\n"), c.state) << c.answer;
}

TEST(PinReplyTest, AttemptCounters)
{
    EXPECT_EQ(PinReply::pinAttempts("\r\n+PNNM: 3, 10\r\n\r\nOK\r\n"), (TPinInfo { 3, 10 }));
    EXPECT_EQ(PinReply::pinAttempts("\r\n+PNNM: 0,7\r\n\r\nOK\r\n"), (TPinInfo { 0, 7 }));
    // One number is not enough: the pair is refused whole, not filled up with a zero.
    EXPECT_EQ(PinReply::pinAttempts("\r\n+PNNM: 3\r\n\r\nOK\r\n"), std::nullopt);
    EXPECT_EQ(PinReply::pinAttempts("\r\nOK\r\n"), std::nullopt);

    // The ten numbers all differ, so a pair taken from the wrong group shows up. States 9 and 10
    // share PN, while 4, 5 and 6 share PF.
    const std::string smpn = "\r\n+SMPN: PN(1,2),PU(3,4),PP(5,6),PC(7,8),PF(9,10)\r\n\r\nOK\r\n";
    struct Case {
        int state;
        std::optional<TPinInfo> pair;
    } cases[] = {
        { 9, TPinInfo { 1, 2 } }, { 10, TPinInfo { 1, 2 } }, { 11, TPinInfo { 3, 4 } }, { 12, TPinInfo { 3, 4 } },
        { 13, TPinInfo { 5, 6 } }, { 14, TPinInfo { 5, 6 } }, { 15, TPinInfo { 7, 8 } }, { 16, TPinInfo { 7, 8 } },
        { 4, TPinInfo { 9, 10 } }, { 5, TPinInfo { 9, 10 } }, { 6, TPinInfo { 9, 10 } }, { 2, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinReply::lockAttempts(smpn, c.state), c.pair) << c.state;
    // State 9 reads PN, which is present here, yet the list is refused because it ends after PU.
    EXPECT_EQ(PinReply::lockAttempts("\r\n+SMPN: PN(1,2),PU(3,4)\r\n\r\nOK\r\n", 9), std::nullopt);

    for (int state = 0; state <= 17; ++state) {
        // States 7 and 8, the PIN2 and PUK2 answers, lie between the two lock ranges and are not
        // device locks.
        const bool lock = state == 4 || state == 5 || state == 6 || (state >= 9 && state <= 16);
        EXPECT_EQ(PinReply::isDeviceLockState(state), lock) << state;
    }
}

TEST(PinReplyTest, LockAndRetryValues)
{
    EXPECT_EQ(PinReply::lockStatus("\r\n+CLCK: 1\r\n\r\nOK\r\n"), 1);
    EXPECT_EQ(PinReply::lockStatus("\r\n+CLCK: 2\r\n\r\nOK\r\n"), 2);
    EXPECT_EQ(PinReply::lockStatus("\r\n+CLCK:\r\n\r\nOK\r\n"), std::nullopt);
    EXPECT_EQ(PinReply::simLockRetries("\r\n+SLRETRY: 7\r\n\r\nOK\r\n"), 7);
    EXPECT_EQ(PinReply::simLockRetries("\r\n+SLRETRY: \r\n"), std::nullopt);
}

} // namespace
