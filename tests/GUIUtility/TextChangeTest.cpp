/*
 * Checks how an edit is recovered from the text before, the selection before and the text after,
 * and how text is cut without splitting a character. The recovered change is a start, a removed
 * length and the inserted text, which must rebuild the new text when applied to the old one.
 */
#include "GUIUtility/TextChange.h"
#include "GUIUtility/TextUnits.h"

#include <gtest/gtest.h>

namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
const QString kWink = QString::fromUtf8("\xF0\x9F\x98\x89");  // U+1F609, same high surrogate
const QString kSquared = QString::fromUtf8("\xF0\x9F\x88\x80"); // U+1F200, same low surrogate

TEST(TextChange, FindsTheReplacedRangeAndTheInsertedText)
{
    // Positions and lengths count UTF-16 units, so an emoji takes two: the cursor after "x" and
    // one emoji is at 3.
    struct Case {
        const char* what;
        QString before;
        qsizetype selectionStart, selectionLength;
        QString after;
        TextChange expected;
    };
    // Comparing texts alone is ambiguous: "aa" to "aaa" could be an insertion at 0, 1 or 2, and
    // the cursor at 1 decides. Where the cursor does not fit, the common ends do: "abcdef" to
    // "adebcf" shares "a" and "f", which leaves four units replaced by "debc".
    const Case cases[] = {
        {"typed at the end", "ab", 2, 0, "abc", {2, 0, "c"}},
        {"typed in the middle", "ac", 1, 0, "abc", {1, 0, "b"}},
        {"typed after the same letter", "aa", 1, 0, "aaa", {1, 0, "a"}},
        {"pasted over the selection", "abcd", 1, 2, "a1234d", {1, 2, "1234"}},
        {"replacement that starts like the selection", "abcd", 1, 2, "ab1d", {1, 2, "b1"}},
        {"backspace: the cursor does not explain it", "abc", 3, 0, "ab", {2, 1, ""}},
        {"selection deleted", "abcd", 1, 2, "ad", {1, 2, ""}},
        {"dropped away from the cursor", "abcd", 0, 0, "abXcd", {2, 0, "X"}},
        {"moved within the text", "abcdef", 1, 2, "adebcf", {1, 4, "debc"}},
        {"emoji swapped for one with the same first unit", "x" + kSmile, 3, 0, "x" + kWink, {1, 2, kWink}},
        {"emoji swapped for one with the same last unit", "a" + kSmile, 3, 0, "a" + kSquared, {1, 2, kSquared}},
    };
    for (const Case& c : cases) {
        const TextChange change = TextChange::between(c.before, c.selectionStart, c.selectionLength, c.after);
        EXPECT_EQ(change, c.expected) << c.what << ": got " << change.start << "+" << change.length << " '"
                                      << change.inserted.toStdString() << "'";
        EXPECT_EQ(change.applyTo(c.before, change.inserted), c.after) << c.what;
    }
}

TEST(TextUnits, CutsAndRemovesWholeCharacters)
{
    const QString text = "ab" + kSmile + "c"; // 5 units
    EXPECT_EQ(TextUnits::cutTo(text, 10), text);
    EXPECT_EQ(TextUnits::cutTo(text, 4), "ab" + kSmile);
    // Units 2 and 3 are the surrogate pair, so a limit of 3 would keep half of it; the cut moves
    // back to 2.
    EXPECT_EQ(TextUnits::cutTo(text, 3), "ab") << "a cut inside the pair keeps one unit less";
    EXPECT_EQ(TextUnits::cutTo(text, 2), "ab");
    EXPECT_EQ(TextUnits::cutTo(text, -1), "");

    EXPECT_EQ(TextUnits::lastCharacter(text), "c");
    EXPECT_EQ(TextUnits::lastCharacter("ab" + kSmile), kSmile);
    EXPECT_EQ(TextUnits::withoutLastCharacter("ab" + kSmile), "ab");
    EXPECT_EQ(TextUnits::withoutLastCharacter(kSmile), "");
    EXPECT_EQ(TextUnits::withoutLastCharacter(""), "");
    // A lone unit is one character.
    EXPECT_EQ(TextUnits::withoutLastCharacter(QString("a") + kSmile.at(0)), "a");
}

} // namespace
