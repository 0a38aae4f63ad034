// The real serial code against modemsim over a pseudo-terminal.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"
#include "Core/ComExecutor.h"
#include "Core/ComOperation.h"
#include "Core/PosixComPort.h"
#include "modemsim/ModemSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::Injection;
using namespace std::chrono_literals;

namespace {

// Kept without line ends. The report queue hands a report back framed in CRLF on both sides, so
// the tests build the expected text as CRLF + CMTI + CRLF.
const std::string CMTI = "+CMTI: \"SM\",7";

class ComOperationIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.setHandler("+CSQ", [](const AtCommand&) { return AtReply::ok({ "+CSQ: 20,99" }); });
        com = makeCom(ComClock::system());
        ASSERT_EQ(com->openCom(sim.devicePath().c_str()), ComOperation::Ok);
    }

    std::unique_ptr<ComOperation> makeCom(ComClock clock)
    {
        auto c = std::make_unique<ComOperation>(std::make_unique<PosixComPort>(), std::move(clock));
        c->setTrace([](const std::string&) {});
        return c;
    }

    // Generous limit: these commands are answered at once, the limit only guards a broken run.
    int send(const char* cmd, std::string& reply, const char* expect = nullptr)
    {
        return com->writeCom(cmd, expect, 20, reply);
    }

    // Takes the oldest queued report off the list. An empty string means the queue was empty, so a
    // second call that returns it shows that exactly one report had been queued.
    std::string nextReport()
    {
        auto& queue = com->getUnsoliciteReportList();
        if (queue.empty())
            return "";
        std::string line = queue.front().line;
        queue.pop_front();
        return line;
    }

    // Declared before com so that it is destroyed after it: the operation is gone before the
    // simulator behind its port goes away.
    modemsim::ModemSim sim;
    std::unique_ptr<ComOperation> com;
};

TEST_F(ComOperationIT, RoundTripWithEchoAndWithout)
{
    std::string reply;
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    // Ok from writeCom means that a final result arrived, not that the command succeeded: ERROR
    // ends the command with Ok too.
    ASSERT_EQ(send("AT+NOSUCH\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nERROR\r\n");
}

TEST_F(ComOperationIT, ReportsInjectedIntoRepliesAreCutOut)
{
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    // The first entry holds the name RING, which must stay in the reply although it reads like a
    // modem report.
    sim.setHandler("+CPBR", [](const AtCommand&) { return AtReply::ok({ "+CPBR: 1,\"100\",129,\"RING\"", "+CPBR: 2,\"200\",129,\"B\"" }); });

    // The glued case has one CRLF less: cutting out CRLF + report + CRLF takes a line end in front
    // of OK with it, so a single CRLF is left between the last entry and OK.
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
    // With echo off, the offsets count from the reply's first CRLF. The information line takes 15
    // bytes (2 + 11 + 2) and the framed report 17, so the final result starts at 32: 1 falls
    // inside the first CRLF, 9 inside the number 20, 20 inside the report and 33 between the CR
    // and LF before OK.
    sim.splitNextReply({ 1, 9, 20, 33 });
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    EXPECT_EQ(nextReport(), "\r\n" + CMTI + "\r\n");
}

TEST_F(ComOperationIT, PendingReportIsPulledInByTheNextCommand)
{
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    sim.sendUnsolicited("+CUSD: 0,\"Balance 5.00\",15");
    ASSERT_EQ(send("at\r", reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nOK\r\n");
    EXPECT_EQ(nextReport(), "\r\n+CUSD: 0,\"Balance 5.00\",15\r\n");
}

TEST_F(ComOperationIT, VerboseErrorsReachTheErrorTable)
{
    sim.setHandler("+CPIN", [](const AtCommand&) { return AtReply::cmeError(12); }); // 27.007: SIM PUK required
    class Utility : public CAtUtilityBase {} utility;
    utility.RegisterExecAT([this](const char* cmd, const char* expect, int ms, const std::vector<std::string>& t,
                                  std::string& reply) { return execATOnPort(*com, cmd, expect, ms, t, reply); });

    std::string reply;
    // Success says that an answer came back, even though the expected +CPIN is missing; the error
    // is in the reply text and has to be fetched with GetErrorCode.
    ASSERT_EQ(utility.WriteComm(reply, "AT+CPIN?\r", "+CPIN", 1000), AtResult::Success);
    EXPECT_EQ(reply, "\r\n+CME ERROR: 12\r\n"); // numeric before AT+CMEE=2, echo dropped
    EXPECT_EQ(CAtUtilityBase::GetErrorCode(reply), 1);

    ASSERT_EQ(utility.WriteComm(reply, "AT+CMEE=2\r", nullptr, 1000), AtResult::Success);
    ASSERT_EQ(utility.WriteComm(reply, "AT+CPIN?\r", "+CPIN", 1000), AtResult::Success);
    EXPECT_EQ(reply, "\r\n+CME ERROR: SIM PUK required\r\n");
    // The same SIM error gave 1 in its numeric form above; it takes the text form to get its own
    // code, 10.
    EXPECT_EQ(CAtUtilityBase::GetErrorCode(reply), 10);
}

TEST_F(ComOperationIT, PromptTakesABodyEndedByCtrlZ)
{
    sim.setHandler("+CMGS", [](const AtCommand&) {
        return AtReply::prompt([](const std::string& body) {
            return AtReply::ok({ "+CMGS: " + std::to_string(body.size()) });
        });
    });
    std::string reply;
    ASSERT_EQ(send("ATE0\r", reply), ComOperation::Ok);
    // The prompt ends this first write with Ok, before a final result exists. The body then goes
    // out as a second write, whose reply holds the count of 8 characters without the Ctrl-Z.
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
    ASSERT_EQ(send((body + "\x1a").c_str(), reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CMGW: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(received, body.size());
}

TEST_F(ComOperationIT, SilenceTimesOutAndTheFortyFirstReopens)
{
    auto ticks = std::make_shared<std::uint64_t>(0);
    // The assignment destroys the fixture's operation before the new one opens the port; an open
    // while another operation holds the port is refused.
    com = makeCom(ComClock::virtualTicks(ticks, 1, 200));
    ASSERT_EQ(com->openCom(sim.devicePath().c_str()), ComOperation::Ok);
    std::string reply;
    ASSERT_EQ(com->writeCom("ATE0\r", nullptr, 60, reply), ComOperation::Ok);

    sim.silenceNextCommands(41);
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut) << i;
    EXPECT_EQ(com->timeoutCount(), 40);
    // The 41st timeout in a row returns TimedOut like the others, but also re-opens the port and
    // sets the count from 40 back to 0.
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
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
    std::thread canceller([this] {
        // Waits until the modem has logged the command, so that the cancel hits a running one.
        ASSERT_TRUE(sim.waitForLogSize(1, 10s));
        com->cancel();
    });
    std::string reply;
    // EXPECT rather than ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which ends the program.
    EXPECT_EQ(com->writeCom("AT+CPBR=1,250\r", nullptr, 60, reply), ComOperation::Cancelled);
    canceller.join();
    ASSERT_EQ(send("AT+CSQ\r", reply), ComOperation::Ok);
}

TEST_F(ComOperationIT, OperatorScanCancelAbortsWithEscape)
{
    sim.setHandler("+COPS", [](const AtCommand& c) {
        // The scan form (=?) gets no answer and stays pending until it is cancelled; the read form
        // (?) is answered, so the last command can show that the port still works.
        return c.kind == AtCommand::Kind::Test ? AtReply::silence() : AtReply::ok({ "+COPS: 0,0,\"Net\",2" });
    });
    std::thread canceller([this] {
        ASSERT_TRUE(sim.waitForLogSize(1, 10s));
        com->setCopsCancel();
    });
    std::string reply;
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Cancelled);
    canceller.join();
    // The escape may reach the log after writeCom has returned, and index 1 needs two entries.
    ASSERT_TRUE(sim.waitForLogSize(2, 10s));
    EXPECT_EQ(sim.commandLog()[1], "<ESC>");
    ASSERT_EQ(send("AT+COPS?\r", reply, "+COPS: "), ComOperation::Ok);
}

TEST_F(ComOperationIT, SecondOpenOfTheSamePortIsRefused)
{
    auto other = makeCom(ComClock::system());
    EXPECT_EQ(other->openCom(sim.devicePath().c_str()), ComOperation::OpenFailed);
    EXPECT_EQ(com->closeCom(), ComOperation::Ok);
    EXPECT_EQ(other->openCom(sim.devicePath().c_str()), ComOperation::Ok);
}

} // namespace
