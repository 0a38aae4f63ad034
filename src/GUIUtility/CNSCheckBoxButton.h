#pragma once

// A check box whose box is drawn from a strip image: frame 1 unchecked, frame 2 checked. Without
// an image it is an ordinary check box.

#include <QCheckBox>
#include <QPixmap>

class CNSCheckBoxButton : public QCheckBox {
    Q_OBJECT
public:
    explicit CNSCheckBoxButton(QWidget* parent = nullptr);
    explicit CNSCheckBoxButton(const QString& title, QWidget* parent = nullptr);

    // image = frame 1, alternate image = frame 2; a null strip is ignored.
    void setBkImage(const QPixmap& strip);
    QPixmap bkImage() const { return ns_img; }
    // 1 or 2: the frame the box shows; 0 without an image.
    int frameShown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    static constexpr int kTextGap = 4;
    QPixmap ns_img;
    QPixmap m_image;
    QPixmap m_alternateImage;
};
