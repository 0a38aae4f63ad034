/*
 * Checks that the combined list is built from the three store lists when asked, and that an
 * observer may leave in the middle of a notification.
 */
#include "Module/PB/PhoneBookLists.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList pbListsTest_names(const PBRecordList& records)
{
    QStringList names;
    for (const auto& record : records)
        names << record->name();
    return names;
}

} // namespace

TEST(PhoneBookListsTest, AllIsSimThenModemThenComputerOverTheSameObjects)
{
    PhoneBookLists lists;
    lists.local = { PBRecord::create("L", "3", 2) };
    lists.sim = { PBRecord::create("S", "1", 0, 1) };
    lists.me = { PBRecord::create("M", "2", 1, 1) };
    lists.rebuildAll();
    EXPECT_EQ(pbListsTest_names(lists.all), QStringList({ "S", "M", "L" }));
    // Comparing pointers shows that both lists hold the same object, so an edit through one is
    // seen through the other.
    EXPECT_EQ(lists.all.at(2).get(), lists.byStore(2).at(0).get());
    EXPECT_EQ(&lists.byStore(3), &lists.all);

    lists.clear();
    EXPECT_TRUE(lists.all.isEmpty());
    EXPECT_TRUE(lists.sim.isEmpty());
}

TEST(PhoneBookListsTest, ObserverMayRemoveItselfWhileNotified)
{
    PhoneBookLists lists;
    int first = 0;
    int second = 0;
    int firstId = 0;
    // The id is captured by reference because addObserver returns it only after the lambda has
    // been built.
    firstId = lists.addObserver([&] {
        ++first;
        lists.removeObserver(firstId);
    });
    lists.addObserver([&] { ++second; });
    lists.notifyChanged();
    lists.notifyChanged();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}
