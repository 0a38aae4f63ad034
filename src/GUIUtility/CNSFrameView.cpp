/*
 * Fixes the Shape handed to CNSUnlineFrameView; everything else is inherited.
 */
#include "GUIUtility/CNSFrameView.h"

CNSFrameView::CNSFrameView(const QRectF& frame, Edition edition, QWidget* parent)
    : CNSUnlineFrameView(frame, edition, Shape { true, 0, 25, 20, true, true }, parent)
{
}
