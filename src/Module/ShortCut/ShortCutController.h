#pragma once

// The shortcuts module of editions A and B ("SHORTCUT"): up to eight user shortcuts (an
// application, an e-mail address, a web address) kept under "Short Cut Data" in the configuration,
// edited and reordered on its page with an edit sheet, a launcher panel with four social-site
// buttons and a button per slot, and the flagged shortcuts opened when the connection comes up.
// Nothing in the program creates it; a host that does gets the page through its tab agent and the
// launcher through `shortCutListView`.
//
// Main thread only. Edits and moves change the in-memory store; only OK of the page
// (`actionSaveMovePosition`) writes it. Everything opens through the injected `DesktopOpener`.

#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class DesktopOpener;
class QFileDialog;
class ShortCutEditSheet;
class ShortCutLauncherPanel;
class ShortCutPageView;
class ShortCutTableModel;

class ShortCutController : public QObject,
                           public ModuleInitializable,
                           public ModuleResettable,
                           public ModuleTabOwner,
                           public ModuleViewOwner {
public:
    // What differs by edition.
    struct Profile {
        QString toolTipKey;                         // A "Favoritos", B "Quicklink"
        std::array<QString, 4> socialHomePages;     // tags 0 to 3, https
    };
    static Profile profileFor(Edition edition);

    // Where the module's log lines go (level, text); the program's log by default.
    using LogSink = std::function<void(int level, const QString& text)>;

    static constexpr int kConnectedState = 2;

    ShortCutController(const ModuleContext& context, DesktopOpener& opener, QObject* parent = nullptr);
    ~ShortCutController() override;
    ShortCutController(const ShortCutController&) = delete;
    ShortCutController& operator=(const ShortCutController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("SHORTCUT"); }
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent.get(); }
    QWidget* view() override;
    // Loads the store from the configuration (empty when absent or unreadable), shows it and
    // builds the launcher panel. A call with unsaved moves drops them.
    void initModule() override;
    // Nothing of this module depends on the device.
    void reset() override {}
    // The launcher panel; the host may place it (it then owns it).
    QWidget* shortCutListView();

    // Page actions, as the buttons and the table call them.
    void tableViewSelectionDidChange();
    void checkUpAndDownActionUI();
    void actionUpPositon();
    void actionDownPosition();
    void actionSaveMovePosition();
    void actionCancelMovePosition();
    void actionEditShortCut();

    // Edit sheet.
    void setEditShortcutUIData();
    void actionPopmenu(int row);
    void actionBrowserImage();
    void actionBrowserApp();
    // The open panel ended: code 1 is OK with `path` chosen.
    void openPanelDidEnd(int returnCode, const QString& path);
    void checkEditShortCutOkButton();
    void actionEditShortCutOk();
    void actionEditShortCutCancel();
    void closeEditShortCutWindow();

    // Launcher panel.
    void initShortCutUIInMainWindow();
    void resetShortCutInMainWindowView();
    void UpdateShortCutUIInMainWindow();
    // Tags 0 to 3 open the social sites, 4 to 11 the slot tag - 4; any other tag does nothing.
    void shortCutBtnPress(int tag);

    void handleConnectStateChange(const QVariantMap& userInfo);
    // Opens the application and web shortcuts whose flag `key` is set, slots 0 to 7 in order.
    void launchByConfig(const QString& key);

    // For the host and tests.
    const Profile& profile() const { return m_profile; }
    const QVariantMap& slotStore() const { return _dictShortcutData; }
    bool needToSaveMovePosition() const { return m_needToSaveMovePosition; }
    int selectedRow() const;
    ShortCutPageView* page() const { return m_page; }
    ShortCutEditSheet* editSheet() const { return m_sheet; }
    ShortCutLauncherPanel* launcherPanel() const { return m_panel; }
    QFileDialog* openPanel() const;
    void setLogSink(LogSink sink) { m_log = std::move(sink); }

    // Image files the open panel offers; the chosen one must match too, in any case.
    static bool isImageFileName(const QString& path);
    // A desktop entry or an executable file.
    static bool isApplicationFile(const QString& path);

private:
    void awakeFromNib();
    void showStore(int selectRow);
    void setOrderButtonsEnabled(bool enabled);
    void moveSelected(int delta);
    void showTypeControls(int type);
    void showSheetImage(const QString& path, int type);
    void openSlot(int slot, bool logAddress);
    void log(int level, const QString& text) const;

    ModuleContext m_context;
    DesktopOpener& m_opener;
    Profile m_profile;
    LogSink m_log;

    QVariantMap _dictShortcutData;
    QVariantMap m_savedStore; // as last read or written
    bool m_needToSaveMovePosition = false;
    int oldPopMenuIndex = 0;
    bool isFromBrowserImage = false;
    int m_editRow = -1;

    ShortCutTableModel* m_model = nullptr; // child of this
    QPointer<ShortCutPageView> m_page;
    QPointer<ShortCutEditSheet> m_sheet;
    QPointer<ShortCutLauncherPanel> m_panel;
    QPointer<QFileDialog> m_openPanel;
    std::unique_ptr<ImageTabItemAgent> _tabItemAgent;
};
