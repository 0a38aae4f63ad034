#pragma once

// A button drawn from a strip image of four equal frames, one frame per state. The type decides
// the behaviour and which frame shows:
//   0  the whole strip (or the image given), the alternate image while pressed or on
//   1  momentary with hover: 1 normal, 2 mouse over, 3 pressed, 4 disabled
//   2  toggle with hover: as type 1, frame 3 is also the "on" image
//   3  toggle without hover: 1 off, 2 on, 3 disabled off, 4 disabled on
// The frame shown is derived from the button's state when it paints (frameShown()), so enabling,
// disabling, toggling and hovering never leave a stale image behind.

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPixmap>

class CNSButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CNSButton(QWidget* parent = nullptr);
    // A button built from a form's image: that image is the strip, type 1 when there is one, else 0.
    explicit CNSButton(const QPixmap& strip, QWidget* parent = nullptr);

    // Stores the type and applies it: behaviour, frames and hover tracking.
    void setCNSButtonType(int type);
    int cnsButtonType() const { return _cnsButtonType; }

    // Replaces the strip and re-applies the current type.
    void setImage(const QPixmap& strip);
    QPixmap image() const { return _imgFourInOne; }
    // Cuts frames 1 to 4 of the strip; the button keeps its bottom-left corner and takes the size
    // of one frame.
    void setFourImage(const QPixmap& strip);
    // Shown by a type 0 button while it is pressed or on.
    void setAlternateImage(const QPixmap& image);
    QPixmap alternateImage() const { return m_alternateImage; }
    // Drops the strip and its frames.
    void releaseImages();

    // The colour of the whole title.
    void setTextColor(const QColor& colour);
    QColor textColor() const { return m_textColor; }

    // Hover: types 1 and 2 only, only while enabled.
    void mouseEntered();
    void mouseExited();

    // The frame (1 to 4) the button shows now; 0 when it shows the whole image or nothing.
    int frameShown() const;
    // True when it shows the alternate image (type 0).
    bool showsAlternateImage() const;
    const QList<QPixmap>& frames() const { return _imgs; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // setEnabled arrives here from any path (the button's or a parent's): the hover image goes.
    void changeEvent(QEvent* event) override;

private:
    bool hasFrames() const { return _imgs.size() == 4; }
    bool tracksHover() const { return _cnsButtonType == 1 || _cnsButtonType == 2; }

    QList<QPixmap> _imgs;    // frames 1 to 4, empty when not cut
    QPixmap _imgFourInOne;   // the strip
    int _cnsButtonType = 0;
    QPixmap m_alternateImage;
    QColor m_textColor;
    bool m_hovered = false;
};
