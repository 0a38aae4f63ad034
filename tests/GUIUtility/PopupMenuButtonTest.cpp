/*
 * Checks what a click does on a button with an attached menu: the clicked handlers run, then the
 * menu opens below the button, unless a handler has disabled the button or no menu is attached.
 * Both tests click in an exposed window, and the menus live on the stack, outside the button's
 * ownership.
 */
#include "GUIUtility/PopupMenuButton.h"
#include "support/TestApplication.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PopupMenuButton, TheClickRunsFirstThenTheMenuOpensWithoutBlocking)
{
    ensureTestApplication();
    QWidget window;
    window.resize(300, 200);
    auto* button = new PopupMenuButton(QStringLiteral("More"), &window);
    button->setGeometry(10, 10, 80, 24);
    QMenu menu;
    menu.addAction(QStringLiteral("Export"));
    button->setPopupMenu(&menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Starts as true so that a handler that never ran could not pass the check for a closed menu.
    bool menuOpenAtClick = true;
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        menuOpenAtClick = menu.isVisible();
    });
    QTest::mouseClick(button, Qt::LeftButton); // returns: the menu does not run a loop of its own
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(menuOpenAtClick) << "the click is handled before the menu opens";
    EXPECT_TRUE(menu.isVisible());
    // The menu's top left corner meets the button's lower left: (0, 24) in the button, which is
    // (10, 34) in the window.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(button->getPopupMenu(), &menu);
    menu.close();
}

TEST(PopupMenuButton, NoMenuWhenDisabledByItsClickOrWithoutAMenu)
{
    ensureTestApplication();
    PopupMenuButton button(QStringLiteral("More"));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton); // no menu: an ordinary button

    QMenu menu;
    menu.addAction(QStringLiteral("Export"));
    button.setPopupMenu(&menu);
    QObject::connect(&button, &QPushButton::clicked, [&] { button.setEnabled(false); });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(menu.isVisible());

    {
        QMenu gone;
        button.setPopupMenu(&gone);
    }
    EXPECT_EQ(button.getPopupMenu(), nullptr) << "the menu is not owned and may go first";
}

} // namespace
