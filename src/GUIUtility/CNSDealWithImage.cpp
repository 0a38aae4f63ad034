/*
 * Cuts single frames from a strip by painting the whole strip, shifted left, onto a frame-sized
 * pixmap.
 */
#include "GUIUtility/CNSDealWithImage.h"

#include <QPainter>

QPixmap CNSDealWithImage(const QPixmap& strip, int n)
{
    if (strip.isNull())
        return QPixmap();
    const int frameWidth = strip.width() / 4;
    QPixmap frame(frameWidth, strip.height());
    frame.setDevicePixelRatio(1.0);
    frame.fill(Qt::transparent);
    if (frameWidth <= 0)
        return frame;
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // For frame 3 of a 400 wide strip the offset is -200, so columns 200 to 299 fall inside the
    // frame.
    painter.drawPixmap(QPoint(-(n - 1) * frameWidth, 0), strip);
    return frame;
}

QList<QPixmap> CNSDealWithImageArray(const QPixmap& strip)
{
    QList<QPixmap> frames;
    for (int n = 0; n < 4; ++n)
        frames.append(CNSDealWithImage(strip, n));
    return frames;
}
