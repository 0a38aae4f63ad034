#pragma once

// Strip images: one image holds four equal-width frames side by side and a control shows one
// frame per state. Frame n (1 to 4) starts at x = (n - 1) * W / 4; frame 0 would start a quarter
// width before the image and so is fully transparent.

#include <QList>
#include <QPixmap>

// A new image of W / 4 x H holding frame n, drawn over transparency; a null strip gives null.
QPixmap CNSDealWithImage(const QPixmap& strip, int n);
// The frames 0, 1, 2 and 3 (a transparent image, then frames 1 to 3).
QList<QPixmap> CNSDealWithImageArray(const QPixmap& strip);
