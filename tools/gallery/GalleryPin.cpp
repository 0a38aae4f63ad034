// Shots of the PIN module: the code-entry sheet for a locked SIM, the PUK sheet and the Security
// page, each as a started module shows it after the check replies. A sheet is drawn inside a
// panel standing for the main window, where it would hang.
#include "GallerySilentWorker.h"
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/DeviceWorkInterfaces.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Module/PIN/PINController.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QFrame>
#include <QLinearGradient>

#include <memory>

namespace {

namespace WM = WorkMessage;

// The worker's end: takes every request and answers none; the shot posts the replies itself.
// Keeps the module and what it borrows for the life of the shot; the module goes first.
class PinHolder : public QObject {
public:
    explicit PinHolder(Edition edition)
        : pin(std::make_unique<PINController>(ModuleContext { edition, scheduler, center, [this] { return &worker; } }))
    {
    }
    ~PinHolder() override { pin.reset(); }

    void reply(const QString& name, const QVariant& value)
    {
        QVariantMap r;
        WorkNotification::SetValueObject(r, value);
        center.post(name, r);
    }

    ManualScheduler scheduler;
    NotificationCenter center;
    GallerySilentWorker worker;
    std::unique_ptr<PINController> pin;
};

// A started module that got this check reply, with `host` as its main window.
PinHolder* startedOn(QWidget* host, Edition edition, const BLPinCheckState& state)
{
    auto* holder = new PinHolder(edition);
    holder->setParent(host);
    APPShell_Internal::setMainWindow(host);
    holder->pin->initModule();
    holder->reply(WM::PIN_CHECK_STATE, QVariant::fromValue(state));
    APPShell_Internal::setMainWindow(nullptr);
    return holder;
}

// The sheet drawn where it hangs, in a frame of its own: centred along the top edge of the panel.
void hangInPanel(QWidget* sheet, QWidget* host)
{
    const QSize size = sheet->size();
    auto* frame = new QFrame(host);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    frame->setPalette(palette);
    frame->setGeometry((host->width() - size.width() - 2) / 2, 0, size.width() + 2, size.height() + 1);
    sheet->setParent(frame, Qt::Widget);
    sheet->move(1, 0);
    sheet->show();
}

} // namespace

GALLERY_SHOTS(pin)
{
    gallery.add("pin_code_entry", "PINController: the code-entry sheet for a SIM that wants its PIN, a code typed", [] {
        QWidget* host = galleryWindowPanel(QSize(520, 260));
        PinHolder* holder = startedOn(host, Edition::A, BLPinCheckState { 2, 2, 10 });
        const PINWindow::VerifySheet& sheet = holder->pin->verifySheet();
        sheet.code->setText(QStringLiteral("1234"));
        sheet.ok->setEnabled(true);
        hangInPanel(sheet.window, host);
        return host;
    });

    gallery.add("pin_network_key", "PINController: the code-entry sheet asking for a network key (edition B)", [] {
        QWidget* host = galleryWindowPanel(QSize(520, 260));
        PinHolder* holder = startedOn(host, Edition::B, BLPinCheckState { 9, 3, 10 });
        hangInPanel(holder->pin->verifySheet().window, host);
        return host;
    });

    gallery.add("pin_puk_sheet", "PINController: the PUK sheet after three wrong PINs, PUK and new PIN typed", [] {
        QWidget* host = galleryWindowPanel(QSize(520, 280));
        PinHolder* holder = startedOn(host, Edition::A, BLPinCheckState { 3, 0, 9 });
        const PINWindow::ModifyOrPukSheet& sheet = holder->pin->modifyOrPukSheet();
        sheet.code->setText(QStringLiteral("12345678"));
        sheet.newPin1->setText(QStringLiteral("2468"));
        sheet.newPin2->setText(QStringLiteral("2468"));
        sheet.ok->setEnabled(true);
        hangInPanel(sheet.window, host);
        return host;
    });

    gallery.add("pin_security_page", "PINController: the Security page with the PIN lock on, disconnected", [] {
        QWidget* host = galleryWindowPanel(QSize(460, 300));
        PinHolder* holder = startedOn(host, Edition::A, BLPinCheckState { 1, 3, 10 });
        holder->reply(WM::PIN_GET_STATE, QStringLiteral("TRUE"));
        QWidget* page = holder->pin->settingPage().view;
        page->setParent(host);
        page->setGeometry(host->rect());
        return host;
    });

    gallery.add("pin_security_page_connected", "PINController: the Security page while connected: all disabled", [] {
        QWidget* host = galleryWindowPanel(QSize(460, 300));
        PinHolder* holder = startedOn(host, Edition::B, BLPinCheckState { 1, 3, 10 });
        holder->reply(WM::PIN_GET_STATE, QStringLiteral("TRUE"));
        holder->reply(WM::CONNECT_STATUS, 2);
        QWidget* page = holder->pin->settingPage().view;
        page->setParent(host);
        page->setGeometry(host->rect());
        return host;
    });
}
