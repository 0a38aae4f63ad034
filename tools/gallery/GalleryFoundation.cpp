// Shots of the pieces every control stands on.
#include "GalleryRegistry.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSDealWithImage.h"

#include <QHBoxLayout>
#include <QLabel>

// Cuts one button strip into its four frames and lays them out in a row, so a wrong cut shows at a
// glance.
GALLERY_SHOTS(foundation)
{
    gallery.add("strip_frames", "Table_BTN.PNG cut into its four frames", [] {
        auto* w = new QWidget;
        auto* row = new QHBoxLayout(w);
        const QPixmap strip = BundleImage::named("Table_BTN.PNG");
        // Frames are numbered from 1, so the loop runs from 1 to 4.
        for (int n = 1; n <= 4; ++n) {
            auto* frame = new QLabel;
            frame->setPixmap(CNSDealWithImage(strip, n));
            row->addWidget(frame);
        }
        w->resize(480, 50);
        return w;
    });
}
