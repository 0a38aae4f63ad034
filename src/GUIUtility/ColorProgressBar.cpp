/*
 * Paints a bar from a current and a maximum value: background, black border, the filled part and
 * an optional caption, in that order, so the caption lies on top. Setters store their value and
 * ask for a repaint, and paintEvent() works out the geometry afresh from the widget's size. The
 * maximum should be set before the value, because setValue() limits what it stores to the maximum
 * of that moment.
 */
#include "GUIUtility/ColorProgressBar.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "SystemUtility/CNSLog.h"

#include <QPainter>

#include <algorithm>

ColorProgressBar::ColorProgressBar(QWidget* parent) : QWidget(parent)
{
    m_titleFont = font();
    m_titleFont.setPixelSize(17);
}

void ColorProgressBar::setMaxValue(long maxValue)
{
    // Zero or less is ignored: progressRect() divides by the maximum and uses it as the upper
    // bound of a clamp that starts at 0.
    if (maxValue <= 0)
        return;
    m_lMaxValue = maxValue;
    update();
}

void ColorProgressBar::setValue(long value)
{
    // With a maximum of 100, a value of 150 is stored as 100 and does not grow when the maximum is
    // raised later.
    m_lCurrentValue = std::clamp(value, 0L, m_lMaxValue);
    update();
}

void ColorProgressBar::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
    update();
}

void ColorProgressBar::setProgressColor(const QColor& colour)
{
    m_progressColor = colour;
    update();
}

void ColorProgressBar::setUnitString(const QString& unit)
{
    m_strUnit = unit;
    update();
}

void ColorProgressBar::setEnableProgressTitle(bool enable)
{
    m_blEnableTitle = enable;
    update();
}

void ColorProgressBar::setTitleColor(const QColor& colour)
{
    m_titleColor = colour;
    update();
}

void ColorProgressBar::setTitleFontSize(int size)
{
    m_nFontSize = size;
    update();
}

QString ColorProgressBar::caption() const
{
    return QStringLiteral("%1 %2").arg(m_lCurrentValue).arg(m_strUnit);
}

QRectF ColorProgressBar::progressRect() const
{
    // A maximum lowered below the value fills the whole bar.
    const qreal shown = std::clamp(m_lCurrentValue, 0L, m_lMaxValue);
    // One pixel on each side is left to the border. A width of 202 with value 25 of 50 gives 200 *
    // 25 / 50 = 100. The floating-point product comes first, so no fraction is lost to integer
    // division.
    const qreal fill = std::max<qreal>(0, width() - 2) * shown / m_lMaxValue;
    if (fill <= 0)
        return QRectF();
    // The height is held at 0 for a very low widget, and paintEvent() skips an empty rectangle.
    return QRectF(1, 1, fill, std::max(0, height() - 2));
}

void ColorProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, m_backgroundColor);
    painter.setPen(Qt::black);
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF fill = progressRect();
    if (!fill.isEmpty())
        painter.fillRect(BottomLeftGeometry::toTopLeft(fill, height()), m_progressColor);
    if (m_blEnableTitle) {
        const QString text = caption();
        const qreal length = text.size();
        // The box allows 10 pixels a character around the middle: "25 MB" has 5 characters, so it
        // is 50 wide and starts 25 left of centre. Wider text still shows, as clipping is off.
        const QRectF box(width() / 2.0 - 5 * length, (height() - m_nFontSize) / 2.0, 10 * length, m_nFontSize);
        painter.setPen(m_titleTextColour);
        painter.setFont(m_titleFont);
        painter.drawText(BottomLeftGeometry::toTopLeft(box, height()), Qt::AlignCenter | Qt::TextDontClip, text);
    }
}

void ColorProgressBar::mousePressEvent(QMouseEvent* event)
{
    CNSLOG(CNSLog::Normal, "Clicked!!!");
    // The base class ignores the press, so it travels on to the parent widget.
    QWidget::mousePressEvent(event);
}
