#pragma once

// The layouts of the controls are given with the origin at the bottom left of the containing view,
// y growing upwards. Qt puts the origin at the top left. Positions are computed in the bottom-left
// numbers and converted here, once.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace BottomLeftGeometry {

// The Qt rectangle of a rectangle given from the bottom left of a container `containerHeight` high.
QRectF toTopLeft(const QRectF& bottomLeft, qreal containerHeight);
// The same rounded to whole pixels (widget geometry).
QRect toWidgetRect(const QRectF& bottomLeft, qreal containerHeight);
// The bottom-left rectangle of a Qt rectangle, for tests and for layouts that read positions back.
QRectF toBottomLeft(const QRectF& topLeft, qreal containerHeight);

} // namespace BottomLeftGeometry
