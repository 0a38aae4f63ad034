/*
 * Checks the contact search, which gets its records from a registered callback and answers by name
 * or by number. Numbers are compared as plain text: a search by number tries exact equality first
 * and then whether one number is the tail of the other, without removing blanks or converting
 * prefixes. Results come back through reference parameters, which the tests fill with "stale" text
 * beforehand to prove that a failed search clears them. Editions differ in whether a caller can
 * ask for ambiguous names to be withheld.
 */
#include "Module/PB/CPBSearcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using PbSearcherPairs = std::vector<CPBSearcher::Record>;

// A searcher whose source hands out *pairs as they are at each search.
std::unique_ptr<CPBSearcher> pbSearcherTest_over(const PbSearcherPairs* pairs, Edition edition = Edition::A)
{
    auto searcher = std::make_unique<CPBSearcher>(edition);
    // The callback holds the pointer, not a copy, so the vector must outlive the searcher. Each
    // call builds a new list from it, which lets a test change the contacts between two searches.
    searcher->registGetRecordsCallBack([pairs] { return std::make_shared<CPBSearcher::RecordList>(*pairs); });
    return searcher;
}

std::wstring pbSearcherTest_name(CPBSearcher& searcher, const std::string& number, bool check)
{
    // Must be overwritten even when nothing matches; otherwise the rows expecting an empty name
    // fail.
    std::wstring name = L"stale";
    searcher.searchContactName(number, name, check);
    return name;
}

// One contact list and one query, searched both with and without the ambiguity check. The order of
// pairs matters, because without the check the first match wins.
struct PbSearcherNameCase {
    const char* what;
    PbSearcherPairs pairs; // SIM, modem, computer order
    std::string query;
    std::wstring uncheckedName;
    std::wstring checkedName;
};

} // namespace

TEST(CPBSearcherTest, NameForNumberMatchesExactlyThenByTail)
{
    // A tail must match character by character over the whole shorter number. "171234567" ends
    // "+49171234567", but the last ten characters of that number are "9171234567", so "0171234567"
    // fails on its first digit. With the check, a name is withheld when the number is stored
    // exactly on two named records, even under the same name, or when the matched name also has a
    // different number. Two records that match only by tail do not trigger it.
    const PbSearcherNameCase cases[] = {
        { "exact", { { L"Ann", "5551234" }, { L"Bob", "5559876" } }, "5559876", L"Bob", L"Bob" },
        { "nine digits match a number with +49 before them by its tail",
          { { L"Ann", "+49171234567" } }, "171234567", L"Ann", L"Ann" },
        { "a query with +49 matches a number stored without the country code",
          { { L"Ann", "171234567" } }, "+49171234567", L"Ann", L"Ann" },
        { "the national leading 0 is not in the international number's tail",
          { { L"Ann", "+49171234567" } }, "0171234567", L"", L"" },
        { "00 and + prefixes are different characters",
          { { L"Ann", "+49171234567" } }, "0049171234567", L"", L"" },
        { "blanks count as characters", { { L"Ann", "0171 234567" } }, "0171234567", L"", L"" },
        { "a query with blanks", { { L"Ann", "+49171234567" } }, "+49 171 234567", L"", L"" },
        { "six digits match only exactly", { { L"Ann", "+49171234567" } }, "234567", L"", L"" },
        { "six digits exactly", { { L"Ann", "234567" } }, "234567", L"Ann", L"Ann" },
        { "a stored number under 7 characters is no tail", { { L"Ann", "34567" } }, "1234567", L"", L"" },
        { "the exact pass wins over an earlier tail match",
          { { L"Tail", "+491711234567" }, { L"Exact", "1711234567" } }, "1711234567", L"Exact", L"Exact" },
        { "one number on two named records: first without the check, none with it",
          { { L"A", "5551234" }, { L"B", "5551234" } }, "5551234", L"A", L"" },
        { "one contact on SIM and computer", { { L"Ann", "5551234" }, { L"Ann", "5551234" } }, "5551234",
          L"Ann", L"" },
        { "the matched name stands on another number too",
          { { L"Ann", "555" }, { L"Ann", "6661234" } }, "555", L"Ann", L"" },
        { "an unnamed exact record is skipped by the exact pass",
          { { L"", "555" }, { L"Ann", "555" } }, "555", L"Ann", L"Ann" },
        { "the tail pass stops at an unnamed record reached first",
          { { L"", "1234567" }, { L"Bob", "991234567" } }, "1234567", L"", L"" },
        { "the check ignores tail matches", { { L"A", "+491711234567" }, { L"B", "00491711234567" } },
          "1711234567", L"A", L"A" },
        { "an empty number names nobody", { { L"Name only", "" } }, "", L"", L"" },
        { "no contacts", {}, "5551234", L"", L"" },
    };
    for (const PbSearcherNameCase& row : cases) {
        SCOPED_TRACE(row.what);
        auto searcher = pbSearcherTest_over(&row.pairs);
        EXPECT_EQ(pbSearcherTest_name(*searcher, row.query, false), row.uncheckedName);
        EXPECT_EQ(pbSearcherTest_name(*searcher, row.query, true), row.checkedName);
        std::wstring flagless = L"stale";
        // Runs right after a checked search on the same searcher, so a flag left over from that
        // call would show in the rows whose two names differ.
        searcher->searchContactName(row.query, flagless);
        EXPECT_EQ(flagless, row.uncheckedName) << "the form without the flag never checks";
    }
}

// A number two contacts share: edition B has no ambiguity check, so even a caller asking for it
// gets the first contact's name; edition A's check gives nothing.
TEST(CPBSearcherTest, ASharedNumberByEdition)
{
    const PbSearcherPairs pairs { { L"A", "5551234" }, { L"B", "5551234" } };
    const struct {
        Edition edition;
        std::wstring checked;
    } rows[] = { { Edition::A, L"" }, { Edition::B, L"A" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(editionProgramName(row.edition));
        auto searcher = pbSearcherTest_over(&pairs, row.edition);
        EXPECT_EQ(pbSearcherTest_name(*searcher, "5551234", true), row.checked);
        std::wstring name;
        // Without the flag both editions agree on the first contact, so the edition matters only
        // to callers that ask for the check.
        searcher->searchContactName("5551234", name);
        EXPECT_EQ(name, L"A");
    }
}

TEST(CPBSearcherTest, EverySearchSeesTheContactsAsTheyAreThen)
{
    PbSearcherPairs pairs { { L"Ann", "5551234" } };
    auto searcher = pbSearcherTest_over(&pairs);
    EXPECT_EQ(pbSearcherTest_name(*searcher, "5551234", true), L"Ann");
    // Changes the records in place behind the searcher's back. A searcher that kept its first list
    // would still answer "Ann" and would not find Bob.
    pairs.front().name = L"Anna";
    pairs.push_back({ L"Bob", "7770000" });
    EXPECT_EQ(pbSearcherTest_name(*searcher, "5551234", true), L"Anna");
    EXPECT_EQ(pbSearcherTest_name(*searcher, "7770000", true), L"Bob");
    pairs.clear();
    EXPECT_EQ(pbSearcherTest_name(*searcher, "5551234", false), L"");
}

TEST(CPBSearcherTest, WithoutSourceEverySearchIsEmpty)
{
    // No callback is registered, so each search has to cope without a list and still reset its
    // output.
    CPBSearcher searcher(Edition::A);
    EXPECT_EQ(pbSearcherTest_name(searcher, "5551234", false), L"");
    std::string number = "stale";
    searcher.searchContactNumber(L"Ann", number);
    EXPECT_EQ(number, "");
    CPBSearcher::Record record { L"stale", "stale" };
    searcher.searchUniqueIdentifier("5551234", record);
    EXPECT_EQ(record.name, L"");
    // The number stays empty here. With a registered source that has no contacts, the same call
    // hands the query back as the number, as the "no record" row of the unique identifier test
    // shows.
    EXPECT_EQ(record.number, "");
    EXPECT_EQ(searcher.checkNumberCountForName(L"Ann", "5551234"), 0);
}

TEST(CPBSearcherTest, NumberForNameIsTheFirstExactNameWithANumber)
{
    // Names compare exactly, including case and trailing blanks. For "Ann" the record with an
    // empty number is passed over, "333" is taken and "444" is never reached. An empty name finds
    // nothing, although an unnamed record with "999" exists.
    const PbSearcherPairs pairs { { L"", "999" }, { L"Ann", "" }, { L"Ann ", "111" }, { L"ann", "222" }, { L"Ann", "333" },
                                  { L"Ann", "444" } };
    auto searcher = pbSearcherTest_over(&pairs);
    const struct {
        std::wstring name;
        std::string number;
    } cases[] = { { L"Ann", "333" }, { L"Ann ", "111" }, { L"ann", "222" }, { L"Bob", "" }, { L"", "" } };
    for (const auto& row : cases) {
        std::string number = "stale";
        searcher->searchContactNumber(row.name, number);
        EXPECT_EQ(number, row.number);
    }
}

TEST(CPBSearcherTest, UniqueIdentifierNamesANumberOnlyWhenOneNameStandsForIt)
{
    // What counts is distinct names, not records: Ann stored twice on one number is still unique,
    // whereas the checked name search gives nothing for the same data. Tail-equal numbers count as
    // one, so Ann on "1711234567" and "+491711234567" is accepted, but a further number such as
    // "9990000" makes her name ambiguous. Tail matches matter only if no named record matches
    // exactly.
    const struct {
        const char* what;
        PbSearcherPairs pairs;
        std::string query;
        std::wstring name; // empty: the record carries the query as its number instead
    } cases[] = {
        { "one name, exactly", { { L"Ann", "5551234" }, { L"Bob", "6660000" } }, "5551234", L"Ann" },
        { "one name on SIM and computer", { { L"Ann", "5551234" }, { L"Ann", "5551234" } }, "5551234", L"Ann" },
        { "the national 0 is no tail of +49", { { L"Ann", "+491711234567" } }, "01711234567", L"" },
        { "by the tail of a number without prefix", { { L"Ann", "+491711234567" } }, "1711234567", L"Ann" },
        { "the name stands on a tail-equal number too",
          { { L"Ann", "1711234567" }, { L"Ann", "+491711234567" } }, "1711234567", L"Ann" },
        { "the name stands on another number", { { L"Ann", "5551234" }, { L"Ann", "9990000" } }, "5551234", L"" },
        { "two names for the number", { { L"Ann", "5551234" }, { L"Bob", "5551234" } }, "5551234", L"" },
        { "an exact name wins over a tail name", { { L"Ann", "1711234567" }, { L"Bob", "+491711234567" } },
          "1711234567", L"Ann" },
        { "two tail names", { { L"Ann", "+491711234567" }, { L"Bob", "491711234567" } }, "1711234567", L"" },
        { "unnamed records count for nothing", { { L"", "5551234" }, { L"Ann", "5551234" } }, "5551234", L"Ann" },
        { "no record", {}, "5551234", L"" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto searcher = pbSearcherTest_over(&row.pairs);
        CPBSearcher::Record record { L"stale", "stale" };
        searcher->searchUniqueIdentifier(row.query, record);
        EXPECT_EQ(record.name, row.name);
        // Just one of the two fields is filled: the name if it is unique, otherwise the number
        // exactly as it was asked for.
        EXPECT_EQ(record.number, row.name.empty() ? row.query : std::string());
    }
}

TEST(CPBSearcherTest, NumberCountForNameCountsTheNameOnOtherNumbers)
{
    // The result is one more than the number of records that carry the name on a different number,
    // or 0 if the name is absent. Tail-equal numbers are not different: for Ann and "1711234567"
    // only "555" differs, giving 2. For "555" both long numbers differ, giving 3. "234567" is too
    // short to be a tail, so all three records differ, giving 4.
    const PbSearcherPairs pairs { { L"Ann", "1711234567" }, { L"Ann", "+491711234567" }, { L"Ann", "555" },
                                  { L"Bob", "555" } };
    auto searcher = pbSearcherTest_over(&pairs);
    EXPECT_EQ(searcher->checkNumberCountForName(L"Nobody", "555"), 0);
    EXPECT_EQ(searcher->checkNumberCountForName(L"Bob", "555"), 1);
    EXPECT_EQ(searcher->checkNumberCountForName(L"Ann", "1711234567"), 2);   // 555 is another
    EXPECT_EQ(searcher->checkNumberCountForName(L"Ann", "555"), 3);          // both long ones are
    EXPECT_EQ(searcher->checkNumberCountForName(L"Ann", "234567"), 4);       // short: no tail
}

TEST(CPBSearcherTest, TailEquality)
{
    // The order of the arguments makes no difference, and identical numbers are equal however
    // short. In the last case the eleven final characters are "91711234567", which differ from
    // "01711234567" in the first digit.
    EXPECT_TRUE(CPBSearcher::isTailEqual("+491711234567", "1711234567"));
    EXPECT_TRUE(CPBSearcher::isTailEqual("1711234567", "+491711234567"));
    EXPECT_TRUE(CPBSearcher::isTailEqual("123", "123"));
    EXPECT_FALSE(CPBSearcher::isTailEqual("01711234567", "+491711234567"));
}
