/*
 * Exercises the AT layer without a serial port. ScriptedExec stands in for the executor behind
 * WriteComm, and recordReport for the upper layer, so a test can compare what goes in with what
 * comes out. The first tests cover echo removal and error decoding in CAtUtilityBase. The rest
 * cover CAtSublayer: its optional lower callbacks, and the way of a report line from
 * ATSublayer_HandleReport through classification by edition to the registered callback.
 */
#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Call {
    std::string cmd;
    std::string expect;
    int timeoutMs;
};

// An executor that records what it was asked and answers with a fixed reply and result.
struct ScriptedExec {
    std::vector<Call> calls;
    std::string reply;
    int result = 0;

    // The returned function holds a pointer to this object, so the object must outlive the utility
    // it is registered with. reply and result are read at the time of the call, which lets a test
    // change them after registering.
    ExecATFn fn()
    {
        return [this](const char* cmd, const char* expect, int ms, std::string& out) {
            // A std::string must not be built from a null pointer, so null is recorded as "", the
            // same as an empty argument.
            calls.push_back({ cmd ? cmd : "", expect ? expect : "", ms });
            out = reply;
            return result;
        };
    }
};

class Utility : public CAtUtilityBase {};

TEST(WriteComm, FailsWithoutAnExecutor)
{
    Utility u;
    std::string reply = "kept";
    EXPECT_EQ(u.WriteComm(reply, "AT\r", nullptr, 1000), AtResult::Failure);
    EXPECT_EQ(reply, "kept");
}

// The reply begins with the nine characters of "AT+CPIN?\r". Exactly these are cut, and the "\r\n"
// in front of "+CPIN: READY" stays.
TEST(WriteComm, DropsTheEchoAndPassesTheArguments)
{
    ScriptedExec exec;
    Utility u;
    u.RegisterExecAT(exec.fn());

    exec.reply = "AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n";
    std::string reply;
    ASSERT_EQ(u.WriteComm(reply, "AT+CPIN?\r", "+CPIN", 1000), AtResult::Success);
    EXPECT_EQ(reply, "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    ASSERT_EQ(exec.calls.size(), 1u);
    EXPECT_EQ(exec.calls[0].cmd, "AT+CPIN?\r");
    EXPECT_EQ(exec.calls[0].expect, "+CPIN");
    EXPECT_EQ(exec.calls[0].timeoutMs, 1000);

    exec.reply = "\r\n+CPIN: READY\r\n\r\nOK\r\n"; // echo off: unchanged
    ASSERT_EQ(u.WriteComm(reply, "AT+CPIN?\r", "+CPIN", 1000), AtResult::Success);
    EXPECT_EQ(reply, exec.reply);
}

// The echo is dropped on success only. On a failure the caller gets the executor's text as it
// came, echo included, together with the executor's own code.
TEST(WriteComm, PassesFailuresUnchanged)
{
    ScriptedExec exec;
    Utility u;
    u.RegisterExecAT(exec.fn());
    for (int code : { AtResult::Failure, AtResult::Timeout, AtResult::Cancelled }) {
        exec.result = code;
        exec.reply = "AT\r\r\npartial";
        std::string reply;
        EXPECT_EQ(u.WriteComm(reply, "AT\r", nullptr, 1000), code);
        EXPECT_EQ(reply, "AT\r\r\npartial");
    }
}

// The results are the program's own numbers, not the modem's: "SIM PUK required" gives 10, though
// its numeric form is 12. An error that is not recognised gives 1 and an empty reply gives 2.
TEST(GetErrorCode, DecodesVerboseCmeTexts)
{
    struct Case {
        const char* reply;
        int code;
    } cases[] = {
        { "\r\n+CME ERROR: SIM PUK required\r\n", 10 },
        { "\r\n+CME ERROR: SIM PIN required\r\n", 9 },
        { "\r\n+CME ERROR: SIM PIN2 required\r\n", 15 },
        { "\r\n+CME ERROR: PH-SIM PIN required\r\n", 5 },
        { "\r\n+CME ERROR: incorrect password\r\n", 14 },
        { "\r\n+CME ERROR: corporate personalization PUK required\r\n", 24 },
        { "\r\n+CME ERROR: 12\r\n", 1 },          // numeric form (AT+CMEE=1) is not decoded
        { "\r\n+CME ERROR: 11\r\n", 1 },
        { "\r\n+CME ERROR: sim puk required\r\n", 1 }, // case matters
        { "\r\n+CME ERROR:SIM PUK required\r\n", 10 }, // no blank after the colon
        { "\r\n+CME ERROR:   SIM busy\r\n", 12 },
        // The error text is read from its own line, not from a name that mentions it.
        { "\r\n+COPS: 0,0,\"+CME ERROR: SIM busy\"\r\n\r\nERROR\r\n", 1 },
        { "\r\nERROR\r\n", 1 },
        { "", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAtUtilityBase::GetErrorCode(c.reply), c.code) << c.reply;
}

// Destroying takes the pointer by reference and sets it to null, so a second call gets null and
// still answers 0.
TEST(AtSublayer, CreateAndDestroy)
{
    TInterfaceAtSublayer* layer = nullptr;
    ASSERT_EQ(ATSubLayer_CreateInstance(layer, Edition::A), 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ATSubLayer_DestroyInstance(layer), 0);
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(ATSubLayer_DestroyInstance(layer), 0);
    EXPECT_EQ(layer, nullptr);
}

TEST(AtSublayer, LowerCallbacksAreOptional)
{
    CAtSublayer layer(Edition::A);
    EXPECT_EQ(layer.StartCommunication(nullptr), AtResult::Failure);
    EXPECT_EQ(layer.EndCommunication(), AtResult::Failure);
    EXPECT_EQ(layer.RestartCommunication(), AtResult::Failure);
    EXPECT_EQ(layer.CancelCurATExecution(), AtResult::Failure);

    TInterfaceAtSublayerLower lower;
    int started = 0;
    lower.StartCommunication = [&](const void*) { ++started; return 0; };
    lower.CancelCurATExecution = [] { return 0; };
    EXPECT_EQ(layer.RegisterLowerCBs(lower), 0);
    EXPECT_EQ(layer.StartCommunication(nullptr), 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(layer.CancelCurATExecution(), 0);
    // A callback left unset in a registered table fails just as it does with no table at all.
    EXPECT_EQ(layer.EndCommunication(), AtResult::Failure);
}

// The layer passes its own address as the context. That is why ATSublayer_HandleReport can be
// given &layer as its first argument in the tests below.
TEST(AtSublayer, RegistersItsReportHandlerWithTheLowerLayer)
{
    CAtSublayer layer(Edition::A);
    ATReportHandler handler = nullptr;
    void* context = nullptr;
    TInterfaceAtSublayerLower lower;
    lower.RegisterReportHandler = [&](ATReportHandler h, void* ctx) {
        handler = h;
        context = ctx;
        return 0;
    };
    layer.RegisterLowerCBs(lower);
    EXPECT_EQ(handler, &ATSublayer_HandleReport);
    EXPECT_EQ(context, &layer);
}

// A type of -1 means that no report reached the callback.
struct Seen {
    int type = -1;
    std::string line;
};

// The report type decides what payload points to: TASRNewSMS for 0, TASRCusd for 1, a std::string
// for 7. The casts must follow the layer's choice exactly, as a void pointer carries no type to
// check.
int recordReport(void* ctx, int type, const void* payload)
{
    auto* seen = static_cast<Seen*>(ctx);
    seen->type = type;
    if (type == 0)
        seen->line = static_cast<const TASRNewSMS*>(payload)->line;
    else if (type == 1)
        seen->line = static_cast<const TASRCusd*>(payload)->line;
    else if (type == 7)
        seen->line = *static_cast<const std::string*>(payload);
    else
        seen->line = payload ? "unexpected payload" : "";
    return 0;
}

// "+CUSD: 0" is a report but "+CUSD:0" is not, and a blank before "+CMTI" hides it too. Edition C
// passes on just the "+CMTI" and "+CUSD" lines of this table. An unrecognised line still gives 0
// from the handler.
TEST(AtSublayer, ClassifiesReportLinesByEdition)
{
    struct Case {
        const char* line;
        int typeA;
        int typeC;
    } cases[] = {
        { "+CMTI: \"SM\",1", 0, 0 },      { "+CDSI: \"SR\",2", 0, -1 }, { "+CUSD: 0,\"x\",15", 1, 1 },
        { "+CUSD:0", -1, -1 },            { "BUSY", 2, -1 },            { "NO ANSWER", 3, -1 },
        { "NO CARRIER", 4, -1 },          { "NO DIALTONE", 5, -1 },     { "RING", 6, -1 },
        { "+CRING: VOICE", 6, -1 },       { "+STIN: 1", 7, -1 },        { "+CSQ: 1,1", -1, -1 },
        { " +CMTI: \"SM\",1", -1, -1 },
    };
    for (Edition edition : { Edition::A, Edition::C }) {
        CAtSublayer layer(edition);
        Seen seen;
        layer.RegisterReportCallback(recordReport, &seen);
        for (const auto& c : cases) {
            // Reset for each line, or the type of the line before could pass for this one's.
            seen = {};
            EXPECT_EQ(ATSublayer_HandleReport(&layer, c.line), 0);
            int want = edition == Edition::C ? c.typeC : c.typeA;
            EXPECT_EQ(seen.type, want) << c.line;
            if (want == 0 || want == 1 || want == 7) {
                EXPECT_EQ(seen.line, c.line);
            }
        }
    }
    // A layer with no upper callback, or a null context, drops the line and still answers 0.
    CAtSublayer silent(Edition::A);
    EXPECT_EQ(ATSublayer_HandleReport(&silent, "+CMTI: \"SM\",1"), 0);
    EXPECT_EQ(ATSublayer_HandleReport(nullptr, "+CMTI: \"SM\",1"), 0);
}

TEST(AtSublayer, UpperReportRoundTrips)
{
    CAtSublayer layer(Edition::A);
    // Only the address matters here. recordReport would treat it as a Seen, so no report may be
    // sent in this test.
    int token = 0;
    layer.RegisterReportCallback(recordReport, &token);
    ATUpperReportCallback fn = nullptr;
    void* ctx = nullptr;
    EXPECT_EQ(layer.GetUpperReport(fn, ctx), 0);
    EXPECT_EQ(fn, &recordReport);
    EXPECT_EQ(ctx, &token);
}

} // namespace
