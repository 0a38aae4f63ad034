/*
 * Types and pastes into a text field and checks how it filters and shortens the input. The format
 * type chooses the character rule, the edition varies it, and a length limit counted in UTF-16
 * units applies on top. Filtering acts on user edits and not on setText, so tests use setText to
 * place a starting text and then TextInput to provoke the rule. The owner hears of an accepted
 * edit through one callback.
 */
#include "GUIUtility/CNSTextField.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using TextInput::kSmile;

// A shown field of the given type with a counter of its change callbacks. The callback captures
// this, so a Field must stay where it was built.
struct Field {
    QApplication& app = ensureTestApplication(); // before any widget
    explicit Field(Edition edition, int type = 0) : field(edition)
    {
        field.setTextFormatType(type);
        field.setTextChangeCallback([this] { ++calls; }, &field);
        field.show();
    }
    CNSTextField field;
    int calls = 0;
};

TEST(CNSTextField, TelephoneNumberKeepsDialCharactersAndDropsAnyOtherLastCharacter)
{
    for (Edition edition : {Edition::A, Edition::C}) {
        Field f(edition, 1);
        TextInput::type(&f.field, "12a");
        EXPECT_EQ(f.field.text(), "12");
        EXPECT_EQ(f.field.cursorPosition(), 2);

        f.field.setText("");
        TextInput::type(&f.field, "+33p1#*wW");
        EXPECT_EQ(f.field.text(), "+33p1#*wW");

        f.field.setText("");
        TextInput::type(&f.field, QString::fromUtf8("5\xC3\xA9"));
        EXPECT_EQ(f.field.text(), "5") << "a letter outside ASCII at the end";

        TextInput::type(&f.field, kSmile);
        EXPECT_EQ(f.field.text(), "5") << "an emoji at the end goes whole, not one unit of it";

        // Only the last character is judged: an insertion in the middle stays.
        f.field.setCursorPosition(0);
        TextInput::paste(&f.field, "x");
        EXPECT_EQ(f.field.text(), "x5");
        TextInput::paste(&f.field, "9y");
        EXPECT_EQ(f.field.text(), "x9y5");
        f.field.setCursorPosition(4);
        // At position 4 the paste makes x9y577z; the z at the end is refused and the two digits
        // stay.
        TextInput::paste(&f.field, "77z");
        EXPECT_EQ(f.field.text(), "x9y577") << "a paste at the end loses only its last character";
    }
}

TEST(CNSTextField, DigitsOnlyTypeExistsOutsideEditionC)
{
    const struct {
        Edition edition;
        QString expected;
    } columns[] = {{Edition::A, "12"}, {Edition::B, "12"}, {Edition::C, "12a"}};
    for (const auto& column : columns) {
        Field f(column.edition, 3);
        TextInput::type(&f.field, "12a");
        EXPECT_EQ(f.field.text(), column.expected) << editionProgramName(column.edition);
        TextInput::type(&f.field, "+");
        // In C type 3 filters nothing, so the text becomes 12a+; in A and B the plus is dropped
        // and 12 remains.
        EXPECT_EQ(f.field.text(), column.expected + (column.edition == Edition::C ? "+" : ""));
    }
}

TEST(CNSTextField, WithoutALimitTakes4000UnitsAndCutsALongerPaste)
{
    Field f(Edition::A);
    TextInput::paste(&f.field, QString(4000, u'x'));
    EXPECT_EQ(f.field.text().size(), 4000);
    EXPECT_EQ(f.field.textLimitMax(), 4000);
    TextInput::type(&f.field, "y");
    EXPECT_EQ(f.field.text(), QString(4000, u'x'));

    Field g(Edition::C);
    TextInput::paste(&g.field, QString(4001, u'x'));
    EXPECT_EQ(g.field.text(), QString(4000, u'x'));
    // The cut belongs to the same edit, so the owner is told once, not once for the paste and
    // again for the cut.
    EXPECT_EQ(g.calls, 1);
}

TEST(CNSTextField, ALimitNeverCutsASurrogatePairInHalf)
{
    Field f(Edition::A);
    f.field.setTextLimitMax(5);
    TextInput::type(&f.field, "abc");
    TextInput::paste(&f.field, kSmile + kSmile); // 7 units
    EXPECT_EQ(f.field.text(), "abc" + kSmile) << "the cut at 5 falls inside the second pair";

    f.field.setText("abcd");
    f.field.setCursorPosition(4);
    // Four units are taken and one is left, but the emoji needs two, so it is refused whole.
    TextInput::type(&f.field, kSmile);
    EXPECT_EQ(f.field.text(), "abcd") << "no half emoji at the limit";
}

TEST(CNSTextField, NameTypeTakesTheLimitOfTheAlphabetTheTextNeeds)
{
    const QString cyrillic = QString::fromUtf8("\xD0\xB6"); // U+0436
    const QString cedilla = QString::fromUtf8("\xC3\xA7");  // U+00E7: 7-bit in edition C only
    for (Edition edition : {Edition::A, Edition::C}) {
        Field f(edition, 2);
        // The first limit holds once the text needs a character outside the 7-bit alphabet, the
        // second while it does not.
        f.field.setTextLimitUnicodeMax(3, 5);
        TextInput::type(&f.field, "abcdef");
        EXPECT_EQ(f.field.text(), "abcde");
        EXPECT_EQ(f.field.textLimitMax(), 5);

        f.field.setText("ab");
        f.field.setCursorPosition(2);
        // The Cyrillic letter lowers the limit from 5 to 3; ab and the letter already fill it, so
        // c and d are refused.
        TextInput::type(&f.field, cyrillic + "cd");
        EXPECT_EQ(f.field.text(), "ab" + cyrillic);
        EXPECT_EQ(f.field.textLimitMax(), 3);

        f.field.setText("abcd");
        f.field.setCursorPosition(4);
        TextInput::type(&f.field, cedilla);
        // In C the cedilla is 7-bit, so five characters fit; in A the limit drops to 3 and the
        // text loses the d as well as the new letter.
        EXPECT_EQ(f.field.text(), edition == Edition::C ? "abcd" + cedilla : "abc") << editionProgramName(edition);
    }
}

TEST(CNSTextField, FiltersOnlyUserEditsAndTellsTheOwnerOncePerEdit)
{
    Field f(Edition::A, 1);
    f.field.setText("12a");
    EXPECT_EQ(f.field.text(), "12a") << "text the owner sets is not filtered";
    EXPECT_EQ(f.calls, 0);

    f.field.setText("");
    TextInput::type(&f.field, "12");
    EXPECT_EQ(f.calls, 2);
    TextInput::type(&f.field, "a");
    EXPECT_EQ(f.calls, 2) << "a refused character changes nothing";

    // The owner sets the text from inside its callback: no second filter run, no second call.
    int calls = 0;
    // This callback replaces the one Field installed, so f.calls stands still from here on and the
    // local count is the one to read.
    f.field.setTextChangeCallback(
        [&] {
            ++calls;
            f.field.setText(f.field.text() + "q");
        },
        &f.field);
    TextInput::type(&f.field, "3");
    EXPECT_EQ(f.field.text(), "123q");
    EXPECT_EQ(calls, 1);

    // A target that is gone silences the callback.
    {
        QObject target;
        f.field.setTextChangeCallback([&] { ++calls; }, &target);
    }
    TextInput::type(&f.field, "4");
    EXPECT_EQ(calls, 1);
}

TEST(CNSTextField, ARefusedCharacterLeavesNoUndoStep)
{
    Field f(Edition::A, 1);
    f.field.setText("12");
    f.field.setCursorPosition(2);
    TextInput::type(&f.field, "3");
    TextInput::type(&f.field, "a");
    EXPECT_EQ(f.field.text(), "123");
    // The refused a came after the 3; had it left a step of its own, this single undo would not
    // reach back to 12.
    QTest::keySequence(&f.field, QKeySequence::Undo);
    EXPECT_EQ(f.field.text(), "12") << "undo takes back the last accepted edit";
    QTest::keySequence(&f.field, QKeySequence::Redo);
    EXPECT_EQ(f.field.text(), "123");
}

} // namespace
