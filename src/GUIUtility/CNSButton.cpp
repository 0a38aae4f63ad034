/*
 * Draws a button from a strip cut into four frames, or from a whole image when no frames are cut.
 * setCNSButtonType() applies the behaviour of a type and cuts the stored strip again, so the
 * constructor and setImage() store the strip first and then go through it. Painting asks
 * frameShown() for the frame, which combines the Qt button state with the hover flag kept by the
 * enter, leave and enabled-change events.
 */
#include "GUIUtility/CNSButton.h"

#include "GUIUtility/CNSDealWithImage.h"

#include <QEnterEvent>
#include <QPainter>

CNSButton::CNSButton(QWidget* parent) : QAbstractButton(parent)
{
    // Tab reaches the button, but a click does not take the keyboard focus from another widget.
    setFocusPolicy(Qt::TabFocus);
}

CNSButton::CNSButton(const QPixmap& strip, QWidget* parent) : CNSButton(parent)
{
    _imgFourInOne = strip;
    setCNSButtonType(strip.isNull() ? 0 : 1);
}

void CNSButton::setCNSButtonType(int type)
{
    _cnsButtonType = type;
    switch (type) {
    case 1:
    case 2:
        setCheckable(type == 2);
        setFourImage(_imgFourInOne);
        setAttribute(Qt::WA_Hover, true);
        break;
    case 3:
        setCheckable(true);
        setFourImage(_imgFourInOne);
        setAttribute(Qt::WA_Hover, false);
        break;
    // Checkability is left as it was, so a button of this type can still be a toggle if made
    // checkable.
    default:
        _imgs.clear();
        setAttribute(Qt::WA_Hover, false);
        break;
    }
    // A hover flag carried into a type without hover would come back on a later switch to type 1
    // or 2.
    m_hovered = m_hovered && tracksHover();
    updateGeometry();
    update();
}

void CNSButton::setImage(const QPixmap& strip)
{
    _imgFourInOne = strip;
    setCNSButtonType(_cnsButtonType);
}

// Cuts the frames without storing the strip: a later setCNSButtonType() cuts from _imgFourInOne
// again. A null strip drops the frames and leaves the geometry alone.
void CNSButton::setFourImage(const QPixmap& strip)
{
    if (strip.isNull()) {
        _imgs.clear();
        return;
    }
    const QRect old = geometry();
    // A strip of 400 x 30 gives frames of 100 x 30. If the button was at y 50 and 40 high, its top
    // moves to 50 + 40 - 30 = 60 and its bottom stays at 90.
    const QSize frameSize(strip.width() / 4, strip.height());
    // The bottom-left corner stays where it was.
    setGeometry(old.x(), old.y() + old.height() - frameSize.height(), frameSize.width(), frameSize.height());
    _imgs.clear();
    for (int n = 1; n <= 4; ++n)
        _imgs.append(CNSDealWithImage(strip, n));
    update();
}

void CNSButton::setAlternateImage(const QPixmap& image)
{
    m_alternateImage = image;
    update();
}

void CNSButton::releaseImages()
{
    _imgs.clear();
    _imgFourInOne = QPixmap();
    m_alternateImage = QPixmap();
    update();
}

void CNSButton::setTextColor(const QColor& colour)
{
    m_textColor = colour;
    update();
}

void CNSButton::mouseEntered()
{
    if (tracksHover() && isEnabled() && hasFrames() && !m_hovered) {
        m_hovered = true;
        update();
    }
}

void CNSButton::mouseExited()
{
    // A disabled button is skipped here because changeEvent() has already cleared the flag.
    if (tracksHover() && isEnabled() && m_hovered) {
        m_hovered = false;
        update();
    }
}

int CNSButton::frameShown() const
{
    if (!hasFrames())
        return 0;
    const bool on = isCheckable() && isChecked();
    // The order of the tests is the priority: disabled wins over pressed or on, and those win over
    // hover.
    switch (_cnsButtonType) {
    case 1:
    case 2:
        if (!isEnabled())
            return 4;
        if (isDown() || on)
            return 3;
        return m_hovered ? 2 : 1;
    case 3:
        if (!isEnabled())
            return on ? 4 : 3;
        return on || isDown() ? 2 : 1;
    default:
        return 0;
    }
}

bool CNSButton::showsAlternateImage() const
{
    return !hasFrames() && !m_alternateImage.isNull() && (isDown() || (isCheckable() && isChecked()));
}

QSize CNSButton::sizeHint() const
{
    if (hasFrames())
        return _imgs.first().size();
    if (!_imgFourInOne.isNull())
        return _imgFourInOne.size();
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(16, 8);
}

void CNSButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPixmap picture;
    // Frames count from 1 and the list from 0; 0 means that no frame applies and a whole image is
    // drawn.
    const int frame = frameShown();
    if (frame > 0)
        picture = _imgs.at(frame - 1);
    else if (showsAlternateImage())
        picture = m_alternateImage;
    else
        picture = _imgFourInOne;
    if (!picture.isNull()) {
        const QSize size = picture.size() / picture.devicePixelRatio();
        painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        // A colour set with setTextColor() also holds while the button is disabled; only the
        // palette colour changes with that state.
        QColor colour = m_textColor.isValid() ? m_textColor : palette().color(QPalette::ButtonText);
        if (!isEnabled() && !m_textColor.isValid())
            colour = palette().color(QPalette::Disabled, QPalette::ButtonText);
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CNSButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    mouseEntered();
}

void CNSButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    mouseExited();
}

void CNSButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Enabling shows the normal frame even under the mouse; disabling shows the disabled one.
        m_hovered = false;
        update();
    }
}
