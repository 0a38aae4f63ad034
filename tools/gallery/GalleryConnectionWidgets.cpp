// Shots of the connection module's small controls: the four-image button in its states, the
// traffic caption view and the capped pop-up.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "GUIUtility/BundleImage.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/CNSTarvikTrafficStatistics.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>

namespace {

} // namespace

// Registers two shots of the connection controls, each built on a new panel that owns its
// children. One puts four copies of the same button side by side and forces a different state on
// each; the other fills a traffic view and a pop-up with fixed text, so the pictures do not depend
// on a live connection.
GALLERY_SHOTS(connection_widgets)
{
    gallery.add("connection_four_image_button",
                "CNSFourImageButton on \"Common_Button\": normal, mouse over, pressed, disabled", [] {
                    QWidget* w = galleryPanel(QSize(460, 80));
                    const QPixmap strip = BundleImage::named(QStringLiteral("Common_Button"), QStringLiteral("PNG"));
                    const char* titles[] = {"Connect", "Over", "Pressed", "Disabled"};
                    for (int i = 0; i < 4; ++i) {
                        auto* button = new CNSFourImageButton(w);
                        button->move(10 + i * 110, 20);
                        button->setImageArray(strip);
                        button->setText(QString::fromLatin1(titles[i]));
                        if (i == 1) {
                            // sendEvent delivers the event before it returns, so an event on the
                            // stack is enough and the hover state is set without a pointer.
                            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                            QApplication::sendEvent(button, &enter);
                        }
                        // Runs for all four buttons, but only index 2 is pressed and only index 3
                        // disabled.
                        button->setDown(i == 2);
                        button->setEnabled(i != 3);
                    }
                    return w;
                });

    gallery.add("connection_traffic_view", "CNSTarvikTrafficStatistics and a pop-up capped at 26 high", [] {
        QWidget* w = galleryPanel(QSize(320, 110));
        auto* traffic = new CNSTarvikTrafficStatistics(QRectF(10, 50, 300, 44), w);
        traffic->setTrafficTitles({QStringLiteral("Data amount:"), QStringLiteral("Connect time:")});
        traffic->setTrafficDatas({QStringLiteral("12.40 MB"), QStringLiteral("01:02:03")});
        // The rectangle asks for a height of 40, above the 26 named in the description, so the cap
        // shows in the picture.
        auto* popup = new CNSTarvikPopupButton(QRectF(10, 10, 200, 40), w);
        popup->addItems({QStringLiteral("Home"), QStringLiteral("Work")});
        // Called by hand, after the items have been added.
        popup->awakeFromNib();
        return w;
    });
}
