// The USSD utility against modemsim's menu script through the real port: the code goes out, the
// network's answer comes back later as an unsolicited "+CUSD:" line.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/UssdUtility.h"
#include "modemsim/ModemState.h"
#include "modemsim/UssdCommands.h"
#include "support/Editions.h"
#include "support/SimulatedModem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::ModemState;
using modemsim::UssdChoice;
using modemsim::UssdNode;

namespace {



// Has the signature withState takes, so tests pass it directly. It also sets the echo and error
// modes, because the tests here skip the start-up commands that would do so.
void menuScript(ModemState& s)
{
    s.echo = false;
    s.cmeeMode = 2;
    // Well after the command's OK: edition C has no report row for the answer, so an answer read
    // together with the OK would stay in the send's reply, where no test can see it.
    s.ussd.answerDelayMs = 60;
    // A node with choices keeps the dialogue open and is reported with status 1; one with an empty
    // list ends it with status 0. Under *100#, the answers "2" and then "1" lead to "Day pass on".
    s.ussd.codes = {
        { "*101#", UssdNode { u"Balance: 5.00 EUR", 15, {} } },
        { "*102#", UssdNode { u"\u0411\u0430\u043b\u0430\u043d\u0441: 5 \u20ac", 72, {} } },
        { "*103#", UssdNode { u"\u0411\u0430\u043b\u0430\u043d\u0441", 17, {} } },
        { "*104#", UssdNode { u"Price 5\u20ac @home", 15, {} } },
        { "*100#", UssdNode { u"1 Balance\n2 Bundles", 15,
                              { UssdChoice { "1", UssdNode { u"Balance: 5.00 EUR", 15, {} } },
                                UssdChoice { "2", UssdNode { u"1 Day\n2 Week", 15,
                                                             { UssdChoice { "1", UssdNode { u"Day pass on", 15, {} } } } } } } } },
    };
}

// The next "+CUSD:" line from the modem, polled with "AT" as the worker's detect timer does. Editions
// A and B queue it as a report. Edition C's port has no report row for it: it is in the reply of
// the command it came during, or set aside (and traced) before the next command is sent.
std::string awaitAnswer(SimulatedModem& modem)
{
    // Collects only what is traced from here on, so a +CUSD line traced for an earlier request is
    // not taken for this answer.
    std::string traced;
    modem.port().setTrace([&traced](const std::string& line) { traced += line; });
    // Every way out goes through here: the trace callback refers to the local string above and has
    // to be replaced before the function returns.
    const auto found = [&modem](std::string line) {
        modem.port().setTrace([](const std::string&) {});
        return line;
    };
    // Gives up after 400 rounds, so an answer that never comes fails the test instead of hanging
    // it.
    for (int attempt = 0; attempt < 400; ++attempt) {
        // The trace is looked at first because the previous round's AT may have made the port set
        // the line aside. If the line end is missing, the length runs past the end and substr
        // returns the rest.
        if (const std::size_t at = traced.find("+CUSD:"); at != std::string::npos)
            return found(traced.substr(at, traced.find("\r\n", at) - at));
        auto& queue = modem.port().getUnsoliciteReportList();
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            const std::size_t at = it->line.find("+CUSD:");
            if (at != std::string::npos) {
                // Copied before the erase, which destroys the report that holds it. The loop is
                // left at once because its iterator is no longer valid.
                std::string line = it->line.substr(at, it->line.find("\r\n", at) - at);
                queue.erase(it);
                return found(line);
            }
        }
        std::string reply;
        // The AT keeps the port reading. The answer may arrive inside this very reply, which is
        // then searched as well.
        modem.port().writeCom("AT\r", nullptr, 1, reply);
        const std::size_t at = reply.find("+CUSD:");
        if (at != std::string::npos)
            return found(reply.substr(at, reply.find("\r\n", at) - at));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An empty string stands for no answer; callers check for it.
    return found({});
}

TUssdItem sendAndReceive(SimulatedModem& modem, const wchar_t* code)
{
    // Status -1 is none of the expected values, so a call that fills in nothing is noticed.
    TUssdItem item { -1, L"" };
    // Success here only means that the modem accepted the code; the network's answer is fetched
    // separately below. These checks are EXPECT because ASSERT needs a function that returns
    // nothing.
    EXPECT_EQ(modem.layer().SendUssdCmd(code), AtResult::Success) << editionLabel(modem.edition());
    const std::string line = awaitAnswer(modem);
    EXPECT_FALSE(line.empty()) << editionLabel(modem.edition());
    // The line is handed over by the test itself, in the role of the program that takes reports
    // from the port and passes them to the layer.
    EXPECT_EQ(modem.layer().UssdOnReceive(line.c_str(), item), AtResult::Success) << line;
    return item;
}

// Leaves out the AT polls of awaitAnswer, whose number depends on timing, so that the remaining
// list can be compared exactly.
std::vector<std::string> cusdCommands(const SimulatedModem& modem)
{
    std::vector<std::string> out;
    for (const std::string& c : modem.commands()) {
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (c.rfind("AT+CUSD", 0) == 0 || c.rfind("AT+CSCS", 0) == 0)
            out.push_back(c);
    }
    return out;
}

TEST(UssdUtilityIT, SendsTheCodeAndDecodesTheAnswerInEveryEdition)
{
    // Editions A and B write the code as four hexadecimal digits per character: *101# becomes 002A
    // 0031 0030 0031 0023. Edition C sends it as plain characters. The answers must decode to the
    // same text either way.
    const struct {
        Edition edition;
        const wchar_t* code;
        const char* command;
        std::wstring answer;
    } cases[] = {
        { Edition::A, L"*101#", "AT+CUSD=1,\"002A0031003000310023\",15", L"Balance: 5.00 EUR" },
        { Edition::B, L"*101#", "AT+CUSD=1,\"002A0031003000310023\",15", L"Balance: 5.00 EUR" },
        { Edition::C, L"*101#", "AT+CUSD=1,\"*101#\",15", L"Balance: 5.00 EUR" },
        { Edition::A, L"*10\x0414" L"2#", "AT+CUSD=1,\"002A0031003000320023\",15", L"\x0411\x0430\x043b\x0430\x043d\x0441: 5 \x20ac" },
        { Edition::C, L"*102#", "AT+CUSD=1,\"*102#\",15", L"\x0411\x0430\x043b\x0430\x043d\x0441: 5 \x20ac" },
        { Edition::A, L"*103#", "AT+CUSD=1,\"002A0031003000330023\",15", L"\x0411\x0430\x043b\x0430\x043d\x0441" },
        { Edition::C, L"*103#", "AT+CUSD=1,\"*103#\",15", L"\x0411\x0430\x043b\x0430\x043d\x0441" },
        { Edition::B, L"*104#", "AT+CUSD=1,\"002A0031003000340023\",15", L"Price 5\x20ac @home" },
        { Edition::C, L"*104#", "AT+CUSD=1,\"*104#\",15", L"Price 5\x20ac @home" },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(c.edition);
        modem.sim().withState(menuScript);
        const TUssdItem item = sendAndReceive(modem, c.code);
        EXPECT_EQ(item.status, 0) << editionLabel(c.edition);
        EXPECT_EQ(item.text, c.answer) << editionLabel(c.edition);
        const auto sentCommands = cusdCommands(modem);
        // Searched for rather than compared by position, as the character set command comes before
        // it.
        EXPECT_NE(std::find(sentCommands.begin(), sentCommands.end(), c.command), sentCommands.end())
            << editionLabel(c.edition) << " " << testing::PrintToString(sentCommands);
        // The character set has to be chosen before the code goes out, because it decides how the
        // modem reads the quoted text.
        EXPECT_EQ(sentCommands.front(), c.edition == Edition::C ? "AT+CSCS=\"IRA\"" : "AT+CSCS=\"UCS2\"");
    }
}

TEST(UssdUtilityIT, AMenuDialogueStaysOpenUntilTheNetworkEndsIt)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(menuScript);
        // The same item is filled again at each step. Status 1 asks for another answer, so the
        // choice "2" goes out through the same call as the code did; status 0 after "1" ends the
        // dialogue.
        TUssdItem item = sendAndReceive(modem, L"*100#");
        EXPECT_EQ(item.status, 1) << editionLabel(edition);
        EXPECT_EQ(item.text, L"1 Balance\n2 Bundles");
        item = sendAndReceive(modem, L"2");
        EXPECT_EQ(item.status, 1) << editionLabel(edition);
        item = sendAndReceive(modem, L"1");
        EXPECT_EQ(item.status, 0) << editionLabel(edition);
        EXPECT_EQ(item.text, L"Day pass on");

        // The dialogue is closed: a cancel sends no "+CUSD=2".
        ASSERT_EQ(modem.layer().SendUssdCancelCmd(), AtResult::Success);
        const auto commands = cusdCommands(modem);
        // Editions A and B may still ask with AT+CUSD?, so only the cancel command itself is
        // counted.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT+CUSD=2"), 0) << editionLabel(edition);
    }
}

TEST(UssdUtilityIT, CancelEndsAnOpenDialogue)
{
    // Editions A and B ask the modem with AT+CUSD? and send the cancel only if a dialogue is open.
    // Edition C sends no query: it cancels straight away after a menu and sends nothing otherwise.
    const struct {
        Edition edition;
        bool open;
        std::vector<std::string> commands;  // after the menu's answer
    } cases[] = {
        { Edition::A, true, { "AT+CUSD?", "AT+CUSD=2" } },
        { Edition::A, false, { "AT+CUSD?" } },
        { Edition::B, true, { "AT+CUSD?", "AT+CUSD=2" } },
        { Edition::C, true, { "AT+CUSD=2" } },
        { Edition::C, false, {} },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(c.edition);
        modem.sim().withState(menuScript);
        if (c.open) {
            EXPECT_EQ(sendAndReceive(modem, L"*100#").status, 1);
        }
        // Opening the menu already sent some of these commands, so only those added after this
        // count belong to the cancel.
        const std::size_t before = cusdCommands(modem).size();
        ASSERT_EQ(modem.layer().SendUssdCancelCmd(), AtResult::Success) << editionLabel(c.edition);
        const auto all = cusdCommands(modem);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.commands)
            << editionLabel(c.edition) << " open " << c.open;
        // Looks into the simulator as well, because the right command alone does not prove that
        // the dialogue ended.
        modem.sim().withState([&](ModemState& s) { EXPECT_FALSE(s.ussd.dialogue.has_value()) << editionLabel(c.edition); });
    }
}

// After the state is set to 0, the query finds no open dialogue although the menu was never
// answered, so the cancel stops at AT+CUSD?.
TEST(UssdUtilityIT, ACancelFindsTheDialogueClosedWhenPresentationIsOff)
{
    SimulatedModem modem(Edition::A);
    modem.sim().withState(menuScript);
    EXPECT_EQ(sendAndReceive(modem, L"*100#").status, 1);
    // SetUssdState takes its value from a variable here, which is then reset to -1 so that the 0
    // has to come from the modem's answer.
    int n = 0;
    ASSERT_EQ(modem.layer().SetUssdState(n), AtResult::Success);
    n = -1;
    ASSERT_EQ(modem.layer().CheckUssdState(n), AtResult::Success);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(modem.layer().SendUssdCancelCmd(), AtResult::Success);
    // The query is the last command, so no AT+CUSD=2 followed it.
    EXPECT_EQ(modem.commands().back(), "AT+CUSD?");
}

TEST(UssdUtilityIT, RefusesUnsafeCodesBeforeSendingAnything)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(menuScript);
        // A quote would end the quoted text, and the line break would start a second command; 0x1A
        // and 0x1B are control characters that do not belong in a code.
        for (const wchar_t* code : { L"*101\"#", L"*101#\r\nAT+CFUN=0", L"*101#\x1a", L"*101#\x1b" }) {
            EXPECT_EQ(modem.layer().SendUssdCmd(code), AtResult::Failure) << editionLabel(edition);
        }
        EXPECT_EQ(modem.layer().SendUssdCmd(nullptr), AtResult::Failure);
        // Not even the character set command may have gone out, so the code has to be checked
        // before the first step.
        EXPECT_TRUE(modem.commands().empty()) << editionLabel(edition) << " " << testing::PrintToString(modem.commands());
    }
}

TEST(UssdUtilityIT, AFailedCharacterSetStopsTheCode)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(menuScript);
        // Refuses any character set, whichever one the edition asks for.
        modem.sim().setHandler("+CSCS", [](const AtCommand&) { return AtReply::cmeError(4); });
        EXPECT_EQ(modem.layer().SendUssdCmd(L"*101#"), AtResult::Failure) << editionLabel(edition);
        const auto commands = cusdCommands(modem);
        // The single command left by the filter is the refused AT+CSCS. Sending the code after it
        // could make the modem read the text in the wrong character set.
        EXPECT_EQ(commands.size(), 1u) << editionLabel(edition) << " " << testing::PrintToString(commands);
    }
}

// Edition C sends plain text only where IRA and the GSM code agree; other codes go as UCS-2.
TEST(UssdUtilityIT, EditionCSendsOtherCharactersAsUcs2)
{
    SimulatedModem modem(Edition::C);
    // Adds one code to the usual script. It mixes '@', whose code differs between IRA and the GSM
    // alphabet, with a Cyrillic letter that neither has.
    modem.sim().withState([](ModemState& s) {
        menuScript(s);
        s.ussd.codes.push_back({ "*1@\u0416#", UssdNode { u"ok", 15, {} } });
    });
    const TUssdItem item = sendAndReceive(modem, L"*1@\x0416#");
    EXPECT_EQ(item.text, L"ok");
    const auto commands = cusdCommands(modem);
    ASSERT_EQ(commands.size(), 2u);
    // The '@' becomes 0040 and the Cyrillic letter 0416, and the last field changes from the 15 of
    // the plain codes to 72.
    EXPECT_EQ(commands[1], "AT+CUSD=1,\"002A0031004004160023\",72");
}

TEST(UssdUtilityIT, UnknownCodesAndNetworkInitiatedRequests)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(menuScript);
        // An unknown code is still sent successfully; the refusal comes only with the answer, as
        // status 4 without text.
        TUssdItem item = sendAndReceive(modem, L"*999#");
        EXPECT_EQ(item.status, 4) << editionLabel(edition);
        EXPECT_TRUE(item.text.empty());

        // The network asks on its own; the answer goes back into its dialogue.
        std::string line;
        // The simulator opens the dialogue in its state and returns the line to send. Both are
        // needed: without the open dialogue the "5" below would have nothing to answer.
        modem.sim().withState([&](ModemState& s) {
            line = modemsim::networkInitiatedUssd(
                s, UssdNode { u"Rate us 1-5", 15, { UssdChoice { "5", UssdNode { u"Thanks", 15, {} } } } });
        });
        modem.sim().sendUnsolicited(line);
        const std::string received = awaitAnswer(modem);
        ASSERT_EQ(modem.layer().UssdOnReceive(received.c_str(), item), AtResult::Success) << received;
        EXPECT_EQ(item.status, 1);
        EXPECT_EQ(item.text, L"Rate us 1-5");
        // The answer goes out by the same call as a code, though the program never started this
        // dialogue.
        item = sendAndReceive(modem, L"5");
        EXPECT_EQ(item.status, 0) << editionLabel(edition);
        EXPECT_EQ(item.text, L"Thanks") << editionLabel(edition);
    }
}

// Network answers in the shapes modems write them, through the port's report queue: without the
// blank, as characters rather than hexadecimal (quoted or not), or with only a status.
TEST(UssdUtilityIT, AnswersInEveryShapeAreReadAndAnUnreadableOneFails)
{
    // In the first row 0042 0061 006C gives "Bal" even without the blank after the colon. In the
    // unquoted row the text has a comma of its own, so only the last field is taken off and "5,00"
    // stays whole. A lone status is a valid answer with empty text.
    const struct {
        const char* line;
        int result;
        int status;
        std::wstring text;
    } cases[] = {
        { "+CUSD:0,\"00420061006C\",72", AtResult::Success, 0, L"Bal" },
        { "+CUSD: 1,\"Balance 5.00 EUR\",15", AtResult::Success, 1, L"Balance 5.00 EUR" },
        { "+CUSD: 0,Balance 5,00 EUR,15", AtResult::Success, 0, L"Balance 5,00 EUR" },
        { "+CUSD: 2", AtResult::Success, 2, L"" },
        { "+CUSD: 0,\"004200\",72", AtResult::Failure, 0, L"" },  // half a UCS-2 unit
    };
    for (Edition edition : kAllEditions) {
        for (const auto& c : cases) {
            // A new modem for each row, so that no report or open dialogue from one row reaches
            // the next.
            SimulatedModem modem(edition);
            modem.sim().withState(menuScript);
            modem.sim().sendUnsolicited(c.line);
            const std::string received = awaitAnswer(modem);
            ASSERT_FALSE(received.empty()) << editionLabel(edition) << " " << c.line;
            // Both start values differ from anything expected. The unreadable row fails and yet
            // has to replace them: the status becomes 0 and "old" is cleared, so no earlier text
            // can pass for the answer.
            TUssdItem item { -1, L"old" };
            EXPECT_EQ(modem.layer().UssdOnReceive(received.c_str(), item), c.result) << editionLabel(edition) << " " << c.line;
            EXPECT_EQ(item.status, c.status) << c.line;
            EXPECT_EQ(item.text, c.text) << editionLabel(edition) << " " << c.line;
        }
    }
}

TEST(UssdUtilityIT, TheDefaultScenarioAnswersItsMenu)
{
    SimulatedModem modem(Edition::A);
    ASSERT_EQ(modem.sim().loadScenario(std::string(CM_RESOURCES_SOURCE_DIR) + "/../tools/modemsim/scenarios/default.json"), "");
    // Set after loading, so that the file cannot overwrite it. The delay matches menuScript's,
    // which this test does not use.
    modem.sim().withState([](ModemState& s) { s.ussd.answerDelayMs = 60; });
    TUssdItem item = sendAndReceive(modem, L"*100#");
    EXPECT_EQ(item.status, 1);
    item = sendAndReceive(modem, L"1");
    EXPECT_EQ(item.status, 0);
    EXPECT_EQ(item.text, L"Your balance is 12.50 EUR.");
    // Sent after the menu has ended with status 0, so it starts a new dialogue instead of
    // answering the old one.
    item = sendAndReceive(modem, L"*102#");
    // The euro sign, the dash and the umlaut must come through as single wide characters.
    EXPECT_EQ(item.text, L"Guthaben: 12,50 \x20AC \x2013 g\x00FCltig bis 31.12.");
}

} // namespace
