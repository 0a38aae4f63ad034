/*
 * Tests MessageItem, a handle on a shared map of SMS fields, through its factories, getters and
 * setters. Copying a handle shares the map, copyMe detaches it, and a default-constructed handle
 * has no map at all. The edition passed to a factory decides whether the number of SMS parts is
 * kept. The tests work in memory and look into the map itself to tell a stored value from one that
 * a getter supplies.
 */
#include "Module/SMS/MessageItem.h"
#include "support/Editions.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageItemTest, FactoryFillsDefaultsForUnsetArguments)
{
    // Starts one second early, so a timestamp cut to whole seconds still passes the lower bound
    // below.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const MessageItem item = MessageItem::createMessageItem(Edition::A, nullptr, QString(), QString(), QString(),
                                                            QDateTime(), 0, QString());
    const QVariantMap dict = *item.getMessageDictionary();
    // The key must be present with a list in it; a missing key would give an invalid type here.
    EXPECT_EQ(dict.value(SmsKeys::kNumbers).typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(item.getNumbers().isEmpty());
    EXPECT_EQ(item.getFristNumber(), QString());
    EXPECT_EQ(item.getContent(), QString());
    EXPECT_EQ(item.getReadTag(), "READ");
    EXPECT_EQ(item.getStore(), "LOCAL");
    EXPECT_EQ(item.getMessageRef(), 0);
    EXPECT_EQ(item.getBoxType(), "OUTBOX");
    EXPECT_GE(item.getDateTime(), before);
    EXPECT_LE(item.getDateTime(), QDateTime::currentDateTimeUtc());

    const MessageItem outbox = MessageItem::createMessageItemByNumbers(Edition::A, { "123", "456" }, "hi");
    EXPECT_EQ(outbox.getNumbers(), QStringList({ "123", "456" }));
    EXPECT_EQ(outbox.getFristNumber(), "123");
    EXPECT_EQ(outbox.getStore(), "LOCAL");
    EXPECT_EQ(outbox.getBoxType(), "OUTBOX");
    EXPECT_EQ(outbox.getReadTag(), "READ");
}

TEST(MessageItemTest, EmptyNumbersAreStoredAsOneEmptyEntry)
{
    MessageItem item = MessageItem::createMessageItemByNumbers(Edition::A, { "1" }, "x");
    // The stored list has size 1, so code that reads the map directly can't take its length as the
    // number of recipients.
    item.setNumbers({});
    EXPECT_EQ(item.getMessageDictionary()->value(SmsKeys::kNumbers).toList(), QVariantList({ QString() }));
}

TEST(MessageItemTest, HandlesShareTheDictionaryAndCopyMeDoesNot)
{
    auto dict = std::make_shared<QVariantMap>();
    dict->insert(SmsKeys::kContent, "old");
    MessageItem wrapped = MessageItem::initWithDictionary(Edition::A, dict);
    MessageItem alias = wrapped;
    // The copy has to be made before setContent: it takes the fields as they are now and so keeps
    // "old".
    MessageItem copy = wrapped.copyMe();
    alias.setContent("new");
    EXPECT_EQ(dict->value(SmsKeys::kContent), "new");
    EXPECT_EQ(wrapped.getContent(), "new");
    EXPECT_EQ(copy.getContent(), "old");
    EXPECT_TRUE(wrapped.sameRecord(alias));
    EXPECT_FALSE(wrapped.sameRecord(copy));

    MessageItem none;
    EXPECT_TRUE(none.getContent().isNull());
    EXPECT_EQ(none.getMessageDictionary(), nullptr);
    none.setContent("ignored");
    EXPECT_TRUE(none.copyMe().isNull());
}

struct MessageItemTest_SegmentRow {
    Edition edition;
    bool stored;
};

TEST(MessageItemTest, OnlyEditionAKeepsThePartCount)
{
    const MessageItemTest_SegmentRow rows[] = { { Edition::A, true }, { Edition::B, false }, { Edition::C, false } };
    // 200 characters exceed the 160 of a single GSM message, and 80 Chinese characters the 70 of a
    // UCS-2 one, so both texts need 2 parts.
    const QString twoParts(200, QLatin1Char('a'));
    const QString unicodeTwoParts(80, QChar(0x4E2D));
    for (const auto& row : rows) {
        SCOPED_TRACE(editionLabel(row.edition));
        MessageItem item = MessageItem::createMessageItemByNumbers(row.edition, { "1" }, twoParts);
        EXPECT_EQ(item.getMessageDictionary()->contains(SmsKeys::kSegment), row.stored);
        EXPECT_EQ(item.getSegment(), row.stored ? 2 : 1);
        // In editions B and C the write is dropped and the getter goes on answering 1.
        item.setSegment(5);
        EXPECT_EQ(item.getSegment(), row.stored ? 5 : 1);
        EXPECT_EQ(item.getMessageDictionary()->contains(SmsKeys::kSegment), row.stored);

        const MessageItem wide = MessageItem::createMessageItemByNumbers(row.edition, { "1" }, unicodeTwoParts);
        EXPECT_EQ(wide.getSegment(), row.stored ? 2 : 1);

        auto bare = std::make_shared<QVariantMap>();
        EXPECT_EQ(MessageItem::initWithDictionary(row.edition, bare).getSegment(), 1);
    }
}

} // namespace
