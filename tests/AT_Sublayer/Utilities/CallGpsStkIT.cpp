// Call, GPS and SIM toolkit operations through the real port against modemsim.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/SAT/STKCodec.h"
#include "modemsim/CallCommands.h"
#include "modemsim/ModemState.h"
#include "modemsim/StkCommands.h"
#include "support/SimulatedModem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Bounded poll of the modem's state.
bool waitFor(SimulatedModem& modem, const std::function<bool(modemsim::ModemState&)>& condition)
{
    // The steady clock keeps the five-second limit independent of changes to the system time. A
    // condition that never holds costs a test five seconds and then a false, not a hang.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        bool met = false;
        // The condition sees the state only inside withState, and just its result is carried out,
        // so the sleep below falls between two looks at the state and not within one.
        modem.sim().withState([&](modemsim::ModemState& s) { met = condition(s); });
        if (met)
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// Picks the port's unsolicited reports of one type and returns their raw lines in list order. The
// tests below use type 3 for RING and type 5 for the report that they pass to STKHandleReport.
std::vector<std::string> reportsOfType(ComOperation& port, int type)
{
    std::vector<std::string> out;
    for (const auto& r : port.getUnsoliciteReportList())
        if (r.type == type)
            out.push_back(r.line);
    return out;
}

TEST(CallGpsStkIT, DialOutcomesEndTheWaitAtOnce)
{
    struct Case {
        const char* modemResult;
        int ab; // editions A and B
        int c;  // edition C has no call utility
    } cases[] = {
        { "OK", AtResult::Success, AtResult::Failure },
        { "BUSY", AtResult::Busy, AtResult::Failure },
        { "NO ANSWER", AtResult::NoAnswer, AtResult::Failure },
        { "NO DIALTONE", AtResult::NoDialtone, AtResult::Failure },
        { "NO CARRIER", AtResult::NoCarrier, AtResult::Failure },
    };
    for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
        // One modem serves all five cases of an edition, so its command log adds up over the inner
        // loop and is checked once after it.
        SimulatedModem modem(edition);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(editionProgramName(edition)) + " " + c.modemResult);
            modem.sim().withState([&](modemsim::ModemState& s) { s.call.dialResult = c.modemResult; });
            const auto start = std::chrono::steady_clock::now();
            // For a BUSY modem, editions A and B must return AtResult::Busy, while edition C
            // returns Failure whatever the modem is set to answer.
            EXPECT_EQ(modem.layer().CallDial("+4930123"), edition == Edition::C ? c.c : c.ab);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s); // not the 60-second time-out
        }
        EXPECT_TRUE(modem.port().getUnsoliciteReportList().empty()); // "NO CARRIER" was the reply
        const auto log = modem.commands();
        // Edition C must fail without sending anything, hence zero commands. The other editions
        // send one ATD for each case, hence five.
        EXPECT_EQ(log.size(), edition == Edition::C ? 0u : 5u);
        // front() on an empty log would be undefined, and the log is empty for edition C.
        if (!log.empty()) {
            EXPECT_EQ(log.front(), "ATD+4930123;");
        }
    }
}

TEST(CallGpsStkIT, InjectedNumberNeverReachesTheModem)
{
    SimulatedModem modem(Edition::A);
    // The semicolon ends a voice dial command and the carriage return ends a command line, so
    // either would let the rest of the string act as a further command. The empty log below shows
    // that the number is refused before anything is sent.
    EXPECT_EQ(modem.layer().CallDial("123;+CFUN=0"), AtResult::Failure);
    EXPECT_EQ(modem.layer().CallDial("123\rAT+CFUN=0"), AtResult::Failure);
    EXPECT_TRUE(modem.commands().empty());
}

TEST(CallGpsStkIT, IncomingCallIsAnsweredTonedAndHungUp)
{
    SimulatedModem modem(Edition::A);
    CAtSublayer& layer = modem.layer();
    ASSERT_EQ(layer.CallInit(), AtResult::Success);
    // CallInit succeeding is not enough for an answer: with no ringing call the result is
    // NoCarrier, which is distinct from Failure.
    EXPECT_EQ(layer.CallAnswer(), AtResult::NoCarrier); // nothing rings yet

    modem.sim().withState([](modemsim::ModemState& s) {
        // CallInit has already sent AT+CLIP=0, so the flag is set afterwards and directly in the
        // state.
        s.call.clip = true;
        // With this call first in the list, the code under test has to find the ringing call by
        // its state and cannot simply take the first entry.
        s.call.calls.push_back({ 1, 0, 1, 0, 0, "5550100", 129 }); // a held call
    });
    modem.sim().schedule(0ms, [&modem] { modemsim::ringIncomingCall(modem.sim().context(), "4930123", 145); });
    // The ring is scheduled and not called directly, so the test waits until the list holds both
    // the held call and the new one before it asks the layer about them.
    ASSERT_TRUE(waitFor(modem, [](modemsim::ModemState& s) { return s.call.calls.size() == 2; }));

    std::string number;
    ASSERT_EQ(layer.CallHandleRing(number), AtResult::Success);
    // The call was placed as 4930123 with number type 145, the international type, so the plus
    // sign is added on the way to the caller.
    EXPECT_EQ(number, "+4930123");
    EXPECT_EQ(reportsOfType(modem.port(), 3), (std::vector<std::string> { "\r\nRING\r\n" }));
    // Starts as true so that the false expected below must have been written by the call.
    bool ended = true;
    ASSERT_EQ(layer.CallHandleCallEnd(ended), AtResult::Success);
    EXPECT_FALSE(ended);

    ASSERT_EQ(layer.CallAnswer(), AtResult::Success);
    std::vector<TCallItemState> calls;
    ASSERT_EQ(layer.CallCheckState(calls), AtResult::Success);
    ASSERT_EQ(calls.size(), 2u);
    // The incoming call is second in the list. After the answer its state is 0, active, and its
    // direction stays 1, incoming.
    EXPECT_EQ(calls[1].state, 0);
    EXPECT_EQ(calls[1].direction, 1);

    ASSERT_EQ(layer.CallSendDTMF('5'), AtResult::Success);
    ASSERT_EQ(layer.CallSendDTMF('#'), AtResult::Success);
    // E is no tone character. The count over the log further down confirms that no AT+VTS=E was
    // sent.
    EXPECT_EQ(layer.CallSendDTMF('E'), AtResult::Failure);
    ASSERT_EQ(layer.CallHangUp(), AtResult::Success);
    ASSERT_EQ(layer.CallHandleCallEnd(ended), AtResult::Success);
    // The same flag was false while the calls existed, and it turns true only after the hang-up.
    // No call rings any more either, so CallHandleRing fails.
    EXPECT_TRUE(ended);
    EXPECT_EQ(layer.CallHandleRing(number), AtResult::Failure);

    modem.sim().withState([](modemsim::ModemState& s) { EXPECT_EQ(s.call.tones, "5#"); });
    const auto log = modem.commands();
    EXPECT_EQ(std::count(log.begin(), log.end(), "AT+VTS=E"), 0);
    // The log starts with the three commands of CallInit, in this order. The range needs at least
    // three entries, which the successful steps above provide.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string> { "AT+COLP=0", "AT+CLIP=0", "AT+CRC=0" }));
}

TEST(CallGpsStkIT, GpsSwitch)
{
    SimulatedModem modem(Edition::A);
    ASSERT_EQ(modem.layer().GPSInit(), AtResult::Success);
    // The state is read after each switch, so the test covers the effect in the modem as well as
    // the command text compared at the end.
    modem.sim().withState([](modemsim::ModemState& s) { EXPECT_TRUE(s.gps.enabled); });
    ASSERT_EQ(modem.layer().GPSUninit(), AtResult::Success);
    modem.sim().withState([](modemsim::ModemState& s) { EXPECT_FALSE(s.gps.enabled); });
    EXPECT_EQ(modem.commands(), (std::vector<std::string> { "AT$GPSC=1,1", "AT$GPSC=1,0" }));
}

TEST(CallGpsStkIT, SimToolkitSession)
{
    SimulatedModem modem(Edition::A);
    CAtSublayer& layer = modem.layer();
    CSTKCodec codec;
    modem.sim().withState([](modemsim::ModemState& s) {
        s.stk.answers[17] = { "+STGI: 17,0,0,\"5365727669636573\",0,2", "1,0,0,\"42616C616E6365\"",
                              "2,1,0,\"80004E0065007700730020041F\"" };
        s.stk.answers[1] = { "+STGI: 1,1,0,\"57656C636F6D65\",0,0," };
    });

    // The menu.
    std::string reply;
    ASSERT_EQ(layer.STKInit(reply), AtResult::Success);
    TSTKSetupMenuReq menu;
    ASSERT_EQ(codec.DecodeSetupMenuReq(reply, menu), 0) << reply;
    EXPECT_EQ(menu.title, L"Services");
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[1].name, L"News \u041F");
    EXPECT_TRUE(menu.nextAction);

    // The user picks item 2; the SIM then shows a text.
    std::string cmd;
    // Item 2 is encoded by the codec and sent by the layer. The modem records it as "0,2,", the
    // first entry in the responses compared later.
    ASSERT_EQ(codec.EncodeMenuSelectionEnvelope({ 2, false }, cmd), 0);
    ASSERT_EQ(layer.STKSendCommand(cmd.c_str(), reply), AtResult::Success);
    modem.sim().schedule(0ms, [&modem] { modemsim::announceProactiveCommand(modem.sim().context(), 1); });
    // The announcement is scheduled, so the test waits until command 1 is pending before it goes
    // on.
    ASSERT_TRUE(waitFor(modem, [](modemsim::ModemState& s) { return s.stk.pending == 1; }));
    std::string pulled; // the worker's detect timer pulls pending reports in with "at"
    // Sent by hand here so that the report has been read from the port before reportsOfType looks
    // for it.
    ASSERT_EQ(modem.port().writeCom("at\r", nullptr, 5, pulled), ComOperation::Ok);

    int type = -1;
    // The pending command can be learned in two ways, and both are tried: by asking for the
    // current one here, and from the unsolicited report just below.
    ASSERT_EQ(layer.STKGetCurrentProactiveCommand(type, reply), AtResult::Success);
    EXPECT_EQ(type, 1);
    const auto stin = reportsOfType(modem.port(), 5);
    ASSERT_EQ(stin.size(), 1u);
    // The report only announces a command. STKHandleReport turns it into the full reply, and that
    // reply is what the codec reads for both the command type and the text.
    ASSERT_EQ(layer.STKHandleReport(stin[0].c_str(), reply), AtResult::Success);
    ESTKProactiveCommandType kind = STK_CMD_UNKNOWN;
    ASSERT_EQ(codec.GetProactiveCommandType(reply, kind), 0);
    EXPECT_EQ(kind, STK_CMD_DISPLAY_TEXT);
    TSTKDisplayTextReq text;
    ASSERT_EQ(codec.DecodeDisplayTextReq(reply, text), 0);
    EXPECT_EQ(text.text, L"Welcome");
    EXPECT_TRUE(text.highPriority);

    ASSERT_EQ(codec.EncodeDisplayTextResponse({ 0, false, 0 }, cmd), 0);
    ASSERT_EQ(layer.STKSendCommand(cmd.c_str(), reply), AtResult::Success);
    modem.sim().withState([](modemsim::ModemState& s) {
        // Both answers are kept in the order sent: the menu selection of item 2, then the
        // confirmation of the displayed text.
        EXPECT_EQ(s.stk.responses, (std::vector<std::string> { "0,2,", "1,0," }));
    });

    // The end of the session is answered here; an unscripted command is a failure.
    ASSERT_EQ(layer.STKHandleReport("+STIN: 20", reply), AtResult::Success);
    EXPECT_EQ(reply, "+STGI:20\r\nOK");
    // A marker value: a failing call must leave the caller's string untouched.
    reply = "kept";
    // Only commands 17 and 1 have scripted answers. For 3 the query does go out, as the last log
    // entry shows, and it fails at the modem.
    EXPECT_EQ(layer.STKHandleReport("+STIN: 3", reply), AtResult::Failure);
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(modem.commands().back(), "AT+STGI=3");
}

TEST(CallGpsStkIT, ScenarioSections)
{
    // The default scenario's SIM offers a menu that the codec reads whole.
    SimulatedModem modem(Edition::A);
    // loadScenario returns an error text, so an empty string means success.
    ASSERT_EQ(modem.sim().loadScenario(std::string(CM_RESOURCES_SOURCE_DIR) + "/../tools/modemsim/scenarios/default.json"),
              "");
    std::string reply;
    ASSERT_EQ(modem.layer().STKInit(reply), AtResult::Success);
    TSTKSetupMenuReq menu;
    EXPECT_EQ(CSTKCodec().DecodeSetupMenuReq(reply, menu), 0) << reply;
    EXPECT_FALSE(menu.items.empty());

    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("call-scenario-" + std::to_string(::getpid()) + ".json");
    // The first scenario is valid. The others each break one rule: an unknown dial result, a call
    // state out of range, an answer key that is not a number, and a section that is not an object.
    struct Case {
        const char* json;
        bool ok;
    } cases[] = {
        { R"({"call": {"dialResult": "BUSY", "calls": [{"direction": 1, "state": 4, "number": "+4930123"}]}})", true },
        { R"({"call": {"dialResult": "RINGING"}})", false },
        { R"({"call": {"calls": [{"state": 9}]}})", false },
        { R"({"stk": {"answers": {"x": []}}})", false },
        { R"({"gps": 1})", false },
    };
    for (const auto& c : cases) {
        // A new simulator for each case, so nothing loaded earlier can influence the result.
        modemsim::ModemSim sim;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadScenario opens it.
        std::ofstream(path) << c.json;
        EXPECT_EQ(sim.loadScenario(path.string()).empty(), c.ok) << c.json;
    }
    std::filesystem::remove(path);
}

} // namespace
