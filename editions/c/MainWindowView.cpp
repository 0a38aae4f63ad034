#include "editions/c/MainWindowView.h"

#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "Module/ModuleBase/LocalizedText.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace zelmora {

namespace {

QString zelmoraWindow_text(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}

QAction* zelmoraWindow_checkable(QMenu* menu, const char* key)
{
    QAction* action = menu->addAction(zelmoraWindow_text(key));
    action->setCheckable(true);
    return action;
}

} // namespace

MainWindowView::MainWindowView(const QString& appName) : m_window(std::make_unique<QMainWindow>())
{
    m_window->setWindowTitle(appName);
    auto* central = new QWidget;
    central->setFixedSize(kWidth, kPageHeight + kStatusBarHeight);
    m_window->setCentralWidget(central);

    _imageTabViewBar = new ImageTabViewBar(Edition::C, central);
    // The bar stacks its tabs from its bottom edge: as high as four tabs, they start at the top.
    _imageTabViewBar->setGeometry(0, 8, kTabColumnWidth, 4 * kTabHeight);
    _tabview = new PageTabView(central);
    _tabview->setGeometry(kTabColumnWidth, 0, kWidth - kTabColumnWidth, kPageHeight);

    auto* statusBar = new QWidget(central);
    statusBar->setGeometry(0, kPageHeight, kWidth, kStatusBarHeight);
    _labelStatus = new QLabel(statusBar);
    _labelStatus->setTextFormat(Qt::PlainText);
    _labelStatus->setGeometry(8, 2, 360, kStatusBarHeight - 4);
    _labelBearer = new QLabel(statusBar);
    _labelBearer->setTextFormat(Qt::PlainText);
    _labelBearer->setGeometry(380, 2, 120, kStatusBarHeight - 4);
    _imageViewMsg = new ImageView(statusBar);
    _imageViewMsg->setGeometry(kWidth - 28, (kStatusBarHeight - 16) / 2, 16, 16);
    _imageViewMsg->hide();

    buildMenus(appName);
}

MainWindowView::~MainWindowView() = default;

void MainWindowView::buildMenus(const QString& appName)
{
    const auto withName = [&appName](const char* key) {
        return zelmoraWindow_text(key).replace(QStringLiteral("%@"), appName);
    };
    QMenuBar* bar = m_window->menuBar();

    QMenu* appMenu = bar->addMenu(appName);
    _menuMainAbout = appMenu->addAction(withName("IDS_ABOUT"));
    _menuMainHide = appMenu->addAction(withName("IDS_MAC_HIDE"));
    appMenu->addSeparator();
    _menuMainQuit = appMenu->addAction(withName("IDS_MAC_QUIT"));
    _menuMainQuit->setShortcut(QKeySequence::Quit);

    QMenu* settings = bar->addMenu(zelmoraWindow_text("IDS_MAINDLG_SETTING"));
    _menuNetworkSelect = settings->addMenu(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_NETWORKSELECTION"));
    _menuSelectAuto = zelmoraWindow_checkable(_menuNetworkSelect, "IDS_MAIN_ID_MENUITEM_AUTO");
    _menuSelectManual = zelmoraWindow_checkable(_menuNetworkSelect, "IDS_MAIN_ID_MENUITEM_NS_MANUALLY");
    _menuNetworkMode = settings->addMenu(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_NETWORKMODE"));
    _menuNetworkModeAuto = zelmoraWindow_checkable(_menuNetworkMode, "IDS_MAIN_ID_MENUITEM_AUTO");
    _menuNetworkMode3GOnly = zelmoraWindow_checkable(_menuNetworkMode, "IDS_MAIN_ID_MENUITEM_NM_UMTSHSPAONLY");
    _menuNetworkMode2GOnly = zelmoraWindow_checkable(_menuNetworkMode, "IDS_MAIN_ID_MENUITEM_NM_GPRSEDGEONLY");
    _menuNetworkBand = settings->addMenu(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_NETWORKBAND"));
    _menuNetworkBandAuto = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_AUTO");
    _menuNetworkBand2GOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_GPRSEDGEONLY");
    _menuNetworkBand3GOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_UMTSONLY");
    _menuNetworkBandEUOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_EUBANDONLY");
    _menuNetworkBandUSOnly = zelmoraWindow_checkable(_menuNetworkBand, "IDS_MAIN_ID_MENUITEM_NB_USBANDSONLY");
    settings->addSeparator();
    _menuSmsSetting = settings->addAction(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_SMS_SETTINGS"));
    _menuConnectionProfile = settings->addAction(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_CONNECTION_PROFILE"));
    _menuSystemSetting = settings->addAction(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_SYS_SETTINGS"));
    settings->addSeparator();
    _menuRequestPIN = settings->addMenu(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_REQUEST_PIN"));
    _menuRequestPINEnable = zelmoraWindow_checkable(_menuRequestPIN, "IDS_MAIN_ID_MENUITEM_ENABLE_PIN");
    _menuRequestPINDisable = zelmoraWindow_checkable(_menuRequestPIN, "IDS_MAIN_ID_MENUITEM_DISABLE_PIN");
    _menuChangePIN = settings->addAction(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_CHANGE_PIN"));
    _menuUnlockSIM = settings->addAction(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_UNLOCK_SIM"));

    QMenu* help = bar->addMenu(zelmoraWindow_text("IDS_HELP"));
    _menuAbout = help->addAction(zelmoraWindow_text("IDS_TRAY_ID_MENUITEM_ABOUT"));
    _menuHelp = help->addAction(zelmoraWindow_text("IDS_TRAY_ID_MENUITEM_HELP"));
    _menuDiagnostic = help->addAction(zelmoraWindow_text("IDS_MAIN_ID_MENUITEM_DIAGNOSTICS"));
}

} // namespace zelmora
