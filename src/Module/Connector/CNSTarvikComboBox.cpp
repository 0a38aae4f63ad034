/*
 * Cuts the height before the frame is placed, so a frame 30 high at y 10 becomes 26 high with its
 * lower edge still at 10.
 */
#include "Module/Connector/CNSTarvikComboBox.h"

#include "GUIUtility/CommonFunction.h"

#include <algorithm>

CNSTarvikComboBox::CNSTarvikComboBox(const QRectF& frame, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    CommonFunction::setBottomLeftFrame(
        this, QRectF(frame.x(), frame.y(), frame.width(), std::min(frame.height(), kMaxHeight)));
}

void CNSTarvikComboBox::awakeFromNib()
{
    if (count() > 0)
        setCurrentIndex(0);
}
