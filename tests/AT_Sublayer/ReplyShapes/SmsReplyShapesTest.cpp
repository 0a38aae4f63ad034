// SMS replies in the shapes modems send them (TS 27.005 in PDU mode, TS 23.040 PDUs, with the
// quirks seen in the field: missing blanks, leading zeros, unquoted storages and numbers, the
// <alpha> field empty or left out, a service centre in plain digits although UCS-2 was selected,
// store records padded with FF, echo, "OK" inside data before a final error), run through the
// layer's own SMS operations as the business facade calls them.
#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// TPDUs written from TS 23.040.
// SMS-DELIVER from +46708251358, 7-bit "Test": 23 octets.
const std::string kTest = "040B916407281553F8000042103121435540" "04D4F29C0E";
// SMS-DELIVER from 27838890001 (TOA C8), 7-bit "hellohello", behind an SC address: 28 octets.
const std::string kHelloLine = "07917283010010F5" "040BC87238880900F10000993092516195800AE8329BFD4697D9EC37";
// SMS-STATUS-REPORT: TP-MR 7, recipient +491710234567, SCTS, DT, TP-ST 0: 25 octets.
const std::string kReport = "0607" "0C91947101325476" "42103121435540" "42103121535580" "00";
// Counted in hex digits: 139 octets of two digits each. Behind the 25 octets of kReport they make
// 25 + 139 = 164, the length the padded rows announce; a change to kReport's size has to be
// balanced here.
const std::string kPad = std::string(2 * 139, 'F'); // the rest of a 164-octet store record

// The last data line gets its own line end and a blank one before the final "OK". Rows that test
// another ending, such as ERROR, echo or bare line feeds, spell the raw reply out instead.
std::string ok(const std::string& lines)
{
    return "\r\n" + lines + "\r\n\r\nOK\r\n";
}

// Answers each command by the first rule whose prefix it starts with; a rule's replies are used in
// turn, the last one again and again. Commands without a rule get "OK".
struct ScriptedModem {
    // A vector and not a map, because the order decides: prefixes may repeat or overlap, and the
    // earliest rule wins. run() relies on this to let a row's reply shadow the standing one for
    // the same command.
    std::vector<std::pair<std::string, std::deque<std::string>>> rules;
    // Holds the whole text handed over, CR included. PDUs and the ESC that closes a prompt pass
    // through the same function and are recorded here as entries of their own.
    std::vector<std::string> sent;

    // Appends without looking for an equal prefix. A second rule for the same prefix is reached
    // just when the first was given no replies at all, so overriding rules have to be added first.
    void on(const std::string& prefix, std::deque<std::string> replies) { rules.emplace_back(prefix, std::move(replies)); }

    // Works on the start of the text, so "AT+CMGS=" counts each send whatever its length field
    // says, and "\x1b" counts an ESC sent by itself. Retries show up as a count of 2.
    int count(const std::string& prefix) const
    {
        // rfind with position 0 can match nowhere but at the start, which makes it a prefix test
        // that does not search the rest of the command.
        int n = 0;
        for (const std::string& c : sent)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Searches from the newest entry back and cuts the CR, so the rows can name the command as
    // plain text. Without a match it gives an empty string, which the rows use to show that no
    // such command went out.
    std::string last(const std::string& prefix) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return it->substr(0, it->find('\r'));
        return "";
    }

    // The function keeps a pointer to this modem and uses up its replies. The modem has to stay in
    // place while a layer holds the function: run() takes it by reference and lets its layer end
    // first.
    ExecATFn fn()
    {
        return [this](const char* cmd, const char*, int, std::string& out) {
            sent.emplace_back(cmd);
            out = "\r\nOK\r\n";
            // Bound by reference, since pop_front below must shorten the stored queue. On a copy
            // the first reply would come back each time and a listing of SM followed by ME could
            // not be scripted.
            for (auto& [prefix, replies] : rules) {
                if (sent.back().rfind(prefix, 0) != 0 || replies.empty())
                    continue;
                out = replies.front();
                // The last reply stays in the queue, so a rule with one reply answers without end.
                // That is how "+CMS ERROR: 500" also meets the second attempt.
                if (replies.size() > 1)
                    replies.pop_front();
                // Stops at the first matching rule; going on would let the standing replies that
                // run() adds later overwrite the row's own.
                break;
            }
            // Success says that the exchange took place, also for replies that hold ERROR. The
            // layer has to find the failure in the text, which is what the error rows test.
            return AtResult::Success;
        };
    }
};

enum class SmsShapeOp {
    Send,         // SMSSend: "+CMGF?", the prompt, "+CMGS"
    StorageState, // SMSGetStorageState: "+CPMS" after selecting ME, then SM
    Preferred,    // SMSGetPreferredStorage: "+CPMS?"
    Centre,       // SMSGetServiceCentre: "+CSCA?" after selecting UCS2 (IRA in edition C)
    List,         // SMSGetList: "+CMGL" of SM (ME lists nothing)
    Receive,      // SMSOnReceive after an empty listing: the report line, then "+CMGR"
    Write,        // SMSWriteSubmitSMS into ME: "+CMGW"
    Init,         // SMSInit
    SetCentre,    // SMSSetServiceCentre
    SetPreferred, // SMSSetPreferredStorage(1)
    Delete,       // SMSDelete of a listed message: "+CMGD"
};

// One exchange and what should come of it. The edition stands last with a default, so just the
// rows for another edition have to name it.
struct Row {
    const char* label;
    SmsShapeOp op;
    // "00" stands for the PDU itself: it goes out as a separate command after the prompt and
    // begins with these digits, so the rule catches the answer to the message and not the one to
    // "AT+CMGS=" or "AT+CMGW=".
    std::string command; // the command (prefix) the reply answers; for Receive, empty
    std::string reply;   // as the modem sends it; for Receive, the report line
    int result;
    std::string fields;  // what the operation gave, as rendered below
    Edition edition = Edition::A;
};

// Anything outside ASCII becomes '?', so a wrongly decoded text still gives a printable difference
// in the test output.
std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Gives for example +46708251358 "Test", and for a report +491710234567 report st=0 "". The kind
// appears in the text, so a report taken for an ordinary message fails the comparison.
std::string render(const TSmsListItem& item)
{
    std::string out = item.szAddress;
    if (item.nType == kSmsKindStatusReport)
        out += " report st=" + std::to_string(item.nStatusReportStatus);
    return out + " \"" + narrow(item.strContent) + "\"";
}

// Runs one row's operation against the scripted modem; returns the result and renders the fields.
int run(const Row& row, ScriptedModem& modem, std::string& fields)
{
    // The row's rule goes in before the standing ones below, which is what gives it precedence. A
    // listing asks twice, so the second reply is a bare "OK"; repeating the row's reply would list
    // its messages double.
    if (row.op == SmsShapeOp::List)
        modem.on(row.command, { row.reply, "\r\nOK\r\n" }); // SM as the row has it, ME empty
    else if (!row.command.empty())
        modem.on(row.command, { row.reply });
    // From here on come the replies of a well-behaved modem, which carry the operation up to the
    // command under test and past it. They have to follow the row's rule, or they would hide it.
    modem.on("AT+CMGF?", { ok("+CMGF: 0") });
    modem.on("AT+CPMS?", { ok("+CPMS: \"SM\",1,20,\"SM\",1,20,\"SM\",1,20") });
    modem.on("AT+CPMS=", { ok("+CPMS: 1,20,1,20,1,20") });
    modem.on("AT+CMGS=", { "\r\n> " });
    modem.on("AT+CMGW=", { "\r\n> " });
    // Sending and writing both hand over a PDU that starts with "00", so the operation has to pick
    // the answer: a reference for "+CMGS" or a store index for "+CMGW".
    modem.on("00", { row.op == SmsShapeOp::Write ? ok("+CMGW: 7") : ok("+CMGS: 5") });
    // The 23 counts the TPDU alone. The leading "00" is an empty service centre address and lies
    // outside that length, as PDU mode defines it.
    modem.on("AT+CMGR=", { ok("+CMGR: 1,,23\r\n00" + kTest) });
    // Gives one message at index 1 and then an empty store. Delete rows depend on this index:
    // their expected command is "AT+CMGD=1".
    modem.on("AT+CMGL=", { ok("+CMGL: 1,1,,23\r\n00" + kTest), "\r\nOK\r\n" });

    CAtSublayer layer(row.edition);
    layer.RegisterExecAT(modem.fn());
    int result = AtResult::Failure;
    fields.clear();
    switch (row.op) {
    case SmsShapeOp::Send:
        result = layer.SMSSend({ "+4917012345", L"Hi" });
        // Filled in whatever the result, since the failing rows are about the traffic: a mode out
        // of range must give sends=0, and a missing prompt must give esc=1.
        fields = "switched=" + std::to_string(modem.count("AT+CMGF=0")) + " sends=" + std::to_string(modem.count("AT+CMGS="))
                 + " esc=" + std::to_string(modem.count("\x1b"));
        break;
    case SmsShapeOp::StorageState: {
        TSmsStorageState s;
        result = layer.SMSGetStorageState(s);
        // The numbers are rendered on success alone, so a failing row expects empty fields and
        // makes no claim about the struct.
        if (result == AtResult::Success)
            fields = "me=" + std::to_string(s.nMEUsed) + "/" + std::to_string(s.nMETotal) + " sim="
                     + std::to_string(s.nSIMUsed) + "/" + std::to_string(s.nSIMTotal);
        break;
    }
    case SmsShapeOp::Preferred: {
        int store = 0;
        result = layer.SMSGetPreferredStorage(store);
        if (result == AtResult::Success)
            fields = "store=" + std::to_string(store);
        break;
    }
    case SmsShapeOp::Centre: {
        // The preset text tells two outcomes apart: a failed query must leave "unchanged" in
        // place, while a modem without a centre succeeds and empties the number.
        TSmsAddress address { "unchanged" };
        result = layer.SMSGetServiceCentre(address);
        fields = address.szNumber;
        break;
    }
    case SmsShapeOp::List: {
        std::vector<TSmsListItem> list;
        result = layer.SMSGetList(list);
        for (const TSmsListItem& item : list)
            fields += (fields.empty() ? "" : " | ") + render(item);
        break;
    }
    case SmsShapeOp::Receive: {
        std::vector<TSmsListItem> list;
        EXPECT_EQ(layer.SMSGetList(list), AtResult::Success) << row.label;
        // Drops the traffic of the listing, so last() below can find just the reads that the
        // report line caused.
        modem.sent.clear();
        TSmsListItem item;
        int packetType = -1;
        result = layer.SMSOnReceive(row.reply.c_str(), item, packetType);
        if (result == AtResult::Success)
            fields = modem.last("AT+CMGR=") + ": " + render(item);
        else
            fields = modem.last("AT+CMGR=");
        break;
    }
    case SmsShapeOp::Write: {
        TSmsListItem stored;
        result = layer.SMSWriteSubmitSMS({ "+4917012345", L"Hi" }, kSmsStoreMe, false, stored);
        // The read command shows which index was taken from the reply: "+CMGW:007" has to lead to
        // "AT+CMGR=7". On failure two writes are expected and no read, hence the blank at the end
        // of "writes=2 ".
        fields = "writes=" + std::to_string(modem.count("AT+CMGW=")) + " " + modem.last("AT+CMGR=");
        break;
    }
    case SmsShapeOp::Init:
        result = layer.SMSInit();
        break;
    case SmsShapeOp::SetCentre:
        result = layer.SMSSetServiceCentre({ "+491710760000" });
        break;
    case SmsShapeOp::SetPreferred:
        result = layer.SMSSetPreferredStorage(kSmsStoreSim);
        // Taken on failure too: the row has the command refused and still checks that all three
        // memories were set to SM.
        fields = modem.last("AT+CPMS=");
        break;
    case SmsShapeOp::Delete: {
        std::vector<TSmsListItem> list;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // an int. The list may therefore be empty further down, which the guard before list[0]
        // covers.
        EXPECT_EQ(layer.SMSGetList(list), AtResult::Success) << row.label;
        EXPECT_EQ(list.size(), 1u) << row.label;
        result = list.empty() ? AtResult::Failure : layer.SMSDelete(list[0].nRef);
        fields = modem.last("AT+CMGD=");
        break;
    }
    }
    return result;
}

// Four hex digits a character: 002B is "+", 0034 is "4". The 13 characters of the number give 52
// digits.
const std::string kOkCentre = "002B003400390031003700310030003700360030003000300030"; // "+491710760000" in UCS-2

// The centre rows turn on which reading gives a number. "12345678" is valid hex, but as UCS-2 it
// would be U+1234 U+5678, so the digits stand as they are; "004F004B" reads as "OK" and is
// refused. Type 145 adds a missing "+", type 129 does not. Where data comes before a final ERROR,
// the data must not count.
const Row kRows[] = {
    // ---- "+CMGF?" (before sending)
    { "27.005", SmsShapeOp::Send, "AT+CMGF?", ok("+CMGF: 0"), 0, "switched=0 sends=1 esc=0" },
    { "no blank after colon", SmsShapeOp::Send, "AT+CMGF?", ok("+CMGF:0"), 0, "switched=0 sends=1 esc=0" },
    { "leading zeros", SmsShapeOp::Send, "AT+CMGF?", ok("+CMGF: 00"), 0, "switched=0 sends=1 esc=0" },
    { "echo on", SmsShapeOp::Send, "AT+CMGF?", "AT+CMGF?\r\r\n+CMGF: 0\r\n\r\nOK\r\n", 0, "switched=0 sends=1 esc=0" },
    { "text mode is switched to PDU mode", SmsShapeOp::Send, "AT+CMGF?", ok("+CMGF: 1"), 0, "switched=1 sends=1 esc=0" },
    { "mode out of range", SmsShapeOp::Send, "AT+CMGF?", ok("+CMGF: 2"), 1, "switched=0 sends=0 esc=0" },
    { "mode line without final OK", SmsShapeOp::Send, "AT+CMGF?", "\r\n+CMGF: 0\r\n\r\nERROR\r\n", 1,
      "switched=0 sends=0 esc=0" },
    // ---- the prompt and "+CMGS"
    { "prompt without line end before it", SmsShapeOp::Send, "AT+CMGS=", "> ", 0, "switched=0 sends=1 esc=0" },
    { "prompt refused: no ESC needed", SmsShapeOp::Send, "AT+CMGS=", "\r\n+CMS ERROR: 302\r\n", 1, "switched=0 sends=1 esc=0" },
    { "no prompt at all: closed with ESC", SmsShapeOp::Send, "AT+CMGS=", "\r\n", 1, "switched=0 sends=1 esc=1" },
    { "+CMGS no blank after colon", SmsShapeOp::Send, "00", ok("+CMGS:5"), 0, "switched=0 sends=1 esc=0" },
    { "+CMGS leading zeros", SmsShapeOp::Send, "00", ok("+CMGS: 005"), 0, "switched=0 sends=1 esc=0" },
    { "+CMS ERROR: 500 is tried once more", SmsShapeOp::Send, "00", "\r\n+CMS ERROR: 500\r\n", 1, "switched=0 sends=2 esc=0" },
    { "+CMS ERROR:500 without blank, tried once more", SmsShapeOp::Send, "00", "\r\n+CMS ERROR:500\r\n", 1,
      "switched=0 sends=2 esc=0" },
    { "verbose 500 (CMEE=2 style)", SmsShapeOp::Send, "00", "\r\n+CMS ERROR: 500 unknown error\r\n", 1,
      "switched=0 sends=2 esc=0" },
    { "other CMS error is not retried", SmsShapeOp::Send, "00", "\r\n+CMS ERROR: 38\r\n", 1, "switched=0 sends=1 esc=0" },
    { "+CMGS line but final ERROR", SmsShapeOp::Send, "00", "\r\n+CMGS: 5\r\n\r\nERROR\r\n", 1, "switched=0 sends=1 esc=0" },

    // ---- "+CPMS" after a storage selection
    { "27.005 three memories", SmsShapeOp::StorageState, "AT+CPMS=", ok("+CPMS: 5,20,5,20,5,20"), 0, "me=5/20 sim=5/20" },
    { "one memory only", SmsShapeOp::StorageState, "AT+CPMS=", ok("+CPMS: 3,50"), 0, "me=3/50 sim=3/50" },
    { "no blank, leading zeros", SmsShapeOp::StorageState, "AT+CPMS=", ok("+CPMS:003,050,003,050,003,050"), 0,
      "me=3/50 sim=3/50" },
    { "counts missing", SmsShapeOp::StorageState, "AT+CPMS=", ok("+CPMS: 3"), 1, "" },
    { "numeric CMS error", SmsShapeOp::StorageState, "AT+CPMS=", "\r\n+CMS ERROR: 302\r\n", 1, "" },
    { "counts but final ERROR", SmsShapeOp::StorageState, "AT+CPMS=", "\r\n+CPMS: 5,20\r\n\r\nERROR\r\n", 1, "" },

    // ---- "+CPMS?"
    { "27.005 quoted names", SmsShapeOp::Preferred, "AT+CPMS?", ok("+CPMS: \"SM\",5,20,\"SM\",5,20,\"ME\",0,50"), 0, "store=2" },
    { "unquoted names", SmsShapeOp::Preferred, "AT+CPMS?", ok("+CPMS: SM,5,20,SM,5,20,ME,0,50"), 0, "store=2" },
    { "blanks after commas, no blank after colon", SmsShapeOp::Preferred, "AT+CPMS?",
      ok("+CPMS:\"ME\", 0, 50, \"ME\", 0, 50, \"SM\", 5, 20"), 0, "store=1" },
    { "leading zeros", SmsShapeOp::Preferred, "AT+CPMS?", ok("+CPMS: \"SM\",005,020,\"SM\",005,020,\"SM\",005,020"), 0,
      "store=1" },
    { "unknown storage name", SmsShapeOp::Preferred, "AT+CPMS?", ok("+CPMS: \"XX\",5,20,\"SM\",5,20,\"SM\",5,20"), 1, "" },
    { "third memory left out", SmsShapeOp::Preferred, "AT+CPMS?", ok("+CPMS: \"SM\",5,20,\"SM\",5,20"), 1, "" },
    { "final ERROR", SmsShapeOp::Preferred, "AT+CPMS?", "\r\n+CPMS: \"SM\",5,20,\"SM\",5,20,\"ME\",0,50\r\n\r\nERROR\r\n", 1, "" },

    // ---- "+CSCA?"
    { "UCS-2 hex", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"" + kOkCentre + "\",145"), 0, "+491710760000" },
    { "lowercase UCS-2 hex", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"002b003400390031\",145"), 0, "+491" },
    { "UCS-2 hex without +, international type", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"003400390031\",145"), 0, "+491" },
    { "no blank after colon", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA:\"" + kOkCentre + "\",145"), 0, "+491710760000" },
    { "type left out", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"0030003100370031\""), 0, "0171" },
    { "plain digits although UCS2 was selected", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"+491710760000\",145"), 0,
      "+491710760000" },
    { "plain digits that also read as hex", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"12345678\",129"), 0, "12345678" },
    { "plain digits, international type", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"491710760000\",145"), 0,
      "+491710760000" },
    { "unquoted number", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: +491710760000,145"), 0, "+491710760000" },
    { "no centre set", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"\",129"), 0, "" },
    { "neither hex nor a number", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"SMSC\",129"), 1, "unchanged" },
    { "hex of letters", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"004F004B\",129"), 1, "unchanged" },
    { "number too long", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"+1234567890123456789012\",145"), 1, "unchanged" },
    { "final ERROR after a centre", SmsShapeOp::Centre, "AT+CSCA?", "\r\n+CSCA: \"" + kOkCentre + "\",145\r\n\r\nERROR\r\n", 1,
      "unchanged" },
    { "verbose CME error", SmsShapeOp::Centre, "AT+CSCA?", "\r\n+CME ERROR: SIM busy\r\n", 1, "unchanged" },
    { "IRA: plain number", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"+491710760000\",145"), 0, "+491710760000",
      Edition::C },
    { "IRA: unquoted, no type", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: 0171076"), 0, "0171076", Edition::C },
    { "IRA: not a number", SmsShapeOp::Centre, "AT+CSCA?", ok("+CSCA: \"n/a\",129"), 1, "unchanged", Edition::C },

    // ---- "+CMGL"
    { "27.005, alpha empty", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,,23\r\n00" + kTest + "\r\n+CMGL: 2,1,,28\r\n" + kHelloLine),
      0, "+46708251358 \"Test\" | 27838890001 \"hellohello\"" },
    { "alpha quoted empty", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,\"\",23\r\n00" + kTest), 0, "+46708251358 \"Test\"" },
    { "alpha left out", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,23\r\n00" + kTest), 0, "+46708251358 \"Test\"" },
    { "alpha with a comma", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,\"Doe, John\",23\r\n00" + kTest), 0,
      "+46708251358 \"Test\"" },
    { "no blank, leading zeros", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL:001,01,,023\r\n00" + kTest), 0,
      "+46708251358 \"Test\"" },
    { "lowercase PDU", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,,23\r\n00040b916407281553f8000042103121435540" "04d4f29c0e"),
      0, "+46708251358 \"Test\"" },
    { "bare line feeds", SmsShapeOp::List, "AT+CMGL=", "\n+CMGL: 1,1,,23\n00" + kTest + "\n\nOK\n", 0, "+46708251358 \"Test\"" },
    { "status report padded with FF", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,,164\r\n00" + kReport + kPad), 0,
      "+491710234567 report st=0 \"\"" },
    { "deliver padded beyond its length", SmsShapeOp::List, "AT+CMGL=", ok("+CMGL: 1,1,,23\r\n00" + kTest + kPad), 0,
      "+46708251358 \"Test\"" },
    { "empty store", SmsShapeOp::List, "AT+CMGL=", "\r\nOK\r\n", 0, "" },
    { "CMS error after an alpha holding OK", SmsShapeOp::List, "AT+CMGL=",
      "\r\n+CMGL: 1,1,\"BROOKS\",23\r\n00" + kTest + "\r\n+CMS ERROR: 321\r\n", 1, "" },

    // ---- "+CMTI"/"+CDSI" and the "+CMGR" they lead to
    { "27.005 +CMTI", SmsShapeOp::Receive, "", "+CMTI: \"SM\",3", 0, "AT+CMGR=3: +46708251358 \"Test\"" },
    { "+CMTI with a blank after the comma", SmsShapeOp::Receive, "", "+CMTI: \"SM\", 3", 0, "AT+CMGR=3: +46708251358 \"Test\"" },
    { "+CMTI no blank after colon", SmsShapeOp::Receive, "", "+CMTI:\"ME\",12", 0, "AT+CMGR=12: +46708251358 \"Test\"" },
    { "+CMTI unquoted storage", SmsShapeOp::Receive, "", "+CMTI: SM,3", 0, "AT+CMGR=3: +46708251358 \"Test\"" },
    { "+CMTI leading zeros", SmsShapeOp::Receive, "", "+CMTI: \"SM\",003", 0, "AT+CMGR=3: +46708251358 \"Test\"" },
    { "+CMTI with its line end", SmsShapeOp::Receive, "", "\r\n+CMTI: \"SM\",3\r\n", 0, "AT+CMGR=3: +46708251358 \"Test\"" },
    { "+CMTI unknown storage", SmsShapeOp::Receive, "", "+CMTI: \"XY\",3", 1, "" },
    { "+CMTI without index", SmsShapeOp::Receive, "", "+CMTI: \"SM\"", 1, "" },
    { "not at the start of the line", SmsShapeOp::Receive, "", "X+CMTI: \"SM\",3", 1, "" },
    { "+CDSI", SmsShapeOp::Receive, "", "+CDSI: \"SR\",2", 0, "AT+CMGR=2: +46708251358 \"Test\"" },
    { "+CDSI in edition C", SmsShapeOp::Receive, "", "+CDSI: \"SR\",2", 1, "", Edition::C },

    // ---- "+CMGW"
    { "27.005", SmsShapeOp::Write, "00", ok("+CMGW: 7"), 0, "writes=1 AT+CMGR=7" },
    { "no blank, leading zeros", SmsShapeOp::Write, "00", ok("+CMGW:007"), 0, "writes=1 AT+CMGR=7" },
    { "memory full", SmsShapeOp::Write, "00", "\r\n+CMS ERROR: 322\r\n", 1, "writes=2 " },
    { "+CMGW line but final ERROR", SmsShapeOp::Write, "00", "\r\n+CMGW: 7\r\n\r\nERROR\r\n", 1, "writes=2 " },

    // ---- commands that only need "OK"
    { "bare OK", SmsShapeOp::Init, "AT+CNMI=", "OK\r\n", 0, "" },
    { "final ERROR after a line holding OK", SmsShapeOp::Init, "AT+CNMI=", "\r\nSTATUS: NOT OK\r\n\r\nERROR\r\n", 1, "" },
    { "CMS error holding OK", SmsShapeOp::Init, "AT+CSCB=", "\r\n+CMS ERROR: 303 (BOOKED)\r\n", 1, "" },
    { "final ERROR after a line holding OK", SmsShapeOp::SetCentre, "AT+CSCA=", "\r\n+CSCA: \"OK\"\r\n\r\nERROR\r\n", 1, "" },
    { "character set refused", SmsShapeOp::SetCentre, "AT+CSCS=", "\r\n+CME ERROR: operation not supported\r\n", 1, "" },
    { "storage set refused after a line holding OK", SmsShapeOp::SetPreferred, "AT+CPMS=\"SM\",\"SM\",",
      "\r\n+CPMS: LOOKUP\r\n\r\n+CMS ERROR: 302\r\n", 1, "AT+CPMS=\"SM\",\"SM\",\"SM\"" },
    { "27.005 delete", SmsShapeOp::Delete, "AT+CMGD=", "\r\nOK\r\n", 0, "AT+CMGD=1" },
    { "delete refused with OK in its text", SmsShapeOp::Delete, "AT+CMGD=", "\r\n+CMS ERROR: 321 OK?\r\n", 1, "AT+CMGD=1" },
};

// Labels such as "27.005" come back in several groups, and some rows differ by edition, so a
// failure message names the edition too.
std::string labelOf(const Row& row)
{
    return std::string(row.label) + " (" + editionProgramName(row.edition) + ")";
}

} // namespace

TEST(SmsReplyShapes, EveryShapeThroughTheLayer)
{
    // Each row gets a fresh modem, since a run uses up replies and leaves its traffic behind.
    // EXPECT lets the rows after a failing one still run.
    for (const Row& row : kRows) {
        ScriptedModem modem;
        std::string fields;
        EXPECT_EQ(run(row, modem, fields), row.result) << labelOf(row);
        EXPECT_EQ(fields, row.fields) << labelOf(row);
    }
}

// A status report read after "+CDSI" comes from the SR store, padded to the record's size.
TEST(SmsReplyShapes, PaddedStatusReportThroughCdsi)
{
    // The length field is 164 with the padding counted or 25 without it. Both must give the same
    // report, so the decoder has to find the end from the PDU's own fields.
    const struct {
        const char* label;
        std::string cmgr;
    } rows[] = {
        { "length covers the padding", ok("+CMGR: 0,,164\r\n00" + kReport + kPad) },
        { "length of the report, padding after it", ok("+CMGR: 0,,25\r\n00" + kReport + kPad) },
        { "alpha left out, no blank", ok("+CMGR:0,164\r\n00" + kReport + kPad) },
    };
    for (const auto& row : rows) {
        // Edition C is left out because it refuses "+CDSI", as a row of the table above shows.
        for (Edition edition : { Edition::A, Edition::B }) {
            ScriptedModem modem;
            // Has to come before run(), which adds its own "AT+CMGR=" rule with an ordinary
            // message; the earlier rule wins.
            modem.on("AT+CMGR=", { row.cmgr });
            // The empty command keeps run() from adding a rule for this row. Its result and fields
            // are fillers, as the checks below name their expected values themselves.
            const Row receive { row.label, SmsShapeOp::Receive, "", "+CDSI: \"SR\",4", 0, "", edition };
            std::string fields;
            EXPECT_EQ(run(receive, modem, fields), AtResult::Success) << row.label;
            EXPECT_EQ(fields, "AT+CMGR=4: +491710234567 report st=0 \"\"") << row.label;
        }
    }
}
