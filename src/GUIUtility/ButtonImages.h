#pragma once

// An image and an alternate image on a plain button: the image normally, the alternate while the
// button is held down, and while it is on when it is checkable. The button takes the image's size
// as its icon size.

#include <QPixmap>

class QAbstractButton;

namespace ButtonImages {

// Replaces the button's images; a null alternate leaves only the image.
void set(QAbstractButton* button, const QPixmap& image, const QPixmap& alternate);
QPixmap image(const QAbstractButton* button);
QPixmap alternateImage(const QAbstractButton* button);

} // namespace ButtonImages
