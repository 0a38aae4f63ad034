/*
 * Keeps the picture stored by setImage apart from the one displayed, so a subclass can display
 * another form while image() still answers the original.
 */
#include "GUIUtility/ImageView.h"

ImageView::ImageView(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
}

ImageView::ImageView(const QPixmap& image, QWidget* parent) : ImageView(parent)
{
    // During construction this runs ImageView's own setImage, not a subclass's override.
    setImage(image);
}

void ImageView::setImage(const QPixmap& image)
{
    m_image = image;
    showImage(image);
}

void ImageView::showImage(const QPixmap& image)
{
    if (image.isNull())
        clear();
    else
        setPixmap(image);
}
