// modemsim's USSD dialogue ends as a network ends it: unanswered for the scenario's time-out it
// ends with "+CUSD: 5", and a release from the network sends "+CUSD: 2"; either drops what was
// still on its way.
#include "modemsim/ModemSim.h"
#include "modemsim/ModemState.h"
#include "modemsim/UssdCommands.h"
#include "support/PtyClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UssdDialogueIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.withState([](modemsim::ModemState& s) {
            s.echo = false;
            s.ussd.answerDelayMs = 10;
            s.ussd.dialogueTimeoutMs = 150;
            modemsim::UssdNode menu { u"1 Balance", 15, {} };
            menu.choices = { { "1", { u"12.50", 15, {} } } };
            s.ussd.codes = { { "*100#", menu } };
        });
    }
    bool dialogueOpen()
    {
        bool open = false;
        sim.withState([&](modemsim::ModemState& s) { open = s.ussd.dialogue.has_value(); });
        return open;
    }

    modemsim::ModemSim sim;
    PtyClient client { sim.devicePath() };
};

TEST_F(UssdDialogueIT, AnUnansweredDialogueEndsWithTheNetworksTimeOut)
{
    client.write("AT+CUSD=1,\"*100#\",15\r");
    EXPECT_EQ(client.readUntil("\",15\r\n"), "\r\nOK\r\n\r\n+CUSD: 1,\"312042616C616E6365\",15\r\n") << "\"1 Balance\", one GSM code a character";
    EXPECT_EQ(client.readUntil("+CUSD: 5\r\n"), "\r\n+CUSD: 5\r\n") << "no text";
    EXPECT_FALSE(dialogueOpen());

    // The time-out ended the dialogue: the menu's choice is no longer offered.
    client.write("AT+CUSD=1,\"1\",15\r");
    EXPECT_EQ(client.readUntil("+CUSD: 4\r\n"), "\r\nOK\r\n\r\n+CUSD: 4\r\n");
}

TEST_F(UssdDialogueIT, ANetworkReleaseEndsTheDialogue)
{
    sim.withState([](modemsim::ModemState& s) { s.ussd.dialogueTimeoutMs = 0; });
    client.write("AT+CUSD=1,\"*100#\",15\r");
    client.readUntil("\",15\r\n");
    std::string line;
    sim.withState([&](modemsim::ModemState& s) { line = modemsim::networkReleaseUssd(s); });
    EXPECT_EQ(line, "+CUSD: 2");
    sim.sendUnsolicited(line);
    EXPECT_EQ(client.readUntil("+CUSD: 2\r\n"), "\r\n+CUSD: 2\r\n");
    EXPECT_FALSE(dialogueOpen());
    client.write("AT+CUSD=1,\"1\",15\r");
    EXPECT_EQ(client.readUntil("+CUSD: 4\r\n"), "\r\nOK\r\n\r\n+CUSD: 4\r\n") << "the choice belongs to no dialogue";

    sim.withState([&](modemsim::ModemState& s) {
        s.ussd.presentation = 0;
        line = modemsim::networkReleaseUssd(s);
    });
    EXPECT_EQ(line, "") << "nothing shown with presentation off";
}

} // namespace
