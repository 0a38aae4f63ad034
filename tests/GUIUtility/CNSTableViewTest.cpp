/*
 * Checks when a table opens its context menu and how its background is painted. A right click
 * makes the table ask an optional callback first: an answer of 0 lets the menu show, an answer of
 * 1 suppresses it. A keyboard request opens nothing and asks nobody. The fixture puts a three-row
 * table in a shown window, because the clicks and the pixel checks need real geometry.
 */
#include "GUIUtility/CNSTableView.h"
#include "support/TestApplication.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Finds an open menu among the top-level widgets, since a popup menu is a window of its own;
// answers null when none is visible.
QMenu* visibleMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

class CNSTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        model.setColumnCount(2);
        for (int row = 0; row < 3; ++row)
            model.appendRow({ new QStandardItem(QString("Sender %1").arg(row)), new QStandardItem("Hello") });
        table->setModel(&model);
        menu.addAction("Reply");
        menu.addAction("Delete");
        table->setMenu(&menu);
        window.resize(300, 200);
        new QVBoxLayout(&window);
        window.layout()->addWidget(table);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Some tests end with the menu still open; it is closed here, before the members are
    // destroyed.
    void TearDown() override { menu.hide(); }

    // A right click as the window system delivers it: press and release on the window, which
    // raises the context request.
    void rightClick(QPoint inViewport)
    {
        QWidget* viewport = table->viewport();
        // The click goes to the native window, so the point is first translated from viewport to
        // window coordinates.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, viewport->mapTo(&window, inViewport));
        QApplication::processEvents();
    }

    QPoint rowCentre(int row) const { return table->visualRect(model.index(row, 0)).center(); }

    QApplication& app = ensureTestApplication(); // before any widget
    QStandardItemModel model;
    QMenu menu;
    QWidget window;
    // The layout makes window the table's parent, so window deletes it. Members are destroyed in
    // reverse order, so the table goes before the menu and the model it was given.
    CNSTableView* table = new CNSTableView;
};

TEST_F(CNSTableViewTest, ACallbackAnsweringNonZeroSuppressesTheMenu)
{
    int asked = 0;
    table->setInitMenuTarget(nullptr, [&] {
        ++asked;
        return 1;
    });
    rightClick(rowCentre(1));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(visibleMenu(), nullptr);
}

TEST_F(CNSTableViewTest, ACallbackAnsweringZeroShowsTheTablesMenuWithoutBlocking)
{
    int asked = 0;
    table->setInitMenuTarget(nullptr, [&] {
        ++asked;
        EXPECT_EQ(visibleMenu(), nullptr) << "asked before the menu shows";
        return 0;
    });
    rightClick(rowCentre(1));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(visibleMenu(), &menu); // reached: the menu did not block the click
}

TEST_F(CNSTableViewTest, NoCallbackShowsTheMenuAndAGoneTargetIsNotAsked)
{
    rightClick(rowCentre(0));
    EXPECT_EQ(visibleMenu(), &menu);
    menu.hide();

    int asked = 0;
    auto target = std::make_unique<QObject>();
    // Here ++asked would answer 1, which suppresses the menu, so a call made for the dead target
    // would fail both checks below.
    table->setInitMenuTarget(target.get(), [&] { return ++asked; });
    target.reset();
    rightClick(rowCentre(0));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(visibleMenu(), &menu);
}

TEST_F(CNSTableViewTest, OnlyAMouseRequestOpensTheMenu)
{
    int asked = 0;
    // The comma makes the answer 0: if the table did ask, the menu would be free to show and the
    // checks would notice it.
    table->setInitMenuTarget(nullptr, [&] { return ++asked, 0; });
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Menu);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), table->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(table->viewport(), &keyboard);
    EXPECT_EQ(visibleMenu(), nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(table->menuForEvent(&keyboard), nullptr);
}

TEST_F(CNSTableViewTest, TransparentShowsTheParentThrough)
{
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(40, 160, 90));
    window.setPalette(palette);
    QPalette tablePalette = table->palette();
    tablePalette.setColor(QPalette::Base, QColor(250, 250, 250));
    table->setPalette(tablePalette);
    const QPoint empty(table->viewport()->width() - 3, table->viewport()->height() - 3); // below the rows

    EXPECT_EQ(table->viewport()->grab().toImage().pixelColor(empty), QColor(250, 250, 250));
    table->setTransparentBackground(true);
    EXPECT_TRUE(table->transparentBackground());
    const QPoint inWindow = table->viewport()->mapTo(&window, empty);
    // The whole window is grabbed here, since with a transparent table the colour comes from the
    // window behind it, at the same point mapped into window coordinates.
    EXPECT_EQ(window.grab().toImage().pixelColor(inWindow), QColor(40, 160, 90));
    table->setTransparentBackground(false);
    EXPECT_EQ(window.grab().toImage().pixelColor(inWindow), QColor(250, 250, 250));
}

} // namespace
