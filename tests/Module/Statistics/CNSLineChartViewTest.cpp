/*
 * Checks the line chart on a fixed 600 x 300 widget in two ways: by reading its values back and by
 * looking at pixels of a grabbed image. Samples go in through setData1() after start(), and the
 * tests follow them through the 21-sample window, the y scale and pointFor() to the drawn lines.
 * Heights from the chart count upwards from the bottom edge while image rows count downwards, so
 * pixel checks convert with chartTestRow(). The scale is recomputed at some samples and not at
 * others, so how many samples a test feeds before it looks is part of what it proves.
 */
#include "Module/Statistics/CNSLineChartView.h"

#include "support/TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A 600 x 300 chart: zone 500 x 265 from (90, 25), x step 25, y step 265 / 11.
class CNSLineChartViewTest : public ::testing::Test {
protected:
    // The size is fixed because the expected coordinates below are worked out for it. The language
    // is pinned because "ar" moves the caption.
    CNSLineChartViewTest()
    {
        chart.resize(600, 300);
        chart.setPreferredLanguage(QStringLiteral("en"));
    }
    // Renders the widget without showing it. RGB32 makes each pixel opaque, so rgb() values can be
    // compared directly with those of a QColor.
    QImage image() { return chart.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The top-left pixel row of a bottom-left height.
    static int chartTestRow(double bottomLeftY) { return 300 - int(bottomLeftY); }
    // Whether a pixel of the colour lies within one pixel of (x, y) (top-left numbers).
    static bool chartTestColourNear(const QImage& image, int x, int y, QColor colour)
    {
        // Searches a 3 x 3 block, which absorbs rounding and pen placement. Callers keep (x, y) at
        // least one pixel inside the image so that each read is valid.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(x + dx, y + dy).rgb() == colour.rgb())
                    return true;
        return false;
    }
    static int chartTestCountColour(const QImage& image, QRect area, QColor colour)
    {
        int count = 0;
        // QRect's bottom() and right() are inclusive, hence <=: a rectangle at x 100 with width
        // 400 covers 100..499. Each match adds 1, as the comparison converts to 0 or 1.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y).rgb() == colour.rgb();
        return count;
    }

    // Must stay declared before chart: members are built in this order, and a QWidget needs the
    // application object to exist.
    QApplication& app = ensureTestApplication();
    CNSLineChartView chart;
};

TEST_F(CNSLineChartViewTest, StartsWithTheFixedGeometryColoursAndTexts)
{
    EXPECT_EQ(chart.originalPosition(), QPointF(90, 25));
    EXPECT_EQ(chart.lineZoneSize(), QSizeF(500, 265));
    EXPECT_EQ(chart.xPointCount(), 20);
    EXPECT_EQ(chart.yPointCount(), 11);
    EXPECT_EQ(chart.xMaxValue(), 20.0);
    EXPECT_EQ(chart.yMaxValue(), 6.0);
    EXPECT_EQ(chart.backgroundColor(), QColor(0, 0, 0));
    EXPECT_EQ(chart.downloadColor(), QColor(0, 255, 0));
    EXPECT_EQ(chart.uploadColor(), QColor(255, 255, 0));
    // Compared as 8-bit rgb(), here (0, 215, 171), because a colour made from floats keeps finer
    // components that need not equal those of a colour made from integers.
    EXPECT_EQ(chart.lineColor().rgb(), QColor::fromRgbF(0.0f, 0.843137f, 0.670588f).rgb());
    EXPECT_EQ(chart.yString(), QStringLiteral("Speed (kb/s)"));
    EXPECT_EQ(chart.downloadString(), QStringLiteral("Downdload Speed"));
    EXPECT_EQ(chart.uploadString(), QStringLiteral("Upload Speed"));
    // 2.25 is exact in binary, so one decimal is a true tie, and the expected text takes the even
    // digit: 2.2, not 2.3.
    EXPECT_EQ(CNSLineChartView::stringWithDouble(2.25), QStringLiteral("2.2"));
    EXPECT_EQ(CNSLineChartView::stringWithDouble(1024), QStringLiteral("1024.0"));
    // One fewer than yPointCount(), and independent of any samples.
    EXPECT_EQ(chart.drawYValues({}).size(), 10);
}

TEST_F(CNSLineChartViewTest, TheTwentySecondSampleDropsTheFirstAndTheNewestSitsAtTheRightEdge)
{
    chart.start();
    // Each value is its own sample number, so front() and back() tell which samples are left:
    // 2..22 after 22 calls.
    for (int i = 1; i <= 22; ++i)
        chart.setData1(i, 0);
    ASSERT_EQ(chart.samples().size(), 21u);
    EXPECT_EQ(chart.samples().front().download, 2.0);
    EXPECT_EQ(chart.samples().back().download, 22.0);
    // 21 samples have indices 0..20, and 20 steps of 25 make the full zone width of 500.
    EXPECT_EQ(chart.pointFor(20, 0).x(), 90.0 + 500.0) << "index 20 is the zone's right edge";

    // Ten thousand samples later the window still holds 21.
    for (int i = 0; i < 10'000; ++i)
        chart.setData1(1, 1);
    EXPECT_EQ(chart.samples().size(), 21u);
}

// The scale is recomputed before the arriving sample joins the window, so a peak shows in
// yMaxValue() at the next recompute after its arrival. Between recomputes the scale is stale on
// purpose, both when a peak arrives and when it leaves.
TEST_F(CNSLineChartViewTest, TheScaleIsRecomputedOnlyAtSamplesOneElevenAndTwentyOne)
{
    chart.start();
    // Sample 2 is high; everything else is 1 kbps.
    struct Step {
        int sample;
        double yMax; // after the sample
    };
    // Must be in ascending sample order, because the loop below compares only the entry at next.
    const std::vector<Step> steps = {
        { 1, 6.0 }, { 2, 6.0 }, { 10, 6.0 }, // 50 arrived at 2 but the scale waits
        { 11, 50.0 },                        // recomputed over samples 1..10
        { 21, 50.0 },                        // 50 still in the window (1..20)
        { 22, 50.0 }, { 30, 50.0 },          // it left at 23, the scale waits again
        { 31, 6.0 },                         // back to 6.0 over samples 10..30
    };
    std::size_t next = 0;
    for (int sample = 1; sample <= 31; ++sample) {
        // Upload stays below download, so download alone decides the expected maximum. A maximum
        // of 1.0 still gives 6.0, the lower limit of the scale.
        chart.setData1(sample == 2 ? 50.0 : 1.0, 0.5);
        if (next < steps.size() && steps[next].sample == sample) {
            EXPECT_EQ(chart.yMaxValue(), steps[next].yMax) << "after sample " << sample;
            ++next;
        }
    }
    // Guards against a step that was not reached, which would otherwise leave its expectation
    // unchecked.
    EXPECT_EQ(next, steps.size());
}

TEST_F(CNSLineChartViewTest, AValueAboveTheScaleIsDrawnAtTheTopOfTheZoneUntilTheScaleRises)
{
    chart.start();
    chart.setData1(1, 1);
    // The second sample does not trigger a recompute, so 50 is drawn against a scale of 6.0.
    chart.setData1(50, 1);
    // pointFor() gives heights from the bottom, so the larger number, 290, is the top of the zone
    // and 25 its bottom.
    EXPECT_EQ(chart.pointFor(20, 50).y(), 25.0 + 265.0) << "clipped at the top";
    EXPECT_EQ(chart.pointFor(20, -3).y(), 25.0) << "and at the bottom";
    const QImage clipped = image();
    // Height 290 is image row 10, and x 590 is where the newest sample sits.
    EXPECT_TRUE(chartTestColourNear(clipped, 590, chartTestRow(290), QColor(0, 255, 0)));
    // Samples 3 to 11. The eleventh recomputes over samples 1..10, which hold the 50, so 25 then
    // lands halfway up.
    for (int i = 3; i <= 11; ++i)
        chart.setData1(50, 1);
    EXPECT_EQ(chart.yMaxValue(), 50.0);
    EXPECT_EQ(chart.pointFor(20, 25).y(), 25.0 + 265.0 / 2);
}

TEST_F(CNSLineChartViewTest, PixelsOfGroundFrameLinesAndLegend)
{
    chart.start();
    // 21 samples fill the window, so both lines run over the whole zone width. Their values stay
    // under 6.0 and leave the scale alone.
    for (int i = 0; i < 21; ++i)
        chart.setData1(3.0, 1.5); // download at half the 6.0 scale, upload at a quarter
    const QImage shot = image();
    EXPECT_EQ(shot.size(), QSize(600, 300));
    // Row 120 is height 180: above the download line at 157.5 and between the y steps near 169.5
    // and 193.6, so nothing but ground should be there.
    EXPECT_EQ(shot.pixelColor(400, 150 - 30).rgb(), QColor(Qt::black).rgb()) << "ground inside the zone";
    EXPECT_EQ(shot.pixelColor(595, 5).rgb(), QColor(Qt::black).rgb()) << "ground outside it";
    EXPECT_TRUE(chartTestColourNear(shot, 90, chartTestRow(25), chart.lineColor())) << "frame at the origin";
    EXPECT_TRUE(chartTestColourNear(shot, 400, chartTestRow(290), chart.lineColor())) << "frame's top";
    // The newest point: right edge, 3.0 of 6.0 is half the zone.
    const double downloadY = 25 + 265.0 / 2;
    // Height 157.5 is cut to 157, which is row 143. The upload line, at a quarter of the zone, has
    // height 91.25 and so row 209.
    EXPECT_TRUE(chartTestColourNear(shot, 589, chartTestRow(downloadY), QColor(0, 255, 0))) << "newest download";
    EXPECT_TRUE(chartTestColourNear(shot, 589, chartTestRow(25 + 265.0 / 4), QColor(255, 255, 0))) << "upload";
    // The legend squares: upload at (115, 5), download at (277, 5), 12 x 12.
    EXPECT_EQ(shot.pixelColor(121, chartTestRow(11)).rgb(), QColor(255, 255, 0).rgb());
    // Taken six pixels into the square on both axes (277 + 6 and 5 + 6), away from its edges.
    EXPECT_EQ(shot.pixelColor(283, chartTestRow(11)).rgb(), QColor(0, 255, 0).rgb());
    // A dashed ruler at one y step: line colour and ground alternate along it.
    const int rulerRow = chartTestRow(25 + 265.0 / 11);
    // The band is three rows high so that the ruler is caught even if rounding puts it one row
    // off. The ground check uses the single middle row, where a solid line would leave too few
    // black pixels.
    EXPECT_GT(chartTestCountColour(shot, QRect(100, rulerRow - 1, 400, 3), chart.lineColor()), 100);
    EXPECT_GT(chartTestCountColour(shot, QRect(100, rulerRow, 400, 1), Qt::black), 100);

    // The grab is kept beside the gallery's pictures.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../artefacts"));
    // mkpath() also succeeds when the folder exists. The path starts at the executable's folder,
    // so the working directory does not matter.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("statistics_chart_600x300.png"))));
}

TEST_F(CNSLineChartViewTest, StoppedChartDrawsNoLinesAndStartBeginsAFreshScale)
{
    chart.start();
    // 15 samples pass the recompute at 11, so the scale stands at 40 when the chart stops. Without
    // that, the 6.0 expected after the restart would prove nothing.
    for (int i = 0; i < 15; ++i)
        chart.setData1(40, 40);
    chart.stop();
    EXPECT_TRUE(chart.samples().empty());
    EXPECT_FALSE(chart.isRunning());
    const QImage stopped = image();
    // Covers x 91..588 and rows 10..269, which leaves out the legend further down: its download
    // square is the same green and would be counted.
    EXPECT_EQ(chartTestCountColour(stopped, QRect(91, 10, 498, 260), QColor(0, 255, 0)), 0);
    chart.start();
    chart.setData1(2, 2);
    // The sample count restarts along with the window. If it went on from 15, this sample would
    // not recompute and the scale would still be 40.
    EXPECT_EQ(chart.yMaxValue(), 6.0) << "the first sample after start recomputes over an empty window";
}

TEST_F(CNSLineChartViewTest, ArabicMovesTheCaptionRightAndDown)
{
    // Both grabs show the same caption, so the language is the one thing that differs between
    // them.
    chart.setYString(QStringLiteral("Speed kbps"));
    const QRect leftStrip(8, 60, 22, 150);   // x 8..29: where the caption stands normally
    const QRect movedStrip(31, 100, 20, 150); // x 31..50: where "ar" puts it
    const QImage normal = image();
    chart.setPreferredLanguage(QStringLiteral("ar"));
    const QImage arabic = image();
    EXPECT_GT(chartTestCountColour(normal, leftStrip, chart.lineColor()), 20);
    // The two strips share no column, so caption pixels cannot count for both. Zero here shows
    // that the caption moved rather than being drawn twice.
    EXPECT_EQ(chartTestCountColour(arabic, leftStrip, chart.lineColor()), 0);
    EXPECT_GT(chartTestCountColour(arabic, movedStrip, chart.lineColor()), 20);
}

TEST_F(CNSLineChartViewTest, RatesThatAreNotNumbersCountAsZero)
{
    chart.start();
    // One call covers two cases: a NaN download and a negative upload. Both are stored as 0, and
    // the sample itself is kept.
    chart.setData1(std::numeric_limits<double>::quiet_NaN(), -4);
    chart.setData1(std::numeric_limits<double>::infinity(), 1);
    ASSERT_EQ(chart.samples().size(), 2u);
    EXPECT_EQ(chart.samples().front().download, 0.0);
    EXPECT_EQ(chart.samples().front().upload, 0.0);
    EXPECT_EQ(chart.samples().back().download, 0.0);
    // Brings the count to 11, so the scale is recomputed over a window that includes the replaced
    // values. A stored infinity would show up here as the maximum.
    for (int i = 0; i < 9; ++i)
        chart.setData1(1, 1);
    EXPECT_EQ(chart.yMaxValue(), 6.0);
}

} // namespace
