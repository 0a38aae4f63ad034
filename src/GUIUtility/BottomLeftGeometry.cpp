/*
 * Mirrors a rectangle's y between bottom-left and top-left origins using the container's height.
 */
#include "GUIUtility/BottomLeftGeometry.h"

#include <cmath>

namespace BottomLeftGeometry {

QRectF toTopLeft(const QRectF& bottomLeft, qreal containerHeight)
{
    // In a container 100 high, a rectangle 20 high at y 10 gets its top at 100 - 10 - 20 = 70.
    return QRectF(bottomLeft.x(), containerHeight - bottomLeft.y() - bottomLeft.height(), bottomLeft.width(),
                  bottomLeft.height());
}

QRect toWidgetRect(const QRectF& bottomLeft, qreal containerHeight)
{
    const QRectF r = toTopLeft(bottomLeft, containerHeight);
    return QRect(static_cast<int>(std::lround(r.x())), static_cast<int>(std::lround(r.y())),
                 static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())));
}

QRectF toBottomLeft(const QRectF& topLeft, qreal containerHeight)
{
    // The conversion is its own inverse.
    return toTopLeft(topLeft, containerHeight);
}

} // namespace BottomLeftGeometry
