// The system utility's commands through the real port against modemsim.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/SystemUtility.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "modemsim/ModemState.h"
#include "support/Editions.h"
#include "support/SimulatedModem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::ModemState;

namespace {


// The port on virtual time that runs fast only while the layer waits on its unanswered ESC, so the
// handshake's ESC time-out passes in milliseconds while every answered command keeps a generous
// real-time margin (one tick per 20 waits: a 1-second limit lasts over 0.6 s).
class VirtualTimeModem {
public:
    // The counters and the flag sit in shared pointers because the lambdas that use them live on
    // in the port and the layer after this constructor returns.
    explicit VirtualTimeModem(Edition edition)
    {
        auto ticks = std::make_shared<std::uint64_t>(0);
        auto waits = std::make_shared<std::uint64_t>(0);
        auto onEscape = std::make_shared<std::atomic<bool>>(false);
        ComClock clock;
        clock.tickCount = [ticks] { return *ticks; };
        clock.pollWait = [ticks, waits, onEscape] {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            // During the ESC each half-millisecond wait is a tick. Otherwise only each 20th wait
            // is, so a tick then takes at least 10 ms of real time.
            if (onEscape->load() || ++*waits % 20 == 0)
                ++*ticks;
        };
        m_port = std::make_unique<ComOperation>(std::make_unique<PosixComPort>(), clock, edition);
        m_port->setTrace([](const std::string&) {});
        // A gtest ASSERT cannot be used in a constructor because it returns from the function, so
        // a failed open is thrown instead.
        if (m_port->openCom(m_sim.devicePath().c_str()) != ComOperation::Ok)
            throw std::runtime_error("cannot open " + m_sim.devicePath());
        m_layer = std::make_unique<CAtSublayer>(edition);
        TInterfaceAtSublayerLower lower;
        // The callback holds a bare pointer to the port, so the layer must not outlive it.
        ComOperation* port = m_port.get();
        const bool editionC = edition == Edition::C;
        lower.ExecAT = [port, editionC, onEscape](const char* cmd, const char* expect, int ms,
                                                  std::string& reply) {
            // Stored before every command, so the first command after the ESC is already back on
            // the slow clock.
            onEscape->store(std::strcmp(cmd, "\x1b") == 0);
            return execATOnPort(*port, cmd, expect, ms, reply, editionC);
        };
        m_layer->RegisterLowerCBs(lower);
    }
    ~VirtualTimeModem()
    {
        // The layer goes first because its callback points at the port; the port is then closed
        // while the simulator behind the device still exists.
        m_layer.reset();
        m_port->closeCom();
    }

    modemsim::ModemSim& sim() { return m_sim; }
    CAtSublayer& layer() { return *m_layer; }

private:
    // Declared first, so the device path exists before the port opens it and the simulator is
    // destroyed last.
    modemsim::ModemSim m_sim;
    std::unique_ptr<ComOperation> m_port;
    std::unique_ptr<CAtSublayer> m_layer;
};

TEST(SystemUtilityIT, InitCommBringsTheModemIntoItsCommandState)
{
    for (Edition edition : kAllEditions) {
        VirtualTimeModem modem(edition);
        // Starts from 0 so that the 2 checked below can only come from the AT+CMEE=2 of this run.
        modem.sim().withState([](ModemState& s) { s.cmeeMode = 0; });
        ASSERT_EQ(modem.layer().SystemInitComm(), AtResult::Success) << int(edition);
        // The ESC and the three echo commands bring both sides into step. AT&F then restores the
        // modem's defaults, so the settings have to follow it: ATE0Q0V1 and AT+CMEE=2 sent earlier
        // could be undone.
        EXPECT_EQ(modem.sim().commandLog(), (std::vector<std::string> { "<ESC>", "ATE1", "ATE1", "ATE0", "AT&F",
                                                                       "ATE0Q0V1", "AT+CMEE=2" }));
        modem.sim().withState([](ModemState& s) {
            EXPECT_FALSE(s.echo);
            EXPECT_EQ(s.cmeeMode, 2);
        });
    }
}

TEST(SystemUtilityIT, InitCommReportsAModemThatRefusesEcho)
{
    VirtualTimeModem modem(Edition::A);
    // Replaces the answer to each ATE command, both the ATE1 pair and the final ATE0.
    modem.sim().setHandler("E", [](const AtCommand&) { return AtReply::error(); });
    EXPECT_EQ(modem.layer().SystemInitComm(), AtResult::Failure);
    // The refused ATE1 commands do not end the run; the refused ATE0 does, and AT&F is never sent.
    EXPECT_EQ(modem.sim().commandLog().back(), "ATE0");
}

// The validity bits follow the order of the commands, lowest bit first. Edition A sends eight
// commands and gets 0xFF, B sends seven and gets 0x7F, C sends five and gets 0x1F. A new query
// therefore needs its bit, its place in the list and its field changed together.
TEST(SystemUtilityIT, EquipmentInfoByEdition)
{
    struct Case {
        Edition edition;
        int validity;
        std::vector<std::string> commands;
        const char* hardwareVersion;
    } cases[] = {
        { Edition::A, 0xFF,
          { "AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN", "AT+CIMI", "AT+CNUM", "AT+TRACE?", "at+CGMR=?" }, "CD" },
        { Edition::B, 0x7F, { "AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN", "AT+CIMI", "AT+CNUM", "AT+HWV" },
          "CD1TVH3GM Ver.A" },
        { Edition::C, 0x1F, { "AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN", "AT+CIMI" }, "" },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(c.edition);
        modem.afterStartUp();
        TEquipmentInfo info;
        // The structure starts full of 0x55 bytes, so a field that the edition does not query
        // reads as "" below only if the call cleared it.
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(modem.layer().SystemGetEquipmentInfo(info), AtResult::Success);
        EXPECT_EQ(info.validity, c.validity) << int(c.edition);
        EXPECT_EQ(modem.commands(), c.commands);
        EXPECT_STREQ(info.manufacturer, "Tarvik");
        EXPECT_STREQ(info.model, "TV-H3G");
        EXPECT_STREQ(info.revision, "11.608.12.02.00");
        EXPECT_STREQ(info.serialNumber, "351234567890125");
        EXPECT_STREQ(info.imsi, "001010123456789");
        // Edition C sends no AT+CNUM, so its number must come back empty though the simulator has
        // one.
        EXPECT_STREQ(info.msisdn, c.edition == Edition::C ? "" : "+15551234567");
        EXPECT_STREQ(info.hardwareVersion, c.hardwareVersion);
        EXPECT_STREQ(info.qcnVersion, c.edition == Edition::A ? "QCN_TV_H3G_01" : "");
    }
}

// Each row spoils one thing on edition A and names the bits that must go. A refused AT+TRACE? is
// the seventh command, so 0xFF loses 0x40 and becomes 0xBF. A SIM waiting for its PIN refuses both
// AT+CIMI and AT+CNUM, which clears 0x10 and 0x20 and leaves 0xCF. The last row keeps 0xFF: a
// +CGMR answer that ends in OK counts as read even without the QCN label.
TEST(SystemUtilityIT, EquipmentInfoKeepsWhatCouldBeRead)
{
    struct Case {
        const char* name;
        std::function<void(SimulatedModem&)> setUp;
        int validity;
    } cases[] = {
        { "trace refused",
          [](SimulatedModem& m) { m.sim().setHandler("+TRACE", [](const AtCommand&) { return AtReply::error(); }); },
          0xBF },
        { "SIM asks for its PIN", [](SimulatedModem& m) { m.sim().withState([](ModemState& s) { s.sim.pinEnabled = true; }); },
          0xCF },
        { "empty IMSI", [](SimulatedModem& m) { m.sim().withState([](ModemState& s) { s.identity.imsi = ""; }); }, 0xEF },
        { "16-digit IMSI",
          [](SimulatedModem& m) { m.sim().withState([](ModemState& s) { s.identity.imsi = "0010101234567890"; }); },
          0xEF },
        { "no QCN text",
          [](SimulatedModem& m) { m.sim().setHandler("+CGMR", [](const AtCommand&) { return AtReply::ok({ "1.0" }); }); },
          0xFF },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(Edition::A);
        modem.afterStartUp();
        c.setUp(modem);
        TEquipmentInfo info;
        // Success says that the queries were run, not that each gave a value; a caller has to look
        // at the validity bits.
        ASSERT_EQ(modem.layer().SystemGetEquipmentInfo(info), AtResult::Success) << c.name;
        EXPECT_EQ(info.validity, c.validity) << c.name;
        // All eight commands go out in each row, so one failed query does not stop those after it.
        EXPECT_EQ(modem.commands().size(), 8u) << c.name;
    }
}

TEST(SystemUtilityIT, OwnNumberPrefersTheVoiceLine)
{
    struct Case {
        std::vector<modemsim::IdentityState::OwnNumber> numbers;
        const char* number;
    } cases[] = {
        { { { "Data", "+15550000001", 145, -1, 0 }, { "Voice", "+15550000002", 145, -1, 4 } }, "+15550000002" },
        { { { "", "5550001", 129, -1, -1 }, { "", "5550002", 129, -1, -1 } }, "5550001" },
        { { { "Fax", "+15550000003", 145, 7, 5 } }, "" },
        { {}, "" },
    };
    // One modem serves all rows, and each row replaces the whole list of numbers.
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    for (const auto& c : cases) {
        modem.sim().withState([&](ModemState& s) { s.identity.ownNumbers = c.numbers; });
        // Room for 21 characters and the NUL, the length to which ownNumber cuts.
        char number[22];
        // Leaves no NUL in the buffer, so the rows that expect "" pass only if the call writes
        // one.
        std::memset(number, 'x', sizeof number);
        ASSERT_EQ(modem.layer().SystemGetMsisdn(number, sizeof number), AtResult::Success);
        EXPECT_STREQ(number, c.number);
    }
    // Comes after the rows because the PIN request makes the number query fail from here on.
    modem.sim().withState([](ModemState& s) { s.sim.pinEnabled = true; });
    char number[22];
    EXPECT_EQ(modem.layer().SystemGetMsisdn(number, sizeof number), AtResult::Failure);
    // The buffer was never initialised, so the empty string shows that a failed query still writes
    // to it.
    EXPECT_STREQ(number, "");
}

// Edition B's hardware version: the "AT+HWV" text trimmed, and never what the buffer held before
// (a caller's stale or uninitialised text must not pass as the version).
TEST(SystemUtilityIT, EditionBHardwareVersionIsTheHwvTextOrEmpty)
{
    SimulatedModem modem(Edition::B);
    modem.afterStartUp();
    // A utility of its own, not the one inside the layer, so that the test can put its own ExecAT
    // in between and keep the raw reply.
    CSystemUtility system(Edition::B);
    std::string wire;
    ComOperation* port = &modem.port();
    system.RegisterExecAT([port, &wire](const char* cmd, const char* expect, int ms,
                                        std::string& reply) {
        const int result = execATOnPort(*port, cmd, expect, ms, reply, false);
        // Copied whatever the result is, since the refused row compares the text of the error
        // reply too.
        wire = reply;
        return result;
    });
    const struct {
        const char* what;
        AtReply answer;
        const char* wire;
        bool succeeds;
        const char* version;
    } rows[] = {
        { "a version", AtReply::ok({ "V2.1" }), "\r\nV2.1\r\n\r\nOK\r\n", true, "V2.1" },
        { "an empty answer", AtReply::ok(), "\r\nOK\r\n", true, "" },
        { "refused", AtReply::error(), "\r\nERROR\r\n", false, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        modem.sim().setHandler("+HWV", [&row](const AtCommand&) { return row.answer; });
        char version[41];
        // Forty 'x' and a NUL form a valid string, so old text that survives the call shows up as
        // a wrong version instead of a read past the end.
        std::memset(version, 'x', sizeof version - 1);
        version[sizeof version - 1] = '\0';
        const int result = system.GetHardwareVersion(version);
        // Pins the exact text received, so an empty version is known to come from a bare OK or an
        // ERROR and not from a reply that never arrived.
        EXPECT_EQ(wire, row.wire);
        EXPECT_EQ(result == AtResult::Success, row.succeeds) << result;
        EXPECT_STREQ(version, row.version);
    }
    // One AT+HWV for each of the three rows: a refusal is not tried again.
    EXPECT_EQ(modem.commands(), std::vector<std::string>(3, "AT+HWV"));
}

TEST(SystemUtilityIT, PdpContextAndFunctionality)
{
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    CAtSublayer& at = modem.layer();

    ASSERT_EQ(at.SystemSetPdpContext("internet.example", nullptr), AtResult::Success);
    // Both calls write context 1, so the second one adds the address to the same entry.
    ASSERT_EQ(at.SystemSetPdpContext("internet.example", "10.1.2.3"), AtResult::Success);
    modem.sim().withState([](ModemState& s) {
        ASSERT_EQ(s.identity.pdpContexts.count(1), 1u);
        EXPECT_EQ(s.identity.pdpContexts[1].apn, "internet.example");
        EXPECT_EQ(s.identity.pdpContexts[1].address, "10.1.2.3");
    });
    // An APN that would close its quotes and append a command never reaches the modem.
    const std::size_t before = modem.commands().size();
    // Put between quotes as it stands, this text would close them, run +CFUN=0 and open a second
    // +CGDCONT whose quotes balance again. The next one would end the line and start a new
    // command.
    EXPECT_EQ(at.SystemSetPdpContext("x\";+CFUN=0;+CGDCONT=1,\"IP\",\"y", nullptr), AtResult::Failure);
    EXPECT_EQ(at.SystemSetPdpContext("x\r\nAT+CFUN=0", nullptr), AtResult::Failure);
    // The count is compared rather than the result alone, because a Failure could also be the
    // modem's refusal of a command that did go out.
    EXPECT_EQ(modem.commands().size(), before);

    ASSERT_EQ(at.SystemSetPhoneFunctionality(4), AtResult::Success);
    // The refused 7 must leave the earlier 4 in force, which the state check after the start-state
    // calls confirms.
    EXPECT_EQ(at.SystemSetPhoneFunctionality(7), AtResult::Failure);
    ASSERT_EQ(at.SystemSetDeviceStartState(4), AtResult::Success);
    // Starts at -1 so that the 4 has to come from the modem's reply.
    int startState = -1;
    ASSERT_EQ(at.SystemGetDeviceStartState(startState), AtResult::Success);
    EXPECT_EQ(startState, 4);
    modem.sim().withState([](ModemState& s) { EXPECT_EQ(s.identity.functionality, 4); });

    char reference[8];
    ASSERT_EQ(at.SystemGetCUREF(reference, sizeof reference), AtResult::Success);
    EXPECT_STREQ(reference, "TV-H3G-"); // bounded by the buffer
    modem.sim().setHandler("+CUREF", [](const AtCommand&) { return AtReply::error(); });
    EXPECT_EQ(at.SystemGetCUREF(reference, sizeof reference), AtResult::Failure);
}

TEST(SystemUtilityIT, ScenarioSectionsSetIdentityAndSim)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("modem.json").toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadScenario reads it.
    std::ofstream(path) << R"({
        "identity": { "manufacturer": "Maker", "imsi": "262019876543210",
                      "ownNumbers": [ { "number": "+4915100000000", "service": 4 } ] },
        "sim": { "pin": "2468", "pinEnabled": true, "pinAttempts": 2, "lockCounters": { "PN": [1, 4] } }
    })";
    SimulatedModem modem(Edition::A);
    modem.afterStartUp();
    // loadScenario returns an empty string on success and an error text otherwise. It runs after
    // the start-up so that the file's values are the ones in force.
    ASSERT_EQ(modem.sim().loadScenario(path), "");
    TPinInfo info {};
    ASSERT_EQ(modem.layer().PINGetInfo(2, info), AtResult::Success);
    // The 2 is the file's pinAttempts; the 10 is not set in the file.
    EXPECT_EQ(info, (TPinInfo { 2, 10 }));
    ASSERT_EQ(modem.layer().PINGetInfo(9, info), AtResult::Success);
    // Lock 9 reads the pair that the file gives under "PN".
    EXPECT_EQ(info, (TPinInfo { 1, 4 }));
    // The PIN has to be entered first: while the SIM waits for it, the IMSI and the own number
    // cannot be read.
    ASSERT_EQ(modem.layer().PINVerify("2468"), AtResult::Success);
    TEquipmentInfo equipment;
    ASSERT_EQ(modem.layer().SystemGetEquipmentInfo(equipment), AtResult::Success);
    EXPECT_STREQ(equipment.manufacturer, "Maker");
    EXPECT_STREQ(equipment.imsi, "262019876543210");
    EXPECT_STREQ(equipment.msisdn, "+4915100000000");

    // A value out of range and an unknown key are both errors, so a slip in a scenario file does
    // not pass unnoticed.
    std::ofstream(path) << R"({ "sim": { "pinAttempts": 7 } })";
    EXPECT_NE(modem.sim().loadScenario(path), "");
    std::ofstream(path) << R"({ "identity": { "colour": "red" } })";
    EXPECT_NE(modem.sim().loadScenario(path), "");
}

} // namespace
