// Shots of the Zanterra account module hosted in a plain window: a service page with its code
// field, the Vietnamese pages, the history after a few exchanges, and the reply sheet of a menu.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/DeviceWorkInterfaces.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Module/Account/AccountController_Zanterra.h"
#include "Platform/DesktopOpener.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QFrame>
#include <QMessageBox>

#include <memory>

namespace {

namespace WM = WorkMessage;

class ZanterraGalleryWorker : public DeviceWorkRequestInterface {
public:
    // Drops the request, so a sent code gets no reply until the shot posts one through answer().
    void asyncRequest(const QString&, const WorkRequester&, const QVariantMap&) override {}
};

class ZanterraGalleryOpener : public DesktopOpener {
public:
    // Reports failure and opens nothing, so drawing a shot never starts a browser or another
    // program.
    bool openUrl(const QString&) override { return false; }
    bool openFile(const QString&) override { return false; }
    bool launchDefaultBrowser() override { return false; }
};

// The module and what it borrows, for the life of the shot; the module goes first.
class ZanterraGalleryHolder : public QObject {
public:
    // The context and the opener refer to members of this holder, which works because module is
    // declared last and so is built after them. The language function always returns the one
    // language of the shot.
    ZanterraGalleryHolder(Edition edition, const QString& language)
        : module(std::make_unique<AccountController_Zanterra>(
              ModuleContext { edition, scheduler, center, [this] { return &worker; } }, opener,
              [language] { return QStringList { language }; }))
    {
    }
    ~ZanterraGalleryHolder() override { module.reset(); }

    // Plays the network's part: posts a USSD report to the center the module was given. The shots
    // use type 0 for a final text, 1 for a menu that expects an answer and 5 for a time-out.
    void answer(int type, const QString& text)
    {
        QVariantMap reply;
        WorkNotification::SetValueObject(reply, QVariant::fromValue(BLUssdReceive { type, text }));
        center.post(WM::RPT_RECEIVE_USSD, reply);
    }
    // Chooses the row, types the code if there is one and triggers the module's own send action.
    // With an empty code the field is left as the row shows it.
    void send(int row, const QString& code = QString())
    {
        module->views()._selectlist->selectItemByIndex(row);
        if (!code.isEmpty())
            module->views()._txtUSSDCode->setText(code);
        module->actionUSSDSend();
    }

    ManualScheduler scheduler;
    NotificationCenter center;
    ZanterraGalleryWorker worker;
    ZanterraGalleryOpener opener;
    std::unique_ptr<AccountController_Zanterra> module;
};

// A started module whose view fills a window panel standing for the main window.
ZanterraGalleryHolder* zanterraGalleryHosted(QWidget* host, Edition edition, const QString& language)
{
    // The host owns the holder, so callers may ignore the returned pointer; it stays valid as long
    // as the host does.
    auto* holder = new ZanterraGalleryHolder(edition, language);
    holder->setParent(host);
    // Set before initModule so that the module finds its window from the start. The setting is
    // global, so each shot puts it back to null before returning, or it would still point to the
    // host after that is deleted.
    APPShell_Internal::setMainWindow(host);
    QWidget* view = holder->module->view();
    view->setParent(host);
    view->move(0, 0);
    // Needed because setParent hides a widget.
    view->show();
    holder->module->initModule();
    return holder;
}

// Closes the message boxes the answers opened: the shot shows the module.
void zanterraGalleryCloseAlerts(QWidget* host)
{
    // findChildren returns a finished list, so deleting a box, which removes it from its parent,
    // does not disturb the loop.
    for (QMessageBox* box : host->findChildren<QMessageBox*>())
        delete box;
}

} // namespace

GALLERY_SHOTS(account_zanterra)
{
    gallery.add("account_zanterra_recharge", "AccountController_Zanterra: the Recharge page with a code typed", [] {
        QWidget* host = galleryWindowPanel(QSize(660, 356));
        ZanterraGalleryHolder* holder = zanterraGalleryHosted(host, Edition::A, QStringLiteral("en"));
        holder->module->views()._selectlist->selectItemByIndex(AccountController_Zanterra::RowRecharge);
        holder->module->views()._txtUSSDCode->setText(QStringLiteral("*100*12345678901234#"));
        APPShell_Internal::setMainWindow(nullptr);
        return host;
    });

    gallery.add("account_zanterra_balance_vt", "AccountController_Zanterra: the Balance page in Vietnamese (language 23)",
                [] {
                    QWidget* host = galleryWindowPanel(QSize(660, 356));
                    // No row is chosen: the page drawn is the one the module shows once started.
                    zanterraGalleryHosted(host, Edition::B, QStringLiteral("vi"));
                    APPShell_Internal::setMainWindow(nullptr);
                    return host;
                });

    gallery.add("account_zanterra_history", "AccountController_Zanterra: the history after a balance, a menu and a time-out",
                [] {
                    QWidget* host = galleryWindowPanel(QSize(660, 356));
                    ZanterraGalleryHolder* holder = zanterraGalleryHosted(host, Edition::A, QStringLiteral("en"));
                    // Each send is followed by its answer, so the history gets the exchanges in
                    // this order.
                    holder->send(AccountController_Zanterra::RowBalance);
                    holder->answer(0, QStringLiteral("Your balance is 12.50 EUR, valid until 31/12/2026."));
                    holder->send(AccountController_Zanterra::RowCommand, QStringLiteral("*100#"));
                    holder->answer(1, QStringLiteral("1 Balance\n2 Bundles"));
                    // The menu of type 1 is answered through the reply sheet and its own send
                    // action, not through the code field; the text that follows closes that
                    // exchange.
                    holder->module->replySheet().answer->setText(QStringLiteral("2"));
                    holder->module->actionForERASend();
                    holder->answer(0, QStringLiteral("No bundles active."));
                    holder->send(AccountController_Zanterra::RowHotBill);
                    holder->answer(5, QString());
                    holder->module->views()._selectlist->selectItemByIndex(AccountController_Zanterra::RowHistory);
                    // Comes after the last answer, since an answer can open a box that would
                    // otherwise cover the history.
                    zanterraGalleryCloseAlerts(host);
                    APPShell_Internal::setMainWindow(nullptr);
                    return host;
                });

    gallery.add("account_zanterra_reply_sheet", "AccountController_Zanterra: the reply sheet of a menu, an answer typed", [] {
        QWidget* host = galleryWindowPanel(QSize(660, 356));
        ZanterraGalleryHolder* holder = zanterraGalleryHosted(host, Edition::A, QStringLiteral("en"));
        holder->send(AccountController_Zanterra::RowCommand, QStringLiteral("*100#"));
        holder->answer(1, QStringLiteral("Bundles:\n1 Daily 100 MB\n2 Weekly 1 GB\n3 Monthly 5 GB\n0 Back"));
        const AccountZanterraWindow::ReplySheet& sheet = holder->module->replySheet();
        sheet.answer->setText(QStringLiteral("2"));
        // Drawn where it hangs: centred along the top edge of the window.
        SheetDialog* window = sheet.window;
        // The frame is measured from the sheet, so the sheet must take its final size first.
        window->adjustSize();
        const QSize size = window->size();
        auto* frame = new QFrame(host);
        frame->setFrameShape(QFrame::Box);
        frame->setAutoFillBackground(true);
        // Leaves one pixel for the box line at the left, right and bottom; at the top the sheet
        // meets the window's edge. A sheet 300 wide gives a frame 302 wide at x = (660 - 300 - 2)
        // / 2 = 179.
        frame->setGeometry((host->width() - size.width() - 2) / 2, 0, size.width() + 2, size.height() + 1);
        // The Qt::Widget flag turns the separate window into a plain child, so it is drawn as part
        // of the host; the change of parent hides it, hence the show() below.
        window->setParent(frame, Qt::Widget);
        window->move(1, 0);
        window->show();
        APPShell_Internal::setMainWindow(nullptr);
        return host;
    });
}
