// The simulator over its real pseudo-terminal, driven like the program drives a modem port.

#include "modemsim/ModemSim.h"

#include "support/PtyClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::Injection;
using modemsim::ModemSim;
using namespace std::chrono_literals;

namespace {

// Upper limit for a log entry to appear; a wait ends as soon as the entry is there, so a generous
// value costs nothing when tests pass.
constexpr auto kLogWait = 5s;

// Keeps what handlers saw; handlers run on the simulator's thread.
class Recorder {
public:
    // Called from handlers on the simulator's thread while the test reads on its own, so each
    // access takes the lock.
    void add(AtCommand command)
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    void addBody(std::string body)
    {
        std::lock_guard lock(mutex_);
        bodies_.push_back(std::move(body));
    }
    // Returns a copy, so the caller can index it without the lock while handlers go on adding.
    std::vector<AtCommand> commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    std::vector<std::string> bodies() const
    {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<AtCommand> commands_;
    std::vector<std::string> bodies_;
};

// Gives each test its own simulator with default settings and one connected client. Echo starts
// on, so expected texts include the typed command until ATE0 has run.
class ModemSimIT : public ::testing::Test {
protected:
    // Writes a line and returns everything received up to the end of `until`.
    std::string send(std::string_view bytes, std::string_view until = "OK\r\n")
    {
        // The result holds the echo as well as the reply. A command that ends in something other
        // than OK needs its own `until`, or the read has nothing to stop at.
        client->write(bytes);
        return client->readUntil(until);
    }

    // A failed ASSERT leaves only this helper, not the test that called it.
    void echoOff() { ASSERT_EQ(send("ATE0\r"), "ATE0\r\r\nOK\r\n"); }

    // A command with two information lines, for placing things between them.
    void addListCommand()
    {
        sim.setHandler("+CLIST", [](const AtCommand&) { return AtReply::ok({"L1", "L2"}); });
    }

    ModemSim sim;
    // A pointer, so that a test can close the port and open it again. It is declared after sim
    // because it needs the device path.
    std::unique_ptr<PtyClient> client = std::make_unique<PtyClient>(sim.devicePath());
};

// --- framing and echo ---

TEST_F(ModemSimIT, EchoesEachCommandAndFramesResultsWithCrLf)
{
    sim.setHandler("+CSQ", [](const AtCommand&) { return AtReply::ok({"+CSQ: 20,99"}); });

    // The first "AT\r" is the echo, CR included; "\r\nOK\r\n" is the framed result. Information
    // lines form one block with its own leading CRLF, as in the +CSQ case below.
    EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
    EXPECT_EQ(send("at\r"), "at\r\r\nOK\r\n");
    EXPECT_EQ(send("AT+CSQ\r"), "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    EXPECT_EQ(send("AT+NOPE\r", "ERROR\r\n"), "AT+NOPE\r\r\nERROR\r\n");
}

TEST_F(ModemSimIT, E0AndE1SwitchEchoFromTheNextCharacter)
{
    EXPECT_EQ(send("ATE0\r"), "ATE0\r\r\nOK\r\n");  // echoed while echo was still on
    EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(send("ATE1\r"), "\r\nOK\r\n");
    EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
}

TEST_F(ModemSimIT, FactoryResetAndZRestoreEchoAndNumericCmee)
{
    for (const char* reset : {"AT&F\r", "ATZ\r"}) {
        SCOPED_TRACE(reset);
        // Moves both settings off their defaults. In the second round this also relies on the
        // first reset having turned echo back on, since the expected text starts with the echo.
        ASSERT_EQ(send("ATE0;+CMEE=2\r"), "ATE0;+CMEE=2\r\r\nOK\r\n");
        // The reset command was typed while echo was off, so only its OK comes back; the next
        // command shows the restored echo and the CMEE value 1.
        EXPECT_EQ(send(reset), "\r\nOK\r\n");
        EXPECT_EQ(send("AT+CMEE?\r"), "AT+CMEE?\r\r\n+CMEE: 1\r\n\r\nOK\r\n");
    }
}

// --- command lines ---

TEST_F(ModemSimIT, RunsCompoundBasicAndSemicolonJoinedCommandsInOrder)
{
    EXPECT_EQ(send("ATE0Q0V1\r"), "ATE0Q0V1\r\r\nOK\r\n");
    // Commands joined in one line share a single final result, and the read already sees the value
    // set just before it.
    EXPECT_EQ(send("AT+CMEE=2;+CMEE?\r"), "\r\n+CMEE: 2\r\n\r\nOK\r\n");
    EXPECT_EQ(send("at+cmee=0;+cmee?\r"), "\r\n+CMEE: 0\r\n\r\nOK\r\n");
    // An extended command may follow a basic one without a semicolon. The line was typed with echo
    // off, so E1 does not show here.
    EXPECT_EQ(send("ATE1+CMEE?\r"), "\r\n+CMEE: 0\r\n\r\nOK\r\n");
}

TEST_F(ModemSimIT, FirstFailingCommandEndsTheLineAfterTheLinesBeforeIt)
{
    echoOff();
    EXPECT_EQ(send("AT+CMEE=2;+NOPE;+CMEE=0\r", "ERROR\r\n"), "\r\nERROR\r\n");
    // The value is 2, so the +CMEE=0 after the failing command in the line above never ran. Here
    // too the lines of the first command are sent, then ERROR, and the last read adds nothing.
    EXPECT_EQ(send("AT+CMEE?;+NOPE;+CMEE?\r", "ERROR\r\n"), "\r\n+CMEE: 2\r\n\r\nERROR\r\n");
}

TEST_F(ModemSimIT, HandsHandlersTheNameKindAndRawArguments)
{
    // The name comes out in upper case while the arguments keep their case and quotes:
    // at+cpms="sm","ME" gives +CPMS with "sm","ME". A semicolon inside quotes does not split the
    // line, so "a;b" stays one argument and +CSQ is a second command.
    struct Case {
        const char* line;
        const char* name;
        AtCommand::Kind kind;
        const char* args;
    };
    const Case cases[] = {
        {"AT+CSQ", "+CSQ", AtCommand::Kind::Exec, ""},
        {"AT+COPS=?", "+COPS", AtCommand::Kind::Test, ""},
        {"AT+COPS?", "+COPS", AtCommand::Kind::Read, ""},
        {"at+cpms=\"sm\",\"ME\"", "+CPMS", AtCommand::Kind::Set, "\"sm\",\"ME\""},
        {"AT+CPMS=\"a;b\";+CSQ", "+CPMS", AtCommand::Kind::Set, "\"a;b\""},
        {"AT+CPMS=", "+CPMS", AtCommand::Kind::Set, ""},
        {"AT^SYSINFO", "^SYSINFO", AtCommand::Kind::Exec, ""},
        {"ATS0=0", "S0", AtCommand::Kind::Set, "0"},
        {"ATS7?", "S7", AtCommand::Kind::Read, ""},
        {"ATD*99#", "D", AtCommand::Kind::Exec, "*99#"},
        {"ATD123;", "D", AtCommand::Kind::Exec, "123;"},
        {"AT&C1", "&C", AtCommand::Kind::Exec, "1"},
        {"ATi", "I", AtCommand::Kind::Exec, ""},
    };
    echoOff();
    Recorder recorder;
    for (const char* name : {"+CSQ", "+COPS", "+CPMS", "^SYSINFO", "S0", "S7", "D", "&C", "I"})
        sim.setHandler(name, [&recorder](const AtCommand& c) {
            recorder.add(c);
            return AtReply::ok();
        });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Index of the first command this line will record. A joined line records more than one,
        // and only the first is compared.
        const size_t seen = recorder.commands().size();
        ASSERT_EQ(send(std::string(c.line) + "\r"), "\r\nOK\r\n");
        const std::vector<AtCommand> got = recorder.commands();
        ASSERT_GT(got.size(), seen);
        EXPECT_EQ(got[seen].name, c.name);
        EXPECT_EQ(got[seen].kind, c.kind);
        EXPECT_EQ(got[seen].args, c.args);
        // The line is kept as typed, without the CR, and for a joined line it is the whole line
        // and not just this command's part.
        EXPECT_EQ(got[seen].line, c.line);
    }
}

TEST_F(ModemSimIT, AnswersErrorToWhatItCannotRun)
{
    echoOff();
    // Covers unknown names, values out of range (CMEE takes 0 to 2), an unclosed quote, and a
    // basic command placed straight after an extended one without a semicolon.
    for (const char* line : {"AT+NOPE", "ATX", "ATV0", "ATQ1", "ATE2", "AT+CMEE=3", "AT+CMEE", "AT+",
                             "AT+CMEE?E0", "AT+CPMS=\"SM", "AT#", "ATS=1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(send(std::string(line) + "\r", "ERROR\r\n"), "\r\nERROR\r\n");
    }
    // A rejected line leaves nothing behind that would spoil the next one.
    EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(ModemSimIT, AssemblesACommandSplitAcrossWrites)
{
    // Reading each piece's echo proves the simulator had it before the next write.
    for (const char* piece : {"A", "T+CM", "EE", "?"}) {
        client->write(piece);
        ASSERT_EQ(client->readUntil(piece), piece);
    }
    // Only the CR is left to echo, hence the single "\r" before the framed reply.
    EXPECT_EQ(send("\r"), "\r\r\n+CMEE: 1\r\n\r\nOK\r\n");
}

TEST_F(ModemSimIT, IgnoresBytesBeforeThePrefixAndLinesWithoutIt)
{
    // A line without "AT" gets no answer, so the first reply is the second line's.
    EXPECT_EQ(send("hello\r\n\x01xyAT\r"), "hello\r\n\x01xyAT\r\r\nOK\r\n");
    // The log is filled on the simulator's side, so wait for the entry before comparing.
    ASSERT_TRUE(sim.waitForLogSize(1, kLogWait));
    // The entry starts at the "AT" prefix; the bytes before it and the "hello" line are echoed but
    // not logged.
    EXPECT_EQ(sim.commandLog(), std::vector<std::string>{"AT"});
}

// --- +CME ERROR and +CMS ERROR ---

TEST_F(ModemSimIT, ReportsCmeErrorsAsAtCmeeSelectsAndCmsErrorsNumerically)
{
    // One row is a CMEE setting, an error kind and code, and the exact reply. An unset CMEE
    // behaves like 1, numeric; 0 gives a bare ERROR and 2 gives text where the code has one. CMS
    // errors keep their number under 0 and 2 alike.
    struct Case {
        const char* cmee;  // nullptr: never set
        bool cms;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, false, 12, "\r\n+CME ERROR: 12\r\n"},
        {"0", false, 12, "\r\nERROR\r\n"},
        {"1", false, 10, "\r\n+CME ERROR: 10\r\n"},
        {"2", false, 12, "\r\n+CME ERROR: SIM PUK required\r\n"},
        {"2", false, 11, "\r\n+CME ERROR: SIM PIN required\r\n"},
        {"2", false, 5, "\r\n+CME ERROR: PH-SIM PIN required\r\n"},
        {"2", false, 18, "\r\n+CME ERROR: SIM PUK2 required\r\n"},
        {"2", false, 24, "\r\n+CME ERROR: text string too long\r\n"},
        {"2", false, 45, "\r\n+CME ERROR: service provider personalization PUK required\r\n"},
        {"2", false, 100, "\r\n+CME ERROR: unknown\r\n"},
        {"2", false, 9999, "\r\n+CME ERROR: 9999\r\n"},  // no text: stays numeric
        {"0", true, 500, "\r\n+CMS ERROR: 500\r\n"},
        {"2", true, 321, "\r\n+CMS ERROR: 321\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CMEE " << (c.cmee ? c.cmee : "default") << " code " << c.code);
        // A new simulator for each row, so the "never set" row really sees the default and no row
        // inherits a mode.
        ModemSim fresh;
        PtyClient port(fresh.devicePath());
        fresh.setHandler("+CPIN", [&c](const AtCommand&) {
            return c.cms ? AtReply::cmsError(c.code) : AtReply::cmeError(c.code);
        });
        port.write("ATE0\r");
        ASSERT_EQ(port.readUntil("OK\r\n"), "ATE0\r\r\nOK\r\n");
        if (c.cmee) {
            port.write(std::string("AT+CMEE=") + c.cmee + "\r");
            ASSERT_EQ(port.readUntil("OK\r\n"), "\r\nOK\r\n");
        }
        port.write("AT+CPIN?\r");
        // Reads up to the expected result without its leading CRLF, then compares the whole reply,
        // so anything sent before the result would show.
        EXPECT_EQ(port.readUntil(std::string_view(c.expected).substr(2)), c.expected);
    }
}

TEST_F(ModemSimIT, AnswersCmeeReadAndTest)
{
    echoOff();
    EXPECT_EQ(send("AT+CMEE?\r"), "\r\n+CMEE: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(send("AT+CMEE=?\r"), "\r\n+CMEE: (0-2)\r\n\r\nOK\r\n");
    // An empty argument counts as 0.
    EXPECT_EQ(send("AT+CMEE=;+CMEE?\r"), "\r\n+CMEE: 0\r\n\r\nOK\r\n");
}

// --- commands with a body ---

TEST_F(ModemSimIT, PromptTakesABodyUpToCtrlZOrAbortsOnEsc)
{
    // The rows cross echo on and off with Ctrl-Z, which submits the body, and ESC, which drops it.
    // Both end in OK, so only the recorded bodies and the log tell them apart.
    struct Case {
        bool echo;
        const char* terminator;
        const char* afterBody;  // everything after the prompt
        bool submitted;
        const char* logged;
    };
    const Case cases[] = {
        {true, "\x1a", "hello\r\n+CMGS: 7\r\n\r\nOK\r\n", true, "hello<CTRL-Z>"},
        {false, "\x1a", "\r\n+CMGS: 7\r\n\r\nOK\r\n", true, "hello<CTRL-Z>"},
        {true, "\x1b", "hello\r\nOK\r\n", false, "hello<ESC>"},
        {false, "\x1b", "\r\nOK\r\n", false, "hello<ESC>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "echo " << c.echo << " terminator " << int(c.terminator[0]));
        ModemSim fresh;
        PtyClient port(fresh.devicePath());
        Recorder recorder;
        fresh.setHandler("+CMGS", [&recorder](const AtCommand&) {
            // The reply to the command is only the prompt. The inner function runs once the body
            // is submitted, gets it without the Ctrl-Z, and its return value is the final reply.
            return AtReply::prompt([&recorder](const std::string& body) {
                recorder.addBody(body);
                return AtReply::ok({"+CMGS: 7"});
            });
        });
        if (!c.echo) {
            port.write("ATE0\r");
            ASSERT_EQ(port.readUntil("OK\r\n"), "ATE0\r\r\nOK\r\n");
        }
        port.write("AT+CMGS=5\r");
        EXPECT_EQ(port.readUntil("> "), c.echo ? "AT+CMGS=5\r\r\n> " : "\r\n> ");
        port.write("hel");
        // Reading the echo here shows that the first piece was taken before the second is written,
        // so the body really is joined from two writes.
        if (c.echo) {
            ASSERT_EQ(port.readUntil("hel"), "hel");
        }
        port.write(std::string("lo") + c.terminator);
        // With echo on, "hel" has already been read, so the first 3 characters are cut from the
        // expected text and it starts with "lo". The terminator itself is not echoed.
        EXPECT_EQ(port.readUntil("OK\r\n"), c.echo ? std::string(c.afterBody).substr(3) : c.afterBody);

        EXPECT_EQ(recorder.bodies(), c.submitted ? std::vector<std::string>{"hello"} : std::vector<std::string>{});
        // The command and its body make 2 entries; with echo off the ATE0 before them makes 3.
        ASSERT_TRUE(fresh.waitForLogSize(c.echo ? 2 : 3, kLogWait));
        EXPECT_EQ(fresh.commandLog().back(), c.logged);

        // Back in command mode.
        port.write("AT\r");
        EXPECT_EQ(port.readUntil("OK\r\n"), c.echo ? "AT\r\r\nOK\r\n" : "\r\nOK\r\n");
    }
}

TEST_F(ModemSimIT, BodyHandlerAnswersWithAnyFinalResult)
{
    echoOff();
    sim.setHandler("+CMGW", [](const AtCommand&) {
        return AtReply::prompt([](const std::string&) { return AtReply::cmsError(322); });
    });
    EXPECT_EQ(send("AT+CMGW\r", "> "), "\r\n> ");
    // The second argument is the full expected reply, because this exchange does not end in OK.
    EXPECT_EQ(send("0011\x1a", "\r\n+CMS ERROR: 322\r\n"), "\r\n+CMS ERROR: 322\r\n");
}

// --- faults ---

TEST_F(ModemSimIT, PlacesAnInjectedLineOnceWhereAsked)
{
    const std::string u = "+CMTI: \"SM\",3";
    // Each row arms one injection and gives the full reply with it in place. The injected line
    // brings its own CRLF pair, except when glued to the final result, which then loses its
    // leading CRLF. A line number past the end puts it after the last line.
    struct Case {
        const char* what;
        Injection injection;
        const char* command;
        std::string expected;
    };
    const Case cases[] = {
        {"before first line", Injection::beforeFirstLine(u), "AT+CLIST\r",
         "\r\n" + u + "\r\n\r\nL1\r\nL2\r\n\r\nOK\r\n"},
        {"after line 1", Injection::afterLine(1, u), "AT+CLIST\r", "\r\nL1\r\n\r\n" + u + "\r\nL2\r\n\r\nOK\r\n"},
        {"after line 2", Injection::afterLine(2, u), "AT+CLIST\r", "\r\nL1\r\nL2\r\n\r\n" + u + "\r\n\r\nOK\r\n"},
        {"after a line past the end", Injection::afterLine(9, u), "AT+CLIST\r",
         "\r\nL1\r\nL2\r\n\r\n" + u + "\r\n\r\nOK\r\n"},
        {"glued to final", Injection::gluedToFinal(u), "AT+CLIST\r", "\r\nL1\r\nL2\r\n\r\n" + u + "\r\nOK\r\n"},
        {"glued to a bare OK", Injection::gluedToFinal(u), "AT\r", "\r\n" + u + "\r\nOK\r\n"},
        {"glued to ERROR", Injection::gluedToFinal(u), "AT+NOPE\r", "\r\n" + u + "\r\nERROR\r\n"},
    };
    addListCommand();
    echoOff();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.injectIntoNextReply(c.injection);
        // Cuts out the final result as the text to wait for. The search starts 3 characters from
        // the end to pass over the closing CRLF, finds the CRLF before the result and skips its 2
        // characters, leaving "OK\r\n" or "ERROR\r\n".
        const std::string final = c.expected.substr(c.expected.rfind("\r\n", c.expected.size() - 3) + 2);
        EXPECT_EQ(send(c.command, final), c.expected);
        EXPECT_EQ(send("AT+CLIST\r"), "\r\nL1\r\nL2\r\n\r\nOK\r\n");  // used up
    }
}

TEST_F(ModemSimIT, AppliesSeveralInjectionsToTheSameReply)
{
    addListCommand();
    echoOff();
    // Armed in a different order from their places in the reply: the position decides where each
    // goes, so A comes before L1, B after it and C just before OK.
    sim.injectIntoNextReply(Injection::gluedToFinal("C"));
    sim.injectIntoNextReply(Injection::beforeFirstLine("A"));
    sim.injectIntoNextReply(Injection::afterLine(1, "B"));
    EXPECT_EQ(send("AT+CLIST\r"), "\r\nA\r\n\r\nL1\r\n\r\nB\r\nL2\r\n\r\nC\r\nOK\r\n");
}

TEST_F(ModemSimIT, SplitReplyArrivesWholeAfterTheGaps)
{
    addListCommand();
    echoOff();
    const auto gap = 30ms;
    // The reply is 16 bytes long, so cuts at 3 and 10 give pieces of 3, 7 and 6 bytes with two
    // gaps between them.
    sim.splitNextReply({3, 1000, 10, 3}, gap);  // out of order, repeated and past the end: two real cuts
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send("AT+CLIST\r"), "\r\nL1\r\nL2\r\n\r\nOK\r\n");
    // The last chunk cannot leave before two gaps have passed since the command arrived.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * gap);
}

TEST_F(ModemSimIT, DelayedReplyComesAfterTheDelayAndItsEchoBefore)
{
    const auto delay = 100ms;
    sim.delayNextReply(delay);
    // The clock starts before the command is written, so a slow machine can only lengthen the
    // measured time and the lower bound holds.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, delay);
}

TEST_F(ModemSimIT, UnsolicitedLineOvertakesADelayedReplyAndShutdownDoesNotWaitForIt)
{
    // Held by pointer so that the test can destroy it at a chosen moment and time that.
    auto local = std::make_unique<ModemSim>();
    PtyClient port(local->devicePath());
    local->delayNextReply(60s);
    port.write("AT\r");
    // The echo shows that the command has arrived, so its reply is already being held back when
    // RING is sent.
    ASSERT_EQ(port.readUntil("AT\r"), "AT\r");
    local->sendUnsolicited("RING");
    EXPECT_EQ(port.readUntil("RING\r\n"), "\r\nRING\r\n");

    const auto start = std::chrono::steady_clock::now();
    local.reset();
    // Far below the 60 s still pending, yet roomy enough for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(ModemSimIT, SilencedCommandsAreLoggedButNeitherRunNorAnswered)
{
    sim.silenceNextCommands(2);
    sim.injectIntoNextReply(Injection::beforeFirstLine("RING"));  // waits for the first real reply
    // Written without waiting for a reply, since none will come; the log is the only sign that
    // both were taken.
    client->write("AT+CMEE=2\rAT\r");
    ASSERT_TRUE(sim.waitForLogSize(2, kLogWait));
    // The silenced commands are still echoed. The value 1 shows that +CMEE=2 did not run, and RING
    // was kept for the first command that got a reply.
    EXPECT_EQ(send("AT+CMEE?\r"), "AT+CMEE=2\rAT\rAT+CMEE?\r\r\nRING\r\n\r\n+CMEE: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"AT+CMEE=2", "AT", "AT+CMEE?"}));
}

TEST_F(ModemSimIT, HandlerSilenceSendsNothingAndKeepsArmedFaults)
{
    echoOff();
    // Sends nothing at all, so it leaves the armed RING alone. The +HALF reply sends a line
    // without a final result, and that is enough to use RING up.
    sim.setHandler("+HUSH", [](const AtCommand&) { return AtReply::silence(); });
    sim.setHandler("+HALF", [](const AtCommand&) { return AtReply::silence({"+HALF: 1"}); });
    sim.injectIntoNextReply(Injection::beforeFirstLine("RING"));
    client->write("AT+HUSH\r");
    EXPECT_EQ(send("AT+HALF\r", "+HALF: 1\r\n"), "\r\nRING\r\n\r\n+HALF: 1\r\n");
    // A plain OK: no injection is left over, and no late result from the two silent commands turns
    // up.
    EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(ModemSimIT, SendsUnsolicitedLinesAndGarbageAtOnce)
{
    // The length is given because the text holds a zero byte, where a plain C string would end
    // after its first byte.
    const std::string garbage("\xff\x00\x7f\r\x1a junk", 10);
    sim.sendRaw(garbage);
    EXPECT_EQ(client->readBytes(garbage.size()), garbage);
    sim.sendUnsolicited("+CMTI: \"SM\",1");
    EXPECT_EQ(client->readUntil("1\r\n"), "\r\n+CMTI: \"SM\",1\r\n");
    // What the simulator sends does not disturb its reading of commands.
    EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
}

// --- the command log ---

TEST_F(ModemSimIT, LogsLinesBodiesAndEscapes)
{
    sim.setHandler("+CMGS", [](const AtCommand&) {
        return AtReply::prompt([](const std::string&) { return AtReply::ok(); });
    });
    echoOff();
    // Gets no reply, so it is written without waiting for one.
    client->write("\x1b");          // a lone ESC
    // The literal is split because the A of AT is a hex digit and would otherwise become part of
    // the \x1b escape.
    send("AT+CS\x1b" "AT\r\n");     // ESC drops the partial line; LF is not part of the next one
    send("at+cmgs=3\r", "> ");
    // Inside a body CR is ordinary text and does not end it; only Ctrl-Z or ESC does.
    send("a\rb\x1a");
    send("AT+CMGS=3\r", "> ");
    send("xyz\x1b");
    const std::vector<std::string> expected = {"ATE0", "<ESC>", "<ESC>", "AT", "at+cmgs=3", "a\rb<CTRL-Z>",
                                               "AT+CMGS=3", "xyz<ESC>"};
    ASSERT_TRUE(sim.waitForLogSize(expected.size(), kLogWait));
    // With no waiting time this asks whether there is a ninth entry already, such as one made from
    // the stray LF.
    EXPECT_FALSE(sim.waitForLogSize(expected.size() + 1, 0ms));
    EXPECT_EQ(sim.commandLog(), expected);
}

// --- the port ---

TEST_F(ModemSimIT, ServesTheNextClientAfterOneCloses)
{
    EXPECT_EQ(send("ATE0\r"), "ATE0\r\r\nOK\r\n");
    // Closing comes first as its own step; the assignment below alone would open the second client
    // while the first still held the port.
    client.reset();
    client = std::make_unique<PtyClient>(sim.devicePath());
    // No echo: the setting belongs to the simulator and outlives the client that changed it.
    EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(ModemSimIT, AnswersAClientThatWritesBeforeSettingItsTermios)
{
    // The tty's own line discipline must neither echo nor turn the CR into LF.
    ModemSim local;
    PtyClient early(local.devicePath(), PtyClient::Setup::AsIs);
    early.write("AT\r");
    EXPECT_EQ(early.readUntil("OK\r\n"), "AT\r\r\nOK\r\n");
}

TEST_F(ModemSimIT, LinkReachesThePortReplacesAStaleLinkAndGoesWithTheSimulator)
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char dirTemplate[] = "/tmp/modemsim-link-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate;
    const std::filesystem::path link = dir / "ttyModem";
    // A link to a target that does not exist stands for one left over from an earlier run.
    std::filesystem::create_symlink("/nonexistent", link);

    {
        ModemSim local;
        local.createLink(link.string());
        EXPECT_EQ(std::filesystem::read_symlink(link), local.devicePath());
        PtyClient port(link.string());
        port.write("AT\r");
        EXPECT_EQ(port.readUntil("OK\r\n"), "AT\r\r\nOK\r\n");
    }
    // symlink_status looks at the link itself. A plain exists(link) follows it and would also be
    // false for a link left dangling, so it could not show the removal.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

    const std::filesystem::path file = dir / "plain";
    { std::ofstream(file) << "x"; }
    // Only a link may be replaced; an ordinary file at that path makes the call throw.
    EXPECT_THROW(sim.createLink(file.string()), std::system_error);
    std::filesystem::remove_all(dir);
}

} // namespace
