/*
 * Checks that a status strip places items at exact pixel positions, inwards from its left and
 * right ends, and that its factories build the image views, labels and buttons it takes. The tests
 * add items and then read their Qt geometry back in bottom-left coordinates, where y grows
 * upwards. Order matters: a position depends on the items added earlier on the same side and on
 * the gap widths set at that moment.
 */
#include "GUIUtility/StatusBarView.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/ImageView.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Flips an item's top-left Qt geometry by the parent's height, so the item must be in a strip
// first; without a parent widget this would dereference null.
QRectF placed(const QWidget* item)
{
    return BottomLeftGeometry::toBottomLeft(QRectF(item->geometry()), item->parentWidget()->height());
}

ImageView* icon(const char* name)
{
    return StatusBarView::allocAndInitImageViewByImage(BundleImage::named(QString::fromLatin1(name)));
}

TEST(StatusBarView, PacksFromTheFrontAndTheBackOfA600By24Strip)
{
    ensureTestApplication();
    StatusBarView strip(QRectF(0, 0, 600, 24));
    ImageView* signal = icon("Signal_4.PNG");
    QLabel* status = StatusBarView::allocAndInitLableByWidth(193);
    ImageView* connection = icon("connection.PNG");
    ImageView* roaming = icon("Roaming.PNG");
    QLabel* bearer = StatusBarView::allocAndInitLableByWidth(80);
    // The positions below are sums of these sizes, so the test stops here if an image or label
    // comes out differently.
    ASSERT_EQ(signal->size(), QSize(16, 16));
    ASSERT_EQ(status->size(), QSize(193, 17));

    EXPECT_TRUE(strip.addStatusImageFromFront(signal));
    EXPECT_TRUE(strip.addStatusLableFromFront(status));
    EXPECT_TRUE(strip.addStatusImageFromBack(connection));
    EXPECT_TRUE(strip.addStatusImageFromBack(roaming));
    EXPECT_TRUE(strip.addStatusLableFromBack(bearer));

    // x is the left gap of 5, and y centres 16 in 24: (24 - 16) / 2 = 4. The label after it starts
    // at 5 + 16 + 10 = 31.
    EXPECT_EQ(placed(signal), QRectF(5, 4, 16, 16));
    // Centred, then 4 lower: y = -0.5. Its top at 7.5 rounds to pixel 8, which reads back as -1.
    EXPECT_EQ(strip.placedFrame(status), QRectF(31, -0.5, 193, 17));
    EXPECT_EQ(placed(status), QRectF(31, -1, 193, 17));
    // Counted leftwards from 600: 600 - 20 - 16 = 564, then 564 - 10 - 16 = 538, then 538 - 10 -
    // 80 = 448.
    EXPECT_EQ(placed(connection), QRectF(564, 4, 16, 16)) << "20 before the right edge";
    EXPECT_EQ(placed(roaming), QRectF(538, 4, 16, 16)) << "10 before the previous one";
    EXPECT_EQ(placed(bearer), QRectF(448, -1, 80, 17));
    EXPECT_TRUE(bearer->alignment() & Qt::AlignRight) << "back labels are right-aligned";
    EXPECT_FALSE(status->alignment() & Qt::AlignRight);
    EXPECT_EQ(strip.frontItems(), (QList<QWidget*> { signal, status }));
    EXPECT_EQ(strip.backItems(), (QList<QWidget*> { connection, roaming, bearer }));
}

TEST(StatusBarView, SomethingNotAViewIsRefusedAndChangesNothing)
{
    ensureTestApplication();
    StatusBarView strip(QRectF(0, 0, 600, 24));
    QObject notAView;
    EXPECT_FALSE(strip.addStatusItem(&notAView, false));
    EXPECT_FALSE(strip.addStatusItemFromBack(nullptr));
    EXPECT_TRUE(strip.frontItems().isEmpty());
    EXPECT_TRUE(strip.backItems().isEmpty());
    ImageView* first = icon("Signal_1.PNG");
    ImageView* last = icon("connection.PNG");
    strip.addStatusItemFromFront(first);
    strip.addStatusItemFromBack(last);
    // Had a refused call counted as an item, these two would get the gap between items instead of
    // the edge gaps of 5 and 20.
    EXPECT_EQ(placed(first).x(), 5) << "still the first front item";
    EXPECT_EQ(placed(last).x(), 564) << "still the first back item";
}

TEST(StatusBarView, GapsActOnLaterItemsAndImageViewsTakeTheirImagesSize)
{
    ensureTestApplication();
    StatusBarView strip(QRectF(0, 0, 600, 24));
    strip.setLeftGapWidth(8);
    strip.setStatusItemGapWidth(4);
    strip.setRightGapWidth(2);
    ImageView* a = icon("Signal_2.PNG");
    strip.addStatusImageFromFront(a);
    // A view larger than its image: placed by its own size, then shrunk to the image.
    auto* b = new ImageView(BundleImage::named("Signal_3.PNG"));
    b->resize(30, 30);
    b->setFrameShape(QFrame::Box);
    strip.addStatusImageFromFront(b);
    ImageView* c = icon("Roaming.PNG");
    strip.addStatusImageFromBack(c);
    EXPECT_EQ(placed(a), QRectF(8, 4, 16, 16));
    // x = 8 + 16 + 4 = 28. y = (24 - 30) / 2 = -3 comes from the height of 30 and stays when the
    // view shrinks to 16.
    EXPECT_EQ(placed(b), QRectF(28, -3, 16, 16));
    EXPECT_EQ(b->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(placed(c), QRectF(582, 4, 16, 16));

    ImageView* empty = StatusBarView::allocAndInitImageViewByImage(QPixmap());
    EXPECT_EQ(empty->size(), QSize(44, 44));
    // The next x advances by the width of 30 the previous view had when it was placed, not by the
    // 16 it has now.
    strip.addStatusItemFromFront(empty);
    EXPECT_EQ(placed(empty), QRectF(62, -10, 44, 44)) << "28 + 30 + 4, centred";
    EXPECT_EQ(empty->size(), QSize(44, 44));
}

TEST(StatusBarView, ImageButtonFactory)
{
    ensureTestApplication();
    EXPECT_EQ(StatusBarView::allocAndInitImageBtnByImage(QPixmap(), [] {}, nullptr), nullptr);

    auto target = std::make_unique<QObject>();
    int clicks = 0;
    CNSButton* button = StatusBarView::allocAndInitImageBtnByImage(BundleImage::named("Table_BTN.PNG"),
                                                                   [&] { ++clicks; }, target.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->cnsButtonType(), 1);
    StatusBarView strip(QRectF(0, 0, 600, 40));
    EXPECT_TRUE(strip.addStatusImageBtnFromFront(button));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The callback is bound to the target's lifetime: once the target is destroyed, a click on the
    // surviving button must not run it.
    target.reset();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "the target is gone";
}

} // namespace
