/*
 * Checks the coordinate flip, the image helpers and the page container that the tab bar tests lean
 * on. The image tests load a generated four-frame strip through BundleImage, cut it with
 * CNSDealWithImage and let frameIn tell which frame came out. The page test follows one
 * PageTabView through adding, selecting, replacing and deleting, and expects identifiers and pages
 * to stay in step throughout. Tests that make pixmaps or widgets call ensureTestApplication()
 * first.
 */
#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSDealWithImage.h"
#include "GUIUtility/PageTabView.h"
#include "support/StripProbe.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(BottomLeftGeometry, ConvertsBothWays)
{
    // A 16 x 16 item 4 points above the bottom of a 24 high strip is 4 points below its top.
    EXPECT_EQ(BottomLeftGeometry::toWidgetRect(QRectF(5, 4, 16, 16), 24), QRect(5, 4, 16, 16));
    // The flip is height - y - item height, so 300 - 275 - 20 = 5, and the same sum takes 5 back
    // to 275.
    EXPECT_EQ(BottomLeftGeometry::toTopLeft(QRectF(0, 275, 300, 20), 300), QRectF(0, 5, 300, 20));
    EXPECT_EQ(BottomLeftGeometry::toBottomLeft(QRectF(0, 5, 300, 20), 300), QRectF(0, 275, 300, 20));
}

TEST(CNSDealWithImage, CutsQuarterFramesAndFrameZeroIsTransparent)
{
    ensureTestApplication();
    const QPixmap strip = BundleImage::named("Table_BTN.PNG");
    ASSERT_FALSE(strip.isNull()) << "the generated strip is in the build tree's bundle";
    ASSERT_EQ(strip.width() % 4, 0);
    for (int n = 1; n <= 4; ++n) {
        const QPixmap frame = CNSDealWithImage(strip, n);
        EXPECT_EQ(frame.size(), QSize(strip.width() / 4, strip.height()));
        EXPECT_EQ(frameIn(frame), n);
    }
    const QImage zero = CNSDealWithImage(strip, 0).toImage();
    EXPECT_EQ(zero.size(), QSize(strip.width() / 4, strip.height()));
    for (int y = 0; y < zero.height(); ++y)
        for (int x = 0; x < zero.width(); ++x)
            ASSERT_EQ(zero.pixelColor(x, y).alpha(), 0);

    // Frames are indexed by their own number, so the transparent frame 0 comes first.
    const QList<QPixmap> frames = CNSDealWithImageArray(strip);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frameIn(frames[0]), 0);
    EXPECT_EQ(frameIn(frames[1]), 1);
    EXPECT_EQ(frameIn(frames[3]), 3);
    EXPECT_TRUE(CNSDealWithImage(QPixmap(), 1).isNull());
}

TEST(BundleImage, AMissingImageIsNullNotACrash)
{
    ensureTestApplication();
    EXPECT_TRUE(BundleImage::named("No_Such_Image.png").isNull());
    EXPECT_TRUE(BundleImage::named("No_Such_Image", "png").isNull()); // asked again: cached
    EXPECT_TRUE(BundleImage::named("../Localizable.strings").isNull());
}

TEST(PageTabView, PagesByIdentifierAndUnknownIdentifiersChangeNothing)
{
    ensureTestApplication();
    PageTabView view;
    auto* a = new QLabel("a");
    view.addPage("A", a);
    // A page with no view still takes its place and its identifier.
    view.insertPage(0, "B", nullptr);
    view.addPage("C", new QLabel("c"));
    EXPECT_EQ(view.identifiers(), (QStringList { "B", "A", "C" }));
    EXPECT_TRUE(view.selectPage("A"));
    EXPECT_EQ(view.currentWidget(), a);
    EXPECT_FALSE(view.selectPage("nope"));
    EXPECT_EQ(view.currentIdentifier(), "A");

    auto* replacement = new QLabel("a2");
    // Page 1 is the current page A: the swap has to keep both its identifier and the selection.
    view.setPageView(1, replacement);
    EXPECT_EQ(view.identifiers(), (QStringList { "B", "A", "C" }));
    EXPECT_EQ(view.currentWidget(), replacement);

    delete view.widget(0); // a page whose view goes takes its identifier along
    EXPECT_EQ(view.identifiers(), (QStringList { "A", "C" }));
    EXPECT_EQ(view.indexOfIdentifier("C"), 1);
}

} // namespace
