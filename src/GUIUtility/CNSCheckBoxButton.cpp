/*
 * Replaces the look of a check box with two frames of a strip, while QCheckBox keeps the state and
 * the toggling. setBkImage() cuts both frames once; size, painting and hit testing each test the
 * stored strip and fall back to the base class without one.
 */
#include "GUIUtility/CNSCheckBoxButton.h"

#include "GUIUtility/CNSDealWithImage.h"

#include <QPainter>

CNSCheckBoxButton::CNSCheckBoxButton(QWidget* parent) : QCheckBox(parent) {}

CNSCheckBoxButton::CNSCheckBoxButton(const QString& title, QWidget* parent) : QCheckBox(title, parent) {}

void CNSCheckBoxButton::setBkImage(const QPixmap& strip)
{
    if (strip.isNull())
        return;
    ns_img = strip;
    m_image = CNSDealWithImage(strip, 1);
    m_alternateImage = CNSDealWithImage(strip, 2);
    updateGeometry();
    update();
}

int CNSCheckBoxButton::frameShown() const
{
    if (ns_img.isNull())
        return 0;
    return isChecked() ? 2 : 1;
}

QSize CNSCheckBoxButton::sizeHint() const
{
    if (ns_img.isNull())
        return QCheckBox::sizeHint();
    // A box of 16 x 16 with a label of 50 x 20 asks for 16 + 4 + 50 = 70 by 20.
    const QSize box = m_image.size();
    if (text().isEmpty())
        return box;
    const QSize label = fontMetrics().size(Qt::TextShowMnemonic, text());
    return QSize(box.width() + kTextGap + label.width(), std::max(box.height(), label.height()));
}

void CNSCheckBoxButton::paintEvent(QPaintEvent* event)
{
    if (ns_img.isNull()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QPixmap& box = isChecked() ? m_alternateImage : m_image;
    const int top = (height() - box.height()) / 2;
    // Only the box is dimmed by opacity. It is restored before the label, which gets its disabled
    // look from the palette.
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawPixmap(0, top, box);
    painter.setOpacity(1.0);
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect textRect = rect().adjusted(box.width() + kTextGap, 0, 0, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
    // The focus outline goes round the box alone, not the label.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(QRect(0, top, box.width(), box.height()).adjusted(0, 0, -1, -1));
    }
}

bool CNSCheckBoxButton::hitButton(const QPoint& pos) const
{
    // With an image the whole widget is clickable, including the gap and any space beyond the
    // label.
    return ns_img.isNull() ? QCheckBox::hitButton(pos) : rect().contains(pos);
}
