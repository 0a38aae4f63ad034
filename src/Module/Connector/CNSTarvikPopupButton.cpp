/*
 * Cuts the height before placing the frame, so its lower edge stays put, and leaves the first
 * selection to a call made after filling.
 */
#include "Module/Connector/CNSTarvikPopupButton.h"

#include "GUIUtility/CommonFunction.h"

#include <algorithm>

CNSTarvikPopupButton::CNSTarvikPopupButton(const QRectF& frame, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    CommonFunction::setBottomLeftFrame(
        this, QRectF(frame.x(), frame.y(), frame.width(), std::min(frame.height(), kMaxHeight)));
}

void CNSTarvikPopupButton::awakeFromNib()
{
    if (count() > 0)
        setCurrentIndex(0);
}
