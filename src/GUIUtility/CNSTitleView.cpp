/*
 * Gives the base box a borderless shape with a title 25 high.
 */
#include "GUIUtility/CNSTitleView.h"

CNSTitleView::CNSTitleView(const QRectF& frame, Edition edition, QWidget* parent)
    : CNSUnlineFrameView(frame, edition, Shape { false, 0, 25, 25, false, false }, parent)
{
}
