// The PIN utility's commands through the real port against modemsim's SIM.
#include "AT_Sublayer/AtResultCodes.h"
#include "modemsim/ModemState.h"
#include "support/Editions.h"
#include "support/SimulatedModem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using modemsim::ModemState;

namespace {


// A missing SIM and a failed one differ: the first is a successful check that yields state 0, the
// second returns result 11 and yields no state.
TEST(PinUtilityIT, CheckStateInEverySimState)
{
    struct Case {
        const char* name;
        std::function<void(ModemState&)> setUp;
        int result;
        int state;
    } cases[] = {
        { "ready", [](ModemState&) {}, AtResult::Success, 1 },
        { "PIN lock on", [](ModemState& s) { s.sim.pinEnabled = true; }, AtResult::Success, 2 },
        { "PIN blocked", [](ModemState& s) { s.sim.pinAttempts = 0; }, AtResult::Success, 3 },
        { "network lock", [](ModemState& s) { s.sim.pendingCode = "PH-NET PIN"; }, AtResult::Success, 9 },
        { "phone-to-SIM lock", [](ModemState& s) { s.sim.pendingCode = "PH-SIM PIN"; }, AtResult::Success, 4 },
        { "PH-FSIM PUK", [](ModemState& s) { s.sim.pendingCode = "PH-FSIM PUK"; }, AtResult::Success, 6 },
        { "PIN2", [](ModemState& s) { s.sim.pendingCode = "SIM PIN2"; }, AtResult::Success, 7 },
        { "corporate unblock", [](ModemState& s) { s.sim.pendingCode = "PH-CORP PUK"; }, AtResult::Success, 16 },
        { "no SIM", [](ModemState& s) { s.sim.present = false; }, AtResult::Success, 0 },
        { "failed SIM", [](ModemState& s) { s.sim.failed = true; }, 11, -1 },
        { "PUK used up", [](ModemState& s) { s.sim.pinAttempts = 0; s.sim.pukAttempts = 0; }, 11, -1 },
    };
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.afterStartUp();
        for (const auto& c : cases) {
            // The cases of one edition share a modem, so the SIM is put back to its defaults
            // before each setUp. Without that, the used-up PIN attempts of one case would still be
            // there in the next.
            modem.sim().withState([&](ModemState& s) {
                s.sim = modemsim::SimState();
                c.setUp(s);
            });
            // No case reads -1 from the modem, so finding it afterwards shows that a failed check
            // left the caller's variable alone.
            int state = -1;
            EXPECT_EQ(modem.layer().PINCheckState(state), c.result) << c.name << " edition " << int(edition);
            EXPECT_EQ(state, c.state) << c.name << " edition " << int(edition);
        }
    }
}

// Follows the counters through a whole block and unblock. The steps build on each other: three
// wrong PINs take the PIN counter from 3 to 0, one wrong PUK takes the PUK counter from 10 to 9,
// and the right PUK restores both.
TEST(PinUtilityIT, WrongPinsBlockToPukAndThePukUnblocks)
{
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    modem.sim().withState([](ModemState& s) { s.sim.pinEnabled = true; });
    CAtSublayer& at = modem.layer();

    TPinInfo info {};
    // The first argument is a PIN state. States 2 and 3 give the same pair, PIN attempts first and
    // PUK attempts second.
    ASSERT_EQ(at.PINGetInfo(2, info), AtResult::Success);
    EXPECT_EQ(info, (TPinInfo { 3, 10 }));
    EXPECT_EQ(at.PINVerify("0000"), 14); // incorrect password
    EXPECT_EQ(at.PINVerify("1111"), 14);
    ASSERT_EQ(at.PINGetInfo(2, info), AtResult::Success);
    EXPECT_EQ(info, (TPinInfo { 1, 10 }));
    // This wrong PIN uses the last attempt, so the answer changes from 14 to 10 at once and not
    // only on the next try.
    EXPECT_EQ(at.PINVerify("2222"), 10); // SIM PUK required
    int state = -1;
    ASSERT_EQ(at.PINCheckState(state), AtResult::Success);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(at.PINVerify("1234"), 10); // the right PIN no longer helps

    // The PUK is wrong, so the new PIN is not taken over and one PUK attempt is lost.
    EXPECT_EQ(at.PINVerifyPuk("87654321", "4321"), 14);
    ASSERT_EQ(at.PINGetInfo(3, info), AtResult::Success);
    EXPECT_EQ(info, (TPinInfo { 0, 9 }));
    EXPECT_EQ(at.PINVerifyPuk("12345678", "4321"), AtResult::Success);
    ASSERT_EQ(at.PINCheckState(state), AtResult::Success);
    EXPECT_EQ(state, 1);
    // Looks into the simulated SIM itself, because a state of 1 alone would not show that the new
    // PIN was stored and both counters refilled.
    modem.sim().withState([](ModemState& s) {
        EXPECT_EQ(s.sim.pin, "4321");
        EXPECT_EQ(s.sim.pinAttempts, 3);
        EXPECT_EQ(s.sim.pukAttempts, 10);
    });
}

TEST(PinUtilityIT, TenWrongPuksKillTheSim)
{
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    // Starts in the PUK state directly, without spending three wrong PINs first.
    modem.sim().withState([](ModemState& s) { s.sim.pinAttempts = 0; });
    // Nine wrong PUKs leave one attempt. The loop asserts because the results after it depend on
    // exactly nine having been counted.
    for (int i = 1; i < 10; ++i)
        ASSERT_EQ(modem.layer().PINVerifyPuk("00000000", "1234"), 14) << i;
    EXPECT_EQ(modem.layer().PINVerifyPuk("00000000", "1234"), 11); // SIM failure
    // Even the right PUK gets 11 now, since no attempt is left to check it with.
    EXPECT_EQ(modem.layer().PINVerifyPuk("12345678", "1234"), 11);
    int state = -1;
    EXPECT_EQ(modem.layer().PINCheckState(state), 11);
}

// The lock must be on before the PIN can be changed, and each later step needs the PIN left by the
// one before it.
TEST(PinUtilityIT, LockOnChangeAndOff)
{
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    CAtSublayer& at = modem.layer();
    int lock = -1;
    ASSERT_EQ(at.PINGetState(lock), AtResult::Success);
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(at.PINChange("1234", "4321"), 1); // "operation not allowed" while the lock is off
    ASSERT_EQ(at.PINEnable(1, "1234"), AtResult::Success);
    ASSERT_EQ(at.PINGetState(lock), AtResult::Success);
    EXPECT_EQ(lock, 1);
    ASSERT_EQ(at.PINChange("1234", "4321"), AtResult::Success);
    // The old PIN is refused after the change and the lock stays on, so switching it off needs
    // "4321".
    EXPECT_EQ(at.PINEnable(0, "1234"), 14);
    ASSERT_EQ(at.PINEnable(0, "4321"), AtResult::Success);
    ASSERT_EQ(at.PINGetState(lock), AtResult::Success);
    EXPECT_EQ(lock, 0);

    // Without a SIM every operation but CheckState reports it.
    modem.sim().withState([](ModemState& s) { s.sim.present = false; });
    // This 8 is a result code for the missing SIM. It has nothing to do with PIN state 8, which
    // stands for SIM PUK2.
    EXPECT_EQ(at.PINGetState(lock), 8);
    EXPECT_EQ(at.PINEnable(1, "4321"), 8);
    TPinInfo info {};
    EXPECT_EQ(at.PINGetInfo(2, info), 8);
}

TEST(PinUtilityIT, DeviceLockCountersComeFromTheVendorQuery)
{
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    // The pending code decides the reported state and the pending key is what clears it. The two
    // locks get different counters, so that reading the wrong one is noticed.
    modem.sim().withState([](ModemState& s) {
        s.sim.pendingCode = "PH-NET PIN";
        s.sim.pendingKey = "11112222";
        s.sim.network = { 2, 9 };
        s.sim.phoneToSim = { 1, 5 };
    });
    CAtSublayer& at = modem.layer();
    TPinInfo info {};
    ASSERT_EQ(at.PINGetInfo(9, info), AtResult::Success);
    EXPECT_EQ(info, (TPinInfo { 2, 9 }));
    // The counters follow the state passed in, not the lock that is pending: 4 reads the
    // phone-to-SIM pair while the network lock is active.
    ASSERT_EQ(at.PINGetInfo(4, info), AtResult::Success);
    EXPECT_EQ(info, (TPinInfo { 1, 5 }));
    // The control key is entered like a PIN; a wrong one costs an attempt.
    EXPECT_EQ(at.PINVerify("00000000"), 14);
    // Only the first number drops, from 2 to 1. The second stays at 9.
    ASSERT_EQ(at.PINGetInfo(9, info), AtResult::Success);
    EXPECT_EQ(info, (TPinInfo { 1, 9 }));
    ASSERT_EQ(at.PINVerify("11112222"), AtResult::Success);
    int state = -1;
    ASSERT_EQ(at.PINCheckState(state), AtResult::Success);
    EXPECT_EQ(state, 1);
}

// In edition C both calls fail, and the getter must leave its output at -1.
TEST(PinUtilityIT, SimLockRetryCounterByEdition)
{
    struct Case {
        Edition edition;
        int setResult;
        int getResult;
        int times;
    } cases[] = {
        { Edition::A, AtResult::Success, AtResult::Success, 5 },
        { Edition::B, AtResult::Success, AtResult::Success, 5 },
        { Edition::C, AtResult::Failure, AtResult::Failure, -1 },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(c.edition);
        modem.afterStartUp();
        // Set and get run on the same modem, so the 5 expected below is the value written here.
        EXPECT_EQ(modem.layer().PINSetSLRetry(5), c.setResult);
        int times = -1;
        EXPECT_EQ(modem.layer().PINGetSLRetry(times), c.getResult);
        EXPECT_EQ(times, c.times);
    }
}

TEST(PinUtilityIT, CodesNeverReachTheTrace)
{
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    std::vector<std::string> trace;
    // The trace is hooked up after start-up, so it holds just the lines of the PIN commands under
    // test.
    modem.port().setTrace([&](const std::string& line) { trace.push_back(line); });
    modem.sim().withState([](ModemState& s) { s.sim.pinEnabled = true; });
    CAtSublayer& at = modem.layer();
    // A refused code must stay out of the trace as much as an accepted one, hence the wrong PIN
    // first.
    EXPECT_EQ(at.PINVerify("9876"), 14);
    EXPECT_EQ(at.PINVerify("1234"), AtResult::Success);
    EXPECT_EQ(at.PINChange("1234", "5678"), AtResult::Success);
    EXPECT_EQ(at.PINEnable(0, "5678"), AtResult::Success);
    // Brings the SIM to the point where a PUK is asked for, so that both codes of that command are
    // sent as well.
    modem.sim().withState([](ModemState& s) { s.sim.pinAttempts = 0; });
    EXPECT_EQ(at.PINVerifyPuk("12345678", "2468"), AtResult::Success);

    // With an empty trace the loop below would pass without having checked anything.
    ASSERT_FALSE(trace.empty());
    for (const std::string& line : trace)
        for (const char* secret : { "9876", "1234", "5678", "12345678", "2468" })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

} // namespace
