// Shots of the account module over the bundle's menu file of the test network 00101: an item with
// its two inputs filled and a history (editions A and B), and the reply sheet with a network menu.
#include "GallerySilentWorker.h"
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Module/Account/AccountController.h"
#include "Module/Account/USSDReplySheet.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QFrame>

#include <memory>

namespace {

// Keeps the module and what it borrows for the life of the shot; the module goes first.
class AccountGalleryHolder : public QObject {
public:
    explicit AccountGalleryHolder(Edition edition)
    {
        DeviceInfo record;
        record.blOK = true;
        record.strImsi = QStringLiteral("001010123456789");
        APPShell_Internal::setDeviceInfo(record);
        account = std::make_unique<AccountController>(
            ModuleContext { edition, scheduler, center, [this] { return &worker; } });
        account->initModule();
        APPShell_Internal::setDeviceInfo(DeviceInfo {});
    }
    ~AccountGalleryHolder() override { account.reset(); }

    ManualScheduler scheduler;
    NotificationCenter center;
    GallerySilentWorker worker;
    std::unique_ptr<AccountController> account;
};

// The module's view on a window page, the Transfer item chosen, its inputs filled, a history.
QWidget* accountGalleryPage(Edition edition)
{
    QWidget* host = galleryWindowPanel(QSize(AccountView::kViewWidth, AccountView::kViewHeight));
    auto* holder = new AccountGalleryHolder(edition);
    holder->setParent(host);
    AccountController& account = *holder->account;
    account.view()->setParent(host);
    account.view()->move(0, 0);
    account.views()._selectlist->selectItemByIndex(5);
    account.views()._inputCArray[0]->setText(QStringLiteral("5551234"));
    account.views()._inputCArray[1]->setText(QStringLiteral("250"));
    account.WriteHistory(QStringLiteral("Send"), QStringLiteral("2"));
    account.WriteHistory(QStringLiteral("Send"), QStringLiteral("1"));
    account.WriteHistory(QStringLiteral("Send"), QStringLiteral("5551234"));
    return host;
}

} // namespace

GALLERY_SHOTS(account)
{
    gallery.add("account_menu_item", "AccountController: the menu of network 00101, Transfer with both inputs, a history",
                [] { return accountGalleryPage(Edition::A); });

    gallery.add("account_menu_titles", "AccountController: edition B's menu rows show the items' titles",
                [] { return accountGalleryPage(Edition::B); });

    gallery.add("account_reply_sheet", "USSDReplySheet: a network menu asking for more, an answer typed", [] {
        QWidget* host = galleryWindowPanel(QSize(480, 240));
        auto* sheet = new USSDReplySheet;
        sheet->infoLabel()->setText(QStringLiteral("1 Balance\n2 Bundles\n3 Top up"));
        sheet->answerField()->setText(QStringLiteral("2"));
        sheet->sendButton()->setText(QStringLiteral("Send"));
        sheet->closeButton()->setText(QStringLiteral("Close"));
        sheet->adjustSize();
        auto* frame = new QFrame(host);
        frame->setFrameShape(QFrame::Box);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, QColor(250, 250, 250));
        frame->setPalette(palette);
        frame->setGeometry((host->width() - sheet->width() - 2) / 2, 0, sheet->width() + 2, sheet->height() + 1);
        sheet->setParent(frame, Qt::Widget);
        sheet->move(1, 0);
        sheet->show();
        return host;
    });
}
