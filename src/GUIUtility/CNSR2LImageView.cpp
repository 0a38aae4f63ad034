#include "GUIUtility/CNSR2LImageView.h"

#include "GUIUtility/CommonFunction.h"
#include "MainController/APPShell.h"

void CNSR2LImageView::setImage(const QPixmap& image)
{
    m_mirrored = false;
    ImageView::setImage(image);
}

void CNSR2LImageView::r2lImage()
{
    APPShell* shell = g_APPShell();
    if (m_mirrored || !hasImage() || !shell || !shell->isR2LLanguage())
        return;
    m_mirrored = true;
    showImage(CommonFunction::flipImage(image()));
}
