#pragma once

#include "imagegen/StripMarkers.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Which frame of a generated strip image a control shows: the marker pixel of the frame drawn with
// its top-left corner at `origin` (in the control's own coordinates). 0 when no marker is there.
inline int frameShown(QWidget* control, QPoint origin = QPoint(0, 0))
{
    const QImage image = control->grab().toImage();
    const QPoint marker = origin + QPoint(StripMarkers::kMarkerX + 1, StripMarkers::kMarkerY + 1);
    if (!image.rect().contains(marker))
        return 0;
    return StripMarkers::frameOf(image.pixelColor(marker));
}

// The same for an image.
inline int frameIn(const QPixmap& pixmap, QPoint origin = QPoint(0, 0))
{
    const QImage image = pixmap.toImage();
    const QPoint marker = origin + QPoint(StripMarkers::kMarkerX + 1, StripMarkers::kMarkerY + 1);
    if (!image.rect().contains(marker))
        return 0;
    return StripMarkers::frameOf(image.pixelColor(marker));
}
