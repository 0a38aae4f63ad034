#include "GUIUtility/CommonFunction.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ButtonImages.h"
#include "GUIUtility/ImageView.h"
#include "Platform/ManualScheduler.h"
#include "support/WidgetGeometry.h"
#include "support/StripProbe.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool fullyTransparent(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0)
                return false;
    return true;
}

TEST(CommonFunction, ReleaseTimerCancelsThePendingTaskAndEmptiesThePlace)
{
    ManualScheduler scheduler;
    std::optional<Scheduler::TaskId> timer;
    CommonFunction::releaseTimer(scheduler, timer);
    EXPECT_FALSE(timer.has_value()) << "an empty place stays empty";

    int runs = 0;
    timer = scheduler.postAfter(1000, [&] { ++runs; });
    CommonFunction::releaseTimer(scheduler, timer);
    EXPECT_FALSE(timer.has_value());
    scheduler.advance(5000);
    EXPECT_EQ(runs, 0);

    timer = scheduler.postAfter(10, [&] { ++runs; });
    scheduler.advance(10);
    CommonFunction::releaseTimer(scheduler, timer); // already run: only emptied
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(timer.has_value());
}

TEST(CommonFunction, SplitFourImageGivesATransparentImageThenFramesOneToThree)
{
    ensureTestApplication();
    const QPixmap strip = BundleImage::named("Split_Test_BTN.PNG");
    ASSERT_EQ(strip.size(), QSize(400, 20));
    const QList<QPixmap> frames = CommonFunction::splitFourImageToArray(strip);
    ASSERT_EQ(frames.size(), 4);
    for (const QPixmap& frame : frames)
        EXPECT_EQ(frame.size(), QSize(100, 20));
    EXPECT_TRUE(fullyTransparent(frames[0]));
    EXPECT_EQ(frameIn(frames[1]), 1);
    EXPECT_EQ(frameIn(frames[2]), 2);
    EXPECT_EQ(frameIn(frames[3]), 3);
}

TEST(CommonFunction, SplitFourImageOfAMissingImageGivesFourEmptyImages)
{
    ensureTestApplication();
    const QList<QPixmap> frames = CommonFunction::splitFourImageToArray(BundleImage::named("No_Such_Strip.PNG"));
    ASSERT_EQ(frames.size(), 4);
    for (const QPixmap& frame : frames)
        EXPECT_TRUE(frame.isNull());
}

TEST(CommonFunction, FlipImageMirrorsLeftToRight)
{
    ensureTestApplication();
    const QPixmap strip = BundleImage::named("Split_Test_BTN.PNG");
    const QPixmap flipped = CommonFunction::flipImage(strip);
    ASSERT_EQ(flipped.size(), strip.size());
    // Frame 1's marker sits near the left edge; mirrored, it sits as far from the right edge.
    EXPECT_EQ(frameIn(strip), 1);
    EXPECT_EQ(frameIn(flipped), 0);
    const QImage image = flipped.toImage();
    EXPECT_EQ(StripMarkers::frameOf(image.pixelColor(strip.width() - 1 - 2, 2)), 1);
    EXPECT_TRUE(CommonFunction::flipImage(QPixmap()).isNull());
}

TEST(CommonFunction, AddImageViewResizesTheViewAndPutsTheImageBelowTheOthers)
{
    ensureTestApplication();
    QWidget parent;
    parent.resize(300, 200);
    auto* view = new QWidget(&parent);
    view->setGeometry(40, 40, 200, 100);
    auto* label = new QLabel(QStringLiteral("over"), view);
    const QPixmap image = BundleImage::named("R2L_Arrow.PNG");
    ASSERT_FALSE(image.isNull());

    EXPECT_EQ(CommonFunction::addImageView(view, image), view);
    EXPECT_EQ(bottomLeftOf(view), QRectF(QPointF(0, 0), QSizeF(image.size())));
    const QList<ImageView*> images = view->findChildren<ImageView*>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0]->geometry(), QRect(QPoint(0, 0), image.size()));
    EXPECT_EQ(view->children().first(), images[0]) << "below every other child";
    EXPECT_EQ(view->children().last(), label);

    const QRect before = view->geometry();
    EXPECT_EQ(CommonFunction::addImageView(view, QPixmap()), view) << "a missing image changes nothing";
    EXPECT_EQ(view->geometry(), before);
    EXPECT_EQ(view->findChildren<ImageView*>().size(), 1);
    EXPECT_EQ(CommonFunction::addImageView(nullptr, image), nullptr);
}

TEST(CommonFunction, AddImagePlacesAboveOrBelowTheOtherView)
{
    ensureTestApplication();
    QWidget view;
    view.resize(200, 100);
    auto* a = new QWidget(&view);
    auto* b = new QWidget(&view);
    const QPixmap image = BundleImage::named("connection.PNG");

    ImageView* top = CommonFunction::addImage(image, &view, QPointF(10, 20));
    EXPECT_EQ(BottomLeftGeometry::toBottomLeft(QRectF(top->geometry()), 100), QRectF(10, 20, 16, 16));
    ImageView* aboveA = CommonFunction::addImage(image, &view, QPointF(0, 0), CommonFunction::Order::Above, a);
    ImageView* belowB = CommonFunction::addImage(image, &view, QPointF(0, 0), CommonFunction::Order::Below, b);
    ImageView* bottom = CommonFunction::addImage(image, &view, QPointF(0, 0), CommonFunction::Order::Below, nullptr);
    const QObjectList expected { bottom, a, aboveA, belowB, b, top };
    EXPECT_EQ(view.children(), expected);
    EXPECT_EQ(CommonFunction::addImage(image, nullptr, QPointF(0, 0)), nullptr);
}

TEST(CommonFunction, CreatedControlsSitAtTheirBottomLeftFrames)
{
    ensureTestApplication();
    QWidget parent;
    parent.resize(200, 100);

    QLabel* label = CommonFunction::createLabelObject(Qt::red, QRectF(10, 20, 50, 17), &parent);
    EXPECT_EQ(label->geometry(), QRect(10, 63, 50, 17));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << "outside text shows as written";
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_FALSE(label->autoFillBackground());

    QLineEdit* field = CommonFunction::createEditObject(QRectF(10, 0, 120, 22), &parent);
    EXPECT_EQ(bottomLeftOf(field), QRectF(10, 0, 120, 22));
    EXPECT_FALSE(field->isReadOnly());

    QPushButton* plain = CommonFunction::createButtonObject(QString(), QString(), QRectF(0, 50, 80, 30), &parent);
    EXPECT_EQ(bottomLeftOf(plain), QRectF(0, 50, 80, 30));
    EXPECT_TRUE(plain->icon().isNull());

    QLabel* alone = CommonFunction::createLabelObject(Qt::black, QRectF(10, 20, 50, 17), nullptr);
    EXPECT_EQ(alone->size(), QSize(50, 17)) << "without a parent only the size counts";
    delete alone;
}

TEST(CommonFunction, AButtonWithImagesShowsTheAlternateWhilePressed)
{
    ensureTestApplication();
    QWidget parent;
    parent.resize(200, 100);
    QPushButton* button =
        CommonFunction::createButtonObject("Keypad_1.png", "Keypad_1_Down.png", QRectF(0, 0, 80, 40), &parent);
    const QPixmap image = BundleImage::named("Keypad_1.png");
    const QPixmap alternate = BundleImage::named("Keypad_1_Down.png");
    ASSERT_FALSE(image.isNull());
    ASSERT_FALSE(alternate.isNull());
    EXPECT_EQ(ButtonImages::image(button).toImage(), image.toImage());
    EXPECT_EQ(ButtonImages::alternateImage(button).toImage(), alternate.toImage());

    auto shown = [&] { return button->icon().pixmap(image.size()).toImage(); };
    EXPECT_EQ(shown(), image.toImage());
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(shown(), alternate.toImage());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(shown(), image.toImage());
}

TEST(CommonFunction, PopupItemsTakeTheEnabledState)
{
    ensureTestApplication();
    QComboBox popup;
    popup.addItems({ "one", "two", "three" });
    auto* model = qobject_cast<QStandardItemModel*>(popup.model());
    ASSERT_NE(model, nullptr);
    CommonFunction::setEnablePopupButton(&popup, false);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(model->item(row)->isEnabled()) << row;
    EXPECT_TRUE(popup.isEnabled()) << "the control itself stays as it is";
    CommonFunction::setEnablePopupButton(&popup, true);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(model->item(row)->isEnabled()) << row;
    CommonFunction::setEnablePopupButton(nullptr, true);
}

TEST(CommonFunction, ButtonTitleColourAndBoldFont)
{
    ensureTestApplication();
    QPushButton button(QStringLiteral("Apply"));
    CommonFunction::setTextColor2Button(&button, QColor(10, 120, 200));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(10, 120, 200));
    CommonFunction::setTextBold2Button(&button);
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.font().pixelSize(), 14);
}

TEST(CommonFunction, SegmentCountOfMessage)
{
    struct Case {
        QString text;
        int parts;
    };
    const Case cases[] = {
        { QString(), 1 },
        { QString(160, QLatin1Char('a')), 1 },
        { QString(161, QLatin1Char('a')), 2 },
        { QString(70, QChar(0x4E2D)), 1 },
        { QString(71, QChar(0x4E2D)), 2 },
        { QString(150, QLatin1Char('a')) + QString(11, QChar(0x00E1)), 2 }, // accents count as plain letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::GetSegmentCountOfMessage(c.text, Edition::A), c.parts) << c.text.size();
}

} // namespace
