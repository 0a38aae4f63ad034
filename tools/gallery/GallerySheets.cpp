// Shots of the sheets and pop-ups: the progress sheet (editions A and C), the wait sheet, the
// pop-up in both forms and edition C's OK/Cancel alert. A sheet is drawn hanging from the top of
// a small window, as the user sees it; a pop-up in the top-right corner of a piece of desktop.
#include "GalleryRegistry.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSWaitingWindow.h"
#include "GUIUtility/PopupWindow.h"
#include "Platform/ManualScheduler.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Sets both the strip's height and the top edge of the sheet, so the sheet stays flush with the
// strip if the value changes.
constexpr int kTitleHeight = 26;

// A window with a title strip and some content; `drawSheet` opens a sheet on it and answers its
// picture, which is painted where a sheet hangs: centred under the title strip.
QWidget* windowWithSheet(const QString& title, const QString& content, QSize size,
                         const std::function<QPixmap(QWidget* window)>& drawSheet)
{
    // The real sheet exists only inside drawSheet. What stays on the window is a label with its
    // picture, so the callback may destroy the sheet as soon as it has been grabbed.
    auto* window = new QWidget;
    window->resize(size);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    window->setPalette(palette);
    auto* column = new QVBoxLayout(window);
    // With no margins the strip begins at y = 0 and ends at kTitleHeight, which is where the sheet
    // is placed.
    column->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QLabel(title, window);
    strip->setAlignment(Qt::AlignCenter);
    strip->setFixedHeight(kTitleHeight);
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(200, 203, 208));
    strip->setPalette(stripPalette);
    column->addWidget(strip);
    auto* body = new QLabel(content, window);
    // The text sits at the bottom, and the label takes all the height left over, so a sheet
    // hanging from the top leaves the text visible as long as it is not too tall.
    body->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    body->setContentsMargins(16, 0, 16, 16);
    column->addWidget(body, 1);

    // Called before the picture label exists. The window is the sheet's parent here, but it has
    // not been shown yet.
    const QPixmap picture = drawSheet(window);
    // Left out of the layout on purpose: the layout would move it, whereas its geometry is set by
    // hand. As the last child created it is painted over the strip and body.
    auto* painted = new QLabel(window);
    painted->setPixmap(picture);
    painted->setFrameShape(QFrame::Box);
    // The box line takes one pixel on each side, hence the extra 2 in width and height and the 1
    // taken off the left. In a 440-wide window a 300-wide picture gives x = 69 and width 302, so
    // the picture itself covers 70 to 369 and is centred.
    painted->setGeometry((size.width() - picture.width()) / 2 - 1, kTitleHeight, picture.width() + 2,
                         picture.height() + 2);
    return window;
}

// Pending events are handled first so that layout and text changes reach the grab. A null sheet
// gives a null pixmap instead of a crash.
QPixmap pictureOf(QWidget* sheet)
{
    QApplication::processEvents();
    return sheet ? sheet->grab() : QPixmap();
}

QWidget* progressShot(Edition edition)
{
    return windowWithSheet(QStringLiteral("Contacts"), QStringLiteral("Copying 3 contacts to the SIM card"),
                           QSize(440, 220), [edition](QWidget* window) {
                               // The bar is a local object, so the picture has to be taken before
                               // the callback returns. The maximum is set before the bar is shown,
                               // and one unit is added afterwards, giving 1 of 3.
                               CNSProgressBar bar(edition, QStringLiteral("Copying"), window);
                               bar.setMaxValue(3);
                               bar.show();
                               bar.AddOneUnitValue();
                               return pictureOf(bar.progressWin());
                           });
}

// A piece of desktop with the pop-up drawn in its top-right corner.
QWidget* popupShot(Edition edition, const std::function<void(PopupWindow&)>& prepare)
{
    // Declared before the pop-up so that it outlives it. Nothing advances this clock, so no timed
    // step on it comes due while the picture is taken.
    ManualScheduler scheduler;
    // The pointer from NewInstance is owned here. The prepare step must show the pop-up, since its
    // window is grabbed right after.
    std::unique_ptr<PopupWindow> popup(PopupWindow::NewInstance(edition, scheduler));
    prepare(*popup);
    QApplication::processEvents();
    const QPixmap picture = popup->popupWin()->grab();
    // The pixmap is a copy of the pixels, so the pop-up can go before the desktop is built.
    popup.reset();

    auto* desktop = new QWidget;
    // Leaves 120 pixels of desktop to the left and 60 below. A 200 by 100 pop-up gives a 320 by
    // 160 desktop with the picture at x = 120, y = 0, touching the top and right edges.
    desktop->resize(picture.width() + 120, picture.height() + 60);
    desktop->setAutoFillBackground(true);
    QPalette palette = desktop->palette();
    palette.setColor(QPalette::Window, QColor(86, 110, 140));
    desktop->setPalette(palette);
    auto* painted = new QLabel(desktop);
    painted->setPixmap(picture);
    painted->setGeometry(desktop->width() - picture.width(), 0, picture.width(), picture.height());
    return desktop;
}

} // namespace

// Only functions are stored here. Windows, pop-ups and the bundle image are created when main
// calls them, once QApplication exists.
GALLERY_SHOTS(sheets)
{
    gallery.add("sheet_progress_a", "CNSProgressBar, edition A: 1 of 3, Cancel",
                [] { return progressShot(Edition::A); });
    gallery.add("sheet_progress_c", "CNSProgressBar, edition C: the processing text instead of a count",
                [] { return progressShot(Edition::C); });
    gallery.add("sheet_waiting", "CNSWaitingWindow: the operator scan's busy sheet", [] {
        return windowWithSheet(QStringLiteral("Network"), QStringLiteral("Searching for the networks in reach"),
                               QSize(440, 220), [](QWidget* window) {
                                   // The returned handle is kept in a local so that the sheet
                                   // stays up until its picture has been taken.
                                   const auto waiting = CNSWaitingWindow::popupWaitingWindowWithTitle(
                                       QStringLiteral("Searching for networks..."), window);
                                   return pictureOf(waiting->window());
                               });
    });
    gallery.add("popup_plain", "PopupWindow: the plain form with a title", [] {
        return popupShot(Edition::A, [](PopupWindow& popup) {
            popup.showByTitle(QStringLiteral("Delivery report"),
                              QStringLiteral("Anna\nYour message was delivered.\n2024-05-03 14:02"), 10);
        });
    });
    gallery.add("popup_plain_image", "PopupWindow: the plain form over its background image", [] {
        return popupShot(Edition::A, [](PopupWindow& popup) {
            // The image is set before showByTitle, so the pop-up already has it when it is shown.
            popup.setBackImage(BundleImage::named("Popup_Back.png"));
            popup.showByTitle(QStringLiteral("New message"), QStringLiteral("From +49 123 45678: See you at 8?"), 10);
        });
    });
    // Both scrolling shots use the same text, so their pictures differ only by edition. Its four
    // lines give the form something to scroll. The lambdas copy it because they outlive this
    // function.
    const QString longText = QStringLiteral(
        "Your balance is 12.50 EUR.\nBundles: 500 MB data, valid until 31 May.\n"
        "Dial *100# for the menu, *101# for the balance.\nText STOP to 5555 to end the offers.");
    gallery.add("popup_scroll_a", "PopupWindow: the scrolling form, edition A (white, size 14)", [longText] {
        return popupShot(Edition::A, [longText](PopupWindow& popup) {
            // The form is chosen before showByTitle, so the text goes into the scrolling form. The
            // last argument is -1 here, where the plain pop-ups pass 10.
            popup.setShowScrollPopup(true);
            popup.showByTitle(QStringLiteral("USSD"), longText, -1);
        });
    });
    gallery.add("popup_scroll_b", "PopupWindow: the scrolling form, edition B (form's colour, font)", [longText] {
        return popupShot(Edition::B, [longText](PopupWindow& popup) {
            popup.setShowScrollPopup(true);
            popup.showByTitle(QStringLiteral("USSD"), longText, -1);
        });
    });
    gallery.add("alert_zelmora_ok_cancel", "zelmora::messageOKCancelWithSelector on its window", [] {
        return windowWithSheet(QStringLiteral("Messages"), QStringLiteral("3 messages selected"), QSize(520, 240),
                               [](QWidget* window) {
                                   // The call returns the box while it is still open, which is
                                   // what allows it to be grabbed. The empty callback and QVariant
                                   // mean that no action follows the answer.
                                   QMessageBox* box = zelmora::messageOKCancelWithSelector(
                                       QStringLiteral("Delete the 3 selected messages?"), window, {}, QVariant());
                                   const QPixmap picture = pictureOf(box);
                                   // Ends the box with result 0, but only after the grab, because
                                   // done() hides it. The picture is a separate copy and is
                                   // returned unchanged.
                                   box->done(0);
                                   return picture;
                               });
    });
}
