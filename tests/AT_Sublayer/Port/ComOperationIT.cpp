// The real serial code against modemsim over a pseudo-terminal.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "modemsim/ModemSim.h"
#include "support/Eventually.h"
#include "support/QuietPeerClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::Injection;
using namespace std::chrono_literals;

namespace {

// Bare text of the report. The queue holds it framed, so the tests add "\r\n" on both sides when
// they compare.
const std::string CMTI = "+CMTI: \"SM\",7";

// Each test starts with a fresh simulator and an open port. com is declared after sim and
// portClock, so it is destroyed while both still exist.
class ComOperationIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.setHandler("+CSQ", [](const AtCommand&) { return AtReply::ok({ "+CSQ: 20,99" }); });
        com = makeCom(portClock.clock());
        ASSERT_EQ(com->openCom(sim.devicePath().c_str()), ComOperation::Ok);
    }

    // Also points port at the new device, so after a second call port no longer belongs to com.
    std::unique_ptr<ComOperation> makeCom(ComClock clock)
    {
        auto device = std::make_unique<PosixComPort>();
        // Taken before the move, which leaves the unique_ptr empty.
        port = device.get();
        auto c = std::make_unique<ComOperation>(std::move(device), std::move(clock), Edition::A);
        c->setTrace([this](const std::string& line) { traces.push_back(line); });
        return c;
    }

    // Bytes wait on the port, unread.
    bool pending() const
    {
        // A wait of 0 only asks. Nothing is read, so the bytes are still there for the next
        // command.
        pollfd p { port->descriptor(), POLLIN, 0 };
        return ::poll(&p, 1, 0) == 1;
    }

    // Generous limit: these commands are answered at once, the limit only guards a broken run.
    int send(const char* cmd, std::string& reply, const char* expect = nullptr)
    {
        return com->writeCom(cmd, expect, 20, reply);
    }

    // Takes the oldest report off the queue. An empty string means that none is left, which the
    // tests use to show that there were no extra ones.
    std::string nextReport()
    {
        auto& queue = com->getUnsoliciteReportList();
        if (queue.empty())
            return "";
        // Copied before pop_front destroys the entry.
        std::string line = queue.front().line;
        queue.pop_front();
        return line;
    }

    modemsim::ModemSim sim;
    // Real time, fast only while a test knows the modem stays quiet.
    QuietPeerClock portClock;
    // Not owned: it points into the ComOperation made last and is valid as long as that lives.
    PosixComPort* port = nullptr;
    std::unique_ptr<ComOperation> com;
    std::vector<std::string> traces;
};

// The raw reply holds the echo until ATE0 turns it off. An "ERROR" from the modem is still Ok
// here, because the port's result says only that a final result came.
TEST_F(ComOperationIT, RoundTripWithEchoAndWithout)
{
    std::string reply;
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    ASSERT_EQ(send("AT+NOSUCH\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nERROR\r\n");
}

TEST_F(ComOperationIT, ReportsInjectedIntoRepliesAreCutOut)
{
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    sim.setHandler("+CPBR", [](const AtCommand&) { return AtReply::ok({ "+CPBR: 1,\"100\",129,\"RING\"", "+CPBR: 2,\"200\",129,\"B\"" }); });

    // In each case the same framed report is queued, wherever it was injected. Glued to the final
    // result, it leaves a single line break before "OK", and no blank line is made up. The quoted
    // "RING" in the first entry is data and must stay.
    struct Case {
        Injection injection;
        std::string reply;
    } cases[] = {
        { Injection::beforeFirstLine(CMTI), "\r\n+CPBR: 1,\"100\",129,\"RING\"\r\n+CPBR: 2,\"200\",129,\"B\"\r\n\r\nOK\r\n" },
        { Injection::afterLine(1, CMTI), "\r\n+CPBR: 1,\"100\",129,\"RING\"\r\n+CPBR: 2,\"200\",129,\"B\"\r\n\r\nOK\r\n" },
        { Injection::gluedToFinal(CMTI), "\r\n+CPBR: 1,\"100\",129,\"RING\"\r\n+CPBR: 2,\"200\",129,\"B\"\r\nOK\r\n" },
    };
    for (const auto& c : cases) {
        sim.injectIntoNextReply(c.injection);
        ASSERT_EQ(send("AT+CPBR=1,2\r", reply), ComOperation::Ok);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(nextReport(), "\r\n" + CMTI + "\r\n");
        EXPECT_EQ(nextReport(), "");
    }
}

TEST_F(ComOperationIT, SplitRepliesAreJoined)
{
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    // Cut inside a CRLF, inside the report and right before the final result's LF.
    sim.injectIntoNextReply(Injection::afterLine(1, CMTI));
    sim.splitNextReply({ 1, 9, 20, 33 });
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    EXPECT_EQ(nextReport(), "\r\n" + CMTI + "\r\n");
}

// The report arrives while no command runs, so nobody reads it until the next command does. It
// then goes to the queue and not into that command's reply.
TEST_F(ComOperationIT, PendingReportIsPulledInByTheNextCommand)
{
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    sim.sendUnsolicited("+CUSD: 0,\"Balance 5.00\",15");
    ASSERT_EQ(send("at\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nOK\r\n");
    EXPECT_EQ(nextReport(), "\r\n+CUSD: 0,\"Balance 5.00\",15\r\n");
}

// Runs the full path from WriteComm through the registered executor and execATOnPort to the port.
// WriteComm succeeds even though the modem refused the command, so a caller has to look for the
// error in the reply.
TEST_F(ComOperationIT, VerboseErrorsReachTheErrorTable)
{
    sim.setHandler("+CPIN", [](const AtCommand&) { return AtReply::cmeError(12); }); // 27.007: SIM PUK required
    class Utility : public CAtUtilityBase {} utility;
    utility.RegisterExecAT([this](const char* cmd, const char* expect, int ms, std::string& reply) {
        return execATOnPort(*com, cmd, expect, ms, reply);
    });

    std::string reply;
    ASSERT_EQ(utility.WriteComm(reply, "AT+CPIN?\r", "+CPIN", 1000), AtResult::Success);
    EXPECT_EQ(reply, "\r\n+CME ERROR: 12\r\n"); // numeric before AT+CMEE=2, echo dropped
    EXPECT_EQ(CAtUtilityBase::GetErrorCode(reply), 1);

    // Switches the modem to error texts. The same refusal then decodes to 10, where the numeric
    // form gave 1.
    ASSERT_EQ(utility.WriteComm(reply, "AT+CMEE=2\r", nullptr, 1000), AtResult::Success);
    ASSERT_EQ(utility.WriteComm(reply, "AT+CPIN?\r", "+CPIN", 1000), AtResult::Success);
    EXPECT_EQ(reply, "\r\n+CME ERROR: SIM PUK required\r\n");
    EXPECT_EQ(CAtUtilityBase::GetErrorCode(reply), 10);
}

// Takes two writes: the first ends at the prompt, the second sends the body. Ctrl-Z (0x1a) ends
// the body without being part of it, hence "+CMGS: 8" for "0011AABB".
TEST_F(ComOperationIT, PromptTakesABodyEndedByCtrlZ)
{
    sim.setHandler("+CMGS", [](const AtCommand&) {
        return AtReply::prompt([](const std::string& body) {
            return AtReply::ok({ "+CMGS: " + std::to_string(body.size()) });
        });
    });
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    ASSERT_EQ(send("AT+CMGS=5\r", reply), ComOperation::Ok);
    EXPECT_TRUE(ComOperation::endsWithPrompt(reply)) << reply;
    ASSERT_EQ(send("0011AABB\x1a", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CMGS: 8\r\n\r\nOK\r\n");
    EXPECT_EQ(sim.commandLog().back(), "0011AABB<CTRL-Z>");
}

TEST_F(ComOperationIT, LongWriteIsFinishedEvenWhenThePortTakesItInParts)
{
    std::string body(20000, 'A');
    std::size_t received = 0;
    sim.setHandler("+CMGW", [&received](const AtCommand&) {
        return AtReply::prompt([&received](const std::string& b) {
            received = b.size();
            return AtReply::ok({ "+CMGW: 1" });
        });
    });
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    ASSERT_EQ(send("AT+CMGW=9999\r", reply), ComOperation::Ok);
    // The joined string is a temporary that lives until the call has returned, so its c_str()
    // stays valid throughout.
    ASSERT_EQ(send((body + "\x1a").c_str(), reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CMGW: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(received, body.size());
}

// Forty time-outs are only counted. The next one re-opens the same device, sets the count back to
// 0 and still answers TimedOut.
TEST_F(ComOperationIT, SilenceTimesOutAndTheFortyFirstReopens)
{
    std::string reply;
    ASSERT_EQ(com->writeCom("ATE0\r", nullptr, 60, reply), ComOperation::Ok);

    sim.silenceNextCommands(41);
    // Set after ATE0 was answered and cleared before the next reply is due: while the clock runs
    // fast, a real answer could come too late.
    portClock.setQuiet(true);
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut) << i;
    EXPECT_EQ(com->timeoutCount(), 40);
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    portClock.setQuiet(false);
    EXPECT_EQ(com->timeoutCount(), 0);
    ASSERT_TRUE(com->isOpen());
    EXPECT_EQ(com->devicePath(), sim.devicePath());

    // The re-opened port works.
    ASSERT_EQ(com->writeCom("AT+CSQ\r", nullptr, 60, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
}

TEST_F(ComOperationIT, CancelFromAnotherThreadEndsTheCommand)
{
    sim.silenceNextCommands(1);
    // Waits until the modem has logged the command, so the cancel meets a command in flight and
    // not one still to be sent.
    std::thread canceller([this] {
        ASSERT_TRUE(sim.waitForLogSize(1, 10s));
        com->cancel();
    });
    std::string reply;
    EXPECT_EQ(com->writeCom("AT+CPBR=1,250\r", nullptr, 60, reply), ComOperation::Cancelled);
    canceller.join();
    // The cancel was used up by the command it ended.
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
}

TEST_F(ComOperationIT, OperatorScanCancelAbortsWithEscape)
{
    // The scan form stays unanswered, so nothing but the cancel can end it before its limit. The
    // query form answers, which the last step needs.
    sim.setHandler("+COPS", [](const AtCommand& c) {
        return c.kind == AtCommand::Kind::Test ? AtReply::silence() : AtReply::ok({ "+COPS: 0,0,\"Net\",2" });
    });
    std::thread canceller([this] {
        ASSERT_TRUE(sim.waitForLogSize(1, 10s));
        com->setCopsCancel();
    });
    std::string reply;
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Cancelled);
    canceller.join();
    // writeCom may return before the simulator has read the ESC, so the test waits for the second
    // log entry.
    ASSERT_TRUE(sim.waitForLogSize(2, 10s));
    EXPECT_EQ(sim.commandLog()[1], "<ESC>");
    ASSERT_EQ(send("AT+COPS?\r", reply, "+COPS: "), ComOperation::Ok);
}

// An open port is held exclusively, and closing it lets the other object in.
TEST_F(ComOperationIT, SecondOpenOfTheSamePortIsRefused)
{
    auto other = makeCom(ComClock::system());
    EXPECT_EQ(other->openCom(sim.devicePath().c_str()), ComOperation::OpenFailed);
    EXPECT_EQ(com->closeCom(), ComOperation::Ok);
    EXPECT_EQ(other->openCom(sim.devicePath().c_str()), ComOperation::Ok);
}

// The modem answers a command only after the command gave up on it. Its reply never answers the
// commands that follow, whether it is waiting before the next write or comes right after it, and
// the report inside it reaches the queue.
TEST_F(ComOperationIT, ALateReplyNeverAnswersTheNextCommands)
{
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    // The commands differ in what they wait for: another prefix, the late reply's own prefix
    // "+CSQ: ", or none.
    const std::vector<std::pair<const char*, const char*>> next = {
        { "AT+CPIN?\r", "+CPIN" }, { "AT+CREG?\r", "+CREG: " }, { "AT\r", nullptr },
        { "AT+CSQ\r", "+CSQ: " }, { "AT+CGATT?\r", "+CGATT: " },
    };
    std::vector<std::string> ownReplies;
    // Replies from an undisturbed run, compared below with those that follow a late reply.
    for (const auto& [cmd, expect] : next) {
        ASSERT_EQ(send(cmd, reply, expect), ComOperation::Ok);
        ownReplies.push_back(reply);
    }

    for (const bool afterTheWrite : { false, true }) {
        SCOPED_TRACE(afterTheWrite ? "arrives after the next write" : "waits before the next write");
        if (afterTheWrite) {
            sim.injectIntoNextReply(Injection::afterLine(1, CMTI));
            sim.holdNextReplyUntilNextCommand();
        } else {
            sim.silenceNextCommands(1); // its reply is sent below, once it has timed out
        }
        portClock.setQuiet(true); // nothing comes until the time-out
        ASSERT_EQ(com->writeCom("AT+CSQ\r", "+CSQ: ", 1, reply), ComOperation::TimedOut);
        portClock.setQuiet(false);
        if (!afterTheWrite) {
            sim.sendRaw("\r\n+CSQ: 20,99\r\n\r\n" + CMTI + "\r\n\r\nOK\r\n");
            // Without this wait the bytes might still be on their way when the next command is
            // written, which is the other case.
            ASSERT_TRUE(eventually([&] { return pending(); }));
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            ASSERT_EQ(send(next[i].first, reply, next[i].second), ComOperation::Ok) << next[i].first;
            EXPECT_EQ(reply, ownReplies[i]) << next[i].first;
        }
        // Exactly one report per round, although the reply around it was dropped.
        EXPECT_EQ(nextReport(), "\r\n" + CMTI + "\r\n");
        EXPECT_EQ(nextReport(), "");
    }
}

// Unplugged during a command: the command ends at once with the port's failure, not after its
// time-out, and so does the next one.
TEST_F(ComOperationIT, AnUnpluggedModemEndsTheCommandAtOnce)
{
    // The modem stays silent, so the command is surely still waiting when the port goes away.
    sim.silenceNextCommands(1);
    std::thread puller([this] {
        ASSERT_TRUE(sim.waitForLogSize(1, 10s));
        sim.unplug();
    });
    std::string reply = "kept";
    EXPECT_EQ(com->writeCom("AT+CSQ\r", nullptr, 60, reply), ComOperation::PortFailed);
    puller.join();
    EXPECT_EQ(reply, "kept");
    // A failed port is not counted as a time-out, so it does not bring the automatic re-open
    // nearer.
    EXPECT_EQ(com->timeoutCount(), 0);
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 60, reply), ComOperation::PortFailed);
}

} // namespace
