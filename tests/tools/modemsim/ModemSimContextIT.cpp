// Slow replies, scheduled events and state shared with tests.
#include "modemsim/ModemSim.h"
#include "modemsim/ModemState.h"
#include "modemsim/SimContext.h"
#include "support/PtyClient.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using modemsim::AtCommand;
using modemsim::AtReply;

namespace {

// Echo is off before each test, and that ATE0 is already the first log entry, so log sizes in the
// tests start counting from 1.
class ModemSimContextIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.write("ATE0\r");
        ASSERT_EQ(client.readUntil("OK\r\n"), "ATE0\r\r\nOK\r\n");
    }
    // Must stay above the client, whose initializer asks it for the device path; the client is
    // also destroyed first.
    modemsim::ModemSim sim;
    PtyClient client { sim.devicePath() };
};

TEST_F(ModemSimContextIT, EscapeAbortsASlowReplyBeforeItLeaves)
{
    sim.setHandler("+COPS", [](const AtCommand&) { return AtReply::ok({ "+COPS: (2,\"A\",\"A\",\"00101\")" }).after(10s, true); });
    client.write("AT+COPS=?\r");
    // Entry 2 is the scan command. Waiting for it ensures the ESC meets a pending reply and not an
    // idle port.
    ASSERT_TRUE(sim.waitForLogSize(2, 5s));
    client.write("\x1b");
    ASSERT_TRUE(sim.waitForLogSize(3, 5s));
    // Nothing of the aborted scan arrives; the next command is answered at once.
    client.write("AT\r");
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\nOK\r\n");
}

TEST_F(ModemSimContextIT, SlowReplyArrivesAfterItsDelay)
{
    sim.setHandler("+SLOW", [](const AtCommand&) { return AtReply::ok({ "+SLOW: 1" }).after(20ms); });
    client.write("AT+SLOW\r");
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\n+SLOW: 1\r\n\r\nOK\r\n");
}

TEST_F(ModemSimContextIT, ScheduledEventsSendUnsolicitedLinesAndSeeTheState)
{
    sim.withState([](modemsim::ModemState& s) { s.cmeeMode = 2; });
    modemsim::SimContext& context = sim.context();
    sim.setHandler("+ASK", [&context](const AtCommand&) {
        // Even with a delay of 0 ms the event runs after the handler's reply, so OK comes before
        // +ANSWER. The mode is read when the event runs, and the 2 shows that it sees what
        // withState stored.
        context.schedule(0ms, [&context] {
            context.sendUnsolicited("+ANSWER: " + std::to_string(context.state().cmeeMode));
        });
        return AtReply::ok();
    });
    client.write("AT+ASK\r");
    EXPECT_EQ(client.readUntil("+ANSWER: 2\r\n"), "\r\nOK\r\n\r\n+ANSWER: 2\r\n");
}

} // namespace
