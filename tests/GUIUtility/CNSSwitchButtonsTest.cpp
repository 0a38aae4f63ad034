/*
 * Checks a group of toggle buttons in which at most one is on and each is tied to a page of a tab
 * view. A selection made by click or by identifier switches the button and the page and reports
 * through one callback, while setState changes buttons without reporting. The fixture gives the
 * tab view and the callback to the group first and then adds the buttons, so the pages exist when
 * a test starts.
 */
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/CNSSwitchButtons.h"
#include "GUIUtility/PageTabView.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Three box buttons over three pages, as the message list groups them.
class CNSSwitchButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        window.resize(400, 300);
        pages = new PageTabView(&window);
        pages->setGeometry(0, 40, 400, 260);
        group.setTabView(pages);
        group.setActionStateChangeSelector([this] { ++changes; });
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new CNSButton(&window);
            buttons[i]->setGeometry(i * 100, 0, 100, 28);
            buttons[i]->setImage(BundleImage::named("Switch_Test_Inbox.png"));
            buttons[i]->setCNSButtonType(2);
            // The integer id also becomes the text identifier of the page: the page added with id
            // 1 is found as "1".
            group.addButton(buttons[i], i, new QLabel(QStringLiteral("page %1").arg(i)));
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void click(int i) { QTest::mouseClick(buttons[i], Qt::LeftButton, {}, QPoint(10, 10)); }

    // Members are built in declaration order, so the application exists before window. The comma
    // expression discards the returned reference and stores true.
    const bool applicationReady = (ensureTestApplication(), true); // before any widget
    QWidget window;
    PageTabView* pages = nullptr;
    CNSButton* buttons[3] {};
    CNSSwitchButtons group;
    int changes = 0;
};

TEST_F(CNSSwitchButtonsTest, AClickSelectsOneButtonAndItsPage)
{
    EXPECT_EQ(group.currentSelectButtonID(), -1);
    EXPECT_EQ(pages->identifiers(), (QStringList { "0", "1", "2" }));

    click(1);
    EXPECT_EQ(group.currentSelectButtonIndentifier(), QStringLiteral("1"));
    EXPECT_EQ(pages->currentIdentifier(), QStringLiteral("1"));
    EXPECT_TRUE(buttons[1]->isChecked());
    click(2);
    EXPECT_EQ(group.currentSelectButtonID(), 2);
    EXPECT_FALSE(buttons[1]->isChecked());
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_EQ(pages->currentIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(group.findIndentifierByButton(buttons[0]), QStringLiteral("0"));
}

TEST_F(CNSSwitchButtonsTest, ClickingTheSelectedButtonKeepsItOnWithoutCallback)
{
    click(0);
    ASSERT_EQ(changes, 1);
    // A second click could toggle the button off; the group keeps it on and, as the selection has
    // not changed, stays silent.
    click(0);
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_EQ(group.currentSelectButtonID(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(CNSSwitchButtonsTest, UnknownIdentifiersChangeNothing)
{
    group.setSelectionByIntID(1);
    ASSERT_EQ(changes, 1);
    group.setSelectionByIndentifier(QStringLiteral("inbox"));
    group.setSelectionByIntID(7);
    // Id 9 belongs to no button, so button 1 is not switched off in its favour.
    group.setState(1, 9);
    EXPECT_EQ(group.currentSelectButtonID(), 1);
    EXPECT_EQ(pages->currentIdentifier(), QStringLiteral("1"));
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(group.findIndentifierByButton(nullptr).isNull());
}

TEST_F(CNSSwitchButtonsTest, SelectingByIdentifierActsAsAClick)
{
    group.setSelectionByIntID(2);
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_EQ(pages->currentIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(changes, 1);
    group.setSelectionByIntID(2);
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_EQ(changes, 1);
}

// The program turns a button on (the message list opens on its first box), then the user clicks
// another: only the clicked one stays on, and a click back on the first one selects it again.
TEST_F(CNSSwitchButtonsTest, AButtonTurnedOnByTheProgramGoesOffWhenAnotherIsClicked)
{
    // The first argument is the on state, the second the button's id. The current selection
    // follows, but the callback is not run: changes is just 1 after the click below.
    group.setState(1, 0);
    ASSERT_TRUE(buttons[0]->isChecked());
    EXPECT_EQ(group.currentSelectButtonID(), 0);

    click(2);
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_EQ(changes, 1);

    // Button 2 was on from the click; turning on button 1 switches it off.
    group.setState(1, 1);
    EXPECT_FALSE(buttons[2]->isChecked());
    click(0);
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    EXPECT_FALSE(buttons[2]->isChecked());
    EXPECT_EQ(pages->currentIdentifier(), QStringLiteral("0"));
    // Two clicks made two calls; the two setState calls added none.
    EXPECT_EQ(changes, 2);
}

} // namespace
