/*
 * Cuts the strip into a list of four pixmaps and picks one of them at each paint. The events only
 * keep the hover flag and ask for a repaint; enabled and down come from the base class. The
 * caption is drawn over the image, or alone when there is none.
 */
#include "Module/Connector/CNSFourImageButton.h"

#include "GUIUtility/CNSDealWithImage.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>

CNSFourImageButton::CNSFourImageButton(QWidget* parent)
    : QAbstractButton(parent)
    , _imgs(4)
{
    setCheckable(false);
    setAttribute(Qt::WA_Hover);
}

CNSFourImageButton::~CNSFourImageButton()
{
    releaseImages();
}

void CNSFourImageButton::setImageArray(const QPixmap& strip)
{
    _imgs.clear();
    // The cutter counts the quarters from 1, the list from 0: quarter 1 is Normal, quarter 4 is
    // Disabled.
    for (int n = 1; n <= 4; ++n)
        _imgs.append(CNSDealWithImage(strip, n));
    if (_isAutoSize && !strip.isNull()) {
        // A strip of 400 x 30 gives a button of 100 x 30.
        const QSize size(strip.width() / 4, strip.height());
        // The bottom-left corner stays where it was.
        const int bottom = geometry().bottom() + 1;
        // With a parent the lower edge is kept: at y 50 and 40 high it is 90, so a height of 30
        // moves y to 60. A window without a parent keeps y instead.
        setGeometry(x(), parentWidget() ? bottom - size.height() : y(), size.width(), size.height());
    }
    update();
}

void CNSFourImageButton::releaseImages()
{
    // Four null pixmaps, so the list keeps its length and the button paints its text alone.
    _imgs = QList<QPixmap>(4);
    update();
}

int CNSFourImageButton::shownImageIndex() const
{
    // Disabled wins over pressed, and pressed over hover.
    int index = Normal;
    if (!isEnabled())
        index = Disabled;
    else if (isDown())
        index = Pressed;
    else if (m_hover)
        index = Hover;
    // A missing image leaves the normal one on show, as the strip never set it.
    if (_imgs.value(index).isNull())
        index = Normal;
    return _imgs.value(index).isNull() ? -1 : index;
}

QSize CNSFourImageButton::sizeHint() const
{
    return _imgs.value(Normal).isNull() ? QSize(100, 30) : _imgs.value(Normal).size();
}

void CNSFourImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int index = shownImageIndex();
    if (index >= 0)
        painter.drawPixmap(0, 0, _imgs.value(index));
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

void CNSFourImageButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled()) {
        m_hover = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CNSFourImageButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CNSFourImageButton::changeEvent(QEvent* event)
{
    // Enabling shows the normal image even under the pointer; disabling shows the disabled one.
    if (event->type() == QEvent::EnabledChange) {
        m_hover = false;
        update();
    }
    QAbstractButton::changeEvent(event);
}
