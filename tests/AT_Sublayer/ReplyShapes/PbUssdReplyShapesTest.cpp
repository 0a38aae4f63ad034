// Phonebook and USSD replies in the shapes modems send them (TS 27.007 with the quirks seen in the
// field: missing blanks, leading zeros, unquoted fields, text where hexadecimal was asked for,
// trailing fields of newer releases, echo, bare line feeds), run through the layer's own
// operations as the business facade calls them.
#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/AtResultCodes.h"
#include "../Utilities/PbScriptedModem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The parts of a phonebook item that the listing rows check; the name is wide because the layer
// hands it out decoded.
struct Entry {
    int index;
    std::string number;
    std::wstring name;

    bool operator==(const Entry&) const = default;
};

// A std::wstring cannot be written to a narrow stream, so the name goes through PrintToString.
// GoogleTest looks for this function in the namespace of Entry.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << e.index << ",\"" << e.number << "\"," << testing::PrintToString(e.name);
}

// Names may arrive as UCS-2 digits, plain characters or UTF-8 bytes, and the content decides:
// "0041006E006E0061" becomes "Anna", while "Bob" has a letter that is no hexadecimal digit and is
// kept. Type 145 marks an international number, so "4930123" gains a "+", and a number that
// already has one does not get a second.
TEST(PbReplyShapes, ListingOfTheSimStore)
{
    const struct {
        const char* label;
        std::string reply; // to "AT+CPBR=1,10"
        int result;
        // An entry that cannot be read is dropped alone: the type "abc" loses entry 2, and 1 and 3
        // remain with result 0. An empty type field is no such error. After an error result the
        // list is empty, even if an entry came first.
        std::vector<Entry> entries;
    } rows[] = {
        { "27.007, UCS-2 names", "\r\n+CPBR: 1,\"+4930123\",145,\"0041006E006E0061\"\r\n\r\nOK\r\n", 0,
          { { 1, "+4930123", L"Anna" } } },
        { "international number kept without +", "\r\n+CPBR: 1,\"4930123\",145,\"0041\"\r\n\r\nOK\r\n", 0,
          { { 1, "+4930123", L"A" } } },
        { "no blank after colon", "\r\n+CPBR:1,\"123\",129,\"0042006F0062\"\r\n\r\nOK\r\n", 0, { { 1, "123", L"Bob" } } },
        { "leading zeros", "\r\n+CPBR: 007,\"123\",0129,\"0041\"\r\n\r\nOK\r\n", 0, { { 7, "123", L"A" } } },
        { "lowercase hex name", "\r\n+CPBR: 2,\"5\",129,\"00e9006c00e8006e0065\"\r\n\r\nOK\r\n", 0,
          { { 2, "5", L"\x00E9l\x00E8ne" } } },
        { "empty type field", "\r\n+CPBR: 3,\"123\",,\"Bob\"\r\n\r\nOK\r\n", 0, { { 3, "123", L"Bob" } } },
        { "unquoted name", "\r\n+CPBR: 4,\"+4917\",145,Bob\r\n\r\nOK\r\n", 0, { { 4, "+4917", L"Bob" } } },
        { "unquoted number", "\r\n+CPBR: 1,0301234,129,\"0041\"\r\n\r\nOK\r\n", 0, { { 1, "0301234", L"A" } } },
        { "name in UTF-8 though UCS2 was selected", "\r\n+CPBR: 1,\"1\",129,\"Zo\xC3\xAB\"\r\n\r\nOK\r\n", 0,
          { { 1, "1", L"Zo\x00EB" } } },
        { "trailing fields of newer releases (hidden, group, second number, email)",
          "\r\n+CPBR: 1,\"123\",129,\"0041\",0,\"\",\"\",,\"\",\"a@b.example\"\r\n\r\nOK\r\n", 0, { { 1, "123", L"A" } } },
        { "echo on", "AT+CPBR=1,10\r\r\n+CPBR: 1,\"123\",129,\"0041\"\r\n\r\nOK\r\n", 0, { { 1, "123", L"A" } } },
        { "bare line feeds", "\n+CPBR: 1,\"123\",129,\"0041\"\n+CPBR: 2,\"4\",129,\"0042\"\n\nOK\n", 0,
          { { 1, "123", L"A" }, { 2, "4", L"B" } } },
        { "one unreadable entry among good ones",
          "\r\n+CPBR: 1,\"1\",129,\"0041\"\r\n+CPBR: 2,\"2\",abc,\"0042\"\r\n+CPBR: 3,\"3\",129,\"0043\"\r\n\r\nOK\r\n", 0,
          { { 1, "1", L"A" }, { 3, "3", L"C" } } },
        { "numeric CME error (CMEE=1)", "\r\n+CME ERROR: 13\r\n", AtResult::Failure, {} },
        { "verbose CME error", "\r\n+CME ERROR: SIM busy\r\n", 12, {} },
        { "ERROR after a contact named OK", "\r\n+CPBR: 1,\"123\",129,\"OK\"\r\n\r\nERROR\r\n", AtResult::Failure, {} },
    };
    for (const auto& row : rows) {
        // The expectations hold for all three editions alike; a change that makes one edition read
        // entries differently fails here.
        for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
            // The added 1 keeps the first argument above 0 in the rows that expect no entries. In
            // the row with the unreadable entry it gives 2 + 1 = 3, which matches the three lines
            // of the reply.
            PbScriptedModem modem = PbScriptedModem::twoStores(static_cast<int>(row.entries.size()) + 1, 0);
            modem.stores["SM"].list = row.reply;
            CAtSublayer layer(edition);
            layer.RegisterExecAT(modem.fn());
            std::vector<TPbItem> list;
            EXPECT_EQ(layer.PBInitList(list), row.result) << row.label;
            std::vector<Entry> got;
            for (const TPbItem& item : list)
                got.push_back({ item.item.index, item.item.info.number, item.item.info.name });
            EXPECT_EQ(got, row.entries) << row.label;
            // Checked only on success: the listing has to ask for exactly 1 to 10, the range for
            // which the replies were written.
            if (row.result == 0)
                EXPECT_TRUE(modem.sentCommand("AT+CPBR=1,10")) << row.label;
        }
    }
}

// Covers two queries with one table. The command column picks the reply to replace, the operation
// to call and the meaning of the two numbers.
TEST(PbReplyShapes, CountersAndLimitsOfTheSimStore)
{
    const struct {
        const char* label;
        const char* command;
        std::string reply;
        int result;
        // On failure both stay at -1, the value the storage info starts with, so a failed call
        // must leave the SIM counters alone. For the limits an empty length is no failure:
        // "(1-250),,14" gives 0 and 14.
        int first;  // used, or the number length
        int second; // total, or the name length
    } rows[] = {
        { "27.007 counters", "AT+CPBS?", "\r\n+CPBS: \"SM\",3,250\r\n\r\nOK\r\n", 0, 3, 250 },
        { "counters without the blank", "AT+CPBS?", "\r\n+CPBS:\"SM\",3,250\r\n\r\nOK\r\n", 0, 3, 250 },
        { "unquoted store name", "AT+CPBS?", "\r\n+CPBS: SM,3,250\r\n\r\nOK\r\n", 0, 3, 250 },
        { "counters with leading zeros", "AT+CPBS?", "\r\n+CPBS: \"SM\",003,250\r\n\r\nOK\r\n", 0, 3, 250 },
        { "store name only (no counters)", "AT+CPBS?", "\r\n+CPBS: \"SM\"\r\n\r\nOK\r\n", AtResult::Failure, -1, -1 },
        { "counters then ERROR", "AT+CPBS?", "\r\n+CPBS: \"SM\",3,250\r\n\r\nERROR\r\n", AtResult::Failure, -1, -1 },
        { "27.007 limits", "AT+CPBR=?", "\r\n+CPBR: (1-250),20,14\r\n\r\nOK\r\n", 0, 20, 14 },
        { "limits without the blank", "AT+CPBR=?", "\r\n+CPBR:(1-250),20,14\r\n\r\nOK\r\n", 0, 20, 14 },
        { "no number length", "AT+CPBR=?", "\r\n+CPBR: (1-250),,14\r\n\r\nOK\r\n", 0, 0, 14 },
        { "trailing lengths of newer releases", "AT+CPBR=?", "\r\n+CPBR: (1-250),40,18,0,0,0\r\n\r\nOK\r\n", 0, 40, 18 },
        { "range without parentheses", "AT+CPBR=?", "\r\n+CPBR: 1-250,20,14\r\n\r\nOK\r\n", 0, 20, 14 },
    };
    for (const auto& row : rows) {
        for (Edition edition : { Edition::A, Edition::B }) {
            PbScriptedModem modem = PbScriptedModem::twoStores(0, 0);
            // Only this text tells the two kinds of row apart; a row with another command would be
            // treated as a limits row.
            const bool counters = std::string(row.command) == "AT+CPBS?";
            (counters ? modem.stores["SM"].status : modem.stores["SM"].limits) = row.reply;
            CAtSublayer layer(edition);
            layer.RegisterExecAT(modem.fn());
            if (counters) {
                TPbStorageInfo info { -1, -1, -1, -1 };
                EXPECT_EQ(layer.PBGetStorageInfo(info), row.result) << row.label;
                EXPECT_EQ(info.simUsed, row.first) << row.label;
                EXPECT_EQ(info.simTotal, row.second) << row.label;
            } else {
                TPbConstraint constraint;
                EXPECT_EQ(layer.PBGetConstraint(constraint, true), row.result) << row.label;
                EXPECT_EQ(constraint.simNumberLength, row.first) << row.label;
                EXPECT_EQ(constraint.simNameLength, row.second) << row.label;
                // A row replaces only the limits of "SM", so the other store's length must come
                // out the same whatever the SIM reply looks like.
                EXPECT_EQ(constraint.meNumberLength, 40) << row.label;
            }
        }
    }
}

// Answers by prefix of the command, else "OK".
struct UssdModem {
    // Each matching prefix overwrites the reply before it. The map is sorted, and a shorter prefix
    // sorts before a longer one that begins with it, so the longest match wins.
    std::map<std::string, std::string> replies;

    ExecATFn fn()
    {
        // The function holds a pointer to this object, so the modem has to outlive the layer that
        // calls it and must not be moved meanwhile. The tests declare the modem first, so it is
        // destroyed last.
        return [this](const char* cmd, const char*, int, std::string& out) {
            out = "\r\nOK\r\n";
            for (const auto& [prefix, reply] : replies) {
                if (std::string_view(cmd).starts_with(prefix))
                    out = reply;
            }
            // Success even when the text is an error: it says that a reply came in, and the layer
            // has to find "ERROR" in the text itself.
            return AtResult::Success;
        };
    }
};

// The text of a USSD answer is read with the help of the character set and the scheme field. Under
// UCS2 "00420061006C" is four digits per character, under IRA "42616C" is two, and both give
// "Bal". With scheme 17 the first two octets, "6537", name the language and are dropped, so the
// text starts at "0416".
TEST(UssdReplyShapes, NetworkAnswers)
{
    const std::string ucs2 = "\r\n+CSCS: \"UCS2\"\r\n\r\nOK\r\n";
    const std::string ira = "\r\n+CSCS: \"IRA\"\r\n\r\nOK\r\n";
    const struct {
        const char* label;
        Edition edition;
        // Edition C rows leave this empty, so the question would get an empty reply; their text
        // must come out right without a known character set.
        std::string charset; // to "AT+CSCS?"
        // In unquoted text the last comma separates the scheme: "Balance 5,00 EUR,15" keeps the
        // comma within the amount.
        const char* line;    // as the port queues it
        int result;
        // Failures differ in what they leave behind. A bad text, such as "004200" with three bytes
        // where UCS-2 needs pairs, still gives the status read and an empty text. An unreadable
        // character set leaves the item as it was, with -1 and "old".
        int status;
        std::wstring text;
    } rows[] = {
        { "27.007: 7-bit, one code per 4 digits under UCS2", Edition::A, ucs2, "\r\n+CUSD: 1,\"00420061006C\",15\r\n", 0, 1, L"Bal" },
        { "no blank after colon, UCS-2 scheme", Edition::A, ucs2, "\r\n+CUSD:0,\"00420061006C\",72\r\n", 0, 0, L"Bal" },
        { "terminated by the network, status only", Edition::A, ucs2, "\r\n+CUSD: 2\r\n", 0, 2, L"" },
        { "lowercase hex", Edition::B, ucs2, "\r\n+CUSD: 0,\"00e9\",72\r\n", 0, 0, L"\x00E9" },
        { "7-bit, one code per byte under IRA", Edition::A, ira, "\r\n+CUSD: 0,\"42616C\",15\r\n", 0, 0, L"Bal" },
        { "text as characters under IRA", Edition::A, ira, "\r\n+CUSD: 0,\"Your balance is 5.00\",15\r\n", 0, 0,
          L"Your balance is 5.00" },
        { "unquoted text holding a comma", Edition::C, "", "\r\n+CUSD: 0,Balance 5,00 EUR,15\r\n", 0, 0, L"Balance 5,00 EUR" },
        { "no scheme field", Edition::A, ira, "\r\n+CUSD: 0,\"Balance\"\r\n", 0, 0, L"Balance" },
        { "leading zeros in status and scheme", Edition::A, ucs2, "\r\n+CUSD: 001,\"0042\",072\r\n", 0, 1, L"B" },
        { "UCS-2 after two octets of language", Edition::A, ucs2, "\r\n+CUSD: 0,\"65370416043E\",17\r\n", 0, 0,
          L"\x0416\x043E" },
        { "menu as characters with line feeds", Edition::C, "", "\r\n+CUSD: 1,\"1 Balance\n2 Bundles\",15\r\n", 0, 1,
          L"1 Balance\n2 Bundles" },
        { "no blank in the character set answer", Edition::A, "\r\n+CSCS:\"UCS2\"\r\n\r\nOK\r\n",
          "\r\n+CUSD: 0,\"0042\",15\r\n", 0, 0, L"B" },
        { "UCS-2 text cut in a unit", Edition::A, ucs2, "\r\n+CUSD: 0,\"004200\",72\r\n", AtResult::Failure, 0, L"" },
        { "quote never closed", Edition::C, "", "\r\n+CUSD: 0,\"0042\r\n", AtResult::Failure, 0, L"" },
        { "character set not readable", Edition::A, "\r\nERROR\r\n", "\r\n+CUSD: 0,\"0042\",72\r\n", AtResult::Failure,
          -1, L"old" },
    };
    for (const auto& row : rows) {
        UssdModem modem;
        // The key has no question mark, so by prefix it answers both the query and any command
        // that sets the character set.
        modem.replies = { { "AT+CSCS", row.charset } };
        CAtSublayer layer(row.edition);
        layer.RegisterExecAT(modem.fn());
        // Starting values that no successful row expects, so an untouched item can be told from
        // one that was written with an empty text.
        TUssdItem item { -1, L"old" };
        EXPECT_EQ(layer.UssdOnReceive(row.line, item), row.result) << row.label;
        EXPECT_EQ(item.status, row.status) << row.label;
        EXPECT_EQ(item.text, row.text) << row.label;
    }
}

TEST(UssdReplyShapes, PresentationQuery)
{
    const struct {
        const char* label;
        std::string reply; // to "AT+CUSD?"
        int result;
        // Stays at the starting -1 on failure. A bare OK counts as a failure too, because without
        // the information line there is no value to report.
        int n;
    } rows[] = {
        { "27.007", "\r\n+CUSD: 1\r\n\r\nOK\r\n", 0, 1 },
        { "no blank after colon", "\r\n+CUSD:1\r\n\r\nOK\r\n", 0, 1 },
        { "leading zeros", "\r\n+CUSD: 000\r\n\r\nOK\r\n", 0, 0 },
        { "echo on", "AT+CUSD?\r\r\n+CUSD: 1\r\n\r\nOK\r\n", 0, 1 },
        { "no information line", "\r\nOK\r\n", AtResult::Failure, -1 },
        { "numeric CME error (CMEE=1)", "\r\n+CME ERROR: 4\r\n", AtResult::Failure, -1 },
    };
    for (const auto& row : rows) {
        UssdModem modem;
        // Replaces the plain "OK" that the modem would otherwise give, which is itself the failing
        // case "no information line".
        modem.replies = { { "AT+CUSD?", row.reply } };
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        int n = -1;
        EXPECT_EQ(layer.CheckUssdState(n), row.result) << row.label;
        EXPECT_EQ(n, row.n) << row.label;
    }
}

} // namespace
