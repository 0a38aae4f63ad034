// Shots of the frame views, the keypad, the colour bar, the status strip and the mirrored image view.
#include "GalleryRegistry.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSFrameView.h"
#include "GUIUtility/CNSKeyBoardView.h"
#include "GUIUtility/CNSR2LImageView.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/CNSUnlineFrameView.h"
#include "GUIUtility/ColorProgressBar.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/R2LTool.h"
#include "GUIUtility/StatusBarView.h"
#include "Shell/APPShell.h"
#include "Platform/CredentialStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// Three boxes of one edition side by side, each holding a line of content under its title.
QWidget* frameViews(Edition edition)
{
    auto* page = new QWidget;
    page->resize(660, 170);
    const qreal h = 150;
    // Takes the base type CNSUnlineFrameView, which the other two box classes must derive from to
    // be passed here. The rectangle is measured from the bottom left: in a box 150 high, y is 80
    // and the check box is 22 high, so its top lies 150 - 80 - 22 = 48 below the top of the box,
    // clear of the title.
    auto addContent = [](CNSUnlineFrameView* box, const QString& text) {
        auto* check = new QCheckBox(text, box);
        check->setChecked(true);
        CommonFunction::setBottomLeftFrame(check, QRectF(14, box->height() - 70, 180, 22));
    };
    // The boxes start at x 10, 225 and 440 and are 200 wide, which leaves gaps of 15 and ends at
    // 640 on a page of 660.
    auto* unline = new CNSUnlineFrameView(QRectF(10, 10, 200, h), edition, page);
    unline->setTitle(QStringLiteral("CNSUnlineFrameView"));
    addContent(unline, QStringLiteral("Play a sound on connect"));
    auto* frame = new CNSFrameView(QRectF(225, 10, 200, h), edition, page);
    frame->setTitle(QStringLiteral("CNSFrameView"));
    addContent(frame, QStringLiteral("Save messages on the SIM"));
    auto* titled = new CNSTitleView(QRectF(440, 10, 200, h), edition, page);
    titled->setTitle(QStringLiteral("CNSTitleView"));
    addContent(titled, QStringLiteral("Ask before dialling"));
    return page;
}

QList<CNSKeyBoardView::KeyRecord> digitKeys()
{
    QList<CNSKeyBoardView::KeyRecord> keys;
    for (int i = 1; i <= 10; ++i) {
        // The remainder turns the tenth key into 0, so the order is 1 to 9 and then 0, as on a
        // phone. That last key uses Keypad_0.png and Keypad_0_Down.png.
        const QString digit = QString::number(i % 10);
        keys.append({ i % 10, QString(), QStringLiteral("Digit ") + digit, "Keypad_" + digit + ".png",
                      "Keypad_" + digit + "_Down.png", digit });
    }
    return keys;
}

} // namespace

GALLERY_SHOTS(framesStrip)
{
    gallery.add("frame_views_a", "CNSUnlineFrameView, CNSFrameView, CNSTitleView: edition A (title objects)",
                [] { return frameViews(Edition::A); });
    gallery.add("frame_views_b", "CNSUnlineFrameView, CNSFrameView, CNSTitleView: edition B (the box's own title)",
                [] { return frameViews(Edition::B); });

    gallery.add("keypad", "CNSKeyBoardView: 10 keys, 3 a row, 4 rows, the last key centred; 5 held down", [] {
        auto* pad = new CNSKeyBoardView;
        pad->resize(300, 200);
        // The second argument repeats the length of the list, so it has to change along with
        // digitKeys.
        pad->setKeyBoardList(digitKeys(), 10);
        // Four rows of three make twelve places for ten keys. The first nine fill three rows and
        // the 0 is left alone in the fourth, where the centring shows.
        pad->setLayout(4, 3, CNSKeyBoardView::Centre);
        pad->setKeySize(80, 40);
        // Comes after the list, layout and key size, which the buttons are made from.
        pad->createKeyBoardByKeyBoardList();
        // Held down: shows its alternate image.
        if (pad->keys().size() > 4) {
            // Index 4 is the digit 5, because the keys start at 1. The size check above keeps the
            // lookup in range if fewer keys were made.
            QAbstractButton* five = pad->keys().at(4);
            five->setDown(true);
            // setDown() changes the look but emits no signal, so pressed is emitted by hand to
            // reach whatever is connected to it.
            emit five->pressed();
        }
        return pad;
    });

    gallery.add("colour_bars", "ColorProgressBar at 0, 40 and 100 of 100, with the caption", [] {
        auto* page = new QWidget;
        page->resize(320, 130);
        const long values[] = { 0, 40, 100 };
        for (int i = 0; i < 3; ++i) {
            auto* caption = new QLabel(QStringLiteral("%1 of 100").arg(values[i]), page);
            // Rows are 38 apart, so the bars start at y 10, 48 and 86 and the last one ends at
            // 116, within the page height of 130. The caption is 24 high against 30 for the bar
            // and starts 4 lower, which keeps the two roughly level.
            caption->setGeometry(10, 14 + i * 38, 80, 24);
            auto* bar = new ColorProgressBar(page);
            bar->setGeometry(90, 10 + i * 38, 220, 30);
            bar->setValue(values[i]);
            bar->setEnableProgressTitle(true);
        }
        return page;
    });

    gallery.add("status_strip", "StatusBarView as the main window fills it: signal and status in front; connection, SMS, roaming and bearer at the back", [] {
        auto* strip = new StatusBarView(QRectF(0, 0, 600, 24));
        strip->setAutoFillBackground(true);
        // Turns an image name into an image view that is then handed to the strip.
        auto image = [](const char* name) {
            return StatusBarView::allocAndInitImageViewByImage(BundleImage::named(QString::fromLatin1(name)));
        };
        strip->addStatusImageFromFront(image("Signal_4.PNG"));
        QLabel* status = StatusBarView::allocAndInitLableByWidth(193);
        status->setText(QStringLiteral("Connected to Operator"));
        strip->addStatusLableFromFront(status);
        // Front and back are filled by separate calls, and the order of the calls within each
        // group matters for the layout.
        strip->addStatusImageFromBack(image("connection.PNG"));
        strip->addStatusImageFromBack(image("SMS_Status_New.PNG"));
        strip->addStatusImageFromBack(image("Roaming.PNG"));
        QLabel* bearer = StatusBarView::allocAndInitLableByWidth(80);
        bearer->setText(QStringLiteral("HSDPA"));
        strip->addStatusLableFromBack(bearer);
        return strip;
    });

    gallery.add("r2l_image_view", "CNSR2LImageView: as set (left) and mirrored for Arabic (right)", [] {
        auto* page = new QWidget;
        page->resize(220, 50);
        // Both views get the same pixmap, so any difference between them comes from the mirroring
        // alone.
        const QPixmap arrow = BundleImage::named("R2L_Arrow.PNG");
        auto* plain = new CNSR2LImageView(arrow, page);
        plain->setGeometry(10, 10, arrow.width(), arrow.height());
        auto* mirrored = new CNSR2LImageView(arrow, page);
        mirrored->setGeometry(120, 10, arrow.width(), arrow.height());
        // The mirroring asks the shell for the language: a passing shell of its own, for Arabic.
        if (!g_APPShell()) {
            // Declared before the shell is started and removed at the end of the block, after the
            // shell has been released, so the shell never outlives its data folder.
            QTemporaryDir data;
            initAppShell(nullptr, AppConfig::Services { data.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
            // The tool is set after the shell exists and before the view is mirrored. Its language
            // list is fixed to Arabic, so the result does not depend on the machine's settings.
            APPShell_Internal::setR2LTool(new R2LTool([] { return QStringList { QStringLiteral("ar") }; }));
            mirrored->r2lImage();
            // Ends the temporary shell inside the shot, so that shots built later do not find an
            // Arabic one.
            releaseAppShell();
        }
        return page;
    });
}
