// The phonebook utility's commands through the real port against modemsim's SM and ME stores.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "modemsim/ModemState.h"
#include "support/Editions.h"
#include "support/SimulatedModem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::ModemState;
using modemsim::PhonebookState;

namespace {



// SM: Anna (international, kept without "+" as a SIM does), Bob, and a gap at 3; ME: one entry.
void twoStores(ModemState& s)
{
    // With echo off a reply holds only the modem's own lines.
    s.echo = false;
    s.cmeeMode = 2;
    auto& sm = s.phonebook.stores["SM"];
    sm.capacity = 10;
    // The free place 3 lies between used ones, so an add that merely appended after the last
    // entry, or counted entries, would give a different place than the tests expect.
    sm.entries = {
        { 1, PhonebookState::entry("+4912345678", u"Anna") },
        { 2, PhonebookState::entry("0301234", u"Bob") },
        { 4, PhonebookState::entry("555p1", u"\u0416\u0435\u043d\u044f") },
    };
    auto& me = s.phonebook.stores["ME"];
    // The capacity differs from the SIM's, so the range in a listing command tells which store was
    // read: 1,10 or 1,20.
    me.capacity = 20;
    me.entries = { { 1, PhonebookState::entry("+15551239001", u"Carol") } };
}

std::vector<std::string> commandsFrom(const std::vector<std::string>& log, std::size_t from)
{
    // The start is clamped to the log's size, so an offset past the end gives an empty list rather
    // than an invalid iterator.
    return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end());
}

bool sent(const std::vector<std::string>& log, const std::string& prefix)
{
    // rfind with position 0 can match only at the start, which makes this a prefix test. A short
    // prefix such as AT+CPBW therefore covers every write and delete.
    return std::any_of(log.begin(), log.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

TEST(PbUtilityIT, InitListReadsSimThenModemStoreInEveryEdition)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(twoStores);
        std::vector<TPbItem> list;
        ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success) << editionLabel(edition);
        // Three SIM entries followed by one from the modem's store. The checks below rely on that
        // order.
        ASSERT_EQ(list.size(), 4u) << editionLabel(edition);
        EXPECT_EQ(list[0].store, 0);
        EXPECT_EQ(list[0].item.index, 1);
        EXPECT_EQ(list[0].item.info.number, "+4912345678");  // type 145 read back with its "+"
        EXPECT_EQ(list[0].item.info.name, L"Anna");
        EXPECT_EQ(list[1].item.info.number, "0301234");
        // The index is the place in the store, not the position in the list: the third entry sits
        // at place 4 because 3 is empty.
        EXPECT_EQ(list[2].item.index, 4);
        EXPECT_EQ(list[2].item.info.number, "555p1");
        EXPECT_EQ(list[2].item.info.name, L"\x0416\x0435\x043d\x044f");
        EXPECT_EQ(list[3].store, 1);
        EXPECT_EQ(list[3].item.info.name, L"Carol");

        const auto log = modem.commands();
        // Names travel as hexadecimal 16-bit units, which the Cyrillic entry needs to come back
        // intact.
        EXPECT_TRUE(sent(log, "AT+CSCS=\"UCS2\"")) << editionLabel(edition);
        EXPECT_TRUE(sent(log, "AT+CPBR=1,10")) << editionLabel(edition);
        EXPECT_TRUE(sent(log, "AT+CPBR=1,20")) << editionLabel(edition);
    }
}

TEST(PbUtilityIT, AddTakesTheFirstFreePlaceAndKeepsTheListCurrent)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(twoStores);
        std::vector<TPbItem> list;
        ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);

        TPbNewItem item;
        // In a new item this field picks the store, 0 being the SIM. The place is chosen by the
        // utility and handed back through the second argument.
        item.index = 0;
        item.info = { L"Jo", "+331234" };
        int index = 0;
        ASSERT_EQ(modem.layer().PBAddItem(item, index), AtResult::Success) << editionLabel(edition);
        EXPECT_EQ(index, 3) << editionLabel(edition);
        // The leading "+" selects type 145, and "Jo" is sent as 004A and 006F.
        EXPECT_EQ(modem.commands().back(), "AT+CPBW=3,\"+331234\",145,\"004A006F\"") << editionLabel(edition);
        item.info = { L"Max", "123" };
        ASSERT_EQ(modem.layer().PBAddItem(item, index), AtResult::Success);
        // No listing is made between the two adds. Place 3 has just been filled and 4 was in use,
        // so 5 is right only if the first add updated the record of free places.
        EXPECT_EQ(index, 5) << editionLabel(edition);

        modem.sim().withState([&](ModemState& s) {
            const auto& entries = s.phonebook.stores["SM"].entries;
            // ASSERT returns from the lambda alone, so a failure here skips the entry checks but
            // the test itself carries on.
            ASSERT_EQ(entries.size(), 5u) << editionLabel(edition);
            EXPECT_EQ(entries.at(3).number, "331234");
            EXPECT_EQ(entries.at(3).type, 145);
            EXPECT_EQ(entries.at(3).name, u"Jo");
            EXPECT_EQ(entries.at(4).name, u"\u0416\u0435\u043d\u044f");  // untouched
        });
        TPbStorageInfo info;
        ASSERT_EQ(modem.layer().PBGetStorageInfo(info), AtResult::Success);
        // Three entries at the start plus the two added.
        EXPECT_EQ(info.simUsed, 5);
        EXPECT_EQ(info.simTotal, 10);
    }
}

TEST(PbUtilityIT, AddWithoutAListingListsFirstAndNeverOverwrites)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(twoStores);
        TPbNewItem item;
        item.index = 0;
        item.info = { L"New", "111" };
        int index = 0;
        // There has been no PBInitList call, so the utility has no record of free places yet.
        // Treating that as an empty store would put the item at place 1, over Anna.
        ASSERT_EQ(modem.layer().PBAddItem(item, index), AtResult::Success) << editionLabel(edition);
        EXPECT_EQ(index, 3) << editionLabel(edition);
        modem.sim().withState([&](ModemState& s) {
            EXPECT_EQ(s.phonebook.stores["SM"].entries.at(1).name, u"Anna") << editionLabel(edition);
        });
    }
}

TEST(PbUtilityIT, AFailedListingLeavesTheFreePlacesUnknown)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(twoStores);
        std::vector<TPbItem> list;
        // This first listing succeeds on purpose: it leaves a record of free places that the later
        // failure has to invalidate. Without it the test would only cover a utility that had never
        // listed.
        ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);

        // The listing fails now (and keeps failing): an add must not guess a place.
        modem.sim().setHandler("+CPBR", [](const AtCommand& c) {
            // The limits query is still answered and only reading entries fails, so the error
            // arises in the listing itself.
            return c.kind == AtCommand::Kind::Test ? AtReply::ok({ "+CPBR: (1-10),20,14" }) : AtReply::cmeError(13);
        });
        EXPECT_NE(modem.layer().PBInitList(list), AtResult::Success) << editionLabel(edition);
        const std::size_t before = modem.commands().size();
        TPbNewItem item;
        item.index = 0;
        item.info = { L"New", "111" };
        // The caller's value must survive a failed add, and -1 can't be mistaken for a place.
        int index = -1;
        EXPECT_NE(modem.layer().PBAddItem(item, index), AtResult::Success) << editionLabel(edition);
        EXPECT_EQ(index, -1);
        // Only writes are ruled out. Other commands are allowed after the mark, since the add may
        // try the listing again.
        EXPECT_FALSE(sent(commandsFrom(modem.commands(), before), "AT+CPBW")) << editionLabel(edition);
    }
}

TEST(PbUtilityIT, AFullStoreIsRefusedWithoutACommand)
{
    SimulatedModem modem(Edition::A);
    modem.sim().withState([](ModemState& s) {
        twoStores(s);
        s.phonebook.stores["SM"].capacity = 3;
        s.phonebook.stores["SM"].entries.erase(4);
        // Places 1, 2 and 3 are now all used and the capacity is 3, so the SIM store has no gap
        // left.
        s.phonebook.stores["SM"].entries[3] = PhonebookState::entry("3", u"C");
    });
    std::vector<TPbItem> list;
    ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);
    const std::size_t before = modem.commands().size();
    TPbNewItem item;
    item.index = 0;
    item.info = { L"D", "4" };
    int index = 0;
    EXPECT_EQ(modem.layer().PBAddItem(item, index), AtResult::Failure);
    // An equal count means that nothing at all was sent: the refusal comes from the record made by
    // the listing, not from the modem.
    EXPECT_EQ(modem.commands().size(), before);
}

TEST(PbUtilityIT, UpdateWritesTypeAndUpperCasePauseLettersAndRefusesUnsafeText)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(twoStores);
        // The fields are store, place, name and number. Place 2 already holds Bob, so this
        // replaces an entry.
        TPbItem item { 0, { 2, { L"Bo", "0301234p5w6" } } };
        ASSERT_EQ(modem.layer().PBUpdateItem(item), AtResult::Success) << editionLabel(edition);
        // The pause letters p and w go out in upper case. The number has no "+", so its type is
        // 129.
        EXPECT_EQ(modem.commands().back(), "AT+CPBW=2,\"0301234P5W6\",129,\"0042006F\"") << editionLabel(edition);

        // A quote or control character in the number or name could end the quoted field or the
        // command early, and the first number carries a whole second command. The last two items
        // fail on their address, as places start at 1.
        const TPbItem refused[] = {
            { 0, { 2, { L"Bo", "123\"\r\nAT+CPBW=1" } } },
            { 0, { 2, { L"Bo", "123\x1a" } } },
            { 0, { 2, { L"Bo", "12a3" } } },             // not a dial character
            { 0, { 2, { L"B\"o", "123" } } },
            { 0, { 2, { L"B\ro", "123" } } },
            { 0, { 2, { L"B\x1bo", "123" } } },
            { 2, { 2, { L"Bo", "123" } } },               // no such store
            { 0, { 0, { L"Bo", "123" } } },               // no such place
        };
        const std::size_t before = modem.commands().size();
        for (const TPbItem& bad : refused)
            EXPECT_EQ(modem.layer().PBUpdateItem(bad), AtResult::Failure) << editionLabel(edition) << " " << bad.item.info.number;
        // Every refusal has to happen before the first command, so the count must not move for any
        // of the items.
        EXPECT_EQ(modem.commands().size(), before) << editionLabel(edition);

        // The modem's own refusal: a name beyond the store's limit.
        const TPbItem tooLong { 0, { 2, { L"A name far too long", "1" } } };
        // The name has 19 characters, while the SIM store reports a limit of 14.
        EXPECT_EQ(modem.layer().PBUpdateItem(tooLong), AtResult::Failure) << editionLabel(edition);
    }
}

TEST(PbUtilityIT, DeleteFreesThePlaceForTheNextAdd)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState(twoStores);
        std::vector<TPbItem> list;
        ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);
        ASSERT_EQ(modem.layer().PBDeleteItem(0, 1), AtResult::Success) << editionLabel(edition);
        // A write with a place and no other fields erases that entry.
        EXPECT_EQ(modem.commands().back(), "AT+CPBW=1");
        modem.sim().withState([&](ModemState& s) { EXPECT_FALSE(s.phonebook.stores["SM"].entries.count(1)); });

        TPbNewItem item;
        item.index = 0;
        item.info = { L"Z", "9" };
        int index = 0;
        ASSERT_EQ(modem.layer().PBAddItem(item, index), AtResult::Success);
        // Place 3 was free all along, so getting 1 shows that the delete gave its place back to
        // the record and that the lowest free place wins.
        EXPECT_EQ(index, 1) << editionLabel(edition);

        // The SIM store has 10 places, so 11 is the first one outside it.
        EXPECT_EQ(modem.layer().PBDeleteItem(0, 11), AtResult::Failure) << editionLabel(edition);  // beyond the store
    }
}

TEST(PbUtilityIT, StorageInfoAndLimitsPerEditionAndFlag)
{
    const struct {
        Edition edition;
        bool useME;
        // Bits 0x0C stand for the two SIM limits and 0x03 for the modem store's, so a mask of 0x0F
        // means that all four lengths were read.
        int mask;
        bool meSelected;
    } cases[] = {
        { Edition::A, true, 0x0F, true },
        { Edition::A, false, 0x0C, false },  // the SIM serves both stores
        { Edition::B, false, 0x0F, true },   // B and C have no flag
        { Edition::C, false, 0x0F, true },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(c.edition);
        modem.sim().withState(twoStores);
        TPbConstraint constraint;
        // This call has to come first: in edition A the flag passed here also decides which stores
        // the storage and listing calls below use, as they take no flag themselves.
        ASSERT_EQ(modem.layer().PBGetConstraint(constraint, c.useME), AtResult::Success) << editionLabel(c.edition);
        EXPECT_EQ(constraint.mask, c.mask) << editionLabel(c.edition) << c.useME;
        EXPECT_EQ(constraint.simNumberLength, 20);
        EXPECT_EQ(constraint.simNameLength, 14);
        EXPECT_EQ(constraint.meNumberLength, c.meSelected ? 40 : 0);
        EXPECT_EQ(constraint.meNameLength, c.meSelected ? 30 : 0);

        TPbStorageInfo info;
        // With the modem store switched off the field is not written, and -1 shows that. A zero
        // would look like a store with no places.
        info.meTotal = -1;
        ASSERT_EQ(modem.layer().PBGetStorageInfo(info), AtResult::Success) << editionLabel(c.edition);
        EXPECT_EQ(info.simUsed, 3);
        EXPECT_EQ(info.simTotal, 10);
        EXPECT_EQ(info.meTotal, c.meSelected ? 20 : -1) << editionLabel(c.edition);

        std::vector<TPbItem> list;
        ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);
        const auto fromMe = std::count_if(list.begin(), list.end(), [](const TPbItem& i) { return i.store == 1; });
        // In edition A without the flag the SIM is listed twice, once under each store number, so
        // its three entries also appear as store 1.
        EXPECT_EQ(fromMe, c.meSelected ? 1 : 3) << editionLabel(c.edition);  // without ME, store 1 lists the SIM
        EXPECT_EQ(sent(modem.commands(), "AT+CPBS=\"ME\""), c.meSelected) << editionLabel(c.edition);
    }
}

TEST(PbUtilityIT, AnEmptyNumberLengthLeavesItsBitClear)
{
    SimulatedModem modem(Edition::B);
    modem.sim().withState(twoStores);
    // The number length between the two commas is empty. The handler answers alike for either
    // store, so both number bits stay clear while both name bits are set.
    modem.sim().setHandler("+CPBR", [](const AtCommand&) { return AtReply::ok({ "+CPBR: (1-10),,14" }); });
    TPbConstraint constraint;
    ASSERT_EQ(modem.layer().PBGetConstraint(constraint), AtResult::Success);
    EXPECT_EQ(constraint.mask, TPbConstraint::SimName | TPbConstraint::MeName);
    EXPECT_EQ(constraint.simNumberLength, 0);
}

// Store selection against a SIM that is busy for a while: A and B try 10 times at once; C's delete
// waits a second between tries, up to 30.
TEST(PbUtilityIT, StoreSelectionRetriesPerEdition)
{
    // Editions A and B select up to 10 times within one delete; edition C's delete selects once and
    // hands a busy store back to its caller, who calls again (here without the worker's pause).
    const struct {
        Edition edition;
        int busyAnswers;
        int result;
        int selections;
        int calls;
    } cases[] = {
        { Edition::A, 3, AtResult::Success, 4, 1 },
        { Edition::A, 100, AtResult::Failure, 10, 1 },
        { Edition::C, 3, AtResult::Success, 4, 4 },
        { Edition::C, 100, AtResult::Failure, 30, 30 },
    };
    for (const auto& c : cases) {
        SimulatedModem modem(c.edition);
        modem.sim().withState(twoStores);
        // A working copy, because the handler counts it down.
        int busy = c.busyAnswers;
        int selections = 0;
        modem.sim().setHandler("+CPBS", [&busy, &selections](const AtCommand&) {
            ++selections;
            // With 3 the first three selections are refused and the fourth succeeds, which is why
            // the table expects 4 selections. The handler holds references, so setting the
            // counters again further down starts it afresh.
            return busy-- > 0 ? AtReply::cmeError(14) : AtReply::ok();
        });
        // The utility is driven directly here, so that a busy result from edition C is visible to
        // the loop below. It can reach the modem only once the executor is registered.
        CPbUtility pb(c.edition);
        ComOperation* port = &modem.port();
        const bool editionC = c.edition == Edition::C;
        pb.RegisterExecAT([port, editionC](const char* cmd, const char* expect, int ms,
                                           std::string& reply) {
            return execATOnPort(*port, cmd, expect, ms, reply, editionC);
        });
        int calls = 0;
        int result = CPbUtility::kStoreBusy;
        // This loop plays the caller that repeats a busy delete. Editions A and B finish their
        // retries inside one call, so edition A leaves after the first pass; edition C makes one
        // selection per pass and stops at the limit, here after 30.
        while (result == CPbUtility::kStoreBusy && calls < CPbUtility::kBusyStoreTries) {
            result = pb.DeleteItem(0, 2);
            ++calls;
        }
        // A busy result left over when the tries run out is turned into a plain failure.
        EXPECT_EQ(CPbUtility::FinalResult(result), c.result) << editionLabel(c.edition) << " busy " << c.busyAnswers;
        EXPECT_EQ(selections, c.selections) << editionLabel(c.edition) << " busy " << c.busyAnswers;
        EXPECT_EQ(calls, c.calls) << editionLabel(c.edition) << " busy " << c.busyAnswers;

        // Without the retry flag edition C tries once.
        if (c.edition == Edition::C) {
            // One busy answer is enough: a second selection would succeed, so the failure and the
            // count of 1 together show that there was none.
            busy = 1;
            selections = 0;
            EXPECT_EQ(pb.GetStorageInfo(0), AtResult::Failure);
            EXPECT_EQ(selections, 1);
        }
    }
}

// A locked SIM refuses its store; the modem's own store is still read. With no store at all the
// listing fails and the caller's list stays as it was.
TEST(PbUtilityIT, ALockedSimLeavesTheModemStoreAndNoStoreFailsTheListing)
{
    for (bool withMe : { true, false }) {
        SimulatedModem modem(Edition::A);
        modem.sim().withState([withMe](ModemState& s) {
            // The base state comes first, and the lock and the missing store are then laid over
            // it.
            twoStores(s);
            s.sim.pinEnabled = true;
            if (!withMe)
                s.phonebook.stores.erase("ME");
        });
        // One blank entry is put in beforehand. A failed listing must leave it there, while a
        // successful one must replace it; as the size is 1 either way, the success branch also
        // checks the contents.
        std::vector<TPbItem> list(1);
        if (withMe) {
            ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].store, 1);
            EXPECT_EQ(list[0].item.info.name, L"Carol");
        } else {
            EXPECT_EQ(modem.layer().PBInitList(list), AtResult::Failure);
            EXPECT_EQ(list.size(), 1u);  // untouched
        }
    }
}

// A modem without the ME phonebook refuses "AT+CPBS=\"ME\"" (verbose, numeric or plain ERROR): the
// SIM's list, counters and limits are kept and the ME store reads as empty and full.
TEST(PbUtilityIT, AModemWithoutTheMePhonebookKeepsTheSimStore)
{
    for (int cmee : { 2, 1, 0 }) {
        for (Edition edition : kAllEditions) {
            SimulatedModem modem(edition);
            modem.sim().withState([cmee](ModemState& s) {
                twoStores(s);
                // This must follow twoStores(), which sets the error mode to 2 and would undo the
                // value under test.
                s.cmeeMode = cmee;
                s.phonebook.stores.erase("ME");
            });
            const std::string what = editionLabel(edition) + " CMEE=" + std::to_string(cmee);
            std::vector<TPbItem> list;
            ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success) << what;
            ASSERT_EQ(list.size(), 3u) << what;
            EXPECT_EQ(list[0].item.info.name, L"Anna");
            EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const TPbItem& i) { return i.store == 0; }));

            // Starting from -1 shows that the zeros for the modem store are really written, unlike
            // the case where the store is switched off and its total is left alone.
            TPbStorageInfo info { -1, -1, -1, -1 };
            ASSERT_EQ(modem.layer().PBGetStorageInfo(info), AtResult::Success) << what;
            EXPECT_EQ(info.simUsed, 3);
            EXPECT_EQ(info.simTotal, 10);
            EXPECT_EQ(info.meTotal, 0) << what;
            EXPECT_EQ(info.meUsed, 0) << what;

            TPbConstraint constraint;
            ASSERT_EQ(modem.layer().PBGetConstraint(constraint, true), AtResult::Success) << what;
            EXPECT_EQ(constraint.mask, TPbConstraint::SimName | TPbConstraint::SimNumber) << what;
            EXPECT_EQ(constraint.simNameLength, 14);

            TPbNewItem item;
            // Store 1 is the missing one. With no places it counts as full, so the add fails
            // without a write even though the SIM still has room at place 3.
            item.index = 1;
            item.info = { L"Jo", "1" };
            int index = 0;
            EXPECT_NE(modem.layer().PBAddItem(item, index), AtResult::Success) << what;
            EXPECT_FALSE(sent(modem.commands(), "AT+CPBW")) << what;
        }
    }
}

// Entries in shapes some modems send are read; one that cannot be read is left out and keeps its
// place, so the next add goes elsewhere.
TEST(PbUtilityIT, OddEntriesAreReadAndAnUnreadableOneIsLeftOut)
{
    for (Edition edition : kAllEditions) {
        SimulatedModem modem(edition);
        modem.sim().withState([](ModemState& s) {
            twoStores(s);
            // The scripted listing below would answer for either store. Emptying this one keeps
            // the expected list to the SIM's entries.
            s.phonebook.stores["ME"].entries.clear();
            auto& sm = s.phonebook.stores["SM"].entries;
            // Together with the three from twoStores() these make five used places, matching the
            // five lines scripted below.
            sm[3] = PhonebookState::entry("123", u"Bob");
            sm[5] = PhonebookState::entry("+4917", u"Bob");
        });
        // The lines differ in one respect each: a name that is not hex, a missing type, a type
        // that is no number, and a name without quotes.
        modem.sim().setHandler("+CPBR", [](const AtCommand& c) {
            if (c.kind == AtCommand::Kind::Test)
                return AtReply::ok({ "+CPBR: (1-10),20,14" });
            return AtReply::ok({
                "+CPBR: 1,\"4912345678\",145,\"0041006E006E0061\"",
                "+CPBR: 2,\"0301234\",129,\"00zz\"",  // not hexadecimal: taken as written
                "+CPBR: 3,\"123\",,\"Bob\"",
                "+CPBR: 4,\"555p1\",129x,\"0416\"",    // a type that is no number: left out
                "+CPBR: 5,\"+4917\",145,Bob",
            });
        });
        std::vector<TPbItem> list;
        ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success) << editionLabel(edition);
        // Five lines were sent and place 4 is dropped, so the last element here is the entry from
        // place 5.
        ASSERT_EQ(list.size(), 4u) << editionLabel(edition);
        EXPECT_EQ(list[0].item.info.number, "+4912345678");
        EXPECT_EQ(list[1].item.info.name, L"00zz");
        EXPECT_EQ(list[2].item.index, 3);
        EXPECT_EQ(list[2].item.info.number, "123");
        EXPECT_EQ(list[2].item.info.name, L"Bob");
        // The number arrives with its "+" and type 145, and no second "+" is added. The first
        // entry came without one and gained it from the type.
        EXPECT_EQ(list[3].item.info.number, "+4917");
        EXPECT_EQ(list[3].item.info.name, L"Bob");

        TPbNewItem item;
        item.index = 0;
        item.info = { L"Jo", "1" };
        int index = 0;
        ASSERT_EQ(modem.layer().PBAddItem(item, index), AtResult::Success) << editionLabel(edition);
        EXPECT_EQ(index, 6) << editionLabel(edition);  // 4 is taken by the entry left out
    }
}

TEST(PbUtilityIT, TheDefaultScenarioServesItsContacts)
{
    SimulatedModem modem(Edition::A);
    // The path starts from a directory fixed at build time, so the test does not depend on where
    // it is run from.
    ASSERT_EQ(modem.sim().loadScenario(std::string(CM_RESOURCES_SOURCE_DIR) + "/../tools/modemsim/scenarios/default.json"), "");
    std::vector<TPbItem> list;
    ASSERT_EQ(modem.layer().PBInitList(list), AtResult::Success);
    // The count and the values below mirror default.json, so a change to the contacts there has to
    // be repeated here.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].item.info.number, "+15551230001");
    EXPECT_EQ(list[3].item.info.name, L"Zo\x00EB");
    // The pause letter is expected in lower case, the form used on reading, although writes send
    // it in upper case.
    EXPECT_EQ(list[5].item.info.number, "5551239002p123");
}

} // namespace
