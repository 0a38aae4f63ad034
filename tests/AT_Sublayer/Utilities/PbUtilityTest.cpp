/*
 * Pins down how phonebook replies from a modem are turned into entries and how a phonebook session
 * behaves when the modem refuses, stalls or sends odd lines. The first tests call the parsers
 * directly with literal text: place choice, single lines, whole listings, storage counts, length
 * limits and hex names. The later ones run whole operations through an executor callback that
 * plays a scripted modem, so it has to be registered before any command is issued. Listing a store
 * also records which places are taken, and a later add relies on that record. The last tests cover
 * character set names and the reading of names not sent as hex.
 */
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Reply/TeCharSet.h"
#include "PbScriptedModem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The lowest free place wins, counted from 1: { 1, 3, 4, 7 } gives 2 although 5 and 6 are free
// too, and { 2, 3 } gives 1. With no gap the answer is the count plus one, so an empty list gives
// 1. Each list here is in ascending order; unsorted input is not covered.
TEST(PbIndexChoice, TakesTheFirstGapElseOnePastTheLast)
{
    const struct {
        std::vector<int> used;
        int expected;
    } cases[] = {
        { { 1, 2, 3, 5 }, 4 },
        { { 2, 3 }, 1 },
        { { 1, 2, 3 }, 4 },
        { {}, 1 },
        { { 1, 3, 4, 7 }, 2 },
        { { 1 }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPbUtility::ChooseNewIndex(c.used), c.expected) << testing::PrintToString(c.used);
}

// The type decides whether a "+" is put before the number. Its bits 4 to 6 hold the kind of
// number: 145 is 0x91 and 144 is 0x90, both giving 1 (international), while 129 is 0x81 and gives
// 0. A number that already starts with "+" does not get a second one.
TEST(PbDecodeItem, ReadsIndexNumberTypeAndUcs2Name)
{
    // A name made only of hex digits is read four digits to a unit and a remainder is dropped:
    // "00e9004" gives the unit 00E9 and loses "004", while "004" alone gives an empty name. One
    // other character, as in "00G1", makes the whole field plain text.
    const struct {
        const char* line;
        int index;
        const char* number;
        std::wstring name;
    } cases[] = {
        { "1,\"4912345678\",145,\"0041006E006E0061\"", 1, "+4912345678", L"Anna" },  // "+" implied by the type
        { "2,\"+4912345678\",145,\"0042\"", 2, "+4912345678", L"B" },
        { "3,\"0301234\",129,\"04140436\"", 3, "0301234", L"\x0414\x0436" },
        { "4,\"555P12\",129,\"\"", 4, "555P12", L"" },                                // empty name
        { "5,\"555\",129,\"004\"", 5, "555", L"" },                                   // under one unit
        { "6,\"555\",129,\"00e9004\"", 6, "555", L"\x00E9" },                         // lower case, part unit
        { "7,\"555\",144,\"0041\"", 7, "+555", L"A" },                                // any plan, international
        { "8,\"\",129,\"0041\"", 8, "", L"A" },
        // Shapes some modems send: the entry is read, not dropped.
        { "3,\"123\",,\"Bob\"", 3, "123", L"Bob" },                                   // empty type, name as written
        { "9,\"4917\",,\"0041\"", 9, "4917", L"A" },                                  // empty type: no "+" implied
        { "4,\"+4917\",145,Bob", 4, "+4917", L"Bob" },                                 // unquoted name
        { "10,123,129,\"0041\"", 10, "123", L"A" },                                    // unquoted number
        { "11,\"555\",129,\"00G1\"", 11, "555", L"00G1" },                             // not hex: as written
        { "12,\"555\",129,\"Zo\xC3\xAB\"", 12, "555", L"Zo\x00EB" },                     // written in UTF-8
        { "013,\"555\",0129,\"0041\"", 13, "555", L"A" },                              // leading zeros
        { "14,\"555\",129,\"0041\",0,\"\",\"\",129,\"\",\"a@b.example\"", 14, "555", L"A" }, // later fields
    };
    for (const auto& c : cases) {
        // A fresh item for each row, so a value left by the row before cannot satisfy the checks.
        TPbBaseItem item;
        ASSERT_EQ(CPbUtility::DecodeItem(c.line, item), AtResult::Success) << c.line;
        EXPECT_EQ(item.index, c.index) << c.line;
        EXPECT_EQ(item.info.number, c.number) << c.line;
        EXPECT_EQ(item.info.name, c.name) << c.line;
    }
}

// Refusal is all or nothing: a line that breaks off late must not leave a half-filled item behind.
// "1,\"123\",129" has a good index, number and type, yet the caller's item has to stay as it was.
TEST(PbDecodeItem, RefusesMalformedLinesAndKeepsTheItem)
{
    // In the unclosed number row the quote pairs with the one that opens the name, so the number
    // would run to "123,129," and be followed by 0041 instead of a comma.
    for (const char* line : {
             "",
             "\"123\",129,\"0041\"",      // no index
             "0,\"123\",129,\"0041\"",    // no such place
             "1,\"123,129,\"0041\"",      // number quote never closed before the name
             "1,\"123\"",                  // no type
             "1,\"123\",x,\"0041\"",
             "1,\"123\",129",              // no name
             "1,\"123\",129,\"0041",       // name quote not closed
         }) {
        TPbBaseItem item;
        // Marker values that occur in none of the lines, so any write to the item shows up.
        item.index = 99;
        item.info.number = "kept";
        EXPECT_EQ(CPbUtility::DecodeItem(line, item), AtResult::Failure) << line;
        EXPECT_EQ(item.index, 99) << line;
        EXPECT_EQ(item.info.number, "kept") << line;
    }
}

TEST(PbListReply, KeepsTheModemOrderAndLeavesOutOnlyTheEntriesThatDoNotDecode)
{
    // The same list and skipped record serve all three calls on purpose: each call has to replace
    // what the one before left, otherwise the second would end with four entries and the last
    // would not be empty.
    std::vector<TPbBaseItem> list;
    TPbSkippedEntries skipped;
    // Places come as 5 then 2, so a parser that sorted would fail here. The second line has no
    // blank after the colon, which has to be accepted as well.
    const std::string reply = "\r\n+CPBR: 5,\"111\",129,\"0041\"\r\n+CPBR:2,\"222\",129,\"0042\"\r\n\r\nOK\r\n";
    ASSERT_EQ(CPbUtility::ParseListReply(reply, list, skipped), AtResult::Success);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 5);
    EXPECT_EQ(list[1].info.name, L"B");
    EXPECT_EQ(skipped.count(), 0u);

    const std::string odd = "\r\n+CPBR: 1,\"111\",129,\"0041\"\r\n"
                            "+CPBR: 2,\"222\",abc,\"0042\"\r\n"  // a type that is no number
                            "+CPBR: x,\"333\",129,\"0043\"\r\n"   // no index
                            "+CPBR: 4,\"444\",129,\"0044\"\r\n\r\nOK\r\n";
    ASSERT_EQ(CPbUtility::ParseListReply(odd, list, skipped), AtResult::Success);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 1);
    EXPECT_EQ(list[1].index, 4);
    // The two bad lines are recorded differently. The second still shows its place, 2, which can
    // be kept from reuse; the third shows none, so it can only be counted.
    EXPECT_EQ(skipped.indices, std::vector<int> { 2 });
    EXPECT_EQ(skipped.withoutIndex, 1);

    // A bare OK is a valid listing of an empty store, not an error.
    EXPECT_EQ(CPbUtility::ParseListReply("\r\nOK\r\n", list, skipped), AtResult::Success);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(skipped.count(), 0u);
}

TEST(PbStorageReply, ReadsUsedAndTotal)
{
    int used = -1, total = -1;
    for (const char* reply : { "\r\n+CPBS: \"SM\",3,250\r\n\r\nOK\r\n", "\r\n+CPBS:\"SM\",3,250\r\n",
                               "\r\n+CPBS: SM,3,250\r\n", "\r\n+CPBS: \"SM\",003,0250\r\n" }) {
        // Reset on every pass, so the 3 and 250 from the previous reply cannot hide one that was
        // not read.
        used = total = -1;
        ASSERT_EQ(CPbUtility::ParseStorageReply(reply, used, total), AtResult::Success) << reply;
        EXPECT_EQ(used, 3) << reply;
        EXPECT_EQ(total, 250) << reply;
    }
    // Both outputs have to keep their 7 even if the first count was readable, as in "+CPBS:
    // \"SM\",3", where only the total is absent. Counts are therefore handed over together or not
    // at all.
    for (const char* reply : { "\r\nOK\r\n", "+CPBS: \"SM\"", "+CPBS: \"SM\",3", "+CPBS: \"SM\",-1,250",
                               "+CPBS: \"SM\",x,250", "+CPBS: \"SM,3,250" }) {
        used = total = 7;
        EXPECT_EQ(CPbUtility::ParseStorageReply(reply, used, total), AtResult::Failure) << reply;
        EXPECT_EQ(used, 7);
        EXPECT_EQ(total, 7);
    }
}

// The reply gives the number length first, while the call and the rows below take the name first:
// ",20,14" means number 20 and name 14. Swapping the two arguments would still compile, as both
// are plain ints.
TEST(PbMaxLengthPair, ReadsNumberThenNameLength)
{
    const struct {
        const char* reply;
        int result;
        int name;
        int number;
    } cases[] = {
        { "+CPBR: (1-250),20,14\r\n\r\nOK", 0, 14, 20 },
        { "+CPBR: (1-250),,14\r\n", 0, 14, 0 },       // empty number length
        { "+CPBR: (1-250)\r\n", 0, -1, -1 },          // nothing to read: both untouched
        { "+CPBR: (1-250),20\r\n", 0, -1, 20 },
        { "+CPBR: (1-250),x,5\r\n", 0, 0, -1 },
        { "+CPBR:(1-250),020,014\r\n", 0, 14, 20 },   // no blank, leading zeros
        { "+CPBR: (1-250),40,18,0,0,0\r\n", 0, 18, 40 }, // later fields of newer modems
        { "+CPBR: 1-250,20,14\r\n", 0, 14, 20 },       // range without parentheses
        { "\r\nERROR\r\n", 1, -1, -1 },
    };
    for (const auto& c : cases) {
        // Starting from -1 separates a length that was not written from one written as 0: ",,14"
        // sets the number length to 0, while a reply that ends after the range leaves both at -1.
        int name = -1, number = -1;
        EXPECT_EQ(CPbUtility::ParseMaxLengthPair(c.reply, name, number), c.result) << c.reply;
        EXPECT_EQ(name, c.name) << c.reply;
        EXPECT_EQ(number, c.number) << c.reply;
    }
}

TEST(PbHexNames, WriteFourDigitsPerUnitAndReadEitherCase)
{
    std::string hex;
    ASSERT_EQ(CPbUtility::WStringToBcd(L"Jo", hex), AtResult::Success);
    EXPECT_EQ(hex, "004A006F");  // two letters, 8 digits
    ASSERT_EQ(CPbUtility::WStringToBcd(L"\x0414\xFFFF", hex), AtResult::Success);
    EXPECT_EQ(hex, "0414FFFF");
    hex = "kept";
    // A value above FFFF does not fit four digits and is refused rather than cut, with the output
    // left alone. The cast keeps 0x1F600 whole only where wchar_t is 32 bits wide, as on Linux.
    EXPECT_EQ(CPbUtility::WStringToBcd(std::wstring(1, static_cast<wchar_t>(0x1F600)), hex), AtResult::Failure);
    EXPECT_EQ(hex, "kept");

    std::wstring name;
    // The last argument limits the units read: the text holds three, 004A, 006F and 0041, and a
    // limit of 2 stops before the final "A".
    ASSERT_EQ(CPbUtility::BcdToWString("004a006F0041", name, 2), AtResult::Success);
    EXPECT_EQ(name, L"Jo");
    EXPECT_EQ(CPbUtility::BcdToWString("00-1", name), AtResult::Failure);
    EXPECT_EQ(CPbUtility::BcdToDec('f'), 15);
    EXPECT_EQ(CPbUtility::BcdToDec('g'), -1);
}

// Success is the final result line: a contact named "OK", or a report carrying "OK" that came with
// the reply, does not make an ERROR a success.
TEST(PbCommands, AnErrorWhoseTextHoldsOkIsNoSuccess)
{
    // The only OK is inside the quoted report, and the final line is ERROR. A plain search for
    // "OK" in the reply would take this for success.
    const std::string errorWithOk = "\r\n+CUSD: 0,\"Top-up OK\",15\r\n\r\nERROR\r\n";
    for (Edition edition : { Edition::A, Edition::B }) {
        PbScriptedModem modem = PbScriptedModem::twoStores(1, 0);
        // Here the OK is the name in a well-formed entry, and the listing ends in an error. The
        // entry must not reach the caller, so the list is expected empty.
        modem.stores["SM"].list = "\r\n+CPBR: 1,\"123\",129,\"OK\"\r\n\r\n+CME ERROR: SIM busy\r\n";
        CPbUtility pb(edition);
        pb.RegisterExecAT(modem.fn());
        std::vector<TPbItem> list;
        EXPECT_EQ(pb.InitList(list), 12) << "the listing's own error";
        EXPECT_TRUE(list.empty());

        // Assigning a new modem to the same variable clears the previous script, so each block has
        // its own fault. The utility keeps the executor registered above, which therefore has to
        // read this object on each call.
        modem = PbScriptedModem::twoStores(1, 0);
        modem.charset = errorWithOk;
        EXPECT_EQ(pb.SelectTeCharacterSet(5, 0, 0), AtResult::Failure);
        // Only the character set reply has been changed, so an update has to fail on that step as
        // well and not go on as if the name encoding were agreed.
        EXPECT_EQ(pb.UpdateItem({ 0, { 1, { L"A", "1" } } }), AtResult::Failure);

        modem = PbScriptedModem::twoStores(1, 0);
        modem.write = errorWithOk;
        EXPECT_EQ(pb.UpdateItem({ 0, { 1, { L"A", "1" } } }), AtResult::Failure);
        EXPECT_EQ(pb.DeleteItem(0, 1), AtResult::Failure);

        modem = PbScriptedModem::twoStores(1, 0);
        modem.stores["SM"].select = errorWithOk;
        EXPECT_EQ(pb.SetStorage(0), AtResult::Failure);
        // Selection is made to work again so that the call reaches the status query. Its count
        // line is well formed, so only the closing ERROR can cause the failure.
        modem.stores["SM"].select = "\r\nOK\r\n";
        modem.stores["SM"].status = "\r\n+CPBS: \"SM\",1,10\r\n\r\nERROR\r\n";
        EXPECT_EQ(pb.GetStorageInfo(0), AtResult::Failure);
    }
}

// One store the modem will not select (no ME phonebook, or a locked SIM) is reported unavailable;
// the store that was read is kept. A time-out is not a refusal, and no store at all is a failure.
TEST(PbStores, AStoreThatCannotBeSelectedLeavesTheOtherOne)
{
    // The SIM holds one entry and the ME two, so the entry count tells which store was kept. In
    // the time-out row the count is 0 although the SIM was selected: the listing ends with the
    // time-out and hands over nothing, and neither store is marked unavailable.
    const struct {
        const char* label;
        std::string simSelect;
        std::string meSelect;
        int meSelectResult;
        int result;
        std::size_t entries;
        bool simAvailable;
        bool meAvailable;
    } cases[] = {
        { "no ME phonebook", "\r\nOK\r\n", "\r\nERROR\r\n", 0, 0, 1, true, false },
        { "ME refused by number", "\r\nOK\r\n", "\r\n+CME ERROR: 3\r\n", 0, 0, 1, true, false },
        { "SIM locked", "\r\n+CME ERROR: SIM PIN required\r\n", "\r\nOK\r\n", 0, 0, 2, false, true },
        { "neither store", "\r\nERROR\r\n", "\r\nERROR\r\n", 0, 1, 0, false, false },
        { "ME selection timed out", "\r\nOK\r\n", "", AtResult::Timeout, AtResult::Timeout, 0, true, true },
    };
    for (const auto& c : cases) {
        for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
            // Edition C's single selection answers 1 for any failure, a time-out included.
            if (edition == Edition::C && c.meSelectResult == AtResult::Timeout)
                continue;
            PbScriptedModem modem = PbScriptedModem::twoStores(1, 2);
            modem.stores["SM"].list = "\r\n+CPBR: 1,\"+4930\",145,\"0041\"\r\n\r\nOK\r\n";
            modem.stores["ME"].list = "\r\n+CPBR: 1,\"5\",129,\"0042\"\r\n+CPBR: 2,\"6\",129,\"0043\"\r\n\r\nOK\r\n";
            modem.stores["SM"].select = c.simSelect;
            modem.stores["ME"].select = c.meSelect;
            // The executor's own result is separate from the reply text. A refusal arrives as
            // result 0 with an error line, a time-out as a nonzero result with an empty reply.
            modem.stores["ME"].selectResult = c.meSelectResult;
            CPbUtility pb(edition);
            pb.RegisterExecAT(modem.fn());
            std::vector<std::string> log;
            pb.SetLogSink([&log](const std::string& line) { log.push_back(line); });

            std::vector<TPbItem> list;
            EXPECT_EQ(pb.InitList(list), c.result) << c.label;
            EXPECT_EQ(list.size(), c.entries) << c.label;
            EXPECT_EQ(pb.storeAvailable(0), c.simAvailable) << c.label;
            EXPECT_EQ(pb.storeAvailable(1), c.meAvailable) << c.label;
            const bool anyUnavailable = !c.simAvailable || !c.meAvailable;
            // A line is logged exactly when a store was found unavailable, so the time-out row
            // must log nothing.
            EXPECT_EQ(!log.empty(), anyUnavailable) << c.label;
            if (c.result == AtResult::Success && !c.meAvailable) {
                EXPECT_EQ(list[0].item.info.number, "+4930");
                // Preset to -1 so that the 0 expected for the ME total is known to have been
                // written, not just left over. The calls succeed with the SIM alone, and the
                // constraint mask then carries only the SIM bits.
                TPbStorageInfo info { -1, -1, -1, -1 };
                EXPECT_EQ(pb.GetStorageInfo(info), AtResult::Success) << c.label;
                EXPECT_EQ(info.simUsed, 1);
                EXPECT_EQ(info.meTotal, 0) << c.label;
                TPbConstraint constraint;
                EXPECT_EQ(pb.GetConstraint(constraint), AtResult::Success) << c.label;
                EXPECT_EQ(constraint.mask, TPbConstraint::SimName | TPbConstraint::SimNumber) << c.label;
            }
        }
    }
}

// An entry left out of a listing still takes its place: an add never writes over it, and when
// an entry's place could not be read at all an add is refused.
TEST(PbStores, AnEntryLeftOutOfTheListKeepsItsPlace)
{
    PbScriptedModem modem = PbScriptedModem::twoStores(3, 0);
    // The second line has an unreadable type but a clear place. It is missing from the list, yet 2
    // stays among the places in use, so the add below gets 3; choosing from the listed entries 1
    // and 4 alone would give 2 and overwrite it.
    modem.stores["SM"].list = "\r\n+CPBR: 1,\"1\",129,\"0041\"\r\n+CPBR: 2,\"2\",bad,\"0042\"\r\n"
                              "+CPBR: 4,\"4\",129,\"0044\"\r\n\r\nOK\r\n";
    CPbUtility pb(Edition::A);
    pb.RegisterExecAT(modem.fn());
    std::vector<std::string> log;
    pb.SetLogSink([&log](const std::string& line) { log.push_back(line); });
    std::vector<TPbItem> list;
    ASSERT_EQ(pb.InitList(list), AtResult::Success);
    EXPECT_EQ(list.size(), 2u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("1 entries"), std::string::npos) << log[0];
    EXPECT_EQ(pb.indicesInUse(0), (std::vector<int> { 1, 2, 4 }));

    TPbNewItem item;
    item.index = 0;
    item.info = { L"New", "9" };
    int index = 0;
    ASSERT_EQ(pb.AddItem(item, index), AtResult::Success);
    EXPECT_EQ(index, 3);

    // With "?" for a place, nobody can tell which one that entry occupies, so any place picked as
    // free might be taken.
    modem.stores["SM"].list = "\r\n+CPBR: 1,\"1\",129,\"0041\"\r\n+CPBR: ?,\"2\",129,\"0042\"\r\n\r\nOK\r\n";
    ASSERT_EQ(pb.InitList(list), AtResult::Success);
    EXPECT_FALSE(pb.indicesKnown(0));
    // Forget the commands so far: the successful add above belongs to them, and the check below
    // must see only what the refused add sends.
    modem.sent.clear();
    EXPECT_EQ(pb.AddItem(item, index), AtResult::Failure);
    EXPECT_FALSE(modem.sentCommand("AT+CPBW")) << testing::PrintToString(modem.sent);
}

// A modem that answers each store selection from a script (an executor result, or a reply) and
// every other command with OK.
struct ScriptedStore {
    struct Answer {
        int result;
        const char* reply;
    };
    // The callback captures this, so the object has to stay where it was built: a copy or move
    // would leave the callback pointing at the old one. The tests keep each one as a local
    // variable.
    explicit ScriptedStore(Edition edition, std::vector<Answer> answers) : pb(edition), script(std::move(answers))
    {
        pb.RegisterExecAT([this](const char* cmd, const char*, int, std::string& reply) {
            sent.emplace_back(cmd);
            // True for commands that do not start with this text. The "=" is part of the match, so
            // a status query is not counted as a selection.
            if (std::string_view(cmd).rfind("AT+CPBS=", 0) != 0) {
                reply = "\r\nOK\r\n";
                return AtResult::Success;
            }
            // The position is capped at the last answer: with three answers the fourth selection
            // gets the third again. The script must hold at least one answer, as size() - 1 wraps
            // around on an empty vector.
            const Answer& a = script[std::min(selections, script.size() - 1)];
            ++selections;
            reply = a.reply;
            return a.result;
        });
    }
    CPbUtility pb;
    std::vector<Answer> script; // the last answer repeats
    std::size_t selections = 0;
    std::vector<std::string> sent;
};

// The executor result is Success because the exchange itself worked; the refusal is only in the
// reply text.
constexpr ScriptedStore::Answer kBusy { AtResult::Success, "\r\n+CME ERROR: SIM busy\r\n" };
constexpr ScriptedStore::Answer kSelected { AtResult::Success, "\r\nOK\r\n" };

// Edition C's delete never waits on its own thread: it makes one selection and tells its caller
// to try again, who pauses without blocking anybody.
TEST(PbStoreSelection, EditionCDeleteMakesOneSelectionAndReportsABusyStore)
{
    // The command count shows whether the delete went on: 1 is the selection alone, 2 adds the
    // delete command after a store was selected. Busy and time-out get codes of their own so the
    // caller can retry, while other results, such as 10, pass through unchanged.
    const struct {
        const char* what;
        ScriptedStore::Answer answer;
        int result;
        std::size_t commands;
    } cases[] = {
        { "busy SIM", kBusy, CPbUtility::kStoreBusy, 1 },
        { "selection timed out", { AtResult::Timeout, "" }, CPbUtility::kStoreNoAnswer, 1 },
        { "cancelled", { AtResult::NoCarrier, "" }, AtResult::NoCarrier, 1 },
        { "SIM refuses for good", { 10, "" }, 10, 1 },
        { "selected", kSelected, AtResult::Success, 2 },
    };
    for (const auto& c : cases) {
        ScriptedStore modem(Edition::C, { c.answer });
        EXPECT_EQ(modem.pb.DeleteItem(CPbUtility::kStoreSim, 3), c.result) << c.what;
        EXPECT_EQ(modem.sent.size(), c.commands) << c.what;
        EXPECT_EQ(modem.sent.front(), "AT+CPBS=\"SM\"\r") << c.what;
    }
    // Whoever gives up on a busy store answers what one busy selection used to end with.
    EXPECT_EQ(CPbUtility::FinalResult(CPbUtility::kStoreBusy), AtResult::Failure);
    // Only the two retry codes are translated, to Failure and Timeout; an ordinary result such as
    // 12 comes back as it is.
    EXPECT_EQ(CPbUtility::FinalResult(CPbUtility::kStoreNoAnswer), AtResult::Timeout);
    EXPECT_EQ(CPbUtility::FinalResult(12), 12);
}

TEST(PbStoreSelection, OtherSelectionsKeepTheirOwnAttempts)
{
    // Edition C without the busy report: one attempt, failure.
    ScriptedStore c(Edition::C, { kBusy });
    EXPECT_EQ(c.pb.GetStorageInfo(CPbUtility::kStoreMe), AtResult::Failure);
    EXPECT_EQ(c.selections, 1u);
    EXPECT_EQ(c.sent.front(), "AT+CPBS=\"ME\"\r");

    // Editions A and B try up to 10 times in a row, with no pause between.
    ScriptedStore recovers(Edition::A, { kBusy, kBusy, kSelected });
    // Two busy answers are used up and the third selects the store, so the loop has to stop at
    // three and go on to the delete.
    EXPECT_EQ(recovers.pb.DeleteItem(CPbUtility::kStoreSim, 3), AtResult::Success);
    EXPECT_EQ(recovers.selections, 3u);
    ScriptedStore stays(Edition::B, { kBusy });
    // The single answer repeats, so each attempt finds the store busy. The count of 10 proves the
    // loop ends, and the result is plain Failure, not the busy code used by edition C.
    EXPECT_EQ(stays.pb.DeleteItem(CPbUtility::kStoreSim, 3), AtResult::Failure);
    EXPECT_EQ(stays.selections, 10u);
}

TEST(TeCharSet, BuildsTheNumberedSetsAndRefusesUnknownIds)
{
    // The code page matters for id 3, where it is padded to three digits (7 gives "PCCP007") and a
    // negative one is refused. The part matters for id 6: 1 gives "8859-1", while 0 names no set
    // and yields no text.
    const struct {
        int id, codePage, part;
        std::optional<std::string> text;
    } cases[] = {
        { 0, 0, 0, "GSM" },      { 5, 0, 0, "UCS2" },     { 3, 437, 0, "PCCP437" }, { 3, 7, 0, "PCCP007" },
        { 6, 0, 1, "8859-1" },   { 10, 0, 0, "8859-H" },  { 11, 0, 0, std::nullopt }, { -1, 0, 0, std::nullopt },
        { 6, 0, 0, std::nullopt }, { 3, -4, 0, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeCharSet::text(c.id, c.codePage, c.part), c.text) << c.id;
}

TEST(TeCharSet, PlainTextIsUtf8WhenValidElseOneUnitPerByte)
{
    // The choice is made for the whole string, not byte by byte. In the cut row E2 announces three
    // bytes but only two are there, so E2 and 82 each become a unit. For the surrogate pair,
    // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        { "Bob", L"Bob" },
        { "Zo\xC3\xAB", L"Zo\x00EB" },
        { "\xF0\x9F\x98\x80", L"\xD83D\xDE00" },  // beyond UCS-2: a surrogate pair
        { "\xE9t\xE9", L"\x00E9t\x00E9" },          // Latin-1
        { "ab\xE2\x82", L"ab\x00E2\x0082" },         // a cut sequence is no UTF-8
        { "", L"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeCharSet::plainText(c.bytes), c.text) << c.bytes;
}

} // namespace
