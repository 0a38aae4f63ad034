#pragma once

// An image view that can show its image mirrored for a right-to-left language.

#include "GUIUtility/ImageView.h"

class CNSR2LImageView : public ImageView {
    Q_OBJECT
public:
    using ImageView::ImageView;

    // Shows the image unchanged (and forgets an earlier mirroring).
    void setImage(const QPixmap& image) override;
    // When the process's R2LTool reports a right-to-left language and an image is set, shows it mirrored left
    // to right. Showing it mirrored again changes nothing.
    void r2lImage();
    bool isMirrored() const { return m_mirrored; }

private:
    bool m_mirrored = false;
};
