#include "GUIUtility/CNSFrameView.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/CNSUnlineFrameView.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "support/WidgetGeometry.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Make = std::function<std::unique_ptr<CNSUnlineFrameView>(const QRectF&, Edition)>;

// Dark pixels (text) within a band of the view.
int darkPixels(QWidget& view, const QRect& band)
{
    const QImage image = view.grab().toImage();
    int count = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                ++count;
    return count;
}

struct FrameCase {
    const char* name;
    Make make;
    QRectF titleFrame; // edition A, of a 200 x 300 box
    bool border;
    bool separator;
};

const FrameCase kFrames[] = {
    { "CNSUnlineFrameView",
      [](const QRectF& f, Edition e) { return std::make_unique<CNSUnlineFrameView>(f, e); },
      QRectF(2, 270, 200, 30), true, false },
    { "CNSFrameView", [](const QRectF& f, Edition e) { return std::make_unique<CNSFrameView>(f, e); },
      QRectF(0, 275, 200, 20), true, true },
    { "CNSTitleView", [](const QRectF& f, Edition e) { return std::make_unique<CNSTitleView>(f, e); },
      QRectF(0, 275, 200, 25), false, false },
};

TEST(FrameViews, TitlePlacesInBothEditions)
{
    ensureTestApplication();
    for (const FrameCase& c : kFrames) {
        for (Edition edition : { Edition::A, Edition::B }) {
            SCOPED_TRACE(std::string(c.name) + (edition == Edition::A ? " A" : " B"));
            auto view = c.make(QRectF(0, 0, 200, 300), edition);
            view->setTitle(QStringLiteral("Sound <b>notification</b>"));
            EXPECT_EQ(view->size(), QSize(200, 300));
            EXPECT_EQ(view->title(), "Sound <b>notification</b>");
            if (edition == Edition::A) {
                ASSERT_NE(view->titleLabel(), nullptr);
                EXPECT_EQ(bottomLeftOf(view->titleLabel()), c.titleFrame);
                EXPECT_EQ(view->titleLabel()->text(), "Sound <b>notification</b>");
                EXPECT_EQ(view->titleLabel()->textFormat(), Qt::PlainText);
                EXPECT_TRUE(view->titleLabel()->font().bold());
                EXPECT_EQ(view->titleLabel()->font().pixelSize(), 13);
                EXPECT_TRUE(view->boxTitle().isEmpty());
            } else {
                EXPECT_EQ(view->titleLabel(), nullptr) << "the box shows its own title";
                EXPECT_EQ(view->boxTitle(), "Sound <b>notification</b>");
            }
            EXPECT_GT(darkPixels(*view, QRect(3, 1, 150, 20)), 20) << "the title shows along the top edge";
            EXPECT_EQ(darkPixels(*view, QRect(3, 60, 150, 200)), 0) << "and nowhere else";

            const QImage image = view->grab().toImage();
            EXPECT_EQ(image.pixelColor(0, 150) != view->palette().color(QPalette::Window), c.border);
            auto* frame = dynamic_cast<CNSFrameView*>(view.get());
            EXPECT_EQ(frame != nullptr, c.separator);
            if (frame) {
                ASSERT_NE(frame->lineBox(), nullptr) << "the separator stays in both editions";
                EXPECT_EQ(bottomLeftOf(frame->lineBox()), QRectF(0, 275, 200, 1));
                EXPECT_NE(image.pixelColor(100, 24), view->palette().color(QPalette::Window));
            }
        }
    }
}

TEST(FrameViews, FrameViewTitleIsItsToolTipAndAddLabelShowsTheText)
{
    ensureTestApplication();
    CNSFrameView frame(QRectF(0, 0, 200, 300), Edition::A);
    frame.addLabel(QStringLiteral("A & B"));
    EXPECT_EQ(frame.titleLabel()->text(), "A & B");
    EXPECT_EQ(frame.titleLabel()->toolTip(), "A &amp; B");
    EXPECT_EQ(frame.findChildren<QLabel*>().size(), 1) << "one title object";

    CNSTitleView titled(QRectF(0, 0, 200, 300), Edition::A);
    titled.setTitle(QStringLiteral("x"));
    EXPECT_TRUE(titled.titleLabel()->toolTip().isEmpty());
}

TEST(FrameViews, TheTitleStaysAlongTheTopWhenResized)
{
    ensureTestApplication();
    QWidget page;
    page.resize(500, 500);
    CNSFrameView frame(QRectF(10, 20, 200, 300), Edition::A, &page);
    page.show();
    EXPECT_EQ(BottomLeftGeometry::toBottomLeft(QRectF(frame.geometry()), 500), QRectF(10, 20, 200, 300));
    frame.resize(260, 400);
    EXPECT_EQ(bottomLeftOf(frame.titleLabel()), QRectF(0, 375, 260, 20));
    EXPECT_EQ(bottomLeftOf(frame.lineBox()), QRectF(0, 375, 260, 1));
}

} // namespace
