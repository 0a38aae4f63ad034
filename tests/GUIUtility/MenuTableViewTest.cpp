/*
 * Checks a table that lists menu items and runs one action on a double click. The fixture shows
 * the table offscreen, fills it through setObject() with a container, the items and an action, and
 * sends real mouse events to a row's centre. The action runs only while the container lives and
 * when the click hits an item. The last test checks columns and the stored callbacks without
 * clicking.
 */
#include "GUIUtility/MenuTableView.h"
#include "support/TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class MenuTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        table.resize(240, 200);
        table.setAttribute(Qt::WA_DontShowOnScreen);
        table.show();
        // Pending layout work is done here, so that visualRect() gives the tests usable row
        // positions.
        QApplication::processEvents();
    }

    // An item view takes its mouse events on the viewport, and row rectangles are in viewport
    // coordinates too.
    void doubleClick(QPoint at) { QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at); }
    QPoint rowCentre(int row) const { return table.visualRect(table.model()->index(row, 0)).center(); }

    QApplication& app = ensureTestApplication(); // before any widget
    MenuTableView table;
    QObject container;
    int actions = 0;
};

TEST_F(MenuTableViewTest, DoubleClickOnAnItemRunsTheAction)
{
    EXPECT_TRUE(table.setObject(&container, { "Balance", "Top up", "Offers" }, [this] { ++actions; }));
    doubleClick(rowCentre(1));
    EXPECT_EQ(actions, 1);
    doubleClick(rowCentre(2));
    EXPECT_EQ(actions, 2);
}

// Below the last row there is no item: a double click there runs nothing.
TEST_F(MenuTableViewTest, DoubleClickBelowTheRowsRunsNothing)
{
    table.setObject(&container, { "Balance", "Top up" }, [this] { ++actions; });
    const QPoint below(rowCentre(1).x(), table.visualRect(table.model()->index(1, 0)).bottom() + 20);
    ASSERT_EQ(table.indexAt(below).row(), -1);
    doubleClick(below);
    // Two items are rows 0 and 1, so 2 is the first number out of range; calling the slot directly
    // checks the range without a mouse event.
    table.customDoubleAction(2);
    EXPECT_EQ(actions, 0);
}

TEST_F(MenuTableViewTest, NoActionWithoutContainerOrAction)
{
    table.setObject(nullptr, { "Balance" }, [this] { ++actions; });
    doubleClick(rowCentre(0));
    auto gone = std::make_unique<QObject>();
    table.setObject(gone.get(), { "Balance" }, [this] { ++actions; });
    // The container dies after it was set, so the table has to notice this by itself at the click.
    gone.reset();
    doubleClick(rowCentre(0));
    table.setObject(&container, { "Balance" }, nullptr);
    doubleClick(rowCentre(0));
    EXPECT_EQ(actions, 0);
    // Just the action is replaced: the container and items from the last setObject() stay, so the
    // same row now works.
    EXPECT_TRUE(table.replaceItemAction([this] { ++actions; }));
    doubleClick(rowCentre(0));
    EXPECT_EQ(actions, 1);
}

TEST_F(MenuTableViewTest, EveryColumnShowsTheItemAndCallbacksAreOnlyKept)
{
    int shown = 0;
    EXPECT_TRUE(table.setObject(&container, { "Balance", "Top up" }, [&] { ++shown; }, 3));
    ASSERT_EQ(table.model()->columnCount(), 3);
    EXPECT_EQ(table.model()->index(1, 2).data().toString(), "Top up");
    EXPECT_FALSE(table.model()->index(2, 0).isValid());
    // The callback answers 2 while the list below holds one item; the row count of 1 shows that
    // the list decides.
    table.replaceMenuLstCountCallBack([] { return 2; });
    table.setWindow(&table);
    table.replaceListArray({ "One" });
    table.updateMenu();
    EXPECT_EQ(table.model()->rowCount(), 1);
    EXPECT_TRUE(table.showCallback());
    EXPECT_TRUE(table.countCallback());
    EXPECT_EQ(table.win(), &table);
    EXPECT_EQ(shown, 0);
    // A column count of 0 is raised to 1.
    table.setColumnsCount(0);
    EXPECT_EQ(table.columnsCount(), 1);
}

} // namespace
