/*
 * Drives a button with real mouse events and checks which frame of a four-frame strip it paints
 * for each combination of mouse, checked and enabled state. The fixture loads the strip, puts the
 * button in a window and moves the pointer away before and after each test. Each test then sets
 * image and type, shows the window and compares frame(), which reads both the button's getter and
 * its painted pixels. Types 1 to 3 cut the strip into frames, while type 0 shows it whole.
 */
#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSButton.h"
#include "support/StripProbe.h"
#include "support/TestApplication.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown window with one button on a 400 x 30 strip (frames of 100 x 30), so that real mouse
// moves reach it.
class CNSButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        strip = BundleImage::named("Button_Test.png");
        ASSERT_EQ(strip.size(), QSize(400, 30)) << "the generated strip is in the build tree's bundle";
        window.resize(500, 100);
        button = new CNSButton(&window);
        button->setGeometry(20, 20, 150, 40);
    }

    // Called by the tests after image and type are set. It waits for the window to be exposed,
    // because mouse moves and painted pixels need a window that is really on screen.
    void show()
    {
        // The pointer may still be where an earlier test left it: a window shown under it would
        // start with its button under the mouse.
        QCursor::setPos(kNowhere);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { QCursor::setPos(kNowhere); }
    // Both what the button says and what it draws.
    int frame() const
    {
        const int drawn = frameShown(button);
        EXPECT_EQ(button->frameShown(), drawn) << "the getter and the picture agree";
        return drawn;
    }
    // Far outside the window, so the pointer cannot rest on a button.
    static constexpr QPoint kNowhere { -10000, -10000 };
    // In the button's own coordinates: the middle of a 100 x 30 frame. leave() uses a point of the
    // 500 x 100 window that the button does not cover.
    void hover() { QTest::mouseMove(button, QPoint(50, 15)); }
    void leave() { QTest::mouseMove(&window, QPoint(450, 90)); }

    // Members are initialised in the order they are declared, before SetUp() runs. This one has to
    // stay above strip and window, as neither a QPixmap nor a QWidget may be made without the
    // application.
    const bool applicationReady = (ensureTestApplication(), true); // before any pixmap or widget
    QPixmap strip;
    QWidget window;
    CNSButton* button = nullptr;
};

TEST_F(CNSButtonTest, MomentaryTypeShowsOneFramePerStateAndTakesTheFrameSize)
{
    // The fixture's button spans 20 to 60 from the top. Taking the frame's height of 30 and
    // keeping the bottom at 60 moves its top to 30.
    button->setImage(strip);
    button->setCNSButtonType(1);
    show();

    // 100 x 30, the bottom-left corner where it was (20, 60 from the top).
    EXPECT_EQ(button->geometry(), QRect(20, 30, 100, 30));
    EXPECT_FALSE(button->isCheckable());
    EXPECT_EQ(frame(), 1);
    hover();
    EXPECT_EQ(frame(), 2);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(frame(), 3);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(frame(), 2) << "still under the mouse";
    leave();
    EXPECT_EQ(frame(), 1);

    button->setEnabled(false);
    EXPECT_EQ(frame(), 4);
    hover();
    EXPECT_EQ(frame(), 4) << "no hover while disabled";
    button->setEnabled(true);
    EXPECT_EQ(frame(), 1) << "enabling shows the normal frame, even under the mouse";
}

TEST_F(CNSButtonTest, ToggleTypeShowsTheOnFrameAndHoversOnlyWhileOff)
{
    button->setImage(strip);
    button->setCNSButtonType(2);
    show();

    ASSERT_TRUE(button->isCheckable());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(frame(), 3);
    hover();
    EXPECT_EQ(frame(), 3);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_FALSE(button->isChecked());
    // Switched off with the pointer still over it, so the hover frame shows and not frame 1.
    EXPECT_EQ(frame(), 2);
    // Disabled wins over on: frame 4 and not frame 3.
    button->setChecked(true);
    button->setEnabled(false);
    EXPECT_EQ(frame(), 4);
}

TEST_F(CNSButtonTest, OnOffTypeShowsStateAndEnabledWithoutHover)
{
    button->setImage(strip);
    button->setCNSButtonType(3);
    show();

    struct Case {
        bool on;
        bool enabled;
        int frame;
    };
    // The frame is 1, plus 1 when on, plus 2 when disabled; on and disabled gives 1 + 1 + 2 = 4.
    const Case cases[] = { { false, true, 1 }, { true, true, 2 }, { false, false, 3 }, { true, false, 4 } };
    for (const Case& c : cases) {
        button->setEnabled(true);
        button->setChecked(c.on);
        button->setEnabled(c.enabled);
        EXPECT_EQ(frame(), c.frame) << "on " << c.on << " enabled " << c.enabled;
    }

    button->setEnabled(true);
    button->setChecked(false);
    hover();
    EXPECT_EQ(frame(), 1) << "no hover frame";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(frame(), 2);
}

TEST_F(CNSButtonTest, PlainTypeShowsTheWholeImageAndItsAlternateWhileOn)
{
    button->setGeometry(0, 0, 400, 30);
    button->setImage(strip);
    show();

    EXPECT_EQ(button->cnsButtonType(), 0);
    EXPECT_EQ(button->size(), QSize(400, 30));
    // With the whole strip visible, frame n starts at x = (n - 1) x 100, so frame 3 is looked for
    // at 200.
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_EQ(frameShown(button, QPoint((frame - 1) * 100, 0)), frame);

    // Later types cut the strip; going back to 0 shows it whole again.
    button->setCNSButtonType(1);
    EXPECT_EQ(button->size(), QSize(100, 30));
    button->setCNSButtonType(0);
    // Type 1 left the button 100 wide; without its old width back, the point at x = 300 would lie
    // outside it.
    button->setGeometry(0, 0, 400, 30);
    EXPECT_EQ(frameShown(button, QPoint(300, 0)), 4);

    const QPixmap other = BundleImage::named("Button_Test_Toggle.png");
    button->setAlternateImage(other);
    button->setCheckable(true);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(350, 15));
    EXPECT_TRUE(button->showsAlternateImage());
}

TEST_F(CNSButtonTest, WithoutAStripNothingIsCutAndReleasingImagesForgetsThem)
{
    button->setCNSButtonType(1);
    show();
    // Asks the getter directly instead of frame(), since there is no picture to read a frame from;
    // 0 stands for no frame.
    EXPECT_EQ(button->frameShown(), 0);
    EXPECT_EQ(button->size(), QSize(150, 40)) << "no strip, no new size";
    hover();
    EXPECT_EQ(button->frameShown(), 0);

    // The type was set before the image here, and the strip is still cut at once: either order
    // works.
    button->setImage(strip);
    EXPECT_EQ(button->frames().size(), 4);
    button->releaseImages();
    EXPECT_TRUE(button->frames().isEmpty());
    EXPECT_TRUE(button->image().isNull());
    EXPECT_EQ(button->frameShown(), 0);

    // Built from a form's image: type 1 with an image, 0 without.
    EXPECT_EQ(CNSButton(strip).cnsButtonType(), 1);
    EXPECT_EQ(CNSButton(strip).size(), QSize(100, 30));
    EXPECT_EQ(CNSButton(QPixmap()).cnsButtonType(), 0);
}

} // namespace
