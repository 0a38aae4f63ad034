// Shots of the shortcuts module, hosted in a plain window as a host would place it: the page with
// its table and the launcher panel beside it, and the edit sheet of a web shortcut.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "Shell/APPShell.h"
#include "Module/ShortCut/ShortCutController.h"
#include "Module/ShortCut/ShortCutEditSheet.h"
#include "Module/ShortCut/ShortCutLauncherPanel.h"
#include "Module/ShortCut/ShortCutPageView.h"
#include "Module/ShortCut/ShortCutSlots.h"
#include "Platform/CredentialStore.h"
#include "Platform/DesktopOpener.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/AppConfig.h"

#include <QFrame>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {


// All four calls do nothing and return false, so a shortcut activated while a shot is made cannot
// start a browser or a program on the machine that draws it.
class ShortCutGalleryOpener : public DesktopOpener {
public:
    bool openUrl(const QString&) override { return false; }
    bool openFile(const QString&) override { return false; }
    bool launchDefaultBrowser() override { return false; }
    bool openApplication(const QString&) override { return false; }
};

// The module over a settings folder of its own with five shortcuts; it goes with the shot.
class ShortCutGalleryHolder : public QObject {
public:
    // Fills the settings first, then builds the controller over them, then places its two views in
    // the host. The controller is made while the shell's config and main window are set; both are
    // set to null straight after, so code that runs later must not count on finding them there.
    explicit ShortCutGalleryHolder(QWidget* host)
    {
        // The host owns the holder from here on, so deleting the window ends the module and its
        // settings folder too.
        setParent(host);
        // Builds one saved slot. The type is stored as decimal text and the flags as "0" or "1",
        // not as numbers or booleans; the software launch flag is "0" in all five slots.
        const auto slot = [](int type, const char* name, const char* target, const char* connected) {
            return QVariantMap { { ShortCutSlots::kName, QString::fromUtf8(name) }, { ShortCutSlots::kType, QString::number(type) },
                                 { ShortCutSlots::kTarget, QString::fromUtf8(target) }, { ShortCutSlots::kSoftwareLaunch, "0" },
                                 { ShortCutSlots::kNetConnected, QString::fromLatin1(connected) } };
        };
        // The settings live in the temporary folder and the credentials in memory, which keeps the
        // shot away from the user's own.
        config = std::make_shared<AppConfig>(
            AppConfig::Services { dir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        // Saved before the controller exists, so the slots are there from its first read. The keys
        // are slot numbers as text and leave gaps at 3 and 5, so the shots also cover a list that
        // is not contiguous.
        config->saveConfigObject(QVariantMap {
                                     { "0", slot(ShortCutSlots::TypeBrowser, "News", "news.example", "1") },
                                     { "1", slot(ShortCutSlots::TypeEmail, "Write to support", "help@operator.example", "0") },
                                     { "2", slot(ShortCutSlots::TypeApplication, "Text editor", "/usr/share/applications/editor.desktop", "0") },
                                     { "4", slot(ShortCutSlots::TypeBrowser, "Operator home page with a long name", "https://operator.example/", "0") },
                                     { "6", slot(ShortCutSlots::TypeApplication, "Terminal", "/usr/bin/xterm", "1") },
                                 },
                                 ShortCutSlots::kConfigKey);
        APPShell_Internal::setAppConfig(config);
        APPShell_Internal::setMainWindow(host);
        module = std::make_unique<ShortCutController>(ModuleContext { Edition::A, scheduler, center, [] { return nullptr; } },
                                                      opener);
        APPShell_Internal::setAppConfig(nullptr);
        APPShell_Internal::setMainWindow(nullptr);

        QWidget* page = module->view();
        page->setParent(host);
        page->move(0, 0);
        QWidget* panel = module->shortCutListView();
        auto* frame = new QFrame(host);
        frame->setFrameShape(QFrame::Box);
        // The frame is 2 pixels larger than the panel each way and the panel sits at (1, 1), which
        // leaves a line of 1 pixel visible on all four sides.
        frame->setGeometry(ShortCutPageView::kWidth + 10, 10, ShortCutLauncherPanel::kWidth + 2,
                           ShortCutLauncherPanel::kHeight + 2);
        panel->setParent(frame);
        panel->move(1, 1);
    }
    // The module goes first, while the config, scheduler, center and opener it was built with
    // still exist. Keep this order if members are added or moved.
    ~ShortCutGalleryHolder() override { module.reset(); }

    QTemporaryDir dir;
    std::shared_ptr<AppConfig> config;
    ManualScheduler scheduler;
    NotificationCenter center;
    ShortCutGalleryOpener opener;
    std::unique_ptr<ShortCutController> module;
};

// The 22 is a gap of 10 before the frame, 2 for the frame's lines and 10 to the right of it.
constexpr int kShortCutGalleryWidth = ShortCutPageView::kWidth + ShortCutLauncherPanel::kWidth + 22;

} // namespace

GALLERY_SHOTS(shortcut)
{
    gallery.add("shortcut_page", "ShortCutController: the page in a test window, row 4 selected, with the launcher panel", [] {
        QWidget* host = galleryWindowPanel(QSize(kShortCutGalleryWidth, ShortCutPageView::kHeight));
        auto* holder = new ShortCutGalleryHolder(host);
        // Rows count from 0, so this is the fifth row.
        holder->module->page()->table()->selectRow(4);
        return host;
    });

    gallery.add("shortcut_edit_sheet", "ShortCutController: the edit sheet of a web shortcut opened on connection", [] {
        QWidget* host = galleryWindowPanel(QSize(kShortCutGalleryWidth, ShortCutPageView::kHeight));
        auto* holder = new ShortCutGalleryHolder(host);
        // The row is selected before the edit action is called. The shot's title fits slot "0": a
        // browser shortcut saved with the connected flag "1".
        holder->module->page()->table()->selectRow(0);
        holder->module->actionEditShortCut();
        ShortCutEditSheet* sheet = holder->module->editSheet();
        sheet->hide();
        auto* frame = new QFrame(host);
        frame->setFrameShape(QFrame::Box);
        // Centres the frame, which is 2 wider than the sheet for the side lines but only 1 taller,
        // as the sheet at (1, 0) covers the top line. With a host 600 wide and a sheet of 400, x
        // is 99 and 99 pixels stay free on the right.
        frame->setGeometry((host->width() - sheet->width() - 2) / 2, 0, sheet->width() + 2, sheet->height() + 1);
        // Qt::Widget turns the sheet from a window into a plain child, so it is drawn as part of
        // the host. Changing the parent hides a widget, hence the show() afterwards.
        sheet->setParent(frame, Qt::Widget);
        sheet->move(1, 0);
        sheet->show();
        return host;
    });
}
