// Identity, PIN and call replies in the shapes modems send them (TS 27.007 and the usual vendor
// quirks: missing blanks, leading zeros, quoted states, unquoted numbers, numeric and verbose
// "+CME ERROR", text that holds "OK" before an error), through the layer's own operations.
#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/AtResultCodes.h"
#include "ScriptedReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Begins with the line end that closes the data line, so it is appended straight to the last line
// of a reply.
const std::string kOk = "\r\n\r\nOK\r\n";

// The number is one part of the equipment query, so each row is judged by the validity bit and the
// text of that part and not by the result of the call.
TEST(SystemReplyShapes, OwnNumber)
{
    // With two lines the service field decides: the entry with service 4 wins over the one with
    // service 0, although it comes second. The last four rows set edition A, which needs a final
    // "OK", against edition B, which takes the lines without one.
    const struct {
        const char* label;
        Edition edition;
        std::string reply; // to "AT+CNUM"
        int result;
        const char* number;
    } rows[] = {
        { "27.007 voice line", Edition::A, "\r\n+CNUM: \"Voice\",\"+4915551234\",145,,4" + kOk, 0, "+4915551234" },
        { "no blank after colon", Edition::A, "\r\n+CNUM:\"\",\"5550001\",129" + kOk, 0, "5550001" },
        { "alpha left out", Edition::A, "\r\n+CNUM: ,\"+4915551234\",145" + kOk, 0, "+4915551234" },
        { "UCS-2 alpha", Edition::A, "\r\n+CNUM: \"004F0077006E\",\"+4915551234\",145" + kOk, 0, "+4915551234" },
        { "service with a leading zero", Edition::A, "\r\n+CNUM: \"\",\"+4915551234\",145,,04" + kOk, 0, "+4915551234" },
        { "data line first", Edition::A,
          "\r\n+CNUM: \"Data\",\"+4915550000\",145,,0\r\n+CNUM: \"Voice\",\"+4915551111\",145,,4" + kOk, 0,
          "+4915551111" },
        { "ERROR after an entry named OK", Edition::A, "\r\n+CNUM: \"OK\",\"+4915551234\",145\r\n\r\nERROR\r\n",
          AtResult::Failure, "" },
        { "edition A refuses lines without a final OK", Edition::A, "\r\n+CNUM: \"\",\"+4915551234\",145\r\n",
          AtResult::Failure, "" },
        { "edition B reads the lines without a final OK", Edition::B, "\r\n+CNUM: \"\",\"+4915551234\",145\r\n", 0,
          "+4915551234" },
        { "edition B reads the lines before an ERROR", Edition::B,
          "\r\n+CNUM: \"\",\"+4915551234\",145,,4\r\n\r\nERROR\r\n", 0, "+4915551234" },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        // The key has to be the command as sent, without its CR. The other identity queries find
        // no entry and get a bare "OK".
        modem.replies["AT+CNUM"] = row.reply;
        CAtSublayer layer(row.edition);
        layer.RegisterExecAT(modem.fn());
        TEquipmentInfo info;
        // Expected to be 0 also in the rows where the number fails: one unreadable part does not
        // fail the whole query.
        ASSERT_EQ(layer.SystemGetEquipmentInfo(info), 0) << row.label;
        // The row's result is turned into a bit here: 0 means that the bit must be set, anything
        // else that it must be clear.
        EXPECT_EQ((info.validity & TEquipmentInfo::kMsisdn) != 0, row.result == 0) << row.label;
        EXPECT_STREQ(info.msisdn, row.number) << row.label;
    }
}

// Gives each identity query its own shape in one run, so a fault in one part would also show if it
// spilled into another.
TEST(SystemReplyShapes, EquipmentTexts)
{
    ScriptedReplies modem;
    modem.replies["AT+CGMI"] = "\r\nOKI Tarvik\r\n\r\nOK\r\n"; // a maker whose name begins with OK
    // Has a proper text line but ends in ERROR, so the model must not be marked valid.
    modem.replies["AT+CGMM"] = "\r\nTV-3G\r\n\r\nERROR\r\n";
    modem.replies["AT+CGMR"] = "\nREV 11.608\n\nOK\n";
    modem.replies["AT+CIMI"] = "\r\n001010123456789" + kOk;
    // The label in front of the colon belongs to the modem's text and must be cut off, leaving
    // "CD"; the QCN reply below is treated alike and leaves "QCN_7".
    modem.replies["AT+TRACE?"] = "\r\n+TRACE: \"HW VERSION INFO:CD\"" + kOk;
    // The map compares exactly, so the small "at" is part of the key. In capitals the entry would
    // not be found and the query would get a bare "OK".
    modem.replies["at+CGMR=?"] = "\r\nQCN Version:QCN_7\r\n\r\nOK\r\n";
    CAtSublayer layer(Edition::A);
    layer.RegisterExecAT(modem.fn());
    TEquipmentInfo info;
    ASSERT_EQ(layer.SystemGetEquipmentInfo(info), 0);
    EXPECT_STREQ(info.manufacturer, "OKI Tarvik");
    EXPECT_EQ(info.validity & TEquipmentInfo::kModel, 0);
    EXPECT_STREQ(info.revision, "REV 11.608");
    EXPECT_STREQ(info.imsi, "001010123456789");
    EXPECT_STREQ(info.hardwareVersion, "CD");
    EXPECT_STREQ(info.qcnVersion, "QCN_7");
}

TEST(PinReplyShapes, StateCheck)
{
    // A missing SIM told in words is a state (result 0, state 0), while the bare number 10 is a
    // plain failure. "SIM PIN2" must give 7 and not 2, so comparing just the beginning of the
    // state would be wrong.
    const struct {
        const char* label;
        std::string reply; // to "AT+CPIN?"
        int result;
        int state;
    } rows[] = {
        { "27.007", "\r\n+CPIN: READY" + kOk, 0, 1 },
        { "no blank after colon", "\r\n+CPIN:SIM PIN" + kOk, 0, 2 },
        { "quoted state", "\r\n+CPIN: \"SIM PUK\"" + kOk, 0, 3 },
        { "PIN2 is not PIN", "\r\n+CPIN: SIM PIN2" + kOk, 0, 7 },
        { "SIM not inserted, verbose", "\r\n+CME ERROR: SIM not inserted\r\n", 0, 0 },
        { "SIM not inserted, no blank", "\r\n+CME ERROR:SIM not inserted\r\n", 0, 0 },
        { "SIM not inserted, numeric (CMEE=1)", "\r\n+CME ERROR: 10\r\n", AtResult::Failure, -1 },
        { "SIM failure", "\r\n+CME ERROR: SIM failure\r\n", 11, -1 },
        { "state line then ERROR", "\r\n+CPIN: READY\r\n\r\n+CME ERROR: SIM busy\r\n", 12, -1 },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        modem.replies["AT+CPIN?"] = row.reply;
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        // Lies outside the states in the table, so a row that expects -1 shows that a failed check
        // left the variable alone, even when a READY line came before the error.
        int state = -1;
        EXPECT_EQ(layer.PINCheckState(state), row.result) << row.label;
        EXPECT_EQ(state, row.state) << row.label;
    }
}

TEST(PinReplyShapes, CountersLockAndCodes)
{
    // The state picks the command and the pair. States 2 and 3 read "AT+PNNM?"; 9 and 4 read
    // "AT+SMPN?", where 9 takes PN(3,10) and 4 takes PF(5,6). State 15 fails because its reply
    // ends after the second pair.
    struct Counters {
        const char* label;
        int state;
        std::string command, reply;
        int result;
        TPinInfo info;
    };
    const Counters counters[] = {
        { "27.007-like counters", 2, "AT+PNNM?", "\r\n+PNNM: 3, 10" + kOk, 0, { 3, 10 } },
        { "no blanks", 2, "AT+PNNM?", "\r\n+PNNM:3,10" + kOk, 0, { 3, 10 } },
        { "leading zeros", 3, "AT+PNNM?", "\r\n+PNNM: 00,010" + kOk, 0, { 0, 10 } },
        { "lock counters", 9, "AT+SMPN?", "\r\n+SMPN: PN(3,10),PU(2,9),PP(1,8),PC(0,7),PF(5,6)" + kOk, 0, { 3, 10 } },
        { "lock counters, no blank", 4, "AT+SMPN?", "\r\n+SMPN:PN(3,10),PU(2,9),PP(1,8),PC(0,7),PF(5,6)" + kOk, 0,
          { 5, 6 } },
        { "lock counters cut short", 15, "AT+SMPN?", "\r\n+SMPN: PN(3,10),PU(2,9)" + kOk, AtResult::Failure, { -1, -1 } },
        { "counters then ERROR", 2, "AT+PNNM?", "\r\n+PNNM: 3,10\r\n\r\nERROR\r\n", AtResult::Failure, { -1, -1 } },
    };
    for (const auto& row : counters) {
        ScriptedReplies modem;
        // Stored under the one command the row names; had the layer asked for the other counters,
        // it would get a bare "OK" and not these numbers.
        modem.replies[row.command] = row.reply;
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        // Both fields start at -1, so the failing rows also prove that no half-read pair is left
        // behind.
        TPinInfo info { -1, -1 };
        EXPECT_EQ(layer.PINGetInfo(row.state, info), row.result) << row.label;
        EXPECT_EQ(info, row.info) << row.label;
    }

    struct Lock {
        const char* label;
        std::string reply; // to "AT+CLCK=\"SC\",2"
        int result, state;
    };
    // Just the first field is the status: "1,7" gives 1 and "00" gives 0. With no SIM the state
    // keeps its -1.
    const Lock locks[] = {
        { "27.007", "\r\n+CLCK: 1" + kOk, 0, 1 },
        { "no blank, leading zero", "\r\n+CLCK:00" + kOk, 0, 0 },
        { "class field after the status", "\r\n+CLCK: 1,7" + kOk, 0, 1 },
        { "no SIM", "\r\n+CME ERROR: SIM not inserted\r\n", 8, -1 },
    };
    for (const auto& row : locks) {
        ScriptedReplies modem;
        modem.replies["AT+CLCK=\"SC\",2"] = row.reply;
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        int state = -1;
        EXPECT_EQ(layer.PINGetState(state), row.result) << row.label;
        EXPECT_EQ(state, row.state) << row.label;
    }

    struct Code {
        const char* label;
        std::string reply; // to "AT+CPIN=\"1234\""
        int result;
    };
    // Errors in words lead to their own results, such as 14 for a wrong PIN. The numeric form ends
    // in the general failure, so a caller cannot tell the cause from it.
    const Code codes[] = {
        { "accepted", "\r\nOK\r\n", 0 },
        { "wrong PIN", "\r\n+CME ERROR: incorrect password\r\n", 14 },
        { "wrong PIN, no blank", "\r\n+CME ERROR:incorrect password\r\n", 14 },
        { "blocked", "\r\n+CME ERROR: SIM PUK required\r\n", 10 },
        { "numeric error (CMEE=1)", "\r\n+CME ERROR: 16\r\n", AtResult::Failure },
        { "vendor line holding OK before the error", "\r\n^SIMST: \"LOCK OK\"\r\n\r\n+CME ERROR: incorrect password\r\n", 14 },
    };
    for (const auto& row : codes) {
        ScriptedReplies modem;
        modem.replies["AT+CPIN=\"1234\""] = row.reply;
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        EXPECT_EQ(layer.PINVerify("1234"), row.result) << row.label;
    }
}

TEST(CallReplyShapes, CurrentCalls)
{
    // A reduced copy of the layer's call entry with the fields under test. The defaulted
    // comparison lets whole vectors be compared, so a missing or extra call fails as well.
    struct Call {
        int index, direction, state, mode;
        std::string number;
        bool operator==(const Call&) const = default;
    };
    // The type completes the number: "4930123" with 145 becomes "+4930123", while "0301234" with
    // 129 stays. A line without number and type is still a call, with an empty number.
    const struct {
        const char* label;
        std::string reply; // to "AT+CLCC"
        int result;
        std::vector<Call> calls;
    } rows[] = {
        { "27.007", "\r\n+CLCC: 1,1,4,0,0,\"4930123\",145" + kOk, 0, { { 1, 1, 4, 0, "+4930123" } } },
        { "no blank, leading zeros", "\r\n+CLCC:01,0,03,0,0,\"0301234\",129" + kOk, 0, { { 1, 0, 3, 0, "0301234" } } },
        { "unquoted number", "\r\n+CLCC: 2,1,4,0,0,4930123,145" + kOk, 0, { { 2, 1, 4, 0, "+4930123" } } },
        { "number left out", "\r\n+CLCC: 3,0,0,1,0" + kOk, 0, { { 3, 0, 0, 1, "" } } },
        { "alpha and priority after the type", "\r\n+CLCC: 1,1,4,0,0,\"+4930123\",145,\"Anna\",0" + kOk, 0,
          { { 1, 1, 4, 0, "+4930123" } } },
        { "ERROR after a caller named OK", "\r\n+CLCC: 1,1,4,0,0,\"1\",129,\"OK\"\r\n\r\nERROR\r\n", AtResult::Failure, {} },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        modem.replies["AT+CLCC"] = row.reply;
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        std::vector<TCallItemState> list;
        EXPECT_EQ(layer.CallCheckState(list), row.result) << row.label;
        std::vector<Call> got;
        // Copied in list order, so the order of the calls counts in the comparison. After a final
        // ERROR the list has to be empty, although a well-formed line came first.
        for (const auto& c : list)
            got.push_back({ c.index, c.direction, c.state, c.mode, c.number });
        EXPECT_EQ(got, row.calls) << row.label;
    }
}

} // namespace
