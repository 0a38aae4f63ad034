/*
 * Checks two rules of the phone book that need no page or model: the order of records sorted by
 * name or number, and the cutting of a name to a byte limit. The sort test reorders one list three
 * times in place, so each expected order also depends on the one before it. The cutting test runs
 * a table of names and asks nameFits to confirm each result of cutName.
 */
#include "Module/PB/PhoneBookSort.h"
#include "Module/PB/PhoneBookTextRules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Gives a record without a name field and a null record different texts, so the expected lists can
// tell the two kinds of empty apart.
QStringList pbSortTestNames(const PBRecordList& records)
{
    QStringList names;
    for (const PBRecordPtr& record : records)
        names << (record ? record->fields().value(QStringLiteral("PB_NAME"), QStringLiteral("<none>")).toString()
                         : QStringLiteral("<null>"));
    return names;
}

// Missing values and missing records read as empty: a strict weak order, so the sort is defined
// and stable.
TEST(PhoneBookSortTest, MissingValuesSortAsEmptyAndEqualFormsKeepTheirOrder)
{
    PBRecordList records { PBRecord::create(QStringLiteral("beta"), QStringLiteral("2"), 0),
                           std::make_shared<PBRecord>(QVariantMap { { QStringLiteral("PB_NUMBER"), QStringLiteral("9") } }),
                           PBRecord::create(QStringLiteral("Alpha"), QStringLiteral("3"), 0),
                           nullptr,
                           PBRecord::create(QStringLiteral("BETA"), QStringLiteral("1"), 0) };
    PhoneBookSort::sortRecords(records, PhoneBookSort::Key::Name, false);
    // The first two both read as empty and keep their order from the list, as do beta and BETA,
    // which are equal without regard to case.
    EXPECT_EQ(pbSortTestNames(records), (QStringList { "<none>", "<null>", "Alpha", "beta", "BETA" }));
    PhoneBookSort::sortRecords(records, PhoneBookSort::Key::Name, true);
    EXPECT_EQ(pbSortTestNames(records), (QStringList { "beta", "BETA", "Alpha", "<none>", "<null>" }));
    PhoneBookSort::sortRecords(records, PhoneBookSort::Key::Number, false);
    // The numbers behind these names are none, 1, 2, 3 and 9.
    EXPECT_EQ(pbSortTestNames(records), (QStringList { "<null>", "BETA", "beta", "Alpha", "<none>" }));
}

TEST(PhoneBookTextRulesTest, NamesAreCutToWholeCharactersThatFitTheLimit)
{
    struct Case {
        const char16_t* name;
        int limit;
        const char16_t* cut;
    };
    // In "Ab{" the letters take one byte each and the brace two, 4 in all, so with a limit of 3
    // the brace is dropped.
    const Case cases[] = {
        { u"Alexandra", 6, u"Alexan" },    // GSM: one byte each
        { u"Alex", 14, u"Alex" },          // fits
        { u"Anything", 0, u"" },           // before the limits are known
        { u"Ab{", 3, u"Ab" },              // '{' takes two bytes (escape)
        { u"Zo\U0001F600x", 6, u"Zo" },    // the emoji goes whole, not half a pair
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        const QString cut = PhoneBookTextRules::cutName(name, c.limit);
        EXPECT_EQ(cut, QString::fromUtf16(c.cut));
        // Ties the two functions together: both have to measure a character alike, and the empty
        // name has to fit a limit of 0.
        EXPECT_TRUE(PhoneBookTextRules::nameFits(cut, c.limit));
    }
}

} // namespace
