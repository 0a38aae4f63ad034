/*
 * Checks the small record that carries a tab's view, images, identifier, tool tip and action to
 * the bar, above all who deletes the view. The agent deletes a view that has no parent, either
 * when another view replaces it or when the agent itself goes. Once the view has a parent, the
 * parent owns it and the agent leaves it alone. The other tests go through the constructor forms
 * and check what each one leaves empty.
 */
#include "GUIUtility/ImageTabItemAgent.h"
#include "support/TestApplication.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(ImageTabItemAgent, OwnsItsViewOnlyUntilTheViewIsPlaced)
{
    ensureTestApplication();
    // QPointer turns null when its widget is deleted, which is how the test sees who deleted what.
    QPointer<QWidget> unplaced = new QWidget;
    QWidget host;
    QPointer<QWidget> placed = new QWidget;
    QPointer<QWidget> replaced = new QWidget;
    {
        ImageTabItemAgent a(unplaced, QPixmap(), QStringLiteral("a"), QString());
        ImageTabItemAgent b(replaced, QPixmap(), QStringLiteral("b"), QString());
        b.setTabView(placed);
        EXPECT_TRUE(replaced.isNull()) << "a view replaced before it was placed goes";
        // From here the host owns the widget, so it has to survive the end of the agents' scope.
        placed->setParent(&host);
    }
    EXPECT_TRUE(unplaced.isNull());
    EXPECT_FALSE(placed.isNull());
}

TEST(ImageTabItemAgent, ShorthandsLeaveOutAlternateImageAndAction)
{
    ensureTestApplication();
    QPixmap image(8, 8), alternate(4, 4);
    ImageTabItemAgent five(nullptr, image, alternate, QStringLiteral("SMS"), QStringLiteral("Messages"));
    EXPECT_EQ(five.tabAlternateImage().size(), QSize(4, 4));
    EXPECT_EQ(five.identifierString(), QStringLiteral("SMS"));
    EXPECT_EQ(five.toolTip(), QStringLiteral("Messages"));
    EXPECT_FALSE(five.customAction());

    QObject target;
    // This form takes a single image, then the identifier and tool tip, and ends with the target
    // and action.
    ImageTabItemAgent action(nullptr, image, QStringLiteral("help"), QString(), &target, [] {});
    EXPECT_TRUE(action.tabAlternateImage().isNull());
    EXPECT_EQ(action.customTarget(), &target);
    EXPECT_TRUE(action.customAction());
}

// Edition C builds every tab with this form; the alternate image may be left out.
TEST(ImageTabItemAgent, TheFiveFieldFormStoresAllFiveAndTheDefaultNone)
{
    ensureTestApplication();
    QWidget host;
    // With a parent from the start, the view is the host's to delete and not the agent's.
    auto* view = new QWidget(&host);
    QPixmap image(96, 34);
    ImageTabItemAgent agent(view, image, QPixmap(), QStringLiteral("SMS"), QStringLiteral("<b>Messages</b>"));
    EXPECT_EQ(agent.tabView(), view);
    EXPECT_EQ(agent.tabImage().size(), QSize(96, 34));
    EXPECT_TRUE(agent.tabAlternateImage().isNull());
    EXPECT_EQ(agent.identifierString(), QStringLiteral("SMS"));
    EXPECT_EQ(agent.toolTip(), QStringLiteral("<b>Messages</b>"));
    EXPECT_EQ(agent.customTarget(), nullptr);
    EXPECT_FALSE(agent.customAction());

    const ImageTabItemAgent none;
    EXPECT_EQ(none.tabView(), nullptr);
    EXPECT_TRUE(none.tabImage().isNull());
    EXPECT_TRUE(none.tabAlternateImage().isNull());
    EXPECT_TRUE(none.identifierString().isNull());
    EXPECT_TRUE(none.toolTip().isNull());
}

} // namespace
