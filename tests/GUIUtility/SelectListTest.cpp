/*
 * Tests a selectable list built on a one-column table, from clicks and keys to calls that insert,
 * remove, disable or shorten items. The fixture's callback appends the current selection index to
 * calls, so a test can tell both which row was chosen and whether the change was reported at all.
 * The click helper takes row positions from the table's layout, so the list is shown before the
 * first click. The last test has its own window and uses an event filter to see which parts of the
 * viewport are painted again.
 */
#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/SelectList.h"
#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"
#include "support/TestApplication.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPixmap filled(QSize size, QColor colour)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined pixels until it is filled.
    pixmap.fill(colour);
    return pixmap;
}

class SelectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        list.resize(180, 240);
        // The list counts as shown and gets its layout, but no window appears on the screen.
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.setActionItemSelectedChanged([this](SelectList* sender) {
            EXPECT_EQ(sender, &list);
            // The index is read during the call, so an entry also proves that the selection was
            // already in place when the callback ran.
            calls.append(sender->selectionIndex());
        });
    }

    void show()
    {
        list.show();
        // Delivers pending show and layout events, so that visualRect gives the final row
        // positions.
        QApplication::processEvents();
    }

    QPoint rowCentre(int row) const
    {
        // visualRect is in viewport coordinates, which is why click sends its mouse event to the
        // viewport and not to the table.
        return list.tableView()->visualRect(list.model()->index(row)).center();
    }

    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.tableView()->viewport(), Qt::LeftButton, modifiers, rowCentre(row));
    }

    // Must stay above list: members are constructed in the order of their declaration, and before
    // SetUp runs.
    QApplication& app = ensureTestApplication(); // before any widget
    SelectList list;
    QList<int> calls; // the selection index seen by each callback
};

TEST_F(SelectListTest, TableSitsTwoPointsInsideWithRowsOf34)
{
    show();
    const QRectF table = BottomLeftGeometry::toBottomLeft(list.tableView()->geometry(), list.height());
    // Two points are lost on each side: 180 - 4 = 176 and 240 - 4 = 236.
    EXPECT_EQ(table, QRectF(2, 2, 176, 236));
    list.addListItem("Network");
    EXPECT_EQ(list.tableView()->rowHeight(0), 34);
    EXPECT_EQ(SelectList::deaultRowHeight(), 34);
    EXPECT_TRUE(list.isConfiged());
    EXPECT_TRUE(list.tableView()->transparentBackground());
    EXPECT_FALSE(list.tableView()->horizontalHeader()->isVisible());
    EXPECT_EQ(list.tableView()->font().pixelSize(), 13);
    const int scroller = list.tableView()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The column also leaves room for a scroll bar; with one 16 pixels wide it would be 180 - 2 -
    // 16 = 162.
    EXPECT_EQ(list.tableView()->columnWidth(0), 180 - 2 - scroller);
    // A new height applies to rows already in the list as well.
    list.setRowHight(40);
    EXPECT_EQ(list.tableView()->rowHeight(0), 40);
    EXPECT_EQ(list.rowHeight(), 40);
}

TEST_F(SelectListTest, ClicksSelectAndReportEachChange)
{
    for (const char* name : { "Network", "Profiles", "Security" })
        list.addListItem(name);
    show();
    click(1);
    EXPECT_EQ(list.selectionIndex(), 1);
    EXPECT_EQ(list.selectionItemName(), "Profiles");
    click(1); // no change, no call
    click(2);
    EXPECT_EQ(calls, (QList<int> { 1, 2 }));

    // The selection is never emptied by the user: not by Ctrl on the selected row, not by a click
    // below the rows.
    click(2, Qt::ControlModifier);
    // Three rows of 34 end at y 102, so y 122 falls into the empty area below them.
    QTest::mouseClick(list.tableView()->viewport(), Qt::LeftButton, {}, QPoint(20, 3 * 34 + 20));
    EXPECT_EQ(list.selectionIndex(), 2);

    // Selecting by name reports the change as a click does. Index 7 and the unknown name match no
    // item and leave both the selection and calls alone.
    list.selectItemByItemName("Network");
    list.selectItemByIndex(7);
    list.selectItemByItemName("Nothing");
    EXPECT_EQ(list.selectionIndex(), 0);
    EXPECT_EQ(calls, (QList<int> { 1, 2, 0 }));
}

TEST_F(SelectListTest, TitleRowsInStyle2CannotBeSelected)
{
    // Without this image the titles below would be plain rows that can be selected, even in style
    // 2.
    list.setTitleBgImage(filled(QSize(200, 34), QColor(250, 230, 200)));
    list.setListStly(2);
    // Titles take up row numbers too: 0 is Connection, 1 Network, 2 Profiles, 3 Messages and 4
    // SMS.
    list.addListTitleItem("Connection");
    list.addListItem("Network");
    list.addListItem("Profiles");
    list.addListTitleItem("Messages");
    list.addListItem("SMS");
    show();
    click(1);
    ASSERT_EQ(list.selectionIndex(), 1);
    click(0);
    click(3);
    EXPECT_EQ(list.selectionIndex(), 1);
    list.selectItemByIndex(0); // the program cannot select a title either
    EXPECT_EQ(list.selectionIndex(), 1);

    // Keys pass titles by: up from the first item stays, down from the last before a title
    // goes to the item after it.
    list.tableView()->setFocus();
    QTest::keyClick(list.tableView(), Qt::Key_Up);
    EXPECT_EQ(list.selectionIndex(), 1);
    click(2);
    QTest::keyClick(list.tableView(), Qt::Key_Down);
    EXPECT_EQ(list.selectionIndex(), 4);
    // The entries come from the two clicks on items and the Down key; the refused clicks, the
    // refused call and the Up key add none.
    EXPECT_EQ(calls, (QList<int> { 1, 2, 4 }));
    // A title keeps the normal text colour; a disabled item does not.
    EXPECT_TRUE(list.model()->index(0).data(Qt::ForegroundRole).isValid());
    // An enabled item gives no colour of its own, so the view falls back to its palette.
    EXPECT_FALSE(list.model()->index(1).data(Qt::ForegroundRole).isValid());
}

TEST_F(SelectListTest, ATitleWithoutBackgroundImageIsAPlainRow)
{
    // The style is set but no title image is, so row 0 takes the click like an ordinary item.
    list.setListStly(2);
    list.addListTitleItem("Connection");
    list.addListItem("Network");
    show();
    click(0);
    EXPECT_EQ(list.selectionIndex(), 0);
}

TEST_F(SelectListTest, DisabledItemsCannotBeSelected)
{
    for (const char* name : { "Network", "Profiles", "Security", "Sound" })
        list.addListItem(name);
    show();
    click(2);
    list.enableItemByID("Sound", false); // another item: only blocked
    EXPECT_EQ(list.selectionIndex(), 2);
    click(3);
    EXPECT_EQ(list.selectionIndex(), 2);
    EXPECT_TRUE(list.isItemDisabled("Sound"));

    list.enableItemByID("Security", false); // the selected item: item 0 is selected
    EXPECT_EQ(list.selectionIndex(), 0);
    EXPECT_EQ(calls, (QList<int> { 2, 0 }));

    // Sound and Security are disabled by now, so without Network only Profiles in row 1 is left to
    // select.
    list.enableItemByID("Network", false); // item 0 itself: the first item that can be selected
    EXPECT_EQ(list.selectionIndex(), 1);

    list.enableItemByID("Sound", true);
    click(3);
    EXPECT_EQ(list.selectionIndex(), 3);
    EXPECT_FALSE(list.isItemDisabled("Sound"));
}

TEST_F(SelectListTest, RemoveAllItemForgetsTheCallback)
{
    QObject target;
    list.setTarget(&target);
    list.addListItem("Network");
    list.addListItem("Profiles");
    show();
    click(0);
    ASSERT_EQ(calls.size(), 1);

    list.removeAllItem();
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_EQ(list.selectionIndex(), -1);
    list.addListItem("SMS");
    list.addListItem("Sound");
    // The click and the call after it both move the selection, yet calls keeps its single entry,
    // because removeAllItem has dropped the callback.
    click(1);
    list.selectItemByIndex(0);
    EXPECT_EQ(list.selectionIndex(), 0);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(SelectListTest, AGoneTargetIsNotCalled)
{
    auto target = std::make_unique<QObject>();
    list.setTarget(target.get());
    list.addListItem("Network");
    list.addListItem("Profiles");
    show();
    click(0);
    // The callback is still set at this point; the death of its target alone must silence it, so
    // the click on row 1 adds no entry.
    target.reset();
    click(1);
    EXPECT_EQ(calls, (QList<int> { 0 }));
}

TEST_F(SelectListTest, OutOfRangeInsertAndRemoveAreIgnored)
{
    list.addListItem("Network");
    list.addListItem("Profiles");
    const QPixmap icon = filled(QSize(16, 16), Qt::red);
    list.insertListItem("Before", -1);
    // Insert positions run from 0 to the number of items. With two items 3 is refused; further
    // down, when there are three, the same 3 appends.
    list.insertListItem("After", 3);
    list.insertListItem("Far", 1000, icon);
    list.removeItemByIndex(-1);
    // For removal the last valid index is one less than the count, so 2 is already out of range
    // with two items.
    list.removeItemByIndex(2);
    list.removeItemByIndex(1 << 30);
    EXPECT_EQ(list.items(), (QStringList { "Network", "Profiles" }));
    // A refused insert must not leave its icon behind under the name.
    EXPECT_FALSE(list.model()->hasIcon("Far"));

    list.insertListItem("First", 0);
    list.insertListItem("Last", 3, icon);
    // The rows are now First, Network, Profiles and Last, so this takes out Network.
    list.removeItemByIndex(1);
    EXPECT_EQ(list.items(), (QStringList { "First", "Profiles", "Last" }));
    EXPECT_TRUE(list.model()->hasIcon("Last"));
}

TEST_F(SelectListTest, ItemOperations)
{
    list.setListItemByArray({ "A", "B", "A", "C" });
    show();
    click(1);
    // Both items named "A" go, one on each side of the selected "B". The selection follows the
    // item, which moves from row 1 to row 0.
    list.removeItemByItemName("A");
    EXPECT_EQ(list.items(), (QStringList { "B", "C" }));
    EXPECT_EQ(list.selectionItemName(), "B");

    // New items keep the selected row, without a call: nothing was chosen.
    calls.clear();
    list.setListItemByArray({ "X", "Y", "Z" });
    EXPECT_EQ(list.selectionIndex(), 0);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SelectListTest, LongItemsAreShortenedAtTheEndAndShownWholeInTheToolTip)
{
    const QString longName = "Profile management for <b>roaming</b> & home networks";
    list.addListItem("Network");
    list.addListItem(longName);
    show();
    const QString shown = list.shownText(1);
    EXPECT_TRUE(shown.endsWith("...")) << qPrintable(shown);
    // chopped(3) takes off the dots; the rest must be an unchanged beginning of the name.
    EXPECT_TRUE(longName.startsWith(shown.chopped(3)));
    EXPECT_LE(QFontMetricsF(list.tableView()->font()).horizontalAdvance(shown), list.tableView()->columnWidth(0));
    EXPECT_EQ(list.shownText(0), "Network");
    // The tool tip is rich text, so the name's angle brackets and ampersand are escaped to show as
    // characters, and white-space:pre keeps the tip from wrapping.
    EXPECT_EQ(list.model()->index(1).data(Qt::ToolTipRole).toString(),
              "<p style='white-space:pre'>" + longName.toHtmlEscaped() + "</p>");

    // With an icon the text has less room.
    list.setListStly(1);
    // The added space keeps this name distinct from the one in row 1, since hasIcon looks icons up
    // by name.
    list.addListItem(longName + " ", QPixmap(filled(QSize(24, 24), Qt::blue)));
    const QString withIcon = list.shownText(2);
    EXPECT_TRUE(withIcon.endsWith("..."));
    EXPECT_LT(withIcon.size(), shown.size());
}

} // namespace

namespace {

// Collects what the list's rows are painted over.
class PaintedRegion : public QObject {
public:
    // Grows with each paint event, because the two rows may be painted together or in separate
    // events.
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the viewport still paints as usual.
        return false;
    }
};

} // namespace

// The highlight spans the whole row, past the one column: choosing another row (Sound, then
// Security) must draw both rows again across the whole list, or a stub of the old highlight stays
// beside the old row and the new one looks narrower.
TEST(SelectListPaintTest, ChoosingAnotherRowRepaintsBothRowsAcrossTheList)
{
    ensureTestApplication();
    QWidget window;
    window.resize(200, 260);
    SelectList list(&window);
    list.setGeometry(10, 10, 150, 240);
    for (const char* name : { "Network", "Profiles", "Messages", "Sound", "Security", "Diagnostics" })
        list.addListItem(name);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* viewport = list.tableView()->viewport();
    const auto rowRect = [&](int row) {
        const QRect cell = list.tableView()->visualRect(list.model()->index(row));
        // The cell supplies top and height only; its width is that of the column, so the
        // viewport's width is used to cover the whole row.
        return QRect(0, cell.top(), viewport->width(), cell.height());
    };
    ASSERT_LT(list.tableView()->columnWidth(0), viewport->width()) << "the column is narrower than the row";

    const auto clickRow = [&](int row) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, list.tableView()->visualRect(list.model()->index(row)).center());
    };
    clickRow(3);
    // Paints from the first choice are delivered before the filter goes in, so that they are not
    // counted for the second.
    QApplication::processEvents();
    PaintedRegion painted;
    viewport->installEventFilter(&painted);
    clickRow(4);
    // Subtracting the painted region from the old row leaves nothing once the row is fully
    // covered. The loop ends then, or after 50 waits of 20 ms, about one second, and leaves the
    // verdict to the checks below.
    for (int i = 0; i < 50 && (QRegion(rowRect(3)) - painted.region).isEmpty() == false; ++i)
        QTest::qWait(20);
    EXPECT_EQ(list.selectionIndex(), 4);
    EXPECT_TRUE((QRegion(rowRect(3)) - painted.region).isEmpty()) << "the old row is drawn again across the list";
    EXPECT_TRUE((QRegion(rowRect(4)) - painted.region).isEmpty()) << "the new row is drawn across the list";
    viewport->removeEventFilter(&painted);
}
