/*
 * Builds keypads from tables of key records and checks where the keys land, what they show and
 * whom they call. Positions are measured from the bottom left, so y = 0 is the bottom row. A view
 * needs its table and its layout before the keys are created; the Pad helper does this in the
 * right order and leaves the creation to the test. The later tests click or type on finished keys
 * and follow the result to the target, the shortcut or the picture.
 */
#include "GUIUtility/CNSKeyBoardView.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Key = CNSKeyBoardView::KeyRecord;

// Key i gets the tag 100 + i, so a tag can't be confused with an index: key 9 must report 109.
QList<Key> digitKeys(int count)
{
    QList<Key> keys;
    for (int i = 0; i < count; ++i) {
        const QString digit = QString::number(i);
        keys.append(Key { 100 + i, QString(), QStringLiteral("Digit ") + digit, "Keypad_" + digit + ".png",
                          "Keypad_" + digit + "_Down.png", digit });
    }
    return keys;
}

// A keypad over an area of 300 x 200 with keys of 80 x 40.
struct Pad {
    // count is the number of keys announced to the view, tableSize the number of records really
    // supplied; -1 makes them equal. The key size is set after the layout because setLayout()
    // computes a size of its own.
    explicit Pad(int count, int perColumn, int perRow, int format, int tableSize = -1)
    {
        view.resize(300, 200);
        view.setKeyBoardList(digitKeys(tableSize < 0 ? count : tableSize), QRectF(0, 0, 300, 200), count);
        view.setLayout(perColumn, perRow, format);
        view.setKeySize(80, 40);
    }
    // Widget geometry counts from the top, so it is turned over: a key of height 40 at the top of
    // the 200-high view gets y = 200 - 0 - 40 = 160.
    QRectF keyFrame(int i) const
    {
        return BottomLeftGeometry::toBottomLeft(QRectF(view.keys().at(i)->geometry()), view.height());
    }
    // Declared before view so that it is initialised first; a widget can't be built without the
    // application.
    QApplication& app = ensureTestApplication(); // before the view
    CNSKeyBoardView view;
};

// Ten keys at three per row fill three rows and leave key 9 alone in the fourth. Its centred x is
// (300 - 80) / 2 = 110, and the top row sits at 3 x (40 + 13.33) = 160.
TEST(CNSKeyBoardView, TenKeysThreePerRowCentreTheLastKey)
{
    Pad pad(10, 4, 3, CNSKeyBoardView::Centre);
    ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
    ASSERT_EQ(pad.view.keys().size(), 10);
    // Gaps: (300 - 3 x 80) / 2 = 30 across, (200 - 4 x 40) / 3 up.
    EXPECT_EQ(pad.keyFrame(0), QRectF(0, 160, 80, 40)) << "key 0 at the top left";
    EXPECT_EQ(pad.keyFrame(1), QRectF(110, 160, 80, 40));
    EXPECT_EQ(pad.keyFrame(2), QRectF(220, 160, 80, 40));
    EXPECT_EQ(pad.keyFrame(9), QRectF(110, 0, 80, 40)) << "alone in the bottom row, centred";
    EXPECT_EQ(pad.view.keys().at(9)->toolTip(), "Digit 9");
    EXPECT_EQ(pad.view.keys().at(9)->shortcut(), QKeySequence("9"));
    EXPECT_EQ(CNSKeyBoardView::tagOf(pad.view.keys().at(9)), 109);
}

TEST(CNSKeyBoardView, IncompleteLastRowByFormat)
{
    // Holds the expected x of the keys in the last row. With two keys left over, Centre keeps the
    // gap of 30: they take 190 together and start at (300 - 190) / 2 = 55. Right puts them in the
    // last two columns, and Spread pushes them to both edges, at 0 and 300 - 80 = 220. A single
    // spread key is centred.
    struct Case {
        int count;
        int format;
        QList<qreal> lastRowX;
    };
    const Case cases[] = {
        { 10, CNSKeyBoardView::Right, { 220 } },
        { 10, CNSKeyBoardView::Spread, { 110 } },
        { 11, CNSKeyBoardView::Centre, { 55, 165 } },
        { 11, CNSKeyBoardView::Right, { 110, 220 } },
        { 11, CNSKeyBoardView::Spread, { 0, 220 } },
        { 12, CNSKeyBoardView::Centre, { 0, 110, 220 } },
    };
    for (const Case& c : cases) {
        Pad pad(c.count, 4, 3, c.format);
        ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
        // Index of the first key in the last row: 11 keys with two left over give 9.
        const int first = c.count - int(c.lastRowX.size());
        for (int i = 0; i < c.lastRowX.size(); ++i) {
            EXPECT_EQ(pad.keyFrame(first + i).topLeft(), QPointF(c.lastRowX[i], 0))
                << c.count << " keys, format " << c.format << ", key " << first + i;
        }
    }
}

TEST(CNSKeyBoardView, GridsOfZeroOrOneRowOrColumn)
{
    // No row or no column: nothing is built and the answer is no.
    for (auto [perColumn, perRow] : { std::pair { 0, 3 }, std::pair { 4, 0 }, std::pair { -1, 3 } }) {
        // The constructor already passes the zero or negative count to setLayout(), so that call
        // has to cope with it too.
        Pad pad(10, perColumn, perRow, CNSKeyBoardView::Centre);
        EXPECT_FALSE(pad.view.createKeyBoardByKeyBoardList()) << perColumn << " x " << perRow;
        EXPECT_TRUE(pad.view.keys().isEmpty());
        EXPECT_TRUE(pad.view.findChildren<QWidget*>().isEmpty());
    }

    // One column: no gap across; rows are still spread up the area.
    Pad column(3, 3, 1, CNSKeyBoardView::Centre);
    ASSERT_TRUE(column.view.createKeyBoardByKeyBoardList());
    // Three rows share 200 - 3 x 40 = 80 as two gaps of 40, which puts the top key at 2 x 80 =
    // 160. The single column stays at the left edge and is not centred.
    EXPECT_EQ(column.keyFrame(0), QRectF(0, 160, 80, 40));
    EXPECT_EQ(column.keyFrame(2), QRectF(0, 0, 80, 40));

    // One row: no gap up.
    Pad row(3, 1, 3, CNSKeyBoardView::Centre);
    ASSERT_TRUE(row.view.createKeyBoardByKeyBoardList());
    // A single row lies at the bottom of the area, not at the top or in the middle.
    EXPECT_EQ(row.keyFrame(0), QRectF(0, 0, 80, 40));
    EXPECT_EQ(row.keyFrame(2), QRectF(220, 0, 80, 40));

    // One key in a one-by-one grid.
    Pad single(1, 1, 1, CNSKeyBoardView::Spread);
    ASSERT_TRUE(single.view.createKeyBoardByKeyBoardList());
    EXPECT_EQ(single.keyFrame(0), QRectF(0, 0, 80, 40));
}

// Ten keys are announced but four records exist. The row gap still comes from the layout's four
// rows, (200 - 160) / 3 = 13.3, so the upper of the two used rows is at 40 + 13.3 = 53.3.
TEST(CNSKeyBoardView, ATableShorterThanItsCountBuildsWhatItHolds)
{
    Pad pad(10, 4, 3, CNSKeyBoardView::Centre, 4);
    ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
    ASSERT_EQ(pad.view.keys().size(), 4);
    // Laid out as four keys: two rows from the bottom, the fourth key centred below.
    EXPECT_EQ(pad.keyFrame(0), QRectF(0, 53, 80, 40)) << "53.3 up, rounded to the pixel";
    EXPECT_EQ(pad.keyFrame(3), QRectF(110, 0, 80, 40));
}

TEST(CNSKeyBoardView, WithoutATableNothingIsBuilt)
{
    ensureTestApplication();
    CNSKeyBoardView view;
    view.resize(300, 200);
    view.setLayout(4, 3, CNSKeyBoardView::Centre);
    EXPECT_FALSE(view.createKeyBoardByKeyBoardList());
    // An empty table is refused just like a missing one, even with a count of 10.
    view.setKeyBoardList({}, 10);
    EXPECT_FALSE(view.showKeyboardList());
}

TEST(CNSKeyBoardView, TheViewsFrameIsTheAreaAndLayoutSizesTheKeys)
{
    ensureTestApplication();
    CNSKeyBoardView view;
    view.resize(300, 200);
    // Without an area of its own, the table takes the view's current frame, so the view has to be
    // resized first.
    view.setKeyBoardList(digitKeys(12), 12);
    EXPECT_EQ(view.keyArea(), QRectF(0, 0, 300, 200));
    EXPECT_EQ(view.keyType(), CNSKeyBoardView::kMomentaryChange);
    view.setLayout(4, 3, CNSKeyBoardView::Centre);
    // The area is divided by the layout with no gaps: 300 / 3 = 100 wide and 200 / 4 = 50 high. A
    // zero count below leaves this size as it was.
    EXPECT_EQ(view.keySize(), QSizeF(100, 50));
    view.setLayout(0, 3, CNSKeyBoardView::Centre);
    EXPECT_EQ(view.keySize(), QSizeF(100, 50)) << "no division by a zero count";
}

TEST(CNSKeyBoardView, TheTargetNeedsBothPartsAndKeysCallIt)
{
    Pad pad(10, 4, 3, CNSKeyBoardView::Centre);
    QObject target;
    QList<int> tags;
    QAbstractButton* clicked = nullptr;
    // A target without a function and a function without a target are both turned down, and
    // neither half is kept.
    EXPECT_FALSE(pad.view.setTarget(&target, {}));
    EXPECT_FALSE(pad.view.setTarget(nullptr, [&](QAbstractButton*, int tag) { tags << tag; }));
    ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
    QTest::mouseClick(pad.view.keys().at(3), Qt::LeftButton);
    EXPECT_TRUE(tags.isEmpty()) << "nothing was stored";

    // Set after the keys were created and still reached by their clicks, so the target may be
    // chosen before or after the keys are built.
    EXPECT_TRUE(pad.view.setTarget(&target, [&](QAbstractButton* key, int tag) {
        tags << tag;
        clicked = key;
    }));
    QTest::mouseClick(pad.view.keys().at(9), Qt::LeftButton);
    QTest::mouseClick(pad.view.keys().at(0), Qt::LeftButton);
    EXPECT_EQ(tags, (QList<int> { 109, 100 }));
    EXPECT_EQ(clicked, pad.view.keys().at(0));
}

TEST(CNSKeyBoardView, KeyEquivalentsReachTheirKeys)
{
    Pad pad(10, 4, 3, CNSKeyBoardView::Centre);
    ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
    pad.view.show();
    // Shortcuts fire only in the active window, so this has to come before the key is sent.
    QApplication::setActiveWindow(&pad.view);
    EXPECT_TRUE(pad.view.hasFocus()) << "the keypad takes the keyboard focus";
    // A shortcut presses its key at once and clicks it a moment later (the button's own timer,
    // not waited for here).
    QTest::keyClick(pad.view.windowHandle(), Qt::Key_7);
    EXPECT_TRUE(pad.view.keys().at(7)->isDown());
    EXPECT_FALSE(pad.view.keys().at(0)->isDown());
}

TEST(CNSKeyBoardView, ControlCharactersAsKeyEquivalents)
{
    ensureTestApplication();
    CNSKeyBoardView view;
    view.resize(300, 50);
    // The records carry a title but no image names, so the key shows its text instead, as the last
    // line checks. The delete character \x7f has to become Backspace.
    QList<Key> keys;
    for (const char* equivalent : { "\r", "\x1b", "\x7f", "#", "a" })
        keys.append(Key { 0, QStringLiteral("k"), QString(), QString(), QString(), QString::fromLatin1(equivalent) });
    view.setKeyBoardList(keys, 5);
    view.setLayout(1, 5, CNSKeyBoardView::Centre);
    ASSERT_TRUE(view.createKeyBoardByKeyBoardList());
    const QList<QKeySequence> expected { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape),
                                         QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_NumberSign),
                                         QKeySequence(Qt::Key_A) };
    // Compared as text so that a failure prints readable key names.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.keys().at(i)->shortcut().toString(), expected[i].toString()) << i;
    EXPECT_EQ(view.keys().at(0)->text(), "k");
}

TEST(CNSKeyBoardView, AKeyShowsItsAlternateImageWhilePressed)
{
    Pad pad(10, 4, 3, CNSKeyBoardView::Centre);
    pad.view.setKeyType(CNSKeyBoardView::kMomentaryChange);
    ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
    QAbstractButton* key = pad.view.keys().at(5);
    EXPECT_FALSE(key->isCheckable());
    // The key faces are bluish, the pressed faces orange.
    auto hue = [&] { return key->grab().toImage().pixelColor(40, 6).hsvHue(); };
    EXPECT_NEAR(hue(), 210, 20);
    QTest::mousePress(key, Qt::LeftButton);
    EXPECT_NEAR(hue(), 30, 20);
    QTest::mouseRelease(key, Qt::LeftButton);
    EXPECT_NEAR(hue(), 210, 20);
}

// The handler removes the very button whose click is still being delivered. The keys must leave
// the view at once, but their destruction has to wait until that click has returned.
TEST(CNSKeyBoardView, RemovingTheKeysFromAKeysOwnClickIsSafe)
{
    Pad pad(10, 4, 3, CNSKeyBoardView::Centre);
    QObject target;
    int calls = 0;
    pad.view.setTarget(&target, [&](QAbstractButton*, int) {
        ++calls;
        pad.view.reset();
    });
    ASSERT_TRUE(pad.view.createKeyBoardByKeyBoardList());
    QTest::mouseClick(pad.view.keys().at(2), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(pad.view.keys().isEmpty());
    EXPECT_TRUE(pad.view.findChildren<QWidget*>().isEmpty());
    // Carries out the postponed deletions now, so that a fault in them would show up in this test
    // and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
