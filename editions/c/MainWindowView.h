#pragma once

// Edition C's main window, built in code: the tab bar (a column of tabs on the left) over a page
// container, a status bar (signal, status text, bearer, roaming, connection, SMS indicator), and
// the menus. Every menu item is a QAction; an item "has its action" exactly when it is enabled.
// The controller decides what is enabled and what the items do; this class only builds and lays
// out. The window's three commands (customer area, settings, consumption page) are window actions
// with their tool tips; the link tabs and the settings menu are their faces.

#include <QString>

#include <memory>

class ImageTabViewBar;
class ImageView;
class PageTabView;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace zelmora {

class MainWindowView {
public:
    static constexpr int kWidth = 640;
    static constexpr int kTabColumnWidth = 110;
    static constexpr int kTabHeight = 48; // the tab pictures' height; four tabs from the top
    static constexpr int kPageHeight = 420;
    static constexpr int kStatusBarHeight = 24;

    explicit MainWindowView(const QString& appName);
    ~MainWindowView();
    MainWindowView(const MainWindowView&) = delete;
    MainWindowView& operator=(const MainWindowView&) = delete;

    QMainWindow* window() const { return m_window.get(); }

    ImageTabViewBar* _imageTabViewBar = nullptr;
    PageTabView* _tabview = nullptr;
    QLabel* _labelStatus = nullptr;
    QLabel* _labelBearer = nullptr;
    ImageView* _imageViewSignal = nullptr;
    ImageView* _imageRoam = nullptr;
    ImageView* _imageNetConnect = nullptr;
    ImageView* _imageViewMsg = nullptr;

    // The window's commands.
    QAction* _btnOpenSD = nullptr;
    QAction* _btnSettings = nullptr;
    QAction* _btnLink = nullptr;

    // The application menu.
    QAction* _menuMainAbout = nullptr;
    QAction* _menuMainHide = nullptr;
    QAction* _menuMainQuit = nullptr;
    // Edit: acts on the widget with the focus.
    QMenu* _menuEdit = nullptr;
    QAction* _menuMainUndo = nullptr;
    QAction* _menuMainRedo = nullptr;
    QAction* _menuMainCut = nullptr;
    QAction* _menuMainCopy = nullptr;
    QAction* _menuMainPaste = nullptr;
    QAction* _menuMainSelectAll = nullptr;
    // The settings menu holds everything from network selection to the system settings.
    QMenu* _menuSettings = nullptr;
    // Network selection, mode and band.
    QMenu* _menuNetworkSelect = nullptr;
    QAction* _menuSelectAuto = nullptr;
    QAction* _menuSelectManual = nullptr;
    QMenu* _menuNetworkMode = nullptr;
    QAction* _menuNetworkModeAuto = nullptr;
    QAction* _menuNetworkMode3GOnly = nullptr;
    QAction* _menuNetworkMode2GOnly = nullptr;
    QMenu* _menuNetworkBand = nullptr;
    QAction* _menuNetworkBandAuto = nullptr;
    QAction* _menuNetworkBand2GOnly = nullptr;
    QAction* _menuNetworkBand3GOnly = nullptr;
    QAction* _menuNetworkBandEUOnly = nullptr;
    QAction* _menuNetworkBandUSOnly = nullptr;
    // Settings.
    QAction* _menuSmsSetting = nullptr;
    QAction* _menuConnectionProfile = nullptr;
    QAction* _menuSystemSetting = nullptr;
    // PIN.
    QMenu* _menuRequestPIN = nullptr;
    QAction* _menuRequestPINEnable = nullptr;
    QAction* _menuRequestPINDisable = nullptr;
    QAction* _menuChangePIN = nullptr;
    QAction* _menuUnlockSIM = nullptr;
    // Help.
    QMenu* _menuMainHelpTop = nullptr;
    QAction* _menuMainHelpItem = nullptr;
    QAction* _menuAbout = nullptr;
    QAction* _menuHelp = nullptr;
    QAction* _menuDiagnostic = nullptr;

private:
    void buildMenus(const QString& appName);

    std::unique_ptr<QMainWindow> m_window;
};

} // namespace zelmora
