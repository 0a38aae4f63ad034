/*
 * Drives the connector's small widgets through their public calls, real mouse events and emitted
 * signals, then reads back geometry, texts and selection. The button tests share a fixture that
 * shows a window and compares the state the button reports with the picture it draws. The other
 * tests build their widgets on the spot, after making sure the application object exists, since Qt
 * allows no widget before it. Several expected positions are converted from a bottom-left origin
 * to Qt's top-left one.
 */
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikComboBox.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/CNSTarvikTabView.h"
#include "Module/Connector/CNSTarvikTrafficStatistics.h"
#include "Module/Connector/webUIdelegate.h"

#include "GUIUtility/BundleImage.h"
#include "support/FakeDesktopOpener.h"
#include "support/StripProbe.h"
#include "support/TestApplication.h"

#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// A shown window with one four-image button, so that real mouse moves reach it.
class CNSFourImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        strip = BundleImage::named(QStringLiteral("Common_Button"), QStringLiteral("PNG"));
        // Four states side by side in 400 pixels give 100 x 30 for each, the size the auto-size
        // test expects. A missing strip stops the test here and not in a later, less clear
        // comparison.
        ASSERT_EQ(strip.size(), QSize(400, 30)) << "the generated strip is in the build tree's bundle";
        window.resize(500, 100);
        // The window is the parent and deletes the button, so the raw pointer needs no cleanup.
        button = new CNSFourImageButton(&window);
        button->setGeometry(20, 20, 150, 40);
    }
    void show()
    {
        // The pointer is moved away before the window appears; if it happened to rest over the
        // button, the first state could be Hover instead of Normal.
        QCursor::setPos(kFourImageNowhere);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { QCursor::setPos(kFourImageNowhere); }
    // What the button says it shows and what it draws (markers count frames from 1).
    int shown() const
    {
        const int index = button->shownImageIndex();
        EXPECT_EQ(frameShown(button), index + 1) << "the getter and the picture agree";
        return index;
    }
    void hover() { QTest::mouseMove(button, QPoint(50, 15)); }
    void leave() { QTest::mouseMove(&window, QPoint(450, 90)); }

    static constexpr QPoint kFourImageNowhere{-10000, -10000};
    // Members are initialised in declaration order, so this one has to stay above the pixmap and
    // the window. The comma expression only serves to run the call inside an initialiser.
    const bool applicationReady = (ensureTestApplication(), true); // before any pixmap or widget
    QPixmap strip;
    QWidget window;
    CNSFourImageButton* button = nullptr;
};

TEST_F(CNSFourImageButtonTest, AStripGivesAQuarterSizedButtonWithOneImagePerState)
{
    button->setImageArray(strip);
    show();
    // 100 x 30 with its bottom-left corner where it was (y 60 from the top).
    EXPECT_EQ(button->geometry(), QRect(20, 30, 100, 30));
    EXPECT_EQ(shown(), CNSFourImageButton::Normal);
    hover();
    EXPECT_EQ(shown(), CNSFourImageButton::Hover);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(shown(), CNSFourImageButton::Pressed);
    // The pointer is still over the button after the release, so the state goes back to Hover and
    // reaches Normal only on leaving.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(shown(), CNSFourImageButton::Hover);
    leave();
    EXPECT_EQ(shown(), CNSFourImageButton::Normal);
}

TEST_F(CNSFourImageButtonTest, DisabledShowsTheFourthQuarterAndIgnoresHover)
{
    button->setImageArray(strip);
    show();
    hover();
    button->setEnabled(false);
    EXPECT_EQ(shown(), CNSFourImageButton::Disabled) << "at once, even under the mouse";
    leave();
    hover();
    EXPECT_EQ(shown(), CNSFourImageButton::Disabled);
    // The last hover left the pointer over the button, yet enabling shows Normal: the hover image
    // waits for a new mouse event.
    button->setEnabled(true);
    EXPECT_EQ(shown(), CNSFourImageButton::Normal) << "enabling shows the normal image";
}

TEST_F(CNSFourImageButtonTest, ClicksAutosizeAndReleasedImages)
{
    // Has to come before the images are set, because setting them is what resizes the button.
    button->setAutosizeButton(false);
    button->setImageArray(strip);
    EXPECT_EQ(button->geometry(), QRect(20, 20, 150, 40)) << "no auto-size keeps the frame";
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    button->performClick();
    EXPECT_EQ(clicks, 1);

    button->releaseImages();
    EXPECT_EQ(button->shownImageIndex(), -1);
    // A null strip is accepted: it yields null images and leaves the geometry alone.
    button->setImageArray(QPixmap());
    for (const QPixmap& image : button->images())
        EXPECT_TRUE(image.isNull());
    EXPECT_EQ(button->geometry(), QRect(20, 20, 150, 40));
}

TEST(ConnectionWidgetsTest, TarvikTabViewsShareOneItemCounter)
{
    ensureTestApplication();
    CNSTarvikTabView first;
    CNSTarvikTabView second;
    // A null view is refused with an empty identifier and leaves no item behind, as the count of 1
    // at the end confirms.
    EXPECT_TRUE(first.addItemWithView(nullptr).isEmpty());
    const QString one = first.addItemWithView(new QWidget);
    const QString two = second.addItemWithView(new QWidget);
    // The counter is process-wide: other tests may have used it, but the two follow each other.
    ASSERT_TRUE(one.startsWith(QStringLiteral("Item ")));
    // "Item " is five characters long, so mid(5) is the number: after "Item 7" in one view, the
    // other view must give "Item 8".
    EXPECT_EQ(two, QStringLiteral("Item %1").arg(one.mid(5).toInt() + 1));
    EXPECT_EQ(first.items(), QStringList{one});
    EXPECT_EQ(second.identifiers(), QStringList{two});
    EXPECT_EQ(first.count(), 1);
}

TEST(ConnectionWidgetsTest, TarvikChoosersAreAtMostTwentySixHighAndSelectTheirFirstItem)
{
    ensureTestApplication();
    QWidget parent;
    parent.resize(300, 200);
    struct TarvikHeightRow {
        qreal asked, expected;
    };
    for (const TarvikHeightRow row : {TarvikHeightRow{30, 26}, TarvikHeightRow{20, 20}, TarvikHeightRow{26, 26}}) {
        // The rectangle's y counts from the parent's bottom. Asked for 30 at y 10 in a parent 200
        // high, the box is cut to 26 and covers 164 to 190, so the cap takes height off the top.
        CNSTarvikComboBox combo(QRectF(10, 10, 120, row.asked), &parent);
        CNSTarvikPopupButton popup(QRectF(10, 50, 120, row.asked), &parent);
        EXPECT_EQ(combo.height(), row.expected) << row.asked;
        EXPECT_EQ(popup.height(), row.expected) << row.asked;
        // Bottom-left numbers: the bottom edge stays at 10 and 50 above the parent's bottom.
        EXPECT_EQ(combo.geometry().bottom() + 1, 200 - 10);
        EXPECT_EQ(popup.geometry().bottom() + 1, 200 - 50);
    }
    CNSTarvikPopupButton popup(QRectF(0, 0, 100, 30), &parent);
    popup.awakeFromNib();
    EXPECT_EQ(popup.currentIndex(), -1) << "nothing to select";
    popup.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // Selecting the second entry first makes sure that the 0 read afterwards comes from
    // awakeFromNib() and not from filling the list.
    popup.setCurrentIndex(1);
    popup.awakeFromNib();
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_FALSE(popup.isEditable());
    CNSTarvikComboBox combo(QRectF(0, 0, 100, 30), &parent);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.setCurrentIndex(1);
    combo.awakeFromNib();
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(combo.isEditable());
}

TEST(ConnectionWidgetsTest, TrafficStatisticsPlacesItsCaptionsAndValuesInTwoRows)
{
    ensureTestApplication();
    QWidget parent;
    parent.resize(400, 100);
    // Both rows are 17 high and split the width of 200 into two columns of 100. The lower row
    // starts at 44 - 17 = 27.
    CNSTarvikTrafficStatistics view(QRectF(0, 0, 200, 44), &parent);
    // Top-left numbers of the 44 high view: the lower row at y 27, the upper at 0.
    EXPECT_EQ(view.connectTimeCaption()->geometry(), QRect(0, 27, 100, 17));
    EXPECT_EQ(view.connectTimeValue()->geometry(), QRect(100, 27, 100, 17));
    EXPECT_EQ(view.dataAmountCaption()->geometry(), QRect(0, 0, 100, 17));
    EXPECT_EQ(view.dataAmountValue()->geometry(), QRect(100, 0, 100, 17));
    EXPECT_EQ(view.dataAmountCaption()->font().pointSize(), 13);

    // The first entry of either list belongs to the data amount and the second to the connect
    // time, although the time sits in the lower row. The tags check that a caption is shown
    // literally and not rendered as rich text.
    view.setTrafficTitles({QStringLiteral("Data"), QStringLiteral("<b>Time</b>")});
    view.setTrafficDatas({QStringLiteral("1.5 MB")});
    EXPECT_EQ(view.dataAmountCaption()->text(), QStringLiteral("Data"));
    EXPECT_EQ(view.connectTimeCaption()->text(), QStringLiteral("<b>Time</b>"));
    EXPECT_EQ(view.connectTimeCaption()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.dataAmountValue()->text(), QStringLiteral("1.5 MB"));
    EXPECT_TRUE(view.connectTimeValue()->text().isEmpty()) << "a short list leaves the rest";
}

TEST(ConnectionWidgetsTest, WebDelegateOpensOnlyWebAndMailAddresses)
{
    ensureTestApplication();
    QTextBrowser browser;
    FakeDesktopOpener opener;
    webUIdelegate delegate(&browser, opener);
    // QTextBrowser follows links by default; the delegate has to switch that off, or a click would
    // also load the page inside the browser.
    EXPECT_FALSE(browser.openLinks());

    struct WebLinkRow {
        const char* url;
        bool opened;
    };
    const WebLinkRow rows[] = {
        {"http://example.com/a?b=c", true},  {"https://example.com/", true}, {"HTTPS://Example.com/x", true},
        {"mailto:someone@example.com", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"ftp://example.com/", false},        {"relative/page.html", false}, {"http:///nohost", false},
        {"mailto:", false},                   {"smb://host/share", false},
    };
    // Besides the scheme, the rows cover its letter case and addresses lacking a needed part: a
    // web address without a host and a mail address without a recipient are both refused.
    for (const auto& row : rows) {
        opener.urls.clear();
        // Emitting the signal directly replaces a click, so no page has to be laid out.
        emit browser.anchorClicked(QUrl(QString::fromLatin1(row.url)));
        EXPECT_EQ(opener.urls.size(), row.opened ? 1 : 0) << row.url;
    }
    opener.urls.clear();
    emit browser.anchorClicked(QUrl(QStringLiteral("https://example.com/page")));
    EXPECT_EQ(opener.urls, QStringList{QStringLiteral("https://example.com/page")});
    EXPECT_TRUE(browser.source().isEmpty()) << "the browser itself follows no link";
}

} // namespace
