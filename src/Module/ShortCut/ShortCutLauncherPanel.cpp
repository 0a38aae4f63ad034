/*
 * Creates all the buttons in one loop over their tags and places them by static frame functions
 * that measure from the bottom-left corner, with the slot buttons left disabled and without a
 * picture.
 */
#include "Module/ShortCut/ShortCutLauncherPanel.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"

ShortCutLauncherPanel::ShortCutLauncherPanel(QWidget* parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
    static const char* const socialImages[kSocialCount] = { "facebook.png", "youtube.png", "twitter.png", "flickr.png" };
    for (int tag = 0; tag < int(m_buttons.size()); ++tag) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        if (tag < kSocialCount) {
            button->setIcon(BundleImage::named(QString::fromLatin1(socialImages[tag])));
            button->setIconSize(QSize(kSocialSide - 4, kSocialSide - 4));
            CommonFunction::setBottomLeftFrame(button, socialFrame(tag));
        } else {
            button->setIconSize(QSize(kSlotImageWidth, kSlotImageHeight));
            button->setEnabled(false);
            CommonFunction::setBottomLeftFrame(button, slotFrame(tag - kFirstSlotTag));
        }
        m_buttons[tag] = button;
    }
}

QToolButton* ShortCutLauncherPanel::buttonWithTag(int tag) const
{
    if (tag < 0 || tag >= int(m_buttons.size()))
        return nullptr;
    return m_buttons[tag];
}

QRectF ShortCutLauncherPanel::socialFrame(int tag)
{
    const int column = tag % 2;
    const int row = tag / 2;
    // y counts upwards, so the second row has the smaller one: tag 3 is column 1, row 1, at (51,
    // 69).
    return QRectF(10 + 41 * column, kHeight - 60 - 39 * row, kSocialSide, kSocialSide);
}

QRectF ShortCutLauncherPanel::slotFrame(int slot)
{
    const int column = slot % 4;
    const int row = slot / 4;
    // `1 - row` puts slots 0 to 3 above slots 4 to 7: slot 5 is column 1, row 1, at (41, 10). The
    // 4 extra leave room around the picture.
    return QRectF(10 + 31 * column, 10 + 28 * (1 - row), kSlotImageWidth + 4, kSlotImageHeight + 4);
}
