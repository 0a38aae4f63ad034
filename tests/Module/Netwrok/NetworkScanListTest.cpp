/*
 * Checks how the result of a network scan is read, thinned out, named and turned into a selection
 * request. entriesOf pulls the items out of a variant list, filterRepeatNetworkListItem drops
 * repeats, getOperator picks the text to show, and selectionRequestAt builds the request for a
 * row. The displayed name and the requested name follow different orders: display prefers the
 * store's name, while a request prefers the numeric id.
 */
#include "Module/Netwrok/NetworkScanList.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The defaults leave both names empty and the state at 1, so a case spells out only what it
// depends on.
BLNetworkListItem item(const char* numeric, const char* longName = "", const char* shortName = "", int state = 1,
                       int act = 0)
{
    BLNetworkListItem i;
    i.nState = state;
    i.strNumericAlpha = QString::fromUtf8(numeric);
    i.strLongAlpha = QString::fromUtf8(longName);
    i.strShortAlpha = QString::fromUtf8(shortName);
    i.nAcT = act;
    return i;
}

// Knows a single id and returns a null string for others, which makes getOperator move on to the
// entry's own names.
QString knownNames(const QString& numeric)
{
    return numeric == QStringLiteral("46001") ? QStringLiteral("Unicom") : QString();
}

TEST(NetworkScanListTest, OperatorNamePrefersTheStoreThenLongShortAndNumeric)
{
    const struct {
        BLNetworkListItem entry;
        const char* expected;
    } cases[] = {
        { item("46001", "Long", "Short"), "Unicom" },
        { item("46099", "Long", "Short"), "Long" },
        { item("46099", "", "Short"), "Short" },
        { item("46099"), "46099" },
        { item("", "", ""), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkScanList::getOperator(c.entry, knownNames), QString::fromUtf8(c.expected)) << c.expected;
    // The comparison in the loop treats null and empty text as equal, so this needs its own check.
    EXPECT_FALSE(NetworkScanList::getOperator(item(""), knownNames).isNull()) << "the empty text, never null";
}

TEST(NetworkScanListTest, SelectionUsesTheFirstNameTheEntryHas)
{
    const struct {
        BLNetworkListItem entry;
        // Empty when the entry has no name at all and no request may come back.
        std::optional<int> format;
        const char* name;
    } cases[] = {
        { item("46001", "Long", "Short", 1, 2), 2, "46001" },
        { item("", "Long", "Short", 1, 2), 0, "Long" },
        { item("", "", "Short", 1, 2), 1, "Short" },
        { item("", "", "", 1, 2), std::nullopt, "" },
    };
    for (const auto& c : cases) {
        const auto request = NetworkScanList::selectionRequest(c.entry);
        // Stops the test on a mismatch, so the format is read below only when both sides hold a
        // value.
        ASSERT_EQ(request.has_value(), c.format.has_value()) << c.name;
        if (!request)
            continue;
        // The format tells which name was sent: 2 for numeric, 0 for long, 1 for short. The access
        // technology is taken from the entry, while mask and mode are the same in each case.
        EXPECT_EQ(request->nFormat, *c.format);
        EXPECT_EQ(request->strOperator, QString::fromUtf8(c.name));
        EXPECT_EQ(request->nMask, 0xF);
        EXPECT_EQ(request->nMode, 1);
        EXPECT_EQ(request->nAcT, 2);
    }
}

TEST(NetworkScanListTest, SelectionOfATableRowAsksOnlyForARowOfTheList)
{
    // With two entries, index 2 is the first one past the end. Index 1 is in range but has nothing
    // to select by.
    const std::vector<BLNetworkListItem> list { item("46001", "A", "", 1, 2), item("", "", "", 1, 2) };
    EXPECT_FALSE(NetworkScanList::selectionRequestAt(list, -1)) << "no row chosen";
    EXPECT_FALSE(NetworkScanList::selectionRequestAt(list, 2)) << "past the list";
    EXPECT_FALSE(NetworkScanList::selectionRequestAt(list, 1)) << "an entry without a name";
    const auto request = NetworkScanList::selectionRequestAt(list, 0);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->strOperator, QStringLiteral("46001"));
}

TEST(NetworkScanListTest, RepeatFilterDropsLaterEntriesOfAnIdUnlessForbidden)
{
    // The same network seen on two access technologies, a forbidden repeat and another network.
    const std::vector<BLNetworkListItem> list {
        item("46001", "A", "", 1, 0), item("46002", "B", "", 1, 0), item("46001", "A", "", 1, 2),
        item("46001", "A", "", 2, 2), item("46002", "B", "", 3, 2),
    };
    // Of the five entries the third goes as a repeat of 46001, and the fifth goes as a repeat of
    // 46002 although its state is 3. The fourth repeats 46001 too but has state 2, so three remain
    // in their old order.
    const auto kept = NetworkScanList::filterRepeatNetworkListItem(list);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].strNumericAlpha, QStringLiteral("46001"));
    EXPECT_EQ(kept[0].nAcT, 0);
    EXPECT_EQ(kept[1].strNumericAlpha, QStringLiteral("46002"));
    EXPECT_EQ(kept[1].nState, 1);
    EXPECT_EQ(kept[2].nState, 2) << "a forbidden repeat stays";

    EXPECT_TRUE(NetworkScanList::filterRepeatNetworkListItem({}).empty());
    // A forbidden entry first still drops the later usable ones of its id.
    const auto forbiddenFirst =
        NetworkScanList::filterRepeatNetworkListItem({ item("46003", "", "", 2), item("46003", "", "", 1) });
    // The state 2 entry counts as the first sight of its id, so the result depends on the order of
    // the list.
    ASSERT_EQ(forbiddenFirst.size(), 1u);
    EXPECT_EQ(forbiddenFirst[0].nState, 2);
}

TEST(NetworkScanListTest, EntriesAreReadFromTheReplyAndAnythingElseIsSkipped)
{
    QVariantList list { QVariant::fromValue(item("46001")), QStringLiteral("junk"), 7,
                        QVariant::fromValue(item("46002")) };
    const auto entries = NetworkScanList::entriesOf(list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].strNumericAlpha, QStringLiteral("46002"));
    // A bare id string is not taken as a list of one entry.
    for (const QVariant& value : { QVariant(), QVariant(QStringLiteral("46001")), QVariant(QVariantList {}) })
        EXPECT_TRUE(NetworkScanList::entriesOf(value).empty());
}

} // namespace
