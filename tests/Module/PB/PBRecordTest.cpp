/*
 * Checks that a contact record reads and writes its dictionary without losing foreign keys, and
 * that the listed kinds of change move the class-wide revision number.
 */
#include "Module/PB/PBRecord.h"

#include <gtest/gtest.h>

#include <functional>

TEST(PBRecordTest, ReadsAndWritesItsDictionaryKeepingUnknownKeys)
{
    PBRecord record({ { "PB_NAME", "Ann" }, { "PB_NUMBER", "+4912345" }, { "PB_STORE", "2" },
                      { "PB_EXTRA", "kept" } });
    EXPECT_EQ(record.name(), "Ann");
    EXPECT_EQ(record.number(), "+4912345");
    EXPECT_EQ(record.store(), 2); // stored as text by an older file
    // A missing PB_INDEX must read as no value, so it cannot be mistaken for a real place.
    EXPECT_FALSE(record.index().has_value());

    record.setIndex(7);
    record.setName("Bea");
    EXPECT_EQ(record.index(), 7);
    EXPECT_EQ(record.fields().value("PB_EXTRA"), "kept");
    // Setting no value has to remove the key itself, not leave an empty entry behind.
    record.setIndex(std::nullopt);
    EXPECT_FALSE(record.fields().contains("PB_INDEX"));

    PBRecord empty;
    EXPECT_EQ(empty.name(), "");
    EXPECT_EQ(empty.store(), -1);
    // Text that is no number gives -1, like a missing store.
    EXPECT_EQ(PBRecord({ { "PB_STORE", "sim" } }).store(), -1);
}

TEST(PBRecordTest, EveryChangeMovesTheRevision)
{
    auto record = PBRecord::create("Ann", "1", 2);
    const auto changes = std::initializer_list<std::pair<const char*, std::function<void()>>> {
        { "name", [&] { record->setName("Bea"); } },
        { "number", [&] { record->setNumber("2"); } },
        { "store", [&] { record->setStore(0); } },
        { "index", [&] { record->setIndex(4); } },
        { "assignment", [&] { *record = PBRecord({ { "PB_NAME", "Cy" } }); } },
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Read afresh for each change, because the previous one has already moved it.
        const quint64 before = PBRecord::revision();
        change();
        EXPECT_NE(PBRecord::revision(), before);
    }
    EXPECT_EQ(record->name(), "Cy");
}
