/*
 * Runs ComOperation against FakeComPort on virtual time, so limits are checked to the tick and no
 * test really waits. A test sets what the modem will send, through answer, state->chunks or
 * scheduled, then calls writeCom and looks at the reply, the report queue, the traces and the tick
 * count. The tests move from cutting reports out of replies, through time-outs, cancel and
 * opening, to late replies, which must not be taken for the answer to a later command.
 */
#include "AT_Sublayer/Port/ComOperation.h"
#include "support/FakeComPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// A comparable copy of a queue entry, so that whole lists can be checked with EXPECT_EQ.
struct Report {
    int type;
    std::string line;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Report.
void PrintTo(const Report& r, std::ostream* os)
{
    *os << "{" << r.type << ", \"" << r.line << "\"}";
}

class ComOperationTest : public ::testing::Test {
protected:
    void SetUp() override { rebuild(Edition::A); }

    // Starts over with a new port state, clock and ComOperation. Tests that loop over editions or
    // cases call it so that nothing owed or queued is carried over. traces is not cleared.
    void rebuild(Edition edition)
    {
        state = std::make_shared<FakeComPort::State>();
        ticks = std::make_shared<std::uint64_t>(1000);
        scheduled.clear();
        ComClock clock = ComClock::virtualTicks(ticks);
        // step keeps the original function, which the assignment replaces. Time moves first and
        // due chunks are released after it, so a chunk set for tick 1090 can be read as soon as
        // the clock shows 1090.
        clock.pollWait = [this, step = clock.pollWait] {
            step();
            releaseScheduled();
        };
        com = std::make_unique<ComOperation>(std::make_unique<FakeComPort>(state), std::move(clock), edition);
        com->setTrace([this](const std::string& t) { traces.push_back(t); });
        ASSERT_EQ(com->openCom("/dev/ttyFAKE0"), ComOperation::Ok);
    }

    // The modem answers the next command with these chunks, one per read.
    void answer(std::vector<std::string> chunks)
    {
        // Takes effect at the next write and not before. Text that should already be waiting when
        // a command starts goes straight into state->chunks.
        state->onWrite = [chunks](FakeComPort::State& s, const std::string&) {
            s.chunks.insert(s.chunks.end(), chunks.begin(), chunks.end());
            // Makes the answer a single one. It comes last because clearing the function may
            // destroy this lambda and its captured chunks.
            s.onWrite = nullptr;
        };
    }

    // Chunks the modem sends at a virtual tick, in order, once that tick has come.
    void releaseScheduled()
    {
        // Looks at the front entry only, so entries must be queued in order of their ticks: an
        // early one behind a later one would be held back.
        while (!scheduled.empty() && scheduled.front().first <= *ticks) {
            state->chunks.push_back(scheduled.front().second);
            scheduled.pop_front();
        }
    }

    // Empties the queue as well, so the next case of a loop starts without old reports.
    std::vector<Report> drainReports()
    {
        std::vector<Report> out;
        for (auto& r : com->getUnsoliciteReportList())
            out.push_back({ r.type, r.line });
        com->getUnsoliciteReportList().clear();
        return out;
    }

    // Shared with the fake port inside com, which lets a test steer the port and inspect it while
    // com owns it.
    std::shared_ptr<FakeComPort::State> state;
    std::shared_ptr<std::uint64_t> ticks;
    std::unique_ptr<ComOperation> com;
    std::vector<std::string> traces;
    std::deque<std::pair<std::uint64_t, std::string>> scheduled;
};

// chunks are handed out one per read, and an empty chunk is a read that brings nothing. reply and
// reports together must account for what was sent.
struct CutCase {
    const char* name;
    std::vector<std::string> chunks;
    const char* expect;
    std::string reply;
    std::vector<Report> reports;
};

// Shows a case by its name in the test output instead of as raw bytes.
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplyCutting : public ComOperationTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ReplyCutting, SeparatesReplyFromReports)
{
    const CutCase& c = GetParam();
    answer(c.chunks);
    // Old content that must be replaced, not added to.
    std::string reply = "stale";
    ASSERT_EQ(com->writeCom("AT+X\r", c.expect, 5, reply), ComOperation::Ok);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(drainReports(), c.reports);
}

const std::string CMTI = "+CMTI: \"SM\",3";
const std::string CMTI2 = "+CMTI: \"SM\",4";

// Reports found in one read are queued by their row in the report table: "+CMTI" (0) comes before
// "+CUSD" (2) although it arrived later. Within a row the order of arrival holds. An expected
// prefix keeps the first matching line in the reply, and a second one is queued. A report word
// counts only at the start of a line, so "xx+CMTI" stays in the reply. The function at the end
// supplies test names, which GoogleTest requires to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyCutting,
    ::testing::Values(
        CutCase { "ReportBetweenFramedLines",
                  { "\r\n+CSQ: 20,99\r\n\r\n" + CMTI + "\r\n\r\nOK\r\n" }, nullptr,
                  "\r\n+CSQ: 20,99\r\n\r\nOK\r\n", { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "TwoReportsBackToBackKeepOrder",
                  { "\r\n" + CMTI + "\r\n\r\n" + CMTI2 + "\r\n\r\nOK\r\n" }, nullptr, "\r\nOK\r\n",
                  { { 0, "\r\n" + CMTI + "\r\n" }, { 0, "\r\n" + CMTI2 + "\r\n" } } },
        CutCase { "ReportsQueuedByTableRowThenArrival",
                  { "\r\n+CUSD: 0,\"a\",15\r\n\r\n" + CMTI + "\r\n\r\nRING\r\n\r\nOK\r\n" }, nullptr, "\r\nOK\r\n",
                  { { 0, "\r\n" + CMTI + "\r\n" }, { 2, "\r\n+CUSD: 0,\"a\",15\r\n" }, { 3, "\r\nRING\r\n" } } },
        CutCase { "ExpectKeepsFirstUssdLine",
                  { "\r\n+CUSD: 1,\"first\",15\r\n\r\n+CUSD: 0,\"second\",15\r\n\r\nOK\r\n" }, "+CUSD: ",
                  "\r\n+CUSD: 1,\"first\",15\r\n\r\nOK\r\n", { { 2, "\r\n+CUSD: 0,\"second\",15\r\n" } } },
        CutCase { "WithoutExpectBothUssdLinesQueued",
                  { "\r\n+CUSD: 1,\"first\",15\r\n\r\n+CUSD: 0,\"second\",15\r\n\r\nOK\r\n" }, nullptr, "\r\nOK\r\n",
                  { { 2, "\r\n+CUSD: 1,\"first\",15\r\n" }, { 2, "\r\n+CUSD: 0,\"second\",15\r\n" } } },
        CutCase { "ReportWordInsideALineIsData",
                  { "\r\n+COPS: 0,0,\"RING TEL\",2\r\n\r\nRING\r\n\r\nOK\r\n" }, nullptr,
                  "\r\n+COPS: 0,0,\"RING TEL\",2\r\n\r\nOK\r\n", { { 3, "\r\nRING\r\n" } } },
        CutCase { "ReportGluedToFinalResult",
                  { "\r\n+CSQ: 5,99\r\n\r\n" + CMTI + "\r\nOK\r\n" }, nullptr, "\r\n+CSQ: 5,99\r\nOK\r\n",
                  { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "ReportWithoutBlankLinesKeepsNeighboursApart",
                  { "\r\nA\r\n" + CMTI + "\r\nB\r\n\r\nOK\r\n" }, nullptr, "\r\nA\r\nB\r\n\r\nOK\r\n",
                  { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "LaterOccurrenceInsideALineLosesNothing",
                  { "\r\n" + CMTI + "\r\n\r\nxx" + CMTI2 + "\r\n\r\nOK\r\n" }, nullptr,
                  "\r\nxx" + CMTI2 + "\r\n\r\nOK\r\n", { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "ReportAfterEcho",
                  { "AT+X\r\r\n" + CMTI + "\r\n\r\nOK\r\n" }, nullptr, "AT+X\r\r\n\r\nOK\r\n",
                  { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "ReportSplitAcrossReads",
                  { "\r\n+CSQ: 1,99\r\n\r\n+CM", "TI: \"SM\",3\r", "\n\r\nOK\r\n" }, nullptr,
                  "\r\n+CSQ: 1,99\r\n\r\nOK\r\n", { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "BlankLineOfAReportCameInAnEarlierRead",
                  { "\r\n+CSQ: 1,99\r\n\r\n", CMTI + "\r\n\r\nOK\r\n" }, nullptr, "\r\n+CSQ: 1,99\r\n\r\nOK\r\n",
                  { { 0, "\r\n" + CMTI + "\r\n" } } },
        CutCase { "ReportAfterALoneCrJoinsItsNeighbours",
                  { "\r\nx\rRING\r\n", "y\r\n\r\nOK\r\n" }, nullptr, "\r\nx\ry\r\n\r\nOK\r\n",
                  { { 3, "\r\nRING\r\n" } } },
        CutCase { "InformationLineHoldingOkDoesNotEndTheWait",
                  { "\r\n+CGMM: OK BOOK\r\n", "", "\r\nOK\r\n" }, nullptr, "\r\n+CGMM: OK BOOK\r\n\r\nOK\r\n", {} },
        CutCase { "ErrorInsideAQuotedFieldIsData",
                  { "\r\n+CPBR: 1,\"123\",129,\"ERROR\"\r\n", "\r\nOK\r\n" }, nullptr,
                  "\r\n+CPBR: 1,\"123\",129,\"ERROR\"\r\n\r\nOK\r\n", {} },
        CutCase { "UnfinishedFinalLineWaits", { "\r\nOK", "", "\r\n" }, nullptr, "\r\nOK\r\n", {} },
        CutCase { "CmeErrorIsFinal", { "\r\n+CME ERROR: SIM PUK required\r\n" }, nullptr,
                  "\r\n+CME ERROR: SIM PUK required\r\n", {} },
        CutCase { "CmsErrorIsFinal", { "\r\n+CMS ERROR: 500\r\n" }, nullptr, "\r\n+CMS ERROR: 500\r\n", {} },
        CutCase { "PlainErrorIsFinal", { "\r\nERROR\r\n" }, nullptr, "\r\nERROR\r\n", {} },
        CutCase { "PromptAlone", { "> " }, nullptr, "> ", {} },
        CutCase { "PromptAfterEcho", { "AT+X\r\r\n> " }, nullptr, "AT+X\r\r\n> ", {} },
        CutCase { "GreaterThanInsideTextIsNoPrompt", { "\r\n+X: a>", "b\r\n\r\nOK\r\n" }, nullptr,
                  "\r\n+X: a>b\r\n\r\nOK\r\n", {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The echo stays in the reply at this level even when a prefix is expected. WriteComm is what
// drops it.
TEST_F(ComOperationTest, SendsTheWholeCommandAndReturnsTheRawReply)
{
    answer({ "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n" });
    std::string reply;
    EXPECT_EQ(com->writeCom("AT+CSQ\r", "+CSQ: ", 1, reply), ComOperation::Ok);
    EXPECT_EQ(state->written, "AT+CSQ\r");
    EXPECT_EQ(reply, "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
}

// A null or empty command is refused even while the port is open. After closing, both a write and
// a second close answer NoPort, and none of these calls touches the caller's reply.
TEST_F(ComOperationTest, RefusesWithoutPortOrCommand)
{
    std::string reply = "kept";
    EXPECT_EQ(com->writeCom("", nullptr, 1, reply), ComOperation::WriteFailed);
    EXPECT_EQ(com->writeCom(nullptr, nullptr, 1, reply), ComOperation::WriteFailed);
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(com->closeCom(), ComOperation::Ok);
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::NoPort);
    EXPECT_EQ(com->closeCom(), ComOperation::NoPort);
    EXPECT_EQ(reply, "kept");
}

TEST_F(ComOperationTest, FinishesAWriteThePortTakesInParts)
{
    // The ten bytes of "AT+CMGF=0\r" need at least four writes of up to three bytes, besides the
    // two that take nothing.
    state->maxWrite = 3;
    state->writesThatBlock = 2;
    answer({ "\r\nOK\r\n" });
    std::string reply;
    EXPECT_EQ(com->writeCom("AT+CMGF=0\r", nullptr, 1, reply), ComOperation::Ok);
    EXPECT_EQ(state->written, "AT+CMGF=0\r");
}

TEST_F(ComOperationTest, AFailedOrStuckWriteIsReportedAsFailure)
{
    std::string reply;
    state->writeFails = true;
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::WriteFailed);
    state->writeFails = false;
    // Far more refusals than the command will wait out. A port that takes no bytes ends as
    // WriteFailed, not TimedOut.
    state->writesThatBlock = 1000;
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::WriteFailed);
    EXPECT_EQ(traces.back(), "Write Failed in write com");
}

// A limit of 1 is 60 ticks, and the command gives up once more than that has passed, so at 61. It
// leaves the reply untouched and raises the count by one.
TEST_F(ComOperationTest, TimeOutComesJustAfterTheLimitInTicks)
{
    std::string reply = "kept";
    const std::uint64_t start = *ticks;
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(*ticks - start, 61u); // strictly more than 60 ticks
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(com->timeoutCount(), 1);
}

TEST_F(ComOperationTest, FortyFirstTimeOutReopensTheSamePortAndKeepsTheReports)
{
    // Puts a report into the queue first, to show later that the automatic re-open does not empty
    // it.
    answer({ "\r\n" + CMTI + "\r\n\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    ASSERT_EQ(com->getUnsoliciteReportList().size(), 1u);

    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    // Still the first open: reaching 40 is not enough, the re-open needs one more.
    EXPECT_EQ(state->opened.size(), 1u);
    EXPECT_EQ(com->timeoutCount(), 40);

    EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    ASSERT_EQ(state->opened.size(), 2u);
    EXPECT_EQ(state->opened[1], "/dev/ttyFAKE0");
    EXPECT_TRUE(com->isOpen());
    EXPECT_EQ(com->timeoutCount(), 0);
    // Differs from a call of openCom, which empties the queue in this edition.
    EXPECT_EQ(com->getUnsoliciteReportList().size(), 1u);

    // Another 40 without a re-open prove that the count really began again at 0.
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(state->opened.size(), 2u);
}

// The time-outs need not follow each other directly: a command that succeeds between them leaves
// the count as it is.
TEST_F(ComOperationTest, SuccessDoesNotResetTheTimeOutCount)
{
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    answer({ "\r\nOK\r\n" });
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    EXPECT_EQ(com->timeoutCount(), 1);
}

TEST_F(ComOperationTest, CancelEndsTheCommandInFlightOnly)
{
    // The cancel arrives while the worker polls, as it would from the main thread.
    int polls = 0;
    auto clock = ComClock::virtualTicks(ticks);
    auto wait = clock.pollWait;
    // Holds the old object for now. The lambda captures the variable by reference, so it sees the
    // new object once target is set again below, which must happen before the first command polls.
    ComOperation* target = com.get();
    clock.pollWait = [&, wait] {
        if (++polls == 5)
            target->cancel();
        wait();
    };
    // Replaces the fixture's object, and the new fake port goes on using the same state.
    com = std::make_unique<ComOperation>(std::make_unique<FakeComPort>(state), clock, Edition::A);
    com->setTrace([this](const std::string& t) { traces.push_back(t); });
    target = com.get();
    ASSERT_EQ(com->openCom("/dev/ttyFAKE0"), ComOperation::Ok);

    std::string reply;
    EXPECT_EQ(com->writeCom("AT+CPBR=1,250\r", nullptr, 60, reply), ComOperation::Cancelled);
    EXPECT_EQ(traces.back(), "---canceled---!!");
    // The second command ends normally, so the cancel did not outlast the one it was meant for.
    answer({ "\r\nOK\r\n" });
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 60, reply), ComOperation::Ok);
}

// The request may be made before the scan starts. The scan is still written, and the ESC (0x1b)
// follows it to make the modem stop.
TEST_F(ComOperationTest, OperatorScanCancelSendsEscape)
{
    com->setCopsCancel();
    std::string reply;
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Cancelled);
    EXPECT_EQ(state->written, "AT+COPS=?\r\x1b");
    // Cleared: the next scan runs.
    answer({ "\r\n+COPS: (2,\"Net\",\"N\",\"00101\",2)\r\n\r\nOK\r\n" });
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Ok);
}

TEST_F(ComOperationTest, OperatorScanCancelWaitsForAScanOrIsClearedBySuccess)
{
    com->setCopsCancel();
    answer({ "\r\nOK\r\n" });
    std::string reply;
    // Not a scan: the flag stays set through the command, then success clears it.
    EXPECT_EQ(com->writeCom("AT+CSQ\r", nullptr, 1, reply), ComOperation::Ok);
    answer({ "\r\n+COPS: (2,\"Net\",\"N\",\"00101\",2)\r\n\r\nOK\r\n" });
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Ok);

    // Set while a plain command times out: still set for the next scan.
    com->setCopsCancel();
    EXPECT_EQ(com->writeCom("AT+CSQ\r", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Cancelled);
}

TEST_F(ComOperationTest, OpenFailureClearsFlagsAndQueue)
{
    answer({ "\r\n" + CMTI + "\r\n\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    // No command is running, so without the clearing on open this would cancel the next one.
    com->cancel();
    state->openFails = true;
    EXPECT_EQ(com->openCom("/dev/ttyGONE"), ComOperation::OpenFailed);
    // The port that was open before is gone too: a failed open does not fall back to it.
    EXPECT_FALSE(com->isOpen());
    EXPECT_TRUE(com->getUnsoliciteReportList().empty());
    state->openFails = false;
    ASSERT_EQ(com->openCom("/dev/ttyFAKE0"), ComOperation::Ok);
    answer({ "\r\nOK\r\n" });
    EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok); // cancel was cleared
}

// Edition C keeps the reports across an open, while A and B start with an empty queue. The pending
// cancel is dropped in all three.
TEST_F(ComOperationTest, OpeningEmptiesTheQueueButInEditionCAndAlwaysClearsCancel)
{
    for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
        SCOPED_TRACE(editionProgramName(edition));
        rebuild(edition);
        answer({ "\r\n" + CMTI + "\r\n\r\nOK\r\n" });
        std::string reply;
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
        ASSERT_EQ(com->getUnsoliciteReportList().size(), 1u);
        com->cancel();
        ASSERT_EQ(com->openCom("/dev/ttyFAKE0"), ComOperation::Ok);
        EXPECT_EQ(com->getUnsoliciteReportList().size(), edition == Edition::C ? 1u : 0u);
        answer({ "\r\nOK\r\n" });
        EXPECT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok) << "cancel was cleared";
    }
}

TEST_F(ComOperationTest, RejectsOverlongDevicePath)
{
    // Five characters over the limit whatever the constant is, because of the "/dev/" in front.
    std::string path = "/dev/" + std::string(ComOperation::kMaxDevicePath, 'x');
    EXPECT_EQ(com->openCom(path.c_str()), ComOperation::OpenFailed);
}

// The port still counts as open after a failed close, so a caller can try again.
TEST_F(ComOperationTest, CloseFailureKeepsThePort)
{
    state->closeFails = true;
    EXPECT_EQ(com->closeCom(), ComOperation::CloseFailed);
    EXPECT_TRUE(com->isOpen());
}

TEST_F(ComOperationTest, ResetClosesAndDropsEveryReport)
{
    std::string burst;
    for (int i = 1; i <= 5; ++i)
        burst += "\r\n+CMTI: \"SM\"," + std::to_string(i) + "\r\n";
    // Five reports in one read, to show that reset drops the whole queue and not just its first
    // entry.
    answer({ burst + "\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    ASSERT_EQ(com->getUnsoliciteReportList().size(), 5u);
    com->reset();
    EXPECT_TRUE(com->getUnsoliciteReportList().empty());
    EXPECT_FALSE(com->isOpen());
}

// Characters inside quotes become asterisks one for one: eight for "12345678" and four for "1234".
// The command name stays readable, and so does the length of a code.
TEST_F(ComOperationTest, TraceMasksCodes)
{
    answer({ "\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT+CPIN=\"12345678\",\"1234\"\r", nullptr, 1, reply), ComOperation::Ok);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.front(), "Send: AT+CPIN=\"********\",\"****\"\r");
}

// Shows how edition C differs. "+CUSD" has no row in its report table and stays in the reply,
// while "+CMTI" is cut out although the caller expects it.
TEST_F(ComOperationTest, EditionCProfile)
{
    rebuild(Edition::C);
    // Two report rows; "DIAL CONNECT REQUEST" is type 1 there, and no expected prefix is kept.
    answer({ "\r\n+CUSD: 0,\"x\",15\r\n\r\nDIAL CONNECT REQUEST\r\n\r\n" + CMTI + "\r\n\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", "+CMTI", 1, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CUSD: 0,\"x\",15\r\n\r\nOK\r\n");
    EXPECT_EQ(drainReports(),
              (std::vector<Report> { { 0, "\r\n" + CMTI + "\r\n" }, { 1, "\r\nDIAL CONNECT REQUEST\r\n" } }));
    EXPECT_TRUE(traces.empty()); // no "Send:" trace

    // In this edition four time-outs are counted and the fifth re-opens the port, compared with
    // the forty-first in edition A.
    for (int i = 1; i <= 4; ++i)
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(state->opened.size(), 1u);
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(state->opened.size(), 2u);

    com->setCopsCancel(); // no scan abort in this edition
    answer({ "\r\nOK\r\n" });
    EXPECT_EQ(com->writeCom("AT+COPS=?\r", nullptr, 1, reply), ComOperation::Ok);
}

// The word must begin its line and fill it, and the line must be finished: "\r\nOK" may still turn
// into "OKAY". The "+CME ERROR" form may carry text behind it but has to begin the line too.
TEST(ComOperationFinalResult, IsAWholeLine)
{
    EXPECT_TRUE(ComOperation::containsFinalResult("\r\nOK\r\n"));
    EXPECT_TRUE(ComOperation::containsFinalResult("\r\n+CME ERROR: 10\r\n"));
    EXPECT_FALSE(ComOperation::containsFinalResult("\r\nOK"));
    EXPECT_FALSE(ComOperation::containsFinalResult("\r\nNOT OK\r\n"));
    EXPECT_FALSE(ComOperation::containsFinalResult("\r\nOKAY\r\n"));
    EXPECT_FALSE(ComOperation::containsFinalResult("\r\nTHE ERROR\r\n"));
    EXPECT_FALSE(ComOperation::containsFinalResult("\r\n x+CMS ERROR: 1\r\n"));
}

} // namespace

namespace {

// Call results ("BUSY", "NO CARRIER") end a call command and stay in its reply.
TEST_F(ComOperationTest, CallResultsEndACallCommandAndStayInTheReply)
{
    // "NO CARRIER" is a report for other commands, yet after a dial it is the answer and must not
    // be queued as well. "NO DIAL" without a line break waits for the "TONE" of the next read. In
    // "+COLP" the word "BUSY" stands inside a line, so the command goes on to its "OK".
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::string reply;
        std::vector<Report> reports;
    } cases[] = {
        { "Busy", { "ATD123;\r\r\nBUSY\r\n" }, "ATD123;\r\r\nBUSY\r\n", {} },
        { "NoCarrierIsKeptNotQueued", { "\r\nNO CARRIER\r\n" }, "\r\nNO CARRIER\r\n", {} },
        { "OtherReportsStillCut", { "\r\n" + CMTI + "\r\n\r\nNO ANSWER\r\n" }, "\r\nNO ANSWER\r\n",
          { { 0, "\r\n" + CMTI + "\r\n" } } },
        { "UnfinishedLineWaits", { "\r\nNO DIAL", "TONE\r\n" }, "\r\nNO DIALTONE\r\n", {} },
        { "WordInsideALineIsData", { "\r\n+COLP: \"BUSY\",129\r\n", "\r\nOK\r\n" },
          "\r\n+COLP: \"BUSY\",129\r\n\r\nOK\r\n", {} },
        { "PrefixTerminator", { "\r\n+CME ERROR: 30\r\n" }, "\r\n+CME ERROR: 30\r\n", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.chunks);
        std::string reply;
        ASSERT_EQ(com->writeCom("ATD123;\r", nullptr, 60, reply), ComOperation::Ok);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(drainReports(), c.reports);
    }
}

// Uses the writeCom that fills an AtResponse. It has to know the command to read the result: "NO
// ANSWER" is one only because the command is a dial.
TEST_F(ComOperationTest, TheReplyIsHandedOnAsLinesAndItsResult)
{
    struct Case {
        const char* name;
        const char* cmd;
        std::vector<std::string> chunks;
        AtResponse::Kind result;
        const char* code;
        std::vector<std::string> lines;
    } cases[] = {
        { "EchoAndReportLeftOut", "AT+CSQ\r", { "AT+CSQ\r\r\n+CSQ: 17,99\r\n", "\r\n" + CMTI + "\r\n\r\nOK\r\n" },
          AtResponse::Kind::Ok, "", { "+CSQ: 17,99" } },
        { "DialEndsAtItsCallResult", "ATD123;\r", { "ATD123;\r\r\nNO ANSWER\r\n" }, AtResponse::Kind::NoAnswer, "", {} },
        { "ErrorCarriesItsCode", "AT+CPIN?\r", { "\r\n+CME ERROR: SIM busy\r\n" }, AtResponse::Kind::CmeError,
          "SIM busy", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.chunks);
        AtResponse reply;
        ASSERT_EQ(com->writeCom(c.cmd, nullptr, 60, reply), ComOperation::Ok);
        EXPECT_EQ(reply.result(), c.result);
        EXPECT_EQ(reply.code(), c.code);
        EXPECT_EQ(reply.lines(), c.lines);
        // Drops the report of the first case, which is not checked here.
        drainReports();
    }
}

TEST_F(ComOperationTest, CallResultsEndNoOtherCommand)
{
    // "NO CARRIER" is a report and "BUSY" an ordinary line: the command waits out its limit.
    answer({ "\r\nNO CARRIER\r\n\r\nBUSY\r\n" });
    std::string reply = "kept";
    EXPECT_EQ(com->writeCom("AT+CSQ\r", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(reply, "kept");
    // The report is queued although the command timed out and its reply was thrown away.
    EXPECT_EQ(drainReports(), (std::vector<Report> { { 4, "\r\nNO CARRIER\r\n" } }));

    // A call command after it ends at "NO CARRIER"; the next plain command sees it as a report.
    answer({ "\r\nNO CARRIER\r\n\r\nOK\r\n" });
    // For a call command the same text is an answer. It is kept whole, with the "OK" that came in
    // the same read.
    ASSERT_EQ(com->writeCom("ATA\r", nullptr, 1, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nNO CARRIER\r\n\r\nOK\r\n");
    answer({ "\r\nNO CARRIER\r\n\r\nOK\r\n" });
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nOK\r\n");
}

} // namespace

namespace {

// A complete reply to AT+CSQ with a report inside it. The reply must be dropped when it comes
// late, but the report must still be queued.
const std::string kLateCsq = "\r\n+CSQ: 20,99\r\n\r\n" + CMTI + "\r\n\r\nOK\r\n";
const std::string kCpinReply = "\r\n+CPIN: READY\r\n\r\nOK\r\n";

// A reply that comes after its command timed out is never taken for the next command's answer.
TEST_F(ComOperationTest, ALateReplyPendingBeforeTheNextCommandIsSetAside)
{
    for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
        SCOPED_TRACE(int(edition));
        rebuild(edition);
        std::string reply = "kept";
        ASSERT_EQ(com->writeCom("AT+CSQ\r", "+CSQ: ", 1, reply), ComOperation::TimedOut);
        // It arrives between the two commands, in two reads.
        state->chunks = { kLateCsq.substr(0, 9), kLateCsq.substr(9) };

        // By now the late text waits in the port, cut after "\r\n+CSQ: 2". It has to be cleared
        // away before the write, because afterwards it would look like the beginning of this
        // command's answer.
        answer({ kCpinReply });
        ASSERT_EQ(com->writeCom("AT+CPIN?\r", "+CPIN", 1, reply), ComOperation::Ok);
        EXPECT_EQ(reply, kCpinReply);
        answer({ "\r\nOK\r\n" });
        ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
        EXPECT_EQ(reply, "\r\nOK\r\n");
        EXPECT_EQ(drainReports(), (std::vector<Report> { { 0, "\r\n" + CMTI + "\r\n" } }));
        ASSERT_FALSE(traces.empty());
        // The trace shows the dropped text without the report, so reports are cut out first and
        // only the rest is thrown away.
        EXPECT_NE(std::find(traces.begin(), traces.end(), "Dropped before sending: \r\n+CSQ: 20,99\r\n\r\nOK\r\n"),
                  traces.end());
    }
}

// The beginning of a report is read before the write and its end after it. Text that could still
// become a report is therefore carried over and joined, while finished lines would be dropped.
TEST_F(ComOperationTest, AReportStillArrivingBeforeTheCommandIsKeptWhole)
{
    state->chunks = { "\r\n+CM" };
    answer({ "TI: \"SM\",3\r\n\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nOK\r\n");
    EXPECT_EQ(drainReports(), (std::vector<Report> { { 0, "\r\n" + CMTI + "\r\n" } }));
}

// The dropped text can hold the echo of an earlier command, codes included, so it goes through the
// same masking as a command that is sent.
TEST_F(ComOperationTest, DroppedLateTextIsTracedMasked)
{
    state->chunks = { "AT+CPIN=\"1234\"\r\r\nOK\r\n" };
    answer({ "\r\nOK\r\n" });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.front(), "Dropped before sending: AT+CPIN=\"****\"\r\r\nOK\r\n");
}

// The late reply arrives only after the next command was written: where the caller waits for an
// information line "+XXX", another command's "+YYY:" line before it starts a late reply, dropped
// up to its final result.
TEST_F(ComOperationTest, ALateReplyAfterTheWriteIsRecognisedByItsInformationLine)
{
    // In "OwnAnswerBeforeTheLateOneEnded" the late "+CSQ" reply has no final result, so the own
    // "+CPIN: " line ends the dropping. The reply then starts at that line, without its leading
    // line break. "+CME ERROR" also begins with a plus sign but is a final result, so it is not
    // taken for another command's line. "ATE1" is no "+XXX" prefix, and with it nothing is
    // dropped.
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        const char* expect;
        std::string reply;
        std::vector<Report> reports;
    } cases[] = {
        { "LateThenOwn", { kLateCsq + kCpinReply }, "+CPIN", kCpinReply, { { 0, "\r\n" + CMTI + "\r\n" } } },
        { "LateAloneInItsRead", { kLateCsq, "", kCpinReply }, "+CPIN", kCpinReply, { { 0, "\r\n" + CMTI + "\r\n" } } },
        { "SplitInsideTheLateLine", { "\r\n+CS", "Q: 20,99\r\n\r\nOK\r\n\r\n+CPIN: READY\r\n", "\r\nOK\r\n" }, "+CPIN",
          kCpinReply, {} },
        { "LateErrorAnswerToo", { "\r\n+CSQ: 99,99\r\n\r\n+CME ERROR: 10\r\n" + kCpinReply }, "+CPIN", kCpinReply, {} },
        { "OwnAnswerBeforeTheLateOneEnded", { "\r\n+CSQ: 20,99\r\n", kCpinReply }, "+CPIN: ", "+CPIN: READY\r\n\r\nOK\r\n",
          {} },
        { "AnErrorIsAFinalResultNotALateLine", { "\r\n+CME ERROR: SIM not inserted\r\n" }, "+CPIN",
          "\r\n+CME ERROR: SIM not inserted\r\n", {} },
        { "OtherLinesAfterTheOwnOneStay", { "\r\n+CPIN: READY\r\n+CFOO: 1\r\n\r\nOK\r\n" }, "+CPIN",
          "\r\n+CPIN: READY\r\n+CFOO: 1\r\n\r\nOK\r\n", {} },
        { "WithoutAnInformationPrefixNothingIsDropped", { "\r\n+CSQ: 20,99\r\n\r\nOK\r\n" }, "ATE1",
          "\r\n+CSQ: 20,99\r\n\r\nOK\r\n", {} },
        { "WithoutExpectNothingIsDropped", { "\r\n+CSQ: 20,99\r\n\r\nOK\r\n" }, nullptr, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n",
          {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.chunks);
        std::string reply;
        ASSERT_EQ(com->writeCom("AT+CPIN?\r", c.expect, 1, reply), ComOperation::Ok);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(drainReports(), c.reports);
        // Whatever a case left unread would otherwise be the late text of the next one.
        state->chunks.clear();
    }
}

// The caller's prefix is ignored in this edition, so nothing marks the "+CSQ" line as foreign.
// Both replies come in one read and are handed over together.
TEST_F(ComOperationTest, EditionCHasNoExpectedPrefixSoALateReplyAfterTheWriteIsTaken)
{
    rebuild(Edition::C);
    answer({ kLateCsq + kCpinReply });
    std::string reply;
    ASSERT_EQ(com->writeCom("AT+CPIN?\r", "+CPIN", 1, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n\r\n+CPIN: READY\r\n\r\nOK\r\n");
}

// A failed port ends the command at once instead of costing it the whole time-out.
TEST_F(ComOperationTest, APortThatFailsEndsTheCommandAtOnce)
{
    // A read error and a hang-up noticed while waiting must end alike. The middle case has part of
    // a reply already, and that part is not given to the caller.
    struct Case {
        const char* name;
        std::vector<std::string> before; // what the modem sent before it went
        bool readFails;
        bool waitFails;
    } cases[] = {
        { "ReadError", {}, true, false },
        { "ReadErrorAfterPartOfTheReply", { "\r\n+CSQ: 1", "" }, true, false },
        { "HangUp", {}, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(Edition::A);
        // The failure starts with the write, so the command itself goes out and the port breaks
        // while the reply is awaited.
        state->onWrite = [&c](FakeComPort::State& s, const std::string&) {
            s.chunks.assign(c.before.begin(), c.before.end());
            s.readFails = c.readFails;
            s.waitFails = c.waitFails;
            s.onWrite = nullptr;
        };
        const std::uint64_t start = *ticks;
        std::string reply = "kept";
        EXPECT_EQ(com->writeCom("AT+CSQ\r", "+CSQ: ", 60, reply), ComOperation::PortFailed);
        // Allows one tick for each thing the modem sent and one more, far below the 3600 ticks
        // that a limit of 60 stands for.
        EXPECT_LE(*ticks - start, c.before.size() + 1) << "no waiting for the time-out";
        EXPECT_EQ(reply, "kept");
        EXPECT_EQ(com->timeoutCount(), 0);
        // So does the next one, until the worker resets the port.
        const std::uint64_t next = *ticks;
        EXPECT_EQ(com->writeCom("AT\r", nullptr, 60, reply), ComOperation::PortFailed);
        EXPECT_LE(*ticks - next, 1u);
    }
}

} // namespace

namespace {

TEST_F(ComOperationTest, AReplyWithoutEndFailsAtTheCap)
{
    // Lines of 1000 bytes, each read ending a line, never a final result: the cap ends it.
    const std::string line = std::string(998, 'x') + "\r\n";
    state->onWrite = [&line](FakeComPort::State& s, const std::string&) {
        // Queues kMaxReply / 1000 + 2 lines, rounded down, which is more than 1000 bytes over the
        // cap, so the supply cannot run out before the cap is reached.
        for (std::size_t i = 0; i <= ComOperation::kMaxReply / line.size() + 1; ++i)
            s.chunks.push_back(line);
        s.onWrite = nullptr;
    };
    std::string reply = "kept";
    EXPECT_EQ(com->writeCom("AT+CPBR=1,250\r", nullptr, 60, reply), ComOperation::ReplyTooLong);
    // The oversized text is discarded, not handed over cut short.
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(traces.back(), "Reply too long in write com");
}

TEST_F(ComOperationTest, ALongReplyIsExaminedInLinearTime)
{
    // 200 000 short lines, one read each (every read ends a line, the worst case for looking at
    // the whole reply again after each read), with reports among them.
    constexpr int kLines = 200000;
    std::size_t total = 0;
    state->onWrite = [&total](FakeComPort::State& s, const std::string&) {
        for (int i = 0; i < kLines; ++i) {
            // One chunk in a thousand is a report, which makes 200 of them in 200 000. The others
            // are lines of four bytes.
            s.chunks.push_back(i % 1000 == 999 ? "\r\nRING\r\n" : "1,\r\n");
            total += s.chunks.back().size();
        }
        s.chunks.push_back("\r\nOK\r\n");
        total += 6;
        s.onWrite = nullptr;
    };
    std::string reply;
    const std::uint64_t before = com->scannedBytes();
    // The limit is very large so that 200 001 reads cannot run into a time-out. The test is about
    // bytes looked at, not ticks.
    ASSERT_EQ(com->writeCom("AT+CPBR=1,250\r", nullptr, 100000, reply), ComOperation::Ok);
    // The reply lacks just the reports, 200 times the 8 bytes of "\r\nRING\r\n", so nothing else
    // was lost on the way.
    EXPECT_EQ(reply.size(), total - 200 * std::string("\r\nRING\r\n").size());
    EXPECT_EQ(drainReports().size(), 200u);
    // Each byte is looked at a bounded number of times (once for each report row, once as part
    // of a line), whatever the number of reads.
    EXPECT_LE(com->scannedBytes() - before, (com->profile().reportTable.size() + 2) * total);
}

} // namespace

namespace {

// A command that timed out still owes its final result: before the next write the port is
// drained until it comes, so a late reply never answers the next command, whatever that waits for.
// The re-open after repeated time-outs keeps what the commands before it owe: the same modem is
// still producing their replies.
TEST_F(ComOperationTest, ALateReplyWithinTheQuietTimeIsDrainedBeforeTheNextWrite)
{
    // Begins with the same "+COPS: " that the following scan waits for, so the prefix cannot tell
    // the two apart. Only draining before the write can.
    const std::string lateCops = "\r\n+COPS: 0,2,\"00101\",2\r\n\r\n" + CMTI + "\r\n\r\nOK\r\n";
    const std::string ownScan = "\r\n+COPS: (2,\"Net\",\"N\",\"00101\",2),,(0-4),(0-2)\r\n\r\nOK\r\n";
    struct Next {
        const char* cmd;
        const char* expect;
        std::string own;
    };
    // There are two ways of being late. With answerAfter 0 the chunks are put into the port after
    // the last time-out. Otherwise they are tied to the clock: written at tick t, the command
    // gives up at t + 61 and its reply comes at t + 90, while the next command is still draining.
    struct Case {
        const char* name;
        Edition edition;
        const char* late;            // the command that times out
        const char* lateExpect;
        int timeOuts;                // how often it is written and times out
        std::vector<std::string> lateChunks; // what the modem sends after the time-out ("" reads nothing)
        std::uint64_t answerAfter;   // 0: lateChunks follow the last time-out; else they answer each
                                     // write of `late` this many ticks after it, replies in order
        std::vector<Next> next;
        std::vector<Report> reports;
        std::size_t opens;           // the port was opened this often
    } cases[] = {
        { "SamePrefixAsTheNextCommand", Edition::A, "AT+COPS?\r", "+COPS: ", 1, { "", "", "", lateCops }, 0,
          { { "AT+COPS=?\r", "+COPS: ", ownScan } }, { { 0, "\r\n" + CMTI + "\r\n" } }, 1 },
        { "NextCommandWithoutPrefix", Edition::A, "AT+CPIN?\r", "+CPIN", 1, { "", "", "\r\n+CPIN: READY\r\n\r\nOK\r\n" }, 0,
          { { "AT+COPS=3,2\r", nullptr, "\r\nOK\r\n" } }, {}, 1 },
        { "ArrivingInPiecesWithPausesBetween", Edition::A, "AT+CPIN?\r", "+CPIN", 1,
          { "", "\r\n+CPIN: RE", "", "", "ADY\r\n\r\nO", "", "K\r\n" }, 0, { { "AT\r", nullptr, "\r\nOK\r\n" } }, {}, 1 },
        { "LateErrorResult", Edition::A, "AT+CPIN?\r", "+CPIN", 1, { "", "\r\n+CME ERROR: SIM busy\r\n" }, 0,
          { { "AT+CPIN?\r", "+CPIN", "\r\n+CPIN: READY\r\n\r\nOK\r\n" } }, {}, 1 },
        { "LateResultWithExtraLineBreaks", Edition::A, "AT+CPIN?\r", "+CPIN", 1, { "", "\r\n+CPIN: READY\r\r\n\r\nOK\r\r\n" },
          0, { { "AT\r", nullptr, "\r\nOK\r\n" } }, {}, 1 },
        { "LateCallResultOfADial", Edition::A, "ATD123;\r", nullptr, 1, { "", "\r\nNO CARRIER\r\n" }, 0,
          { { "AT\r", nullptr, "\r\nOK\r\n" } }, {}, 1 },
        // Edition C re-opens at the 5th time-out; the 5th command's reply comes after the re-open.
        { "LateReplyAcrossTheReopen", Edition::C, "AT+CGMM\r", nullptr, 5, { "\r\nModel\r\n\r\nOK\r\n" }, 90,
          { { "AT+CGMI\r", nullptr, "\r\nMaker\r\n\r\nOK\r\n" }, { "AT+CSQ\r", nullptr, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n" } },
          {}, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(c.edition);
        if (c.answerAfter > 0) {
            // A modem that answers in order: a reply never comes before the one ahead of it.
            state->onWrite = [&](FakeComPort::State&, const std::string& cmd) {
                // Not earlier than the last entry already queued. This mimics a modem that answers
                // in order, and it keeps the queue sorted as releaseScheduled needs it.
                std::uint64_t due = std::max(*ticks + (cmd == c.late ? c.answerAfter : 0),
                                             scheduled.empty() ? 0 : scheduled.back().first);
                for (const Next& n : c.next)
                    if (cmd == n.cmd)
                        scheduled.push_back({ due, n.own });
                if (cmd == c.late)
                    for (const std::string& chunk : c.lateChunks)
                        scheduled.push_back({ due, chunk });
            };
        }
        std::string reply = "kept";
        std::string written;
        for (int i = 1; i <= c.timeOuts; ++i) {
            ASSERT_EQ(com->writeCom(c.late, c.lateExpect, 1, reply), ComOperation::TimedOut) << i;
            // Stays at 1 through repeated time-outs: the next command drains the reply owed by the
            // one before it, then times out and owes its own.
            EXPECT_EQ(com->owedFinalResults(), 1) << i;
            written += c.late;
        }
        EXPECT_EQ(state->opened.size(), c.opens);
        // Placed after the time-out, so the drain before the next write is the first to read it.
        if (c.answerAfter == 0)
            state->chunks.assign(c.lateChunks.begin(), c.lateChunks.end());
        for (const Next& n : c.next) {
            // Given on the write, so the own answer cannot be mixed up with what the drain reads.
            if (c.answerAfter == 0)
                answer({ n.own });
            ASSERT_EQ(com->writeCom(n.cmd, n.expect, 1, reply), ComOperation::Ok) << n.cmd;
            EXPECT_EQ(reply, n.own) << n.cmd;
            EXPECT_EQ(com->owedFinalResults(), 0);
            written += n.cmd;
        }
        EXPECT_EQ(drainReports(), c.reports);
        // Nothing of the late reply went out after the command was written.
        EXPECT_EQ(state->written, written);
    }
}

// The ESC that closes a timed-out prompt may bring that late prompt ahead of its own "OK" (the
// modem frees the prompt on the ESC): the prompt does not end the ESC, so its "OK" never answers the
// next command, however the two are split across reads.
TEST_F(ComOperationTest, ALatePromptAheadOfTheEscapesOkIsNotItsEnd)
{
    for (const Edition edition : { Edition::A, Edition::C }) {
        SCOPED_TRACE(static_cast<int>(edition));
        rebuild(edition);
        std::string reply;
        ASSERT_EQ(com->writeCom("AT+CMGS=20\r", ">", 1, reply), ComOperation::TimedOut);
        // Stays in place for both writes and answers by what was written: the ESC gets the late
        // prompt, two reads with nothing, then its "OK".
        state->onWrite = [](FakeComPort::State& s, const std::string& cmd) {
            if (cmd == "\x1b")
                s.chunks.assign({ "\r\n> ", "", "", "\r\nOK\r\n" });
            else
                s.chunks.assign({ "\r\n+CMGF: 0\r\n\r\nOK\r\n" });
        };
        ASSERT_EQ(com->writeCom("\x1b", "OK", 1, reply), ComOperation::Ok);
        // The prompt is part of the reply but did not end it. Had the ESC ended there, its "OK"
        // would have been left for AT+CMGF? to pick up.
        EXPECT_EQ(reply, "\r\n> \r\nOK\r\n");
        ASSERT_EQ(com->writeCom("AT+CMGF?\r", "+CMGF", 1, reply), ComOperation::Ok);
        EXPECT_EQ(reply, "\r\n+CMGF: 0\r\n\r\nOK\r\n");
        EXPECT_EQ(com->owedFinalResults(), 0);
    }
}

// A modem that never answers a timed-out command costs the next one a short quiet wait, no more.
TEST_F(ComOperationTest, AModemThatNeverAnswersIsSettledAfterTheQuietTime)
{
    std::string reply;
    ASSERT_EQ(com->writeCom("AT+CPIN?\r", "+CPIN", 1, reply), ComOperation::TimedOut);
    // Nothing is sent until the new command is written, so the drain finds a silent port.
    answer({ "\r\nOK\r\n" });
    const std::uint64_t before = *ticks;
    ASSERT_EQ(com->writeCom("AT+COPS=3,2\r", nullptr, 1, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nOK\r\n");
    // The quiet time has to pass in full before the modem is taken to have dropped the command.
    // The five extra ticks below leave room for the new command itself.
    EXPECT_GT(*ticks - before, ComOperation::kSettleQuietTicks);
    EXPECT_LE(*ticks - before, ComOperation::kSettleQuietTicks + 5);
    EXPECT_EQ(com->owedFinalResults(), 0);
    EXPECT_EQ(traces.back(), "Send: AT+COPS=3,2\r");
    EXPECT_NE(std::find(traces.begin(), traces.end(), "No late reply: the modem dropped 1 command(s)"), traces.end());

    // Settled: the command after it is sent at once.
    answer({ "\r\nOK\r\n" });
    const std::uint64_t next = *ticks;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    // Nothing is owed any more, so no quiet time is spent again.
    EXPECT_LE(*ticks - next, 2u);
}

// Output that never ends in a final result cannot hold the drain beyond its bound.
TEST_F(ComOperationTest, TheDrainIsBoundedWhileOutputKeepsComing)
{
    std::string reply;
    ASSERT_EQ(com->writeCom("AT+CPBR=1,250\r", nullptr, 1, reply), ComOperation::TimedOut);
    // Each chunk is a finished line and breaks the silence, so the quiet time alone would not end
    // the drain while they last. A separate limit has to.
    for (int i = 0; i < 1000; ++i)
        state->chunks.push_back("+CPBR: 1,\"1\",129,\"A\"\r\n");
    // assign replaces the chunks still unread, so after the write the modem sends just the "OK"
    // and the reply can be checked exactly.
    state->onWrite = [](FakeComPort::State& s, const std::string&) { s.chunks.assign({ "\r\nOK\r\n" }); };
    const std::uint64_t before = *ticks;
    ASSERT_EQ(com->writeCom("AT\r", nullptr, 5, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "\r\nOK\r\n");
    EXPECT_LE(*ticks - before, ComOperation::kSettleLimitTicks + 5);
}

TEST_F(ComOperationTest, WhatOwesAFinalResult)
{
    std::string reply;
    // A lone ESC gets no answer when nothing waited for it: the next command goes out at once.
    ASSERT_EQ(com->writeCom("\x1b", nullptr, 1, reply), ComOperation::TimedOut);
    EXPECT_EQ(com->owedFinalResults(), 0);

    // A cancelled command owes its result too; re-opening the port forgets it.
    com->setCopsCancel();
    ASSERT_EQ(com->writeCom("AT+COPS=?\r", "+COPS: ", 180, reply), ComOperation::Cancelled);
    EXPECT_EQ(com->owedFinalResults(), 1);
    // A caller's openCom forgets what is owed. The re-open after repeated time-outs keeps it, as
    // the case "LateReplyAcrossTheReopen" shows.
    ASSERT_EQ(com->openCom("/dev/ttyFAKE0"), ComOperation::Ok);
    EXPECT_EQ(com->owedFinalResults(), 0);
}

// Some replies end a line with "\r\r\n". The extra CR must not hide the final result, and it stays
// in the reply, which is compared byte for byte.
TEST_F(ComOperationTest, AFinalResultEndsAtAnyRunOfLineBreaks)
{
    for (const std::string& own : { std::string("\r\nOK\r\r\n"), std::string("\r\n+CSQ: 20,99\r\r\n\r\r\nOK\r\r\n"),
                                    std::string("\r\n+CME ERROR: 10\r\r\n") }) {
        SCOPED_TRACE(own);
        answer({ own });
        std::string reply;
        ASSERT_EQ(com->writeCom("AT+CSQ\r", "+CSQ: ", 1, reply), ComOperation::Ok);
        EXPECT_EQ(reply, own);
    }
    EXPECT_TRUE(ComOperation::containsFinalResult("\r\nOK\r\r\n"));
}

} // namespace
