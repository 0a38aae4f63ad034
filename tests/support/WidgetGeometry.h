#pragma once

#include "GUIUtility/BottomLeftGeometry.h"

#include <QRectF>
#include <QWidget>

// A placed widget's frame in its parent's bottom-left coordinates.
inline QRectF bottomLeftOf(const QWidget* widget)
{
    return BottomLeftGeometry::toBottomLeft(QRectF(widget->geometry()), widget->parentWidget()->height());
}
