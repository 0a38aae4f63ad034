/*
 * Checks how SmsListTable gathers the parts of long messages into rows. Adding a part hands back a
 * row id, which later calls use to find the row or to merge its text. Parts belong together by
 * their concatenation data, not by order of arrival, and class-zero messages are held outside the
 * normal rows.
 */
#include "AT_Sublayer/Utilities/Sms/SmsListTable.h"

#include "AT_Sublayer/AtResultCodes.h"

#include <gtest/gtest.h>

namespace {

// Address and store are fixed, so the reference and the total decide which parts belong together.
// A total of 1 makes a message without concatenation.
TMsgPacket part(int index, int seq, int total, std::wstring text, std::uint8_t ref = 7)
{
    TMsgPacket p;
    p.nIndex = index;
    p.nStoreIn = kSmsStoreMe;
    p.szAddress = "+15550001";
    p.bConcat = total > 1;
    p.bConcatRef = ref;
    p.bConcatTotal = static_cast<std::uint8_t>(total);
    p.bConcatSeq = static_cast<std::uint8_t>(seq);
    p.strText = std::move(text);
    return p;
}

} // namespace

TEST(SmsListTableTest, PartsArrivingOutOfOrderMergeIntoOneRow)
{
    SmsListTable table;
    int first = -1, second = -1, third = -1;
    ASSERT_EQ(table.AddPacket(part(4, 3, 3, L"c"), false, first), AtResult::Success);
    ASSERT_EQ(table.AddPacket(part(2, 1, 3, L"a"), false, second), AtResult::Success);
    EXPECT_EQ(second, first);

    // Part 2 is still missing. The merge gives the text so far in sequence order, "ac", although
    // "c" came first, and marks it incomplete.
    TSmsListItem merged;
    ASSERT_EQ(table.MergePackets(first, merged), AtResult::Success);
    EXPECT_EQ(merged.strContent, L"ac");
    EXPECT_EQ(merged.nTotalPacket, 3);
    EXPECT_EQ(merged.nPresentPacket, 2);
    EXPECT_EQ(merged.nCompleted, 0);

    ASSERT_EQ(table.AddPacket(part(3, 2, 3, L"b"), false, third), AtResult::Success);
    ASSERT_EQ(table.MergePackets(first, merged), AtResult::Success);
    EXPECT_EQ(merged.strContent, L"abc");
    EXPECT_EQ(merged.nCompleted, 1);
    EXPECT_EQ(table.rows().size(), 1u);
}

TEST(SmsListTableTest, DuplicatesAreRefusedAndOtherReferencesGetTheirOwnRow)
{
    SmsListTable table;
    int row = -1;
    ASSERT_EQ(table.AddPacket(part(2, 1, 2, L"a"), false, row), AtResult::Success);
    int again = -1;
    EXPECT_EQ(table.AddPacket(part(2, 1, 2, L"a"), false, again), AtResult::Failure);
    int other = -1;
    // Same sender, total and sequence as the first part, so only reference 8 instead of 7 keeps it
    // out of that row.
    ASSERT_EQ(table.AddPacket(part(5, 1, 2, L"x", 8), false, other), AtResult::Success);
    EXPECT_NE(other, row);

    int single = -1;
    ASSERT_EQ(table.AddPacket(part(9, 0, 1, L"one"), false, single), AtResult::Success);
    int singleAgain = -1;
    EXPECT_EQ(table.AddPacket(part(9, 0, 1, L"one"), false, singleAgain), AtResult::Failure);
    // One row each for reference 7, reference 8 and the single message. The refused duplicates
    // added none.
    EXPECT_EQ(table.rows().size(), 3u);
}

TEST(SmsListTableTest, ClassZeroRowsAreFoundButKeptApart)
{
    SmsListTable table;
    int row = -1;
    ASSERT_EQ(table.AddPacket(part(1, 0, 1, L"flash"), true, row), AtResult::Success);
    bool inClassZero = false;
    ASSERT_NE(table.FindRow(row, &inClassZero), nullptr);
    EXPECT_TRUE(inClassZero);
    // The row can be found by its id but is absent from the normal list.
    EXPECT_TRUE(table.rows().empty());
    EXPECT_EQ(table.FindRow(row + 1), nullptr);

    table.Clear();
    EXPECT_EQ(table.FindRow(row), nullptr);
    TSmsListItem merged;
    EXPECT_EQ(table.MergePackets(row, merged), AtResult::Failure);
}

TEST(SmsListTableTest, AddItemJoinsOnlyAConcatenatedRowWithAFreeSequence)
{
    SmsListTable table;
    int row = -1;
    ASSERT_EQ(table.AddItem(part(1, 1, 2, L"a"), row), AtResult::Success);
    // A copy is passed on, so that row still holds the id for the merge at the end.
    int same = row;
    EXPECT_EQ(table.AddItem(part(3, 1, 2, L"dup"), same), AtResult::Failure);
    EXPECT_EQ(table.AddItem(part(2, 2, 2, L"b"), same), AtResult::Success);
    // An unknown id is an error and does not open a new row, unlike the -1 passed first.
    int missing = row + 100;
    EXPECT_EQ(table.AddItem(part(4, 2, 2, L"z"), missing), AtResult::Failure);
    TSmsListItem merged;
    ASSERT_EQ(table.MergePackets(row, merged), AtResult::Success);
    EXPECT_EQ(merged.strContent, L"ab");
}
