#include "GUIUtility/CNSTextView.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using TextInput::kSmile;

struct View {
    QApplication& app = ensureTestApplication(); // before any widget
    explicit View(Edition edition) : view(edition)
    {
        view.setTextChangeCallback([this] { ++calls; }, &view);
        view.resize(300, 200);
        view.show();
    }
    CNSTextView view;
    int calls = 0;
};

TEST(CNSTextView, CutsUserEditsTo4000UnitsExceptInEditionC)
{
    const struct {
        Edition edition;
        qsizetype expected;
    } columns[] = {{Edition::A, 4000}, {Edition::B, 4000}, {Edition::C, 4001}};
    for (const auto& column : columns) {
        View v(column.edition);
        TextInput::paste(&v.view, QString(4001, u'x'));
        EXPECT_EQ(v.view.string().size(), column.expected) << editionProgramName(column.edition);
        EXPECT_EQ(v.calls, 1);
    }
}

TEST(CNSTextView, CountsLinesAndCutsWholeCharactersFromEveryInputPath)
{
    View v(Edition::A);
    v.view.setTextLimitMax(6);
    TextInput::type(&v.view, "ab");
    QTest::keyClick(&v.view, Qt::Key_Return);
    TextInput::type(&v.view, "cdef");
    EXPECT_EQ(v.view.string(), "ab\ncde") << "a line break is one unit";

    v.view.setPlainText("abcd");
    v.view.moveCursor(QTextCursor::End);
    TextInput::paste(&v.view, kSmile);
    EXPECT_EQ(v.view.string(), "abcd" + kSmile);
    v.view.setPlainText("abcde");
    v.view.moveCursor(QTextCursor::End);
    TextInput::type(&v.view, kSmile);
    EXPECT_EQ(v.view.string(), "abcde") << "the cut at 6 would split the pair";

    v.view.setPlainText("abc");
    v.view.moveCursor(QTextCursor::End);
    TextInput::commit(&v.view, "1234");
    EXPECT_EQ(v.view.string(), "abc123");

    v.view.setPlainText("abc");
    TextInput::drop(v.view.viewport(), "1234", QPoint(2, 5));
    EXPECT_EQ(v.view.string(), "1234ab") << "the text after the drop point is cut";
}

TEST(CNSTextView, TheCutIsPartOfTheEditsUndoStep)
{
    View v(Edition::A);
    v.view.setTextLimitMax(5);
    v.view.setPlainText("ab");
    v.view.moveCursor(QTextCursor::End);
    TextInput::paste(&v.view, "123456");
    EXPECT_EQ(v.view.string(), "ab123");
    QTest::keySequence(&v.view, QKeySequence::Undo);
    EXPECT_EQ(v.view.string(), "ab");
    QTest::keySequence(&v.view, QKeySequence::Redo);
    EXPECT_EQ(v.view.string(), "ab123");
}

TEST(CNSTextView, TextTheOwnerSetsIsNeitherCutNorReported)
{
    View v(Edition::A);
    v.view.setTextLimitMax(3);
    v.view.setPlainText("abcdef");
    EXPECT_EQ(v.view.string(), "abcdef");
    v.view.clear();
    EXPECT_EQ(v.calls, 0);

    // Set from inside the callback: no second call.
    v.view.setTextChangeCallback([&] { ++v.calls; v.view.setPlainText(v.view.string() + "!"); }, &v.view);
    TextInput::type(&v.view, "x");
    EXPECT_EQ(v.view.string(), "x!");
    EXPECT_EQ(v.calls, 1);
}

} // namespace
