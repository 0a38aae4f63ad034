/*
 * Exercises pop-ups that close on a time-out, by their button or through the window system, and
 * checks that each route ends in one deletion. The fixture gives its pop-ups a manual scheduler,
 * so their time moves only when a test calls advance. Closing shows in two steps: the window goes
 * at once, the object only when flushDeletes delivers the deferred deletion. The later tests cover
 * placement, text style by edition and changes to the shown text.
 */
#include "GUIUtility/PopupWindow.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "Platform/ManualScheduler.h"
#include "support/TestApplication.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class PopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ensureTestApplication(); }
    void TearDown() override
    {
        // Pop-ups the test left open go now, before the scheduler.
        for (const QPointer<PopupWindow>& popup : made)
            delete popup.data();
    }

    PopupWindow* newPopup(Edition edition = Edition::A)
    {
        PopupWindow* popup = PopupWindow::NewInstance(edition, scheduler);
        // The handler captures this, so it needs a living fixture; TearDown deletes the leftovers
        // while the members still exist.
        QObject::connect(popup, &QObject::destroyed, [this] { ++destroyed; });
        made.push_back(popup);
        return popup;
    }

    // Runs the deletions a closed pop-up asked for.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ManualScheduler scheduler;
    // A closed pop-up deletes itself and its entry here turns null, so the delete in TearDown does
    // nothing for it.
    std::vector<QPointer<PopupWindow>> made;
    int destroyed = 0;
};

TEST_F(PopupWindowTest, ShownTwiceItClosesOnceAtTheLastTimeOutAndIsDeletedOnce)
{
    QPointer<PopupWindow> popup = newPopup();
    popup->showByMessage(QStringLiteral("First"));
    // The second show at 4 s restarts the ten seconds, so closing is due at 14 s: the pop-up must
    // outlive the 10 s mark and go at 14.
    scheduler.advance(4000);
    popup->showByMessage(QStringLiteral("Second"));
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "one time-out, armed again";
    QWidget* window = popup->popupWin();
    EXPECT_EQ(popup->messageLabel()->text(), "Second");

    scheduler.advance(6000); // ten seconds after the first show
    flushDeletes();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(window->isVisible());

    scheduler.advance(4000); // ten seconds after the second
    flushDeletes();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no time-out left for a freed pop-up";
    scheduler.advance(60000);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PopupWindowTest, TheCloseButtonClosesReleasesAndStopsTheTimeOut)
{
    QPointer<PopupWindow> popup = newPopup();
    popup->showByTitle(QStringLiteral("Delivery report"), QStringLiteral("Delivered <i>to</i> Anna"), 30);
    EXPECT_EQ(popup->titleLabel()->text(), "Delivery report");
    EXPECT_EQ(popup->messageLabel()->text(), "Delivered <i>to</i> Anna");
    // text() returns the string as it was set whatever the format, so this check is the one that
    // shows the tags are not interpreted.
    EXPECT_EQ(popup->messageLabel()->textFormat(), Qt::PlainText);
    QWidget* window = popup->popupWin();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Until flushDeletes runs the object still exists, so it can be called; the call must not arm
    // a new time-out.
    popup->show(); // on its way out: nothing comes back
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    flushDeletes();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PopupWindowTest, ClosedByTheWindowSystemItIsReleasedToo)
{
    QPointer<PopupWindow> popup = newPopup();
    popup->showByMessage(QStringLiteral("Note"));
    popup->popupWin()->close();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    flushDeletes();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PopupWindowTest, WithTheTimerDisabledItNeverClosesByItself)
{
    QPointer<PopupWindow> popup = newPopup();
    popup->setTimeOut(3);
    // This overrides the three seconds set just before: timeOut turns to -1 and the next show arms
    // nothing.
    popup->disableTimer(true);
    EXPECT_EQ(popup->timeOut(), -1);
    popup->showByMessage(QStringLiteral("Stays"));
    EXPECT_FALSE(popup->timerArmed());
    // A whole day is 86,400,000 ms, which still fits a 32-bit int.
    scheduler.advance(24 * 3600 * 1000);
    flushDeletes();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->popupWin()->isVisible());
    popup->actionClose();
    flushDeletes();
    EXPECT_TRUE(popup.isNull());
}

TEST_F(PopupWindowTest, SitsAtTheTopRightOfTheAvailableAreaUnlessGivenAFrame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The flip needs the height of the whole screen, not of the available area, because both
    // rectangles are in screen coordinates.
    const qreal height = screen->geometry().height();
    const QRectF available = BottomLeftGeometry::toBottomLeft(QRectF(screen->availableGeometry()), height);

    PopupWindow* popup = newPopup();
    popup->showByMessage(QStringLiteral("Corner"));
    const QRectF frame = BottomLeftGeometry::toBottomLeft(QRectF(popup->popupWin()->geometry()), height);
    // With the origin at the bottom left, y + height is the top edge, so the two sums compare
    // right edges and top edges.
    EXPECT_EQ(frame.x() + frame.width(), available.x() + available.width());
    EXPECT_EQ(frame.y() + frame.height(), available.y() + available.height());

    PopupWindow* placed = newPopup();
    placed->setShowScrollPopup(true);
    // The frame counts from the bottom: on a screen 800 high, y 60 and height 150 put the window's
    // top at 800 - 60 - 150 = 590 from the upper edge.
    placed->setPosition(QRectF(40, 60, 300, 150));
    placed->showByMessage(QStringLiteral("Placed"));
    EXPECT_EQ(BottomLeftGeometry::toBottomLeft(QRectF(placed->popupWin()->geometry()), height),
              QRectF(40, 60, 300, 150));
}

TEST_F(PopupWindowTest, TheScrollingFormStylesItsTextByEdition)
{
    struct Column {
        Edition edition;
        bool white14;
    };
    for (const Column c : { Column { Edition::A, true }, Column { Edition::B, false } }) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        PopupWindow* popup = newPopup(c.edition);
        popup->setShowScrollPopup(true);
        popup->showByMessage(QStringLiteral("Line 1\n<b>Line 2</b>"));
        QTextEdit* content = popup->contentView();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(popup->popupWin(), content->window());
        EXPECT_EQ(content->toPlainText(), "Line 1\n<b>Line 2</b>");
        EXPECT_TRUE(content->isReadOnly());
        EXPECT_EQ(content->textInteractionFlags(), Qt::NoTextInteraction);
        // The result of the comparison is itself compared with white14, so for Edition::B the
        // colour must not be white and, below, the size must not be kScrollFontPointSize.
        EXPECT_EQ(content->palette().color(QPalette::Text) == QColor(Qt::white), c.white14);
        EXPECT_EQ(content->font().pointSize() == PopupWindow::kScrollFontPointSize, c.white14);
    }
}

TEST_F(PopupWindowTest, ShownContentChangesOnlyWhileTheWindowIsVisible)
{
    PopupWindow* popup = newPopup();
    // Before the first show there is no window; the text is dropped and does not cause one to be
    // made.
    popup->setShowContent(QStringLiteral("too early"));
    EXPECT_EQ(popup->popupWin(), nullptr);
    popup->showByMessage(QStringLiteral("Sending 1 of 3"));
    popup->setShowContent(QStringLiteral("Sending 2 of 3"));
    EXPECT_EQ(popup->messageLabel()->text(), "Sending 2 of 3");
    // Hidden but not closed, the window still has its label, which must keep the earlier text.
    popup->popupWin()->hide();
    popup->setShowContent(QStringLiteral("hidden"));
    EXPECT_EQ(popup->messageLabel()->text(), "Sending 2 of 3");
}

} // namespace
