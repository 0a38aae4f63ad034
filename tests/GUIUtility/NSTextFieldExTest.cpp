/*
 * Checks a line edit that judges inserted text by a length limit, a format type, an allowed set or
 * a veto callback. The same rules have to hold for typing, pasting, input method commits and
 * drops, while deletions and text set by the owner pass unjudged. The length limit may take part
 * of an insertion, whereas a format takes or refuses it whole. Field wraps the widget and counts
 * change calls, and hold() sets text and cursor or selection before each input.
 */
#include "GUIUtility/NSTextFieldEx.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair

struct Field {
    QApplication& app = ensureTestApplication(); // before any widget
    Field()
    {
        field.setTextChangeActionTarget(&field, [this] { ++calls; });
        field.resize(200, 24);
        field.show();
    }
    // Text set by the owner, with a selection (or the cursor, with length 0).
    void hold(const QString& text, int selectionStart, int selectionLength)
    {
        field.setText(text);
        if (selectionLength > 0)
            field.setSelection(selectionStart, selectionLength);
        else
            field.setCursorPosition(selectionStart);
    }
    NSTextFieldEx field;
    int calls = 0;
};

// The ways text goes in, each from a field with the cursor or selection already placed.
const struct InputPath {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> insert;
} kPaths[] = {
    {"typing", [](QLineEdit* f, const QString& t) { TextInput::type(f, t); }},
    {"paste", [](QLineEdit* f, const QString& t) { TextInput::paste(f, t); }},
    {"input method", [](QLineEdit* f, const QString& t) { TextInput::commit(f, t); }},
};

TEST(NSTextFieldEx, ALimitTakesWhatFitsOrRefusesWhole)
{
    // The room is 5 minus the text that stays. For "abcd" with "bc" selected, 2 letters stay, so 3
    // of the 4 digits go in. A text already at the limit is refused even though its selection
    // would make room. An emoji takes two UTF-16 units and is not split; when it does not fit, the
    // text after it is left out as well.
    const struct Case {
        const char* what;
        QString text;
        int selectionStart, selectionLength;
        QString pasted;
        QString expected;
        int calls;
    } cases[] = {
        {"three letters and a paste of five digits", "abc", 3, 0, "12345", "abc12", 1},
        {"bc of abcd replaced", "abcd", 1, 2, "1234", "a123d", 1},
        {"five letters: refused whole", "abcde", 1, 2, "1234", "abcde", 0},
        {"fits", "ab", 2, 0, "123", "ab123", 1},
        {"emoji where two units fit", "abc", 3, 0, kSmile + kSmile, "abc" + kSmile, 1},
        {"emoji where one unit fits: nothing whole fits", "abcd", 4, 0, kSmile + "x", "abcd", 0},
    };
    for (const Case& c : cases) {
        Field f;
        f.field.setMaxLength(5);
        f.hold(c.text, c.selectionStart, c.selectionLength);
        TextInput::paste(&f.field, c.pasted);
        EXPECT_EQ(f.field.text(), c.expected) << c.what;
        EXPECT_EQ(f.calls, c.calls) << c.what;
    }
}

TEST(NSTextFieldEx, EveryInputPathIsJudgedOnTheInsertedText)
{
    for (const InputPath& path : kPaths) {
        Field f;
        f.field.setMaxLength(5);
        f.hold("abc", 3, 0);
        path.insert(&f.field, "12345");
        EXPECT_EQ(f.field.text(), "abc12") << path.name;
        EXPECT_EQ(f.field.cursorPosition(), 5) << path.name;

        // A refusal by format leaves text, cursor and selection as they were.
        f.field.setFormatType(1);
        f.hold("ab9d", 1, 2);
        path.insert(&f.field, "x");
        EXPECT_EQ(f.field.text(), "ab9d") << path.name;
        EXPECT_EQ(f.field.selectionStart(), 1) << path.name;
        EXPECT_EQ(f.field.selectedText(), "b9") << path.name;
        // The refused input kept the selection, so an accepted digit now replaces "b9".
        path.insert(&f.field, "7");
        EXPECT_EQ(f.field.text(), "a7d") << path.name;
    }

    // A drop from another application is judged the same way.
    Field f;
    f.field.setMaxLength(5);
    // The cursor is at the start but the drop lands near the right edge, past the text. Digits at
    // the end show that the drop point decides.
    f.hold("abc", 0, 0);
    TextInput::drop(&f.field, "12345", QPoint(f.field.width() - 4, f.field.height() / 2));
    EXPECT_EQ(f.field.text(), "abc12");
    f.field.setFormatType(1);
    f.hold("abc", 0, 0);
    TextInput::drop(&f.field, "x", QPoint(f.field.width() - 4, f.field.height() / 2));
    EXPECT_EQ(f.field.text(), "abc");
}

TEST(NSTextFieldEx, FormatTypesJudgeTheInsertedText)
{
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");
    const QString cyrillic = QString::fromUtf8("\xD0\xB6");
    // One unfit character refuses the whole paste: "12a" leaves nothing, not "12". In type 4 a
    // plus passes at the front of the insertion but not after a letter. Type 5 takes the euro sign
    // and refuses Cyrillic and emoji. Type 6 goes the other way in these cases and wants a
    // character that type 5 refuses. Type 7 takes digits, star and hash, but no plus.
    const struct Case {
        int type;
        QString pasted;
        bool passes;
    } cases[] = {
        {0, "a#" + cyrillic, true},   {8, "anything", true},
        {1, "0123456789", true},      {1, "12a", false},           {1, "+1", false},
        {4, "+abc", true},            {4, "#", true},              {4, "a+", false},
        {5, "abc" + euro + "[", true}, {5, "a" + cyrillic, false}, {5, kSmile, false},
        {6, "plain", false},          {6, "a" + cyrillic, true},   {6, euro, false},
        {7, "*12", true},             {7, "#", true},              {7, "+1", false},
        {3, "any", true}, // no allowed set: passes
    };
    for (const Case& c : cases) {
        Field f;
        f.field.setFormatType(c.type);
        TextInput::paste(&f.field, c.pasted);
        EXPECT_EQ(f.field.text(), c.passes ? c.pasted : QString()) << "type " << c.type << " '" << c.pasted.toStdString() << "'";
    }
}

TEST(NSTextFieldEx, AllowedSetAndVetoCallback)
{
    Field f;
    f.field.setFormatType(3);
    f.field.setUserLimitCharSetString("abc");
    // An empty string does not clear the set: "cad" is still refused below because of its d.
    f.field.setUserLimitCharSetString(QString()); // ignored
    TextInput::paste(&f.field, "cab");
    TextInput::paste(&f.field, "cad");
    EXPECT_EQ(f.field.text(), "cab");

    QStringList asked;
    bool answer = false;
    Field g;
    g.field.setFormatType(2);
    // The callback gets just the inserted text, not the whole field, and its answer decides
    // whether the text goes in.
    g.field.setUserLimitHandleTarget(&g.field, [&](const QString& inserted) {
        asked << inserted;
        return answer;
    });
    TextInput::paste(&g.field, "xy");
    EXPECT_EQ(g.field.text(), "");
    answer = true;
    TextInput::paste(&g.field, "xy");
    EXPECT_EQ(g.field.text(), "xy");
    // With an allowed set, its answer replaces the callback's (which is still asked).
    g.field.setUserLimitCharSetString(QString::fromUtf8("z\xC3\xA9"));
    TextInput::paste(&g.field, "z");
    // The callback would still say yes here, so the refusal of "y" can only come from the set.
    TextInput::paste(&g.field, "y");
    TextInput::paste(&g.field, QString::fromUtf8("\xC3\xA9")); // not ASCII: never in the set
    EXPECT_EQ(g.field.text(), "xyz");
    EXPECT_EQ(asked, QStringList({"xy", "xy", "z", "y", QString::fromUtf8("\xC3\xA9")}));
}

TEST(NSTextFieldEx, DeletionsAndOwnerTextAreNeverJudged)
{
    Field f;
    f.field.setFormatType(2);
    int asked = 0;
    // This veto refuses whatever it is asked, so a deletion that was judged would fail and also
    // show up in the count.
    f.field.setUserLimitHandleTarget(&f.field, [&](const QString&) { ++asked; return false; });
    f.field.setMaxLength(2);
    f.field.setText("abcd"); // over the limit and refused by the veto, yet the owner's text stays
    EXPECT_EQ(f.field.text(), "abcd");
    EXPECT_EQ(f.calls, 0);

    QTest::keyClick(&f.field, Qt::Key_Backspace);
    EXPECT_EQ(f.field.text(), "abc");
    f.field.setSelection(0, 2);
    QTest::keyClick(&f.field, Qt::Key_Delete);
    EXPECT_EQ(f.field.text(), "c");
    QTest::keySequence(&f.field, QKeySequence::SelectAll);
    QTest::keySequence(&f.field, QKeySequence::Cut);
    EXPECT_EQ(f.field.text(), "");
    EXPECT_EQ(asked, 0);
    // Backspace, Delete and Cut each report one change; the owner's setText() reported none.
    EXPECT_EQ(f.calls, 3);
}

TEST(NSTextFieldEx, ARefusalLeavesNoUndoStepAndAPartialInsertionNoWayBack)
{
    Field f;
    f.field.setMaxLength(3);
    f.hold("ab", 2, 0);
    TextInput::type(&f.field, "c");
    TextInput::type(&f.field, "d");
    EXPECT_EQ(f.field.text(), "abc");
    // The refused "d" left no step behind, so a single undo takes back the "c".
    QTest::keySequence(&f.field, QKeySequence::Undo);
    EXPECT_EQ(f.field.text(), "ab");

    // The part of a paste the field took is a new start: undo cannot bring the rest back.
    f.hold("ab", 2, 0);
    // The limit of 3 leaves room for one character, so "1" goes in and "23" is dropped.
    TextInput::paste(&f.field, "123");
    EXPECT_EQ(f.field.text(), "ab1");
    QTest::keySequence(&f.field, QKeySequence::Undo);
    EXPECT_EQ(f.field.text(), "ab1");
}

} // namespace
