/*
 * Checks that a check box paints the first frame of its strip when off and the second when on, and
 * that a click on its title toggles it.
 */
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSCheckBoxButton.h"
#include "support/StripProbe.h"
#include "support/TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CNSCheckBoxButton, DrawsFrameOneOffAndFrameTwoOnAndIgnoresANullStrip)
{
    ensureTestApplication();
    const QPixmap strip = BundleImage::named("CheckBox_Test.png");
    ASSERT_FALSE(strip.isNull());
    QWidget window;
    auto* box = new CNSCheckBoxButton(QStringLiteral("Enable PIN"), &window);
    box->setBkImage(strip);
    // A null image must not replace the strip; the equal cache keys show the same pixmap is still
    // in place.
    box->setBkImage(QPixmap());
    EXPECT_EQ(box->bkImage().cacheKey(), strip.cacheKey());
    box->resize(box->sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The box is centred vertically at the left edge, so the probe starts there.
    const QPoint box0(0, (box->height() - strip.height()) / 2);
    EXPECT_EQ(frameShown(box, box0), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
    EXPECT_TRUE(box->isChecked()) << "the title is part of the button";
    EXPECT_EQ(frameShown(box, box0), 2);
    EXPECT_EQ(box->frameShown(), 2);
}

} // namespace
