/*
 * Dials on the simulator's modem port through a real pseudo-terminal and checks both the text that
 * comes back and the call state behind it. Bytes go in through a PtyClient, while counters, logs
 * and call flags are read straight from the data port object. State that changes without a reply
 * to wait for is polled with eventually; after a reply has arrived it is read at once. Echo is
 * switched off before dialling, so what follows the first OK is the dial's own answer.
 */
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "modemsim/DataPort.h"
#include "modemsim/ModemSim.h"
#include "support/Eventually.h"
#include "support/PtyClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using modemsim::DataPort;

TEST(DataPort, PacketDialCarriesTrafficUntilTheClientDropsDtr)
{
    modemsim::ModemSim sim;
    ASSERT_FALSE(sim.modemPortPath().empty());
    EXPECT_NE(sim.modemPortPath(), sim.devicePath());
    sim.dataPort().setRates(2000, 50000);
    {
        // The inner scope ends the client's life, which closes the port; the checks after the
        // brace need that hang-up.
        PtyClient client(sim.modemPortPath());
        client.write("ATE0\r");
        EXPECT_TRUE(ReplyReader::succeeded(client.readUntil("OK\r\n")));
        client.write("ATD*99***1#\r");
        // The result is framed as CRLF, text, CRLF, so this read stops at the leading CRLF and the
        // next one gets the CONNECT line.
        EXPECT_EQ(client.readUntil("\r\n", 3s), "\r\n");
        const std::string connect = client.readUntil("\r\n");
        EXPECT_EQ(connect, "CONNECT 7200000\r\n");
        // Down traffic flows at the rate; up bytes are taken.
        const std::string down = client.readBytes(5000, 3s);
        EXPECT_EQ(down.size(), 5000u);
        // An empty string would pass this too, so the size check before it matters.
        EXPECT_EQ(down.find_first_not_of('\0'), std::string::npos);
        client.write(std::string(500, '\0'));
        EXPECT_TRUE(eventually([&] { return sim.dataPort().bytesUp() >= 500; }));
        EXPECT_TRUE(sim.dataPort().inDataPhase());
    }
    EXPECT_TRUE(eventually([&] { return !sim.dataPort().inCall(); }));
    EXPECT_EQ(sim.dataPort().callsEnded(), 1);
    EXPECT_EQ(sim.dataPort().commandLog(), (std::vector<std::string>{ "ATE0", "ATD*99***1#" }));
}

TEST(DataPort, EscapeWithGuardTimeThenHangUp)
{
    modemsim::ModemSim sim;
    modemsim::DataPortSettings settings;
    settings.escapeGuardMs = 50;
    // With no down traffic, the OK and CONNECT texts cannot be mixed with filler bytes.
    settings.downBytesPerSecond = 0;
    sim.dataPort().setSettings(settings);
    PtyClient client(sim.modemPortPath());
    client.write("ATE0\rATD*99#\r");
    client.readUntil("OK\r\n");
    EXPECT_EQ(client.readUntil("\r\n").size(), 2u);
    EXPECT_EQ(client.readUntil("\r\n"), "CONNECT 7200000\r\n");
    // "+++" framed by data is data.
    client.write("a+++b");
    // One "a", three pluses and one "b" make 5, so the pluses were counted as traffic.
    ASSERT_TRUE(eventually([&] { return sim.dataPort().bytesUp() == 5; }));
    EXPECT_TRUE(sim.dataPort().inDataPhase());
    // The escape needs real silence on the line: the guard time is the behaviour under test.
    std::this_thread::sleep_for(150ms);
    client.write("+++");
    EXPECT_TRUE(ReplyReader::succeeded(client.readUntil("OK\r\n", 3s)));
    EXPECT_TRUE(sim.dataPort().inCall());
    EXPECT_FALSE(sim.dataPort().inDataPhase());
    // Still 5: the pluses of a real escape are not counted as traffic.
    EXPECT_EQ(sim.dataPort().bytesUp(), 5u);
    client.write("ATH\r");
    EXPECT_TRUE(ReplyReader::succeeded(client.readUntil("OK\r\n")));
    EXPECT_FALSE(sim.dataPort().inCall());
}

TEST(DataPort, DialOutcomes)
{
    struct Case { std::string scenario; std::string dial; std::string answer; };
    for (const Case& c : std::vector<Case>{
             { R"({"data":{"dialResult":"NO CARRIER"}})", "ATD*99#", "NO CARRIER" },
             { R"({"data":{"dialResult":"BUSY","dialDelayMs":20}})", "ATD*99#", "BUSY" },
             { R"({"data":{"connectRate":"3600000"}})", "ATD*99#", "CONNECT 3600000" },
             { R"({"data":{}})", "ATD12345", "NO CARRIER" },
             { R"({"data":{}})", "AT+FOO", "ERROR" },
         }) {
        SCOPED_TRACE(c.scenario + " " + c.dial);
        modemsim::ModemSim sim;
        const std::string path = testing::TempDir() + "/data-scenario.json";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(c.scenario.c_str(), f);
        std::fclose(f);
        // An empty string means the scenario was accepted; otherwise the error text shows in the
        // failure.
        ASSERT_EQ(sim.loadScenario(path), "");
        PtyClient client(sim.modemPortPath());
        client.write("ATE0\r" + c.dial + "\r");
        client.readUntil("OK\r\n");
        const std::string answer = client.readUntil(c.answer + "\r\n", 3s);
        EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
    }
    DataPort port;
    // The port takes the inner object directly, without the "data" key used in the files above. A
    // negative rate and an unknown key must both give an error text.
    EXPECT_NE(port.loadScenario(QJsonDocument::fromJson(R"({"upBytesPerSecond":-1})").object()), "");
    EXPECT_NE(port.loadScenario(QJsonDocument::fromJson(R"({"speed":1})").object()), "");
}

TEST(DataPort, NetworkHangUpAndUnplugEndTheCall)
{
    modemsim::ModemSim sim;
    // No traffic in either direction, so NO CARRIER is not buried in data.
    sim.dataPort().setRates(0, 0);
    PtyClient client(sim.modemPortPath());
    client.write("ATE0\rATD*99#\r");
    EXPECT_NE(client.readUntil("CONNECT 7200000\r\n").find("CONNECT"), std::string::npos);
    sim.dataPort().hangUpFromNetwork();
    EXPECT_NE(client.readUntil("NO CARRIER\r\n").find("NO CARRIER"), std::string::npos);
    EXPECT_FALSE(sim.dataPort().inCall());

    sim.unplug();
    EXPECT_EQ(sim.modemPortPath(), "");
    sim.plug();
    EXPECT_FALSE(sim.modemPortPath().empty());
}
