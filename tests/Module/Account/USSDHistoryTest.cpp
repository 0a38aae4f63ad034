// The command history's text: separators between entries, the 20-entry window, and a clear that
// starts counting again.
#include "Module/Account/USSDHistory.h"

#include <gtest/gtest.h>

namespace {

QString ussdHistoryTest_entry(int n)
{
    return QStringLiteral("entry %1\r\n").arg(n);
}

} // namespace

TEST(USSDHistoryTest, EntriesAreSeparatedAndAnswerLinesFollowTheirEntry)
{
    USSDHistory history;
    history.addEntry(ussdHistoryTest_entry(1));
    history.appendLine(QStringLiteral("answer 1\r\n"));
    history.addEntry(ussdHistoryTest_entry(2));

    EXPECT_EQ(history.text(), QStringLiteral("entry 1\r\nanswer 1\r\n") + USSDHistory::separator() +
                                  QStringLiteral("entry 2\r\n"));
    EXPECT_EQ(history.count(), 2) << "answer lines are not counted";
    EXPECT_EQ(USSDHistory::separator(), QStringLiteral("---------------------\r\n"));
}

TEST(USSDHistoryTest, TheTwentyFirstEntryDropsTheOldestWithItsAnswers)
{
    USSDHistory history;
    for (int n = 1; n <= 20; ++n) {
        history.addEntry(ussdHistoryTest_entry(n));
        history.appendLine(QStringLiteral("answer %1\r\n").arg(n));
    }
    ASSERT_TRUE(history.text().startsWith(QStringLiteral("entry 1\r\nanswer 1\r\n")));

    history.addEntry(ussdHistoryTest_entry(21));

    EXPECT_EQ(history.count(), 20);
    EXPECT_TRUE(history.text().startsWith(QStringLiteral("entry 2\r\nanswer 2\r\n"))) << qPrintable(history.text());
    EXPECT_FALSE(history.text().contains(QStringLiteral("answer 1\r\n")));
    EXPECT_TRUE(history.text().endsWith(USSDHistory::separator() + ussdHistoryTest_entry(21)));
    EXPECT_EQ(history.text().count(USSDHistory::separator()), 19);
}

// A clear forgets the count with the text: the next entry is a first one, and a full window
// later the oldest of the new entries goes, not text up to a separator that is no longer there.
TEST(USSDHistoryTest, ClearStartsTheCountAgain)
{
    USSDHistory history;
    for (int n = 1; n <= 20; ++n)
        history.addEntry(ussdHistoryTest_entry(n));
    history.clear();
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(history.text().isEmpty());

    history.addEntry(ussdHistoryTest_entry(100));
    EXPECT_EQ(history.text(), ussdHistoryTest_entry(100)) << "no separator before a first entry";
    EXPECT_EQ(history.count(), 1);
    for (int n = 101; n <= 120; ++n)
        history.addEntry(ussdHistoryTest_entry(n));
    EXPECT_EQ(history.count(), 20);
    EXPECT_TRUE(history.text().startsWith(ussdHistoryTest_entry(101)));
}
