/*
 * Draws a box whose title is either a child label or painted text, as the edition's profile
 * decides, with the border and separator chosen by the shape. Both title forms take their place
 * from titleFrame() and their font from titleFont(), so they stay aligned. Positions are computed
 * from the bottom edge and converted just before use, which is why a change of height needs a new
 * layout.
 */
#include "GUIUtility/CNSUnlineFrameView.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/CommonFunction.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr qreal kSeparatorFromTop = 25;
const QColor kBorderColour(140, 140, 140);

} // namespace

CNSUnlineFrameView::Profile CNSUnlineFrameView::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::B: return Profile { true };
    case Edition::A:
    case Edition::C: break;
    }
    return Profile { false };
}

CNSUnlineFrameView::CNSUnlineFrameView(const QRectF& frame, Edition edition, QWidget* parent)
    : CNSUnlineFrameView(frame, edition, Shape { true, 2, 30, 30, false, false }, parent)
{
}

CNSUnlineFrameView::CNSUnlineFrameView(const QRectF& frame, Edition edition, const Shape& shape, QWidget* parent)
    : QWidget(parent), m_profile(profileFor(edition)), m_shape(shape)
{
    if (m_shape.separator) {
        m_lineBox = new QWidget(this);
        m_lineBox->setAutoFillBackground(true);
        QPalette palette = m_lineBox->palette();
        palette.setColor(QPalette::Window, kBorderColour);
        m_lineBox->setPalette(palette);
    }
    if (!m_profile.boxDrawsTitle) {
        m_titleLabel = new QLabel(this);
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
        m_titleLabel->setAutoFillBackground(false);
        m_titleLabel->setFont(titleFont());
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_titleLabel->setIndent(4); // clear of the border, like the box's own title
    }
    // This comes last because the layout places the label and the separator, which must exist by
    // then.
    initWithRect(frame);
}

void CNSUnlineFrameView::initWithRect(const QRectF& frame)
{
    CommonFunction::setBottomLeftFrame(this, frame);
    // Qt holds back the resize event of a hidden widget until it is shown, and an unchanged size
    // sends none, so the layout is done here as well.
    layoutTitle();
}

void CNSUnlineFrameView::addLabel(const QString& text)
{
    setTitle(text);
}

void CNSUnlineFrameView::setTitle(const QString& title)
{
    m_strViewTitle = title;
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        if (m_shape.titleAsToolTip)
            m_titleLabel->setToolTip(title.toHtmlEscaped());
    }
    // The repaint matters where the box paints the title itself; a label refreshes on its own.
    update();
}

QFont CNSUnlineFrameView::titleFont() const
{
    QFont font = this->font();
    // A size in pixels keeps the title in proportion to the shape's fixed title heights, whatever
    // the widget's own font size.
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QRectF CNSUnlineFrameView::titleFrame() const
{
    // With a height of 100 and a title 30 high placed 30 from the top, y is 70 and the title
    // reaches up to 100, the top edge.
    return QRectF(m_shape.titleX, height() - m_shape.titleFromTop, width(), m_shape.titleHeight);
}

void CNSUnlineFrameView::layoutTitle()
{
    if (m_titleLabel)
        m_titleLabel->setGeometry(BottomLeftGeometry::toWidgetRect(titleFrame(), height()));
    // In a box 100 high the line lies from 75 to 76 above the bottom, so 24 rows stay free above
    // it.
    if (m_lineBox)
        m_lineBox->setGeometry(
            BottomLeftGeometry::toWidgetRect(QRectF(0, height() - kSeparatorFromTop, width(), 1), height()));
}

void CNSUnlineFrameView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTitle();
}

void CNSUnlineFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_shape.lineBorder) {
        painter.setPen(kBorderColour);
        // A one-wide pen is centred on its path, so the half-unit inset puts the line on whole
        // pixels: for a width of 100 it runs from 0.5 to 99.5.
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    }
    if (m_profile.boxDrawsTitle && !m_strViewTitle.isEmpty()) {
        // The box's own title, just below the top edge.
        QRectF box = BottomLeftGeometry::toTopLeft(titleFrame(), height());
        // The inset of 4 matches the label's indent, so the title starts at the same place in both
        // forms.
        box.adjust(4, 0, -4, 0);
        painter.setFont(titleFont());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strViewTitle);
    }
}
