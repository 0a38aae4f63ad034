/*
 * Checks the frame that holds titled pages, with or without a bar of image tabs above them. Pages
 * are added under a title, and switching by that title has to move the page view and, where there
 * is a bar, its selection together. An unknown title changes nothing. The main bundle and the
 * image cache are shared by the whole process, so a test that swaps them puts them back.
 */
#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Platform/Bundle.h"
#include "support/StripProbe.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TabViewFrame, ClientAreaSizes)
{
    // Area types 0 and 4 lie just outside the range 1 to 3 and must give a size of 0 by 0.
    const std::pair<int, QSize> cases[] = {
        { 1, { 660, 356 } }, { 2, { 480, 328 } }, { 3, { 408, 328 } }, { 0, { 0, 0 } }, { 4, { 0, 0 } },
    };
    for (const auto& [area, size] : cases)
        EXPECT_EQ(TabViewFrame::sizeForFrameByAreatype(area), size) << area;
}

TEST(TabViewFrame, PlainFrameSwitchesPagesByTitle)
{
    ensureTestApplication();
    // The first argument is the frame type and the second the area type: type 1 has no tab bar,
    // and area 2 measures 480 by 328.
    TabViewFrame frame(1, 2);
    ASSERT_NE(frame.view(), nullptr);
    EXPECT_EQ(frame.view()->size(), QSize(480, 328));
    EXPECT_EQ(frame.tabView()->geometry(), QRect(0, 0, 480, 328));
    EXPECT_EQ(frame.imageTabViewBar(), nullptr);
    auto* selection = new QLabel(QStringLiteral("selection"));
    auto* search = new QLabel(QStringLiteral("search"));
    frame.addView(selection, QStringLiteral("networkSelection"));
    frame.addView(search, QStringLiteral("networkSearch"));

    EXPECT_TRUE(frame.switchTab(QStringLiteral("networkSearch")));
    EXPECT_EQ(frame.tabView()->currentWidget(), search);
    EXPECT_FALSE(frame.switchTab(QStringLiteral("nope")));
    EXPECT_EQ(frame.tabView()->currentWidget(), search);
}

TEST(TabViewFrame, FrameWithTabBarHasOneFrameWideTabPerPage)
{
    ensureTestApplication();
    const QPixmap strip = BundleImage::named("Table_BTN.PNG");
    ASSERT_FALSE(strip.isNull());
    // Without arguments the frame is of type 2, with a tab bar, in the size of area 1.
    TabViewFrame frame;
    EXPECT_EQ(frame.frameType(), 2);
    EXPECT_EQ(frame.view()->size(), QSize(660, 356));
    ImageTabViewBar* bar = frame.imageTabViewBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->mainContainer(), frame.tabView());
    EXPECT_EQ(bar->tabInterval(), 0);

    auto* sms = new QLabel(QStringLiteral("messages"));
    auto* contacts = new QLabel(QStringLiteral("contacts"));
    frame.addView(sms, QStringLiteral("SMS"));
    frame.addView(contacts, QStringLiteral("Contacts"));
    frame.setShowTitle(true);
    frame.view()->show();
    // Tab geometry and drawn frames are read below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.view()));

    ASSERT_EQ(bar->tabArray().size(), 2);
    // One tab is a quarter of the strip image wide, in whole pixels because both operands are
    // integers. With an interval of 0 the second tab starts exactly one such width in.
    const qreal frameWidth = strip.width() / 4;
    for (int i = 0; i < 2; ++i) {
        const QRectF tab = BottomLeftGeometry::toBottomLeft(QRectF(bar->tabArray()[i]->geometry()), bar->height());
        EXPECT_EQ(tab.width(), frameWidth);
        EXPECT_EQ(tab.x(), i * frameWidth);
    }
    EXPECT_EQ(bar->tabArray()[1]->text(), QStringLiteral("Contacts"));

    EXPECT_TRUE(frame.switchTab(QStringLiteral("Contacts")));
    EXPECT_EQ(bar->currentSelection(), QStringLiteral("Contacts"));
    EXPECT_EQ(frame.tabView()->currentWidget(), contacts);
    // Off tabs show the strip's frame 1, the selected one frame 2.
    EXPECT_EQ(frameShown(bar->tabArray()[0]), 1);
    EXPECT_EQ(frameShown(bar->tabArray()[1]), 2);
    EXPECT_FALSE(frame.switchTab(QStringLiteral("nope")));
    EXPECT_EQ(frame.tabView()->currentWidget(), contacts);
}

TEST(TabViewFrame, AMissingTabImageStillAddsThePage)
{
    ensureTestApplication();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // An image loaded by an earlier test could still come from the cache, so pointing the main
    // bundle at an empty folder is not enough without clearing the cache too.
    Bundle::setMain(std::make_shared<Bundle>(empty.path()));
    BundleImage::clearCache();

    {
        // The inner scope destroys the frame before the main bundle is taken away again.
        TabViewFrame frame(2, 1);
        auto* page = new QLabel(QStringLiteral("page"));
        frame.addView(page, QStringLiteral("Only"));
        EXPECT_EQ(frame.tabView()->identifiers(), QStringList { "Only" });
        ASSERT_EQ(frame.imageTabViewBar()->tabArray().size(), 1);
        EXPECT_TRUE(frame.imageTabViewBar()->tabArray()[0]->image().isNull());
        EXPECT_TRUE(frame.switchTab(QStringLiteral("Only")));
        EXPECT_EQ(frame.tabView()->currentWidget(), page);
    }

    // The temporary folder is deleted when the test ends, so no later test may find the main
    // bundle still pointing at it.
    Bundle::setMain(nullptr);
    BundleImage::clearCache();
}

TEST(TabViewFrame, OtherTypesKeepOnlyTheType)
{
    ensureTestApplication();
    TabViewFrame frame(3, 1);
    EXPECT_EQ(frame.frameType(), 3);
    EXPECT_EQ(frame.view(), nullptr);
    QLabel page;
    // A frame of this type has no view to put a page in, so adding must do nothing and switching
    // must report failure.
    frame.addView(&page, QStringLiteral("x"));
    EXPECT_FALSE(frame.switchTab(QStringLiteral("x")));
}

} // namespace
