// modemsim's "+CSCS" and phonebook commands as a client sees them on the pty.
#include "modemsim/ModemSim.h"
#include "modemsim/ModemState.h"
#include "support/PtyClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class PhonebookCommandsIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With echo off a reply starts at its own "\r\n", and cmeeMode 1 gives the numeric "+CME
        // ERROR: n" form the tests compare with.
        sim.withState([](modemsim::ModemState& s) {
            s.echo = false;
            s.cmeeMode = 1;
            auto& sm = s.phonebook.stores["SM"];
            // The limits are small so that the tests can step just past them: "1234567" has 7
            // digits against 6, "Bobby" 5 letters against 4, and place 4 lies beyond the capacity
            // of 3.
            sm.capacity = 3;
            sm.numberLength = 6;
            sm.nameLength = 4;
            sm.entries = { { 1, modemsim::PhonebookState::entry("+12345", u"Al") } };
        });
    }

    // Declared before the client, whose initializer asks it for the device path.
    modemsim::ModemSim sim;
    PtyClient client { sim.devicePath() };
};

TEST_F(PhonebookCommandsIT, AnswersAsTs27007Describes)
{
    // The rows run in order against one simulator, so later ones depend on earlier ones. After
    // "+CSCS" selects UCS2, names travel as hex: "0042" is B. Place 1 is taken from SetUp, so the
    // writes without an index fill 2 and 3 and the next finds no room; deleting 2 then leaves 2 of
    // 3 used. The number "+22", written without a type, reads back as "22" with type 145.
    const struct {
        const char* command;
        const char* reply;
    } cases[] = {
        { "AT+CSCS=?", "\r\n+CSCS: (\"GSM\",\"IRA\",\"UCS2\",\"HEX\",\"PCCP437\",\"8859-1\")\r\n\r\nOK\r\n" },
        { "AT+CSCS?", "\r\n+CSCS: \"IRA\"\r\n\r\nOK\r\n" },
        { "AT+CSCS=\"KOI8\"", "\r\n+CME ERROR: 4\r\n" },
        { "AT+CPBS=?", "\r\n+CPBS: (\"ME\",\"SM\")\r\n\r\nOK\r\n" },
        { "AT+CPBS?", "\r\n+CPBS: \"SM\",1,3\r\n\r\nOK\r\n" },
        { "AT+CPBR=?", "\r\n+CPBR: (1-3),6,4\r\n\r\nOK\r\n" },
        { "AT+CPBR=1,3", "\r\n+CPBR: 1,\"12345\",145,\"Al\"\r\n\r\nOK\r\n" },
        { "AT+CPBR=4", "\r\n+CME ERROR: 21\r\n" },
        { "AT+CPBW=2,\"1234567\",129,\"B\"", "\r\n+CME ERROR: 26\r\n" },  // number too long
        { "AT+CPBW=2,\"12x\",129,\"B\"", "\r\n+CME ERROR: 27\r\n" },
        { "AT+CPBW=2,\"12\",129,\"Bobby\"", "\r\n+CME ERROR: 24\r\n" },   // name too long
        { "AT+CPBW=9,\"12\",129,\"B\"", "\r\n+CME ERROR: 21\r\n" },
        { "AT+CSCS=\"UCS2\"", "\r\nOK\r\n" },
        { "AT+CPBW=2,\"12\",129,\"004\"", "\r\n+CME ERROR: 25\r\n" },     // not UCS2 text
        { "AT+CPBW=,\"+22\",,\"0042\"", "\r\nOK\r\n" },                    // first free place: 2
        { "AT+CPBW=,\"33\",129,\"0043\"", "\r\nOK\r\n" },
        { "AT+CPBW=,\"44\",129,\"0044\"", "\r\n+CME ERROR: 20\r\n" },     // full
        { "AT+CPBR=2", "\r\n+CPBR: 2,\"22\",145,\"0042\"\r\n\r\nOK\r\n" },
        { "AT+CPBW=2", "\r\nOK\r\n" },
        { "AT+CPBS?", "\r\n+CPBS: \"SM\",2,3\r\n\r\nOK\r\n" },
    };
    for (const auto& c : cases) {
        client.write(std::string(c.command) + "\r");
        const std::string reply(c.reply);
        // Reading stops at the reply's own final line: an error row waits for its whole "+CME
        // ERROR" line with its code, the others for "OK\r\n". The comparison then covers
        // everything received up to there.
        const std::string end = reply.find("ERROR") != std::string::npos ? reply.substr(reply.rfind("\r\n+CME")) : "OK\r\n";
        EXPECT_EQ(client.readUntil(end), reply) << c.command;
    }
}

TEST_F(PhonebookCommandsIT, TheSimStoreAnswersTheSimsAccessError)
{
    // Only the SIM's state changes here, yet "SM" answers error 11 while "ME" can still be
    // selected and queried, with none of its 500 places used.
    sim.withState([](modemsim::ModemState& s) { s.sim.pinEnabled = true; });
    client.write("AT+CPBS?\r");
    EXPECT_EQ(client.readUntil("\r\n+CME ERROR: 11\r\n"), "\r\n+CME ERROR: 11\r\n");
    client.write("AT+CPBS=\"ME\"\r");
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\nOK\r\n");
    client.write("AT+CPBS?\r");
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\n+CPBS: \"ME\",0,500\r\n\r\nOK\r\n");
}

TEST_F(PhonebookCommandsIT, ARefusedPlaceKeepsItsEntryOnEveryDelete)
{
    sim.withState([](modemsim::ModemState& s) {
        auto& sm = s.phonebook.stores["SM"];
        sm.entries[2] = modemsim::PhonebookState::entry("22", u"B");
        // Place 1 refuses its delete and place 2 does not, so one test shows both outcomes.
        sm.refusedDeletes = { 1 };
    });
    // Repeated to show that a refusal is not used up by the first attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        client.write("AT+CPBW=1\r");
        EXPECT_EQ(client.readUntil("\r\n+CME ERROR: 3\r\n"), "\r\n+CME ERROR: 3\r\n") << attempt;
    }
    client.write("AT+CPBW=2\r");
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\nOK\r\n");
    client.write("AT+CPBW=1,\"77\",129,\"C\"\r");  // writing over it is still allowed
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\nOK\r\n");
    // One place is left in use: 2 was deleted, and 1 was overwritten, not added to.
    client.write("AT+CPBS?\r");
    EXPECT_EQ(client.readUntil("OK\r\n"), "\r\n+CPBS: \"SM\",1,3\r\n\r\nOK\r\n");
}

TEST_F(PhonebookCommandsIT, AScenarioNamesTheRefusedPlaces)
{
    QTemporaryDir dir;
    // Writes the stores into a fresh scenario file and returns loadScenario's message, which is
    // empty when the scenario was accepted. The file is closed before loading so that its buffered
    // bytes are on disk.
    const auto scenario = [&](const char* stores) {
        const QString path = dir.filePath(QStringLiteral("pb.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray("{\"phonebook\": {\"stores\": ") + stores + "}}");
        file.close();
        return sim.loadScenario(path.toStdString());
    };
    // Place 4 holds no entry but lies within the capacity of 5, which is enough for it to be
    // named.
    EXPECT_EQ(scenario(R"({"SM": {"capacity": 5, "entries": [{"number": "1", "name": "A"}], "refusedDeletes": [1, 4]}})"),
              "");
    std::set<int> refused;
    sim.withState([&](modemsim::ModemState& s) { refused = s.phonebook.stores["SM"].refusedDeletes; });
    EXPECT_EQ(refused, (std::set<int> { 1, 4 }));

    // Refused in turn: a place beyond the capacity, a bare number instead of a list, and a place
    // given as a string.
    for (const char* bad : { R"({"SM": {"capacity": 5, "refusedDeletes": [6]}})",
                             R"({"SM": {"refusedDeletes": 2}})", R"({"SM": {"refusedDeletes": ["2"]}})" })
        EXPECT_NE(scenario(bad), "") << bad;
}

} // namespace
