/*
 * Shows an image mirrored for right-to-left languages, with a flag so that repeated calls do not
 * flip it again.
 */
#include "GUIUtility/CNSR2LImageView.h"

#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/R2LTool.h"

void CNSR2LImageView::setImage(const QPixmap& image)
{
    m_mirrored = false;
    ImageView::setImage(image);
}

void CNSR2LImageView::r2lImage()
{
    R2LTool* tool = R2LTool::processTool();
    if (m_mirrored || !hasImage() || !tool || !tool->isRTLlanguage())
        return;
    m_mirrored = true;
    // Goes through showImage because setImage would clear the flag just set.
    showImage(CommonFunction::flipImage(image()));
}
