#pragma once

// The kit's image view: one picture, unscaled, centred in the view, without frame. The status
// strip tells image views from text fields by this class (both are labels underneath).

#include <QLabel>
#include <QPixmap>

class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QPixmap& image, QWidget* parent = nullptr);

    // Shows the image as it is; a null image shows nothing.
    virtual void setImage(const QPixmap& image);
    // The image shown; null when none.
    QPixmap image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    // Shows an image without changing what setImage stored (a mirrored form, for instance).
    void showImage(const QPixmap& image);

private:
    QPixmap m_image;
};
