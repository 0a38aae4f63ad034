// Column sorting of Zelmora's SMS table: order, stability and undated records.
#include "editions/c/SMSMessageSort.h"

#include <gtest/gtest.h>

namespace {

namespace ZSort = zelmora::SMSMessageSort;

// Checks the sorts behind the table's columns against one small box of four messages with distinct
// texts. A case sorts the box in place, reduces it to its texts and compares that list with the
// expected order. The second test applies the time comparison to the same records directly,
// without a sort.
MessageItem zSmsSortTest_record(const QString& number, const QString& text, const QDateTime& when)
{
    MessageItem item = MessageItem::createMessageItemByNumbers(Edition::C, { number }, text);
    item.setDateTime(when);
    return item;
}

QStringList zSmsSortTest_texts(const QList<MessageItem>& list)
{
    QStringList texts;
    for (const MessageItem& item : list)
        texts << item.getContent();
    return texts;
}

// Each kind of tie occurs once: b and c share a date, a and c share the number 100. A descending
// sort made by reversing the ascending one would put c before b and fail.
QList<MessageItem> zSmsSortTest_box()
{
    const QDateTime day(QDate(2010, 3, 7), QTime(9, 5, 3));
    return { zSmsSortTest_record("200", "b", day),
             zSmsSortTest_record("100", "a", QDateTime()), // undated
             zSmsSortTest_record("300", "B", day.addDays(1)),
             zSmsSortTest_record("100", "c", day) };
}

TEST(ZelmoraSMSControllerSort, EachColumnSortsBothWaysStablyWithUndatedRecordsOldest)
{
    struct Case {
        const char* what;
        int column;
        bool ascending;
        QStringList texts;
    };
    const Case cases[] = {
        // Equal dates and equal numbers keep their order both ways.
        { "date ascending", 3, true, { "a", "b", "c", "B" } },
        { "date descending", 3, false, { "B", "b", "c", "a" } },
        { "number ascending", 1, true, { "a", "c", "b", "B" } },
        { "number descending", 1, false, { "B", "b", "a", "c" } },
        // Case-sensitive: upper case first.
        { "text ascending", 2, true, { "B", "a", "b", "c" } },
        { "text descending", 2, false, { "c", "b", "a", "B" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because a box already sorted would bring its last order into
        // the ties.
        QList<MessageItem> box = zSmsSortTest_box();
        if (c.column == 1)
            ZSort::sortByNumber(box, c.ascending, [](const MessageItem& m) { return m.getFristNumber(); });
        else if (c.column == 2)
            ZSort::sortByContent(box, c.ascending);
        else
            ZSort::sortByTime(box, c.ascending);
        EXPECT_EQ(zSmsSortTest_texts(box), c.texts);
    }
}

TEST(ZelmoraSMSControllerSort, TheTimeOrderIsAStrictWeakOrder)
{
    const QList<MessageItem> box = zSmsSortTest_box();
    for (const MessageItem& a : box) {
        // No record may come before itself, and below no two may each come before the other; the
        // undated record takes part in both checks.
        EXPECT_FALSE(ZSort::msgListCompareFunctionForTime(a, a));
        for (const MessageItem& b : box)
            EXPECT_FALSE(ZSort::msgListCompareFunctionForTime(a, b) && ZSort::msgListCompareFunctionForTime(b, a));
    }
    EXPECT_TRUE(ZSort::msgListCompareFunctionForTime(box.at(1), box.at(0))) << "undated is older";
}

} // namespace
