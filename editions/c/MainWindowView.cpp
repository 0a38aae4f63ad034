/*
 * Builds the fixed-size main window of edition C: a column of tabs on the left, the pages beside
 * it, a status bar below and the menu bar. The constructor makes the window first, since the
 * widgets and actions all hang on it, then lays out the status bar and ends with the menus. It
 * sets texts, positions and starting visibility but connects no signals; the controller works
 * through the pointers kept here. Those pointers do not own anything: Qt's parent chain does, so
 * they are valid only while the window lives.
 */
#include "editions/c/MainWindowView.h"

#include "GUIUtility/FixedSizeWindows.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "Shell/LocalizedText.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace zelmora {

namespace {

// Adds an item with a check mark. Qt flips the mark of such an item on a click, and no action
// group ties it to its neighbours, so the controller has to set the marks to the real state
// itself.
QAction* zelmoraWindow_checkable(QMenu* menu, const char* key)
{
    QAction* action = menu->addAction(localizedText(key));
    action->setCheckable(true);
    return action;
}

} // namespace

MainWindowView::MainWindowView(const QString& appName) : m_window(std::make_unique<QMainWindow>())
{
    m_window->setWindowTitle(appName);
    auto* central = new QWidget;
    // The page area and the status bar are stacked, so the height is the sum of the two; the
    // children below are placed by hand in these coordinates, without a layout.
    central->setFixedSize(kWidth, kPageHeight + kStatusBarHeight);
    m_window->setCentralWidget(central);
    FixedSizeWindows::fixMainWindow(m_window.get());

    _imageTabViewBar = new ImageTabViewBar(Edition::C, central);
    // The bar stacks its tabs from its bottom edge: as high as four tabs, they start at the top.
    _imageTabViewBar->setGeometry(0, 8, kTabColumnWidth, 4 * kTabHeight);
    _tabview = new PageTabView(central);
    // Takes the width the tab column leaves and ends where the status bar begins.
    _tabview->setGeometry(kTabColumnWidth, 0, kWidth - kTabColumnWidth, kPageHeight);

    auto* statusBar = new QWidget(central);
    statusBar->setGeometry(0, kPageHeight, kWidth, kStatusBarHeight);
    // Centres the 16-pixel icons in the bar: a bar 24 high would give a top of 4.
    const int iconTop = (kStatusBarHeight - 16) / 2;
    _imageViewSignal = new ImageView(statusBar);
    _imageViewSignal->setGeometry(8, iconTop, 16, 16);
    // Hidden until a network report brings an operator text to show beside it.
    _imageViewSignal->hide();
    _labelStatus = new QLabel(statusBar);
    _labelStatus->setTextFormat(Qt::PlainText); // operator names come from the network
    // The left part runs in fixed steps: the signal icon ends at 24, this label spans 30 to 370
    // and the bearer label 380 to 500. A longer text has no more room than that.
    _labelStatus->setGeometry(30, 2, 340, kStatusBarHeight - 4);
    _labelBearer = new QLabel(statusBar);
    _labelBearer->setTextFormat(Qt::PlainText);
    _labelBearer->setGeometry(380, 2, 120, kStatusBarHeight - 4);
    _imageRoam = new ImageView(statusBar);
    // The three right-hand icons are placed from the right edge at 76, 52 and 28. Each step of 24
    // is a 16-pixel icon and a gap of 8, and the last icon ends 12 pixels before the edge.
    _imageRoam->setGeometry(kWidth - 76, iconTop, 16, 16);
    _imageRoam->hide();
    _imageNetConnect = new ImageView(statusBar);
    _imageNetConnect->setGeometry(kWidth - 52, iconTop, 16, 16);
    _imageNetConnect->hide();
    _imageViewMsg = new ImageView(statusBar);
    _imageViewMsg->setGeometry(kWidth - 28, iconTop, 16, 16);
    // Like the roaming and connection icons, it starts hidden, so the bar claims nothing before a
    // report arrives.
    _imageViewMsg->hide();

    // These actions are in no menu. addAction() on a widget does not take ownership, so the window
    // is also given as the parent, which deletes them.
    const auto command = [this](const char* key) {
        auto* action = new QAction(localizedText(key), m_window.get());
        action->setToolTip(localizedText(key));
        m_window->addAction(action);
        return action;
    };
    _btnOpenSD = command("IDS_MAINDLG_FILEMANAGER");
    _btnSettings = command("IDS_MAINDLG_SETTING");
    _btnLink = command("IDS_MAINDLG_DROVANSE");

    buildMenus(appName);
}

// Defined here, where QMainWindow is a complete type, as the unique_ptr needs for deleting it.
// Deleting the window also deletes its child widgets, menus and actions.
MainWindowView::~MainWindowView() = default;

// Adds the menus from left to right in the order they appear: application, Edit, settings, help.
// Items are enabled as Qt creates them; switching them off is left to the controller.
void MainWindowView::buildMenus(const QString& appName)
{
    // Fills the application name into a translated text: "About %@" with the name "X" becomes
    // "About X". It holds appName by reference and is used only within this call.
    const auto withName = [&appName](const char* key) {
        return localizedText(key).replace(QStringLiteral("%@"), appName);
    };
    QMenuBar* bar = m_window->menuBar();

    QMenu* appMenu = bar->addMenu(appName);
    _menuMainAbout = appMenu->addAction(withName("IDS_ABOUT"));
    appMenu->addSeparator();
    _menuMainHide = appMenu->addAction(withName("IDS_MAC_HIDE"));
    appMenu->addSeparator();
    _menuMainQuit = appMenu->addAction(withName("IDS_MAC_QUIT"));
    _menuMainQuit->setShortcut(QKeySequence::Quit);

    _menuEdit = bar->addMenu(localizedText("IDS_PAGE_CONTACT_EDIT"));
    // Takes a standard key rather than a fixed combination, so Qt picks the shortcut usual on the
    // platform.
    const auto editItem = [this](const char* key, QKeySequence::StandardKey keys) {
        QAction* action = _menuEdit->addAction(localizedText(key));
        action->setShortcut(keys);
        return action;
    };
    // The Edit items act on whichever widget has the focus: MainController::editFocusWidget()
    // calls a slot on it by name.
    _menuMainUndo = editItem("IDS_MAC_UNDO", QKeySequence::Undo);
    _menuMainRedo = editItem("IDS_MAC_REDO", QKeySequence::Redo);
    _menuEdit->addSeparator();
    _menuMainCut = editItem("IDS_MAC_CUT", QKeySequence::Cut);
    _menuMainCopy = editItem("IDS_MAC_COPY", QKeySequence::Copy);
    _menuMainPaste = editItem("IDS_MAC_PASTE", QKeySequence::Paste);
    _menuMainSelectAll = editItem("IDS_MAC_SELECT_ALL", QKeySequence::SelectAll);

    QMenu* settings = _menuSettings = bar->addMenu(localizedText("IDS_MAIN_ID_MENU_SETTINGS"));
    _menuNetworkSelect = settings->addMenu(localizedText("IDS_MAIN_ID_MENUITEM_NETWORKSELECTION"));
    // Automatic and manual are separate check marks; the controller puts the mark back to the
    // modem's mode when the manual item is clicked.
    _menuSelectAuto = zelmoraWindow_checkable(_menuNetworkSelect, "IDS_MAIN_ID_MENUITEM_AUTO");
    _menuSelectManual = zelmoraWindow_checkable(_menuNetworkSelect, "IDS_MAIN_ID_MENUITEM_NS_MANUALLY");
    _menuNetworkMode = settings->addMenu(localizedText("IDS_MAIN_ID_MENUITEM_NETWORKMODE"));
    _menuNetworkModeAuto = zelmoraWindow_checkable(_menuNetworkMode, "IDS_MAIN_ID_MENUITEM_AUTO");
    _menuNetworkMode3GOnly = zelmoraWindow_checkable(_menuNetworkMode, "IDS_MAIN_ID_MENUITEM_NM_UMTSHSPAONLY");
    _menuNetworkMode2GOnly = zelmoraWindow_checkable(_menuNetworkMode, "IDS_MAIN_ID_MENUITEM_NM_GPRSEDGEONLY");
    _menuNetworkBand = settings->addMenu(localizedText("IDS_MAIN_ID_MENUITEM_NETWORKBAND"));
    _menuNetworkBandAuto = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_AUTO");
    _menuNetworkBandEUOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_EUBANDONLY");
    _menuNetworkBandUSOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_USBANDSONLY");
    _menuNetworkBand2GOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_GPRSEDGEONLY");
    _menuNetworkBand3GOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_UMTSONLY");
    settings->addSeparator();
    _menuRequestPIN = settings->addMenu(localizedText("IDS_MAIN_ID_MENUITEM_REQUEST_PIN"));
    // The controller keeps this pair opposite: with the lock on, the enable item is checked but
    // disabled, while the disable item is unchecked and can be chosen. With the lock off it is the
    // other way round.
    _menuRequestPINEnable = zelmoraWindow_checkable(_menuRequestPIN, "IDS_MAIN_ID_MENUITEM_ENABLE_PIN");
    _menuRequestPINDisable = zelmoraWindow_checkable(_menuRequestPIN, "IDS_MAIN_ID_MENUITEM_DISABLE_PIN");
    // A plain command without a mark; setMenuUIStatePINEnable() makes it available only while the
    // lock is on.
    _menuChangePIN = settings->addAction(localizedText("IDS_MAIN_ID_MENUITEM_CHANGE_PIN"));
    _menuUnlockSIM = settings->addAction(localizedText("IDS_MAIN_ID_MENUITEM_UNLOCK_SIM"));
    settings->addSeparator();
    _menuSmsSetting = settings->addAction(localizedText("IDS_MAIN_ID_MENUITEM_SMS_SETTINGS"));
    _menuConnectionProfile = settings->addAction(localizedText("IDS_MAIN_ID_MENUITEM_CONNECTION_PROFILE"));
    _menuSystemSetting = settings->addAction(localizedText("IDS_MAIN_ID_MENUITEM_SYS_SETTINGS"));

    _menuMainHelpTop = bar->addMenu(localizedText("IDS_HELP"));
    // Help has two items in this menu, and About one here and one in the application menu. Each is
    // an action of its own, so a change to one, such as disabling it, does not reach its twin.
    _menuMainHelpItem =
        _menuMainHelpTop->addAction(QStringLiteral("%1 %2").arg(appName, localizedText("IDS_HELP")));
    _menuHelp = _menuMainHelpTop->addAction(localizedText("IDS_TRAY_ID_MENUITEM_HELP"));
    _menuMainHelpTop->addSeparator();
    _menuAbout = _menuMainHelpTop->addAction(localizedText("IDS_TRAY_ID_MENUITEM_ABOUT"));
    _menuDiagnostic = _menuMainHelpTop->addAction(localizedText("IDS_MAIN_ID_MENUITEM_DIAGNOSTICS"));
}

} // namespace zelmora
