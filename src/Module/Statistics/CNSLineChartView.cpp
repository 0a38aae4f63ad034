/*
 * Draws two rates as lines over the most recent samples. `setData1` cleans each pair, rescales the
 * vertical axis at intervals, appends the pair to a bounded queue and requests a repaint;
 * `paintEvent` then draws everything anew from the queue, the scale and the settings. Places are
 * computed with y counting upwards from the bottom-left corner, and `flipped` turns them into Qt's
 * downward y just before drawing. `start` empties the queue and makes the next sample rescale.
 */
#include "Module/Statistics/CNSLineChartView.h"

#include "Platform/PreferredLanguages.h"
#include "SystemUtility/CNSLog.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The frame's, rulers' and texts' colour: a calibrated (0, 0.843137, 0.670588).
QColor chartLineColour()
{
    return QColor::fromRgbF(0.0f, 0.843137f, 0.670588f, 1.0f);
}

QFont chartFontOfPixels(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// The C library's formatting (QString::asprintf rounds halves differently).
QString chartFormatted(const char* format, double value)
{
    // `snprintf` stays within the 64 bytes and ends the text itself; a longer number is cut short.
    // The format must take exactly one double.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// A line 0.5 points wide: one device pixel, in its full colour. That is exactly half a point on a
// screen of two pixels per point; on one of one pixel per point it is the thinnest line shown.
QPen chartHalfPointPen(const QColor& colour)
{
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    return pen;
}

constexpr int kChartLabelPixels = 12;
constexpr int kChartCaptionPixels = 16;
constexpr int kChartArabicCaptionPixels = 19;

} // namespace

CNSLineChartView::CNSLineChartView(QWidget* parent)
    : QWidget(parent)
    , m_lineColor(chartLineColour())
    , m_yString(QStringLiteral("Speed (kb/s)"))
    , m_downloadString(QStringLiteral("Downdload Speed"))
    , m_uploadString(QStringLiteral("Upload Speed"))
{
    // Read once, at construction, and used to place the caption; with no language listed the
    // caption takes the non-Arabic place.
    const QStringList languages = preferredLanguages();
    m_language = languages.isEmpty() ? QString() : languages.first();
}

void CNSLineChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size given to `setLineZoneSize` lasts only until the next resize; from then on the zone
    // follows the widget and its margins again.
    m_zoneSize.reset();
}

QSizeF CNSLineChartView::lineZoneSize() const
{
    if (m_zoneSize)
        return *m_zoneSize;
    // Held at 0 so that a widget smaller than its margins gives an empty zone, not a negative one.
    return QSizeF(std::max(0.0, width() - m_origin.x() - kRightMargin), std::max(0.0, height() - m_origin.y() - kTopMargin));
}

void CNSLineChartView::start()
{
    m_samples.clear();
    // At 0 the next `setData1` rescales. The queue is empty then, so the scale falls back to
    // `kDefaultYMax`.
    m_sampleCounter = 0;
    m_running = true;
    update();
}

// Empties the chart but leaves the scale and the sample counter as they are; `start` resets the
// counter.
void CNSLineChartView::stop()
{
    clearDataArray();
    m_running = false;
}

void CNSLineChartView::clearDataArray()
{
    m_samples.clear();
    update();
}

// Fits the scale to the largest rate still in the queue, never below `kDefaultYMax`. It can shrink
// again once a peak has left the queue.
void CNSLineChartView::actionForRefresh()
{
    double top = kDefaultYMax;
    for (const Sample& sample : m_samples)
        top = std::max({ top, sample.download, sample.upload });
    m_yMaxValue = top;
}

void CNSLineChartView::setData1(double download, double upload)
{
    // A rate that is not a number would poison the scale for ten samples: it counts as 0.
    if (!std::isfinite(download) || download < 0)
        download = 0;
    if (!std::isfinite(upload) || upload < 0)
        upload = 0;
    // Runs before the new pair is queued, so a new peak enters the scale only at a later refresh.
    // Until then `pointFor` holds it at the top: 150 on a scale of 100 is drawn at 100.
    if (m_sampleCounter == 0)
        actionForRefresh();
    // Cycles from 0 to `kRefreshEvery - 1`, so the scale is refitted once per `kRefreshEvery`
    // samples and does not jump with each one.
    m_sampleCounter = (m_sampleCounter + 1) % kRefreshEvery;
    CNSLOG(CNSLog::ForTest, "Data 1 : %.1lf\tData 2 : %.1lf\tyMaxVal : %.1lf", download, upload, m_yMaxValue);
    m_samples.push_back({ download, upload });
    while (m_samples.size() > std::size_t(kMaxSamples))
        m_samples.pop_front();
    update();
}

void CNSLineChartView::setXString(const QString& text)
{
    // No repaint follows, unlike for the other texts, because no painting method reads this one.
    if (text != m_xString)
        m_xString = text;
}

void CNSLineChartView::setYString(const QString& text)
{
    if (text != m_yString) {
        m_yString = text;
        update();
    }
}

void CNSLineChartView::setDownloadString(const QString& text)
{
    if (text != m_downloadString) {
        m_downloadString = text;
        update();
    }
}

void CNSLineChartView::setUploadString(const QString& text)
{
    if (text != m_uploadString) {
        m_uploadString = text;
        update();
    }
}

void CNSLineChartView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

// Colours the frame, rulers and texts; the two rate lines have colours of their own.
void CNSLineChartView::setLineColor(const QColor& color)
{
    m_lineColor = color;
    update();
}

// The origin is the zone's bottom-left corner, with y counted upwards. Moving it also changes the
// zone's size, unless a size was set explicitly.
void CNSLineChartView::setOriginalPosition(const QPointF& origin)
{
    m_origin = origin;
    update();
}

void CNSLineChartView::setLineZoneSize(const QSizeF& size)
{
    m_zoneSize = size;
    update();
}

void CNSLineChartView::setXPointCount(int count)
{
    m_xPointCount = std::max(1, count);
    update();
}

void CNSLineChartView::setYPointCount(int count)
{
    // At least 1, because the label values divide by this count.
    m_yPointCount = std::max(1, count);
    update();
}

QString CNSLineChartView::stringWithDouble(double value)
{
    return chartFormatted("%.1f", value);
}

// Gives ten labels whatever the count is, and ignores the rectangle. With a maximum of 200 and a
// count of 10 they run from "0.0" to "180.0". `drawFrameAndRulers` formats its own labels.
QStringList CNSLineChartView::drawYValues(const QRectF&) const
{
    QStringList labels;
    for (int i = 0; i < 10; ++i)
        labels << chartFormatted("%.1lf", i * (m_yMaxValue / m_yPointCount));
    return labels;
}

QPixmap CNSLineChartView::drawYTitle(const QString& text) const
{
    QPixmap image(10, 10);
    // A new pixmap's contents are undefined until filled. Text larger than the 10 x 10 image is
    // cut off at its edges.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(m_lineColor);
    painter.drawText(QRectF(0, 0, 10, 10), Qt::TextSingleLine, text);
    return image;
}

QRectF CNSLineChartView::flipped(const QRectF& r) const
{
    // The height is subtracted as well because `r.y()` is the bottom edge here and the top edge in
    // Qt: in a widget 200 high, y 5 with height 12 becomes 183.
    return QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

QPointF CNSLineChartView::flipped(const QPointF& p) const
{
    return QPointF(p.x(), height() - p.y());
}

QPointF CNSLineChartView::pointFor(int index, double value) const
{
    // A scale of 0 or less would break both the clamp's bounds and the division below.
    const double top = m_yMaxValue > 0 ? m_yMaxValue : kDefaultYMax;
    const double clipped = std::clamp(value, 0.0, top);
    // With the origin at y 30, a zone 100 high and a top of 200, a rate of 50 lands at 30 + 50 *
    // 0.5 = 55, and 300 is clipped to 200 and lands at 130.
    return QPointF(m_origin.x() + index * xStep(), m_origin.y() + clipped * (lineZoneSize().height() / top));
}

void CNSLineChartView::drawFrameAndRulers(QPainter& painter) const
{
    const QSizeF zone = lineZoneSize();
    QPen frame = chartHalfPointPen(m_lineColor);
    frame.setJoinStyle(Qt::RoundJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(flipped(QRectF(m_origin, zone)));

    painter.setFont(chartFontOfPixels(kChartLabelPixels));
    // Writes a value into a box 50 wide that ends at the zone's left edge and is centred on height
    // `y`. It changes the painter's pen.
    const auto label = [&](double value, double y) {
        painter.setPen(m_lineColor);
        painter.drawText(flipped(QRectF(m_origin.x() - 50, y - 7, 50, 15)), Qt::AlignLeft | Qt::AlignVCenter,
                         chartFormatted("%-8.1lf", value));
    };
    label(0, m_origin.y());
    QPen ruler = chartHalfPointPen(m_lineColor);
    ruler.setDashPattern({ 5.0, 5.0 });
    // Only inner rulers: the frame already draws the bottom and top edges. A maximum of 100 with a
    // count of 5 gives rulers at 20, 40, 60 and 80.
    for (int i = 1; i < m_yPointCount; ++i) {
        const double y = m_origin.y() + i * yStep();
        label(i * (m_yMaxValue / m_yPointCount), y);
        // Set on every pass because `label` has just replaced it with the solid text pen.
        painter.setPen(ruler);
        painter.drawLine(flipped(QPointF(m_origin.x(), y)), flipped(QPointF(m_origin.x() + zone.width(), y)));
    }
}

void CNSLineChartView::drawLines(QPainter& painter) const
{
    if (m_samples.empty())
        return;
    QPolygonF download, upload;
    // Lines up the newest sample with index `m_xPointCount`, so a short history grows leftwards
    // from there. With a count of 60 and 3 samples the indices are 58, 59 and 60; up to 61 samples
    // fit before an index turns negative.
    const int first = int(m_xPointCount) + 1 - int(m_samples.size());
    int index = first;
    for (const Sample& sample : m_samples) {
        download << flipped(pointFor(index, sample.download));
        upload << flipped(pointFor(index, sample.upload));
        ++index;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_downloadColor, 1.0));
    // A polyline needs two points, so a single sample shows no line yet.
    painter.drawPolyline(download);
    CNSLOG(CNSLog::ForTest, "DOWNLOAD LINE : %.3f", lineZoneSize().height() / m_yMaxValue);
    painter.setPen(chartHalfPointPen(m_uploadColor));
    // Drawn second, so the upload line covers the download line where they meet.
    painter.drawPolyline(upload);
    CNSLOG(CNSLog::ForTest, "UPDATE LINE : %.3f", lineZoneSize().height() / m_yMaxValue);
}

void CNSLineChartView::drawLegend(QPainter& painter) const
{
    painter.setFont(chartFontOfPixels(kChartLabelPixels));
    // Taken after the font is set, since the text boxes are sized from these metrics.
    const QFontMetricsF metrics(painter.font());
    const auto entry = [&](double x, const QColor& colour, const QString& text) {
        const QRectF square(x, 5, 12, 12);
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawRect(flipped(square));
        // The text's box starts 2 points right of the square and 1 point lower.
        const QRectF box(square.right() + 2, square.y() - 1, metrics.horizontalAdvance(text) + 2, metrics.height());
        painter.setPen(m_lineColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(flipped(box), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text);
    };
    // Both places are fixed. The upload text starts at 115 + 12 + 2 = 129 and the next square at
    // 277, which leaves 148 for the text.
    entry(130 - 15, m_uploadColor, m_uploadString);
    entry(262 + 15, m_downloadColor, m_downloadString);
}

void CNSLineChartView::drawCaption(QPainter& painter) const
{
    // The hyphen keeps other codes that merely begin with "ar" out: "ar-EG" matches, "arn" does
    // not.
    const bool arabic = m_language == QLatin1String("ar") || m_language.startsWith(QLatin1String("ar-"));
    const QPointF pivot = arabic ? QPointF(50, 90) : QPointF(30, 130);
    // Saved so that the shift and the turn below do not carry over to later drawing.
    painter.save();
    painter.setFont(chartFontOfPixels(arabic ? kChartArabicCaptionPixels : kChartCaptionPixels));
    painter.setPen(m_lineColor);
    painter.translate(flipped(pivot));
    // A quarter turn anticlockwise: the caption reads upwards, its top towards the left.
    painter.rotate(-90);
    // After the turn x runs up the widget and y to the right, so the box starts 50 below the pivot
    // and lies in the 20 to its left. From pivot (30, 130) it covers x 10 to 30, upwards from 80
    // for half the widget's height.
    painter.drawText(QRectF(-50, -20, height() / 2.0, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     m_yString);
    painter.restore();
}

void CNSLineChartView::paintEvent(QPaintEvent*)
{
    // No antialiasing: the thin frame, rulers and lines land on whole pixels in their own colours.
    QPainter painter(this);
    // The whole widget, not only the exposed region: the caption's place depends on the height.
    painter.fillRect(rect(), m_backgroundColor);
    // The order is the stacking: the rate lines go over the rulers, then legend and caption over
    // both.
    drawFrameAndRulers(painter);
    drawLines(painter);
    drawLegend(painter);
    drawCaption(painter);
}
