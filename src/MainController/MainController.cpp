/*
 * Builds the main window of editions A and B and steers the modem's start-up from the first
 * contact with the worker to the last module. The worker's replies and the modules' notifications
 * arrive through one notification center, and the handlers turn them into device and SIM state,
 * status strip updates and the next request. The chain runs from INIT_WORK_THREAD through the PIN
 * check and the equipment record to the network and connector modules, and the first network
 * information then starts the communication module. Losing the modem or going to sleep resets the
 * modules, and a timer or the wake-up starts the chain again.
 */
#include "MainController/MainController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/FixedSizeWindows.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSCheckBoxButton.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/StatusBarView.h"
#include "Shell/APPShell.h"
#include "MainController/DiagnosticsPage.h"
#include "Shell/DiagnosticsReport.h"
#include "MainController/MainStatusStrip.h"
#include "MainController/RoamingCounter.h"
#include "Shell/SMSStatusIndicator.h"
#include "MainController/SoundSettingsPage.h"
#include "MainController/StatusStripText.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/Connector/ConnectorController.h"
#include "Shell/BoundedRetry.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleNotificationNames.h"
#include "Shell/SettingItemAgent.h"
#include "Module/Netwrok/NetworkController.h"
#include "Module/PIN/PINController.h"
#include "Module/Settings/SettingsController.h"
#include "Module/Statistics/StatisticsController.h"
#include "Platform/Bundle.h"
#include "Platform/DesktopOpener.h"
#include "Platform/SoundPlayer.h"
#include "Plugins/PluginManager.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QtDebug>

#include <utility>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

const QString kSMSModuleIdentifier = QStringLiteral("SMS");

// The connection states that CONNECT_STATE carries and this controller acts on; other values
// change neither sound nor icon.
constexpr int kConnected = 2;
constexpr int kDisconnected = 3;
// Compared with nType of a received item: an item of this type plays the sound but does not raise
// the new-message icon.
constexpr int kSmsStatusReport = 2;

// The window's geometry: the tabs on top, the page under them, the status strip at the bottom.
constexpr int kWindowWidth = 660;
// The strip starts at 56 + 380 = 436, and the central widget's fixed height is that plus the
// strip's own, so a change here moves what lies below and resizes the window.
constexpr int kTabBarHeight = 56;
constexpr int kPageHeight = 380;

// Returns a string of its own, so callers may fill placeholders with replace() directly on the
// result.
QString L(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}

} // namespace

const QString MainController::kDiagnosticsIdentifier = QStringLiteral("Diagnostics");
const QString MainController::kSoundPageIdentifier = QStringLiteral("Sysetm settings");

// profileFor fills these flags by position. A field added or moved here needs the same change in
// both rows there, and since they are all bool the compiler would not notice a swap.
struct MainController::EditionProfile {
    bool browserLaunchesApplication; // the BROWSER tab starts the browser itself, else the home page
    bool resetClearsDiagnostics;     // reset clears the report and disables Refresh
    bool refreshEnabledAtStart;
    bool keepsImsi;
    bool showsEmptyStatus;           // an empty status text is shown as it is
    bool titlesSoundFrameOnSelection;
};

// An edition other than B gets the row of A. The rows are static, so the returned reference stays
// valid as long as the program runs.
const MainController::EditionProfile& MainController::profileFor(Edition edition)
{
    static const EditionProfile a { false, true, false, true, false, true };
    static const EditionProfile b { true, false, true, false, true, false };
    return edition == Edition::B ? b : a;
}

// Asks for the worker first and builds the window and modules afterwards. The worker may therefore
// answer at any point of the construction, which m_constructed and m_pendingWork take care of.
MainController::MainController(MainControllerServices services, QObject* parent)
    : QObject(parent),
      m_edition(services.edition),
      m_profile(profileFor(services.edition)),
      m_scheduler(services.scheduler),
      m_center(services.center),
      m_sounds(services.sounds),
      m_opener(services.opener),
      m_startWorker(std::move(services.startWorker)),
      m_alive(std::make_shared<bool>(true))
{
    // The modules get a function rather than a pointer for the requester: no worker is connected
    // yet, and each call looks up the one that is current then.
    m_context = std::make_unique<ModuleContext>(
        ModuleContext { m_edition, m_scheduler, m_center, [this] { return workRequester(); } });
    // Has to exist before initAppGUI, which resets it once the strip its callback draws on has
    // been built.
    m_smsIndicator = std::make_unique<SMSStatusIndicator>(m_scheduler, [this](int reason) { showIconForSMS(reason); });
    m_equipmentRetry = std::make_unique<BoundedRetry>(m_scheduler, WM::SYSTEM_GET_EQUIPMENT_INFO);

    _deviceStatus = DeviceInitialising;
    // Fires when no modem was reported within kWaitForDeviceMs; onDeviceFind and reset cancel it.
    // The handle is dropped first, so that a timer that has already run is not cancelled later.
    m_waitForDeviceTimer = m_scheduler.postAfter(kWaitForDeviceMs, [this] {
        m_waitForDeviceTimer.reset();
        _deviceStatus = DeviceNone;
        updateStatusInfo(L("IDS_NO_DEVICE"));
    });
    if (m_startWorker) {
        // The callback can outlive the controller, so the weak pointer is tested before anything
        // of this object is touched.
        m_startWorker([this, alive = std::weak_ptr<bool>(m_alive)](WorkNotification* work) {
            if (alive.expired() || !work)
                return;
            // workerConnected loads the sound page and starts the chain, which needs the window
            // and the modules. A worker that comes earlier is only remembered.
            if (m_constructed)
                workerConnected(work);
            else
                m_pendingWork = work;
        });
    }
    initAppGUI();
    loadModule();
    // Lets eventFilter turn the closing of the window into the quit question.
    m_window->installEventFilter(this);
    m_opener.setFailureHandler([this](const QString& target, const QString& why) { openingFailed(target, why); });
    // From here on a worker is connected as it arrives. One that came earlier is taken now, and
    // the exchange empties the slot so that it is connected once.
    m_constructed = true;
    if (WorkNotification* work = std::exchange(m_pendingWork, nullptr))
        workerConnected(work);
    // Runs as a task of the scheduler instead of inside the constructor; the handle lets the
    // destructor drop it if it has not run yet.
    m_launchTask = m_scheduler.post([this] {
        m_launchTask.reset();
        applicationDidFinishLaunching();
    });
}

// Cuts the ways back into this object before its parts go: the opener's failure handler, the
// observers and the pending timers, then the shell's pointers to the window and the target. Only
// after that are the modules destroyed, while the window still exists.
MainController::~MainController()
{
    m_opener.setFailureHandler({});
    m_center.removeObserversOf(this);
    if (m_waitForDeviceTimer)
        m_scheduler.cancel(*m_waitForDeviceTimer);
    cancelRetry();
    if (m_launchTask)
        m_scheduler.cancel(*m_launchTask);
    // Cleared only if the shell still points at this window, so a window registered since then is
    // left in place.
    if (APPShell::getMainWindow() == m_window.get())
        APPShell_Internal::setMainWindow(nullptr);
    APPShell_Internal::setMainTarget(nullptr);
    // Modules first: their pages live in the window.
    m_pluginManager.reset();
    m_connector.reset();
    m_pin.reset();
    m_network.reset();
    m_statistics.reset();
    m_communication.reset();
    m_settings.reset();
}

QMainWindow* MainController::mainWindow() const
{
    return m_window.get();
}

// Prefers the target of the connected worker. Before a worker is connected, or when it has no
// target, the shell's requester is used.
DeviceWorkRequestInterface* MainController::workRequester() const
{
    if (m_work && m_work->target())
        return m_work->target();
    return APPShell::getWorkRequester();
}

QString MainController::appName() const
{
    if (APPShell* shell = g_APPShell())
        return shell->getAppName();
    return QString::fromLatin1(editionProgramName(m_edition));
}

// ---- Window -------------------------------------------------------------------------------------

void MainController::initAppGUI()
{
    const Bundle& bundle = *Bundle::main();
    // These are the names that onConnectState and onReceiveSMS play. A missing or unreadable file
    // is only logged, and the start-up goes on without that sound.
    for (const char* sound : { "Connected", "Disconnected", "NewSms" }) {
        const QString name = QString::fromLatin1(sound);
        const QString path = bundle.pathForResource(name, QStringLiteral("wav"));
        if (path.isEmpty() || !m_sounds.load(name, path))
            CNSLOG(CNSLog::Warnning, "sound %s not loaded", sound);
    }

    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(appName());
    auto* central = new QWidget;
    central->setFixedSize(kWindowWidth, kTabBarHeight + kPageHeight + MainStatusStrip::kHeight);
    m_window->setCentralWidget(central);
    FixedSizeWindows::fixMainWindow(m_window.get());

    _tabBar = new ImageTabViewBar(m_edition, central);
    _tabBar->setGeometry(0, 0, kWindowWidth, kTabBarHeight);
    _clientTabView = new PageTabView(central);
    _clientTabView->setGeometry(0, kTabBarHeight, kWindowWidth, kPageHeight);

    // Armed here and again in reset. The first network information that carries SELMODE clears it
    // and starts the communication module.
    _blFristNetworkInfo = true;
    m_strip = std::make_unique<MainStatusStrip>(kWindowWidth, central);
    m_strip->view()->setGeometry(0, kTabBarHeight + kPageHeight, kWindowWidth, MainStatusStrip::kHeight);
    m_strip->setStatusText(L("IDS_NO_DEVICE"));
    m_smsIndicator->reset();
    showIconForSMS(SMSStatusIndicator::None);

    buildMenus();

    m_soundPage = new SoundSettingsPage(m_edition);
    m_soundPage->connectedCheck()->setText(L("IDS_CONNECT_PROMPT"));
    m_soundPage->disconnectedCheck()->setText(L("IDS_DISCONNECT_PROMPT"));
    for (CNSCheckBoxButton* box : { m_soundPage->connectedCheck(), m_soundPage->disconnectedCheck() }) {
        box->setBkImage(BundleImage::named(QStringLiteral("Check_BTN.PNG")));
        connect(box, &QAbstractButton::clicked, this, [this] { actionSystemCheckClick(); });
    }
    m_soundPage->applyButton()->setText(L("IDS_APPLY"));
    m_soundPage->cancelButton()->setText(L("IDS_CANCEL"));
    m_soundPage->frame()->setTitle(L("IDS_SOUND_NOTIFICATION"));
    connect(m_soundPage->applyButton(), &QPushButton::clicked, this, [this] { actionSystemSettingOK(); });
    connect(m_soundPage->cancelButton(), &QPushButton::clicked, this, [this] { actionSystemSettingCancel(); });

    m_diagPage = new DiagnosticsPage;
    m_diagPage->refreshButton()->setText(L("IDS_REFRESH"));
    // In edition A the button starts disabled and is released by the first diagnostics answer,
    // which onNetworkInfo asks for. In edition B it can be used from the start.
    m_diagPage->refreshButton()->setEnabled(m_profile.refreshEnabledAtStart);
    connect(m_diagPage->refreshButton(), &QPushButton::clicked, this, [this] { actionDiagRefresh(); });
}

void MainController::buildMenus()
{
    const QString name = appName();
    // The texts carry %@ where the program's name belongs: with the name X, a text "Hide %@" would
    // become "Hide X".
    const auto withName = [&name](const char* key) { return L(key).replace(QStringLiteral("%@"), name); };
    QMenuBar* bar = m_window->menuBar();

    QMenu* appMenu = bar->addMenu(name);
    m_actAbout = appMenu->addAction(withName("IDS_ABOUT_PLUS"));
    connect(m_actAbout, &QAction::triggered, this, [this] {
        if (APPShell* shell = g_APPShell())
            shell->messageOK(QStringLiteral("%1 %2\n%3").arg(shell->getAppName(), shell->getVersion(),
                                                             L("IDS_ABOUT_DESCRIPTION")),
                             m_window.get());
    });
    m_actHide = appMenu->addAction(withName("IDS_MAC_HIDE"));
    m_actHide->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    connect(m_actHide, &QAction::triggered, this, [this] { m_window->showMinimized(); });
    appMenu->addSeparator();
    m_actQuit = appMenu->addAction(withName("IDS_MAC_QUIT"));
    m_actQuit->setShortcut(QKeySequence::Quit);
    // The default context reaches only the window that holds the menu; this one makes the shortcut
    // work while another window of the program is active.
    m_actQuit->setShortcutContext(Qt::ApplicationShortcut);
    // Asks first, as closing the window does; the program does not end from here directly.
    connect(m_actQuit, &QAction::triggered, this, [this] { applicationShouldTerminate(); });

    // The edit commands go to whichever text control has the focus.
    m_menuEdit = bar->addMenu(L("IDS_EDIT"));
    struct EditCommand {
        const char* key;
        QKeySequence::StandardKey shortcut;
        const char* slot;
    };
    const EditCommand commands[] = {
        { "IDS_MAC_UNDO", QKeySequence::Undo, "undo" },   { "IDS_MAC_REDO", QKeySequence::Redo, "redo" },
        { "IDS_MAC_CUT", QKeySequence::Cut, "cut" },      { "IDS_MAC_COPY", QKeySequence::Copy, "copy" },
        { "IDS_MAC_PASTE", QKeySequence::Paste, "paste" }, { "IDS_MAC_SELECT_ALL", QKeySequence::SelectAll, "selectAll" },
    };
    for (const EditCommand& command : commands) {
        // Undo and Redo stand above the line, the clipboard commands and Select All below it.
        if (command.shortcut == QKeySequence::Cut)
            m_menuEdit->addSeparator();
        QAction* action = m_menuEdit->addAction(L(command.key));
        // The text controls answer these keys themselves; the menu shows them and acts on a click.
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        // The pointer leads to a string literal and may be copied into the handler. A reference to
        // command would dangle there, because the array ends with this function.
        const char* slot = command.slot;
        // The slot is called by its name on the widget that has the focus at the click. On a
        // widget without such a slot the call fails and changes nothing.
        connect(action, &QAction::triggered, this, [slot] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot);
        });
    }
}

// Creates the modules, then the tabs and settings pages made from them, then connects the shell to
// this window, and loads the plugins last. The steps depend on that order: tabs and pages are
// taken from modules that exist, and plugins receive a shell that can already switch between them.
void MainController::loadModule()
{
    m_connector = std::make_unique<ConnectorController>(*m_context);
    m_pin = std::make_unique<PINController>(*m_context);
    m_network = std::make_unique<NetworkController>(*m_context);
    m_statistics = std::make_unique<StatisticsController>(*m_context);
    m_communication = std::make_unique<CommunicationController>(*m_context, AppConfig::getUserDataPath());
    m_settings = std::make_unique<SettingsController>(*m_context);

    _tabBar->setMainContainer(_clientTabView);
    _tabBar->setLeftMargin(5);
    _tabBar->setTabInterval(0);

    // This tab and Help are given an action to run instead of a page to show.
    m_browserTab = std::make_unique<ImageTabItemAgent>(
        nullptr, BundleImage::named(QStringLiteral("Main_BTN_Browser.png")), QStringLiteral("BROWSER"),
        L("IDS_BROWSER"), this, [this] { actionForOpeningBrowser(); });
    m_helpTab = std::make_unique<ImageTabItemAgent>(nullptr, BundleImage::named(QStringLiteral("Main_BTN_Help.PNG")),
                                                    QStringLiteral("HELP"), L("IDS_HELP"), this,
                                                    [this] { actionHelp(); });
    // The order of the list is the order in which the tabs are added, and an agent that is null is
    // passed over. The PIN and network modules are not in it; they contribute settings pages
    // further down.
    for (ImageTabItemAgent* agent : { m_connector->imageTabItemAgent(), m_communication->imageTabItemAgent(),
                                      m_statistics->imageTabItemAgent(), m_settings->imageTabItemAgent(),
                                      m_browserTab.get(), m_helpTab.get() }) {
        if (agent)
            _tabBar->addTabByAgent(*agent);
    }
    // Chosen before the change callback is set below, so this first selection does not post
    // MODULE_TAB_CHANGED.
    _tabBar->selectTab(ConnectorController::moduleIdentifier());

    m_diagAgent = std::make_unique<SettingItemAgent>(m_diagPage, kDiagnosticsIdentifier, L("IDS_DIAGNOSTICS"));
    m_soundAgent = std::make_unique<SettingItemAgent>(m_soundPage, kSoundPageIdentifier, L("IDS_SYSTEM_SETTINGS"),
                                                      [this] { SystemSettingSelected(); }, this);

    // Kept in a variable because it is also the page opened first: switch2Setting goes by title,
    // and the title is taken from the item itself.
    SettingItemAgent* networkPage = m_network->getSettingItemByID(L("IDS_NETWORK_SETTINGS"));
    m_settings->addSettingsItem(networkPage);
    m_settings->addSettingsItem(m_connector->getSettingItemByID(ConnectorController::settingsProfileIdentifier()));
    m_settings->addSettingsItem(m_communication->getSettingItemByID(L("IDS_SMS_SETTINGS")));
    m_settings->addSettingsItem(m_soundAgent.get());
    m_settings->addSettingsItem(m_pin->getSettingItemByID(L("IDS_SECURITY_SETTINGS")));
    m_settings->addSettingsItem(m_diagAgent.get());
    if (networkPage)
        m_settings->switch2Setting(networkPage->titleString());

    // From here the shell's functions for switching and querying modules and settings lead to this
    // controller. It has to come before the plugins are initialised, since they are handed the
    // shell.
    APPShell_Internal::setMainWindow(m_window.get());
    APPShell_Internal::setMainTarget(this);
    APPShell_Internal::setSwith2ModuleSelector([this](const QVariant& id) { switch2Module(id.toString()); });
    APPShell_Internal::setSwith2SettingSelector([this](const QVariant& title) { switch2Setting(title.toString()); });
    APPShell_Internal::setCurrentModuleSelector([this] { return QVariant(getCurrentModule()); });
    APPShell_Internal::setCurrentSettingSelector([this] { return QVariant(getCurrentSetting()); });

    _tabBar->setTabChangedSelector([this](const QString&) { callbackModuleChanged(); });

    m_pluginManager = std::make_unique<PluginManager>();
    m_pluginManager->loadPlugin();
    m_pluginManager->initPluginWithAPPShell(g_APPShell());
}

// ---- Application and shell operations -----------------------------------------------------------

void MainController::applicationDidFinishLaunching()
{
    if (m_statistics)
        m_statistics->didFinishLaunching();
}

// Asks before quitting. quitRequested is emitted after consent, or at once when there is no shell
// to ask through. m_quitConfirmed is set before the signal, so that a close event during the
// shutdown passes eventFilter instead of raising the question again.
void MainController::applicationShouldTerminate()
{
    if (m_quitAlert && m_quitAlert->isVisible())
        return; // already asking
    APPShell* shell = g_APPShell();
    if (!shell) {
        m_quitConfirmed = true;
        emit quitRequested();
        return;
    }
    // The answer arrives in the callback, perhaps after the controller is gone, hence the weak
    // pointer. Only AlertDefaultReturn counts as consent; with another code the program goes on,
    // and a later request asks again.
    m_quitAlert = shell->messageInformationalAlert(
        L("IDS_EXIT_PROMPT"), L("IDS_COMMON_YES"), L("IDS_COMMON_NO"),
        [this, alive = std::weak_ptr<bool>(m_alive)](int code, const QVariant&) {
            if (alive.expired() || code != APPShell::AlertDefaultReturn)
                return;
            m_quitConfirmed = true;
            emit quitRequested();
        },
        {}, {}, m_window.get());
}

bool MainController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    CNSLOG(CNSLog::Normal, "main win open !!!! %d", hasVisibleWindows ? 1 : 0);
    // show() keeps the minimised state, so a minimised window needs showNormal() to come back.
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

// Until quitting is confirmed, a close of the main window is ignored and swallowed, and the
// question is asked instead. Once it is confirmed the event passes, and other events and objects
// are never held back.
bool MainController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close && !m_quitConfirmed) {
        event->ignore();
        applicationShouldTerminate();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MainController::switch2Module(const QString& identifier)
{
    _tabBar->selectTab(identifier);
}

void MainController::switch2Setting(const QString& title)
{
    // The Settings tab comes first, so that the page chosen next is in view.
    _tabBar->selectTab(SettingsController::moduleIdentifier());
    m_settings->switch2Setting(title);
}

QString MainController::getCurrentModule() const
{
    const QString identifier = _tabBar->currentSelection();
    CNSLOG(CNSLog::Normal, "strIndentifer=%s", qPrintable(identifier));
    return identifier;
}

QString MainController::getCurrentSetting() const
{
    const QString identifier = m_settings->currentSelection();
    CNSLOG(CNSLog::Normal, "strIndentifer=%s", qPrintable(identifier));
    return identifier;
}

void MainController::actionForOpeningBrowser()
{
    if (m_profile.browserLaunchesApplication) {
        // The bare scheme is the second choice, handed to the system opener when the browser could
        // not be launched. The error is logged only if both fail.
        if (!m_opener.launchDefaultBrowser() && !m_opener.openUrl(QStringLiteral("http://")))
            CNSLOG(CNSLog::Error, "no web browser could be started");
        return;
    }
    auto config = APPShell::getAppConfig();
    // Without a configuration the default page is used, and it goes through the same scheme check
    // as a configured one.
    const QString address = config ? config->getHomePage() : AppConfig::kDefaultHomePage;
    // The setting comes from a file anyone may edit: only web pages go to the system opener.
    const QString scheme = QUrl(address).scheme().toLower();
    // A bare host name has an empty scheme and is refused just like a file: address; upper case in
    // the scheme makes no difference.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        CNSLOG(CNSLog::Error, "home page \"%s\" is not an http or https address, not opened", qPrintable(address));
        return;
    }
    if (!m_opener.openUrl(address))
        CNSLOG(CNSLog::Error, "home page \"%s\" could not be opened", qPrintable(address));
}

// Set as the opener's failure handler by the constructor. The failure is logged in any case and
// shown to the user only when there is a shell; the target takes the place of %@ in the message.
void MainController::openingFailed(const QString& target, const QString& why)
{
    CNSLOG(CNSLog::Error, "%s could not be opened: %s", qPrintable(target), qPrintable(why));
    if (APPShell* shell = g_APPShell())
        shell->messageOK(L("IDS_OPEN_FAILED").replace(QStringLiteral("%@"), target), m_window.get());
}

void MainController::actionHelp()
{
    // The programs share one bundle; each has its own guide in a folder named after it.
    const QString folder = QString::fromLatin1(editionProgramName(m_edition));
    const QString path = Bundle::main()->pathForResource(QStringLiteral("Help"), QStringLiteral("pdf"), folder);
    if (path.isEmpty()) {
        CNSLOG(CNSLog::Error, "the help document %s/Help.pdf is missing from the bundle", qPrintable(folder));
        return;
    }
    if (!m_opener.openFile(path))
        CNSLOG(CNSLog::Error, "the help document %s could not be opened", qPrintable(path));
}

void MainController::actionIncomingSMSBtn()
{
    switch2Module(kSMSModuleIdentifier);
}

// Only sends the start-up request again. Unlike reset() it leaves the device state, the modules
// and the strip as they are, which is why the retry timer can call it repeatedly.
void MainController::actionReset()
{
    CNSLOG(CNSLog::Normal, "actionRest");
    sendInitWorkThread();
}

void MainController::callbackModuleChanged()
{
    m_center.post(MN::MODULE_TAB_CHANGED);
}

// Posts the same notification as a change of tab, so observers cannot tell the two apart by name.
void MainController::callbackSettingChanged()
{
    m_center.post(MN::MODULE_TAB_CHANGED);
}

void MainController::handlePBInitComplete()
{
    // The communication module starts SMS itself once its contacts are read.
    CNSLOG(CNSLog::Normal, "handlePBInitComplete!!!!");
}

void MainController::handleNotifyTrafficStatistics() {}

// ---- Start-up chain -----------------------------------------------------------------------------

void MainController::workerConnected(WorkNotification* work)
{
    // Set first, because sendInitWorkThread and later requests go through this pointer.
    m_work = work;
    _deviceStatus = DeviceInitialising;
    loadSoundSettings();
    registerNotifications();
    sendInitWorkThread();
}

void MainController::registerNotifications()
{
    // Makes the registration repeatable: if a worker is connected a second time, the handlers do
    // not run twice for one notification.
    m_center.removeObserversOf(this);
    // Two adapters for the two kinds of handler: this one passes the map on, onBare drops it. Both
    // register with this as the owner, which is what removeObserversOf goes by.
    const auto on = [this](const QString& name, void (MainController::*handler)(const QVariantMap&)) {
        m_center.addObserver(name, [this, handler](const QString&, const QVariantMap& info, const void*) {
            (this->*handler)(info);
        }, this);
    };
    const auto onBare = [this](const QString& name, void (MainController::*handler)()) {
        m_center.addObserver(name, [this, handler](const QString&, const QVariantMap&, const void*) {
            (this->*handler)();
        }, this);
    };
    // The worker's replies and reports.
    on(WM::SYSTEM_GET_EQUIPMENT_INFO, &MainController::onEquipmentInfo);
    on(WM::INIT_WORK_THREAD, &MainController::onInitWorkThread);
    on(WM::RPT_RECEIVE_SMS, &MainController::onReceiveSMS);
    on(WM::SYSTEM_GET_DIAG_INFO, &MainController::onDiagInfo);
    onBare(WM::DEVICE_FIND, &MainController::onDeviceFind);
    onBare(WM::WILL_SLEEP, &MainController::onWillSleep);
    onBare(WM::WILL_AWAKE, &MainController::onWillAwake);
    onBare(WM::MODEM_MANAGER_REFUSED, &MainController::onModemManagerRefused);
    // The modules' notifications.
    on(MN::PIN_STATUS_UPDATE, &MainController::onPinStatus);
    on(MN::NETWORK_INFO_UPDATE, &MainController::onNetworkInfo);
    onBare(WM::USB_UNPLUGGED, &MainController::onUsbUnplugged);
    on(MN::CONNECT_STATE, &MainController::onConnectState);
    on(MN::SMS_UNREAD_COUNT_CHANGED, &MainController::onUnreadCount);
    on(MN::SMS_STORE_FULL, &MainController::onStoreFull);
    on(MN::SMS_STORE_UNFULL, &MainController::onStoreUnfull);
    on(MN::MODULE_INIT_FAILED, &MainController::onModuleInitFailed);
}

// Only the sending is checked here. The outcome of the start-up comes to onInitWorkThread, and a
// failed one is repeated from there.
void MainController::sendInitWorkThread()
{
    if (!m_work || m_work->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}) != 0)
        CNSLOG(CNSLog::Error, "MESSAGE_INIT_WORK_THREAD not sent: no worker");
}

// Used for the first request after the PIN is ready and again by m_equipmentRetry after each
// incomplete record.
void MainController::sendEquipmentRequest()
{
    if (!m_work || m_work->sendASyncWorkMessage(WM::SYSTEM_GET_EQUIPMENT_INFO, {}) != 0)
        CNSLOG(CNSLog::Error, "MESSAGE_SYSTEM_GET_EQUIPMENT_INFO not sent: no worker");
}

// Keeps at most one retry pending: a new wait replaces the old one, so a failure followed by an
// unplug leads to one start-up request, not two.
void MainController::armRetry(int ms)
{
    cancelRetry();
    m_retryTimer = m_scheduler.postAfter(ms, [this] {
        // The timer has run, so its handle is forgotten before the request goes out; a later
        // cancelRetry then has nothing stale to cancel.
        m_retryTimer.reset();
        actionReset();
    });
}

void MainController::cancelRetry()
{
    // The handle is emptied in the same step, so calling this twice is harmless.
    if (m_retryTimer)
        m_scheduler.cancel(*std::exchange(m_retryTimer, std::nullopt));
}

// The signal says that the init call has returned, and names the module by its class; it does not
// report whether the module succeeded.
void MainController::initModuleOf(const QString& className, const std::function<void()>& init)
{
    init();
    emit moduleInitialised(className);
}

void MainController::onDeviceFind()
{
    // Set before the text, because updateStatusInfo lets the device state decide what is shown.
    _deviceStatus = DeviceInitialising;
    updateStatusInfo(L("IDS_INITIALIZING"));
    if (m_waitForDeviceTimer)
        m_scheduler.cancel(*std::exchange(m_waitForDeviceTimer, std::nullopt));
    // Placed after the wait for a device has been called off, so from here the "no device" timer
    // can no longer overwrite the text.
    m_pluginManager->initPluginNotification();
}

void MainController::onInitWorkThread(const QVariantMap& reply)
{
    CNSLOG(CNSLog::Normal, "%s", __func__);
    // A failed reply leaves the device state alone and only arms the next try. _blReset is still
    // set if the modem was lost since the last good start, and then the wait is kRetryAfterResetMs
    // instead of kRetryMs.
    if (WorkNotification::GetErrorCode(reply) != 0) {
        // Waiting for the modem has no end: it may be plugged in at any time.
        armRetry(_blReset ? kRetryAfterResetMs : kRetryMs);
        return;
    }
    // A retry armed by an earlier failure or a wake-up would otherwise send a second start-up
    // request into the running chain.
    cancelRetry();
    // The PIN module goes first because the rest depends on its verdict: checkPin leads to
    // PIN_STATUS_UPDATE, and onPinStatus asks for the equipment record only when the SIM is ready.
    initModuleOf(PINController::className(), [this] { m_pin->initModule(); });
    m_pin->checkPin();
    _deviceStatus = DeviceReady;
    _blReset = false;
}

// Only the ready state carries the chain on. The absent and locked states set a text and stop
// there, until another PIN status arrives.
void MainController::onPinStatus(const QVariantMap& userInfo)
{
    if (!userInfo.contains(MN::PIN_STATUS)) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    switch (userInfo.value(MN::PIN_STATUS).toInt()) {
    case PINController::PinStatusReady:
        CNSLOG(CNSLog::Normal, "PIN READY!!");
        _simStatus = StatusStripText::SimReady;
        // A new start of the chain: the equipment record gets its full count of tries.
        m_equipmentRetry->reset();
        sendEquipmentRequest();
        break;
    case PINController::PinStatusNoSim:
        _simStatus = StatusStripText::SimAbsent;
        updateStatusInfo(L("IDS_NO_SIM"));
        break;
    case PINController::PinStatusCodeCancelled:
        _simStatus = StatusStripText::SimLocked;
        updateStatusInfo(L("IDS_SIM_LOCKED"));
        break;
    // The reset is made only if a SIM state was known. It leaves SimUnknown behind, so the same
    // status reported again does not reset the modules a second time.
    case PINController::PinStatusPukCancelled:
    case PINController::PinStatusModemLocked:
        // Runs inside the PIN module's own post: reset deletes nothing.
        if (_simStatus != StatusStripText::SimUnknown)
            reset();
        // Follows the reset, which leaves the device state at DeviceReset; the text below is
        // chosen from the two states set here.
        _simStatus = StatusStripText::SimUnknown;
        _deviceStatus = DeviceReady;
        updateStatusInfo(L("IDS_SIM_LOCKED"));
        break;
    default:
        break;
    }
    // Comes after the switch because a reset inside it also resets the shell's state. An unknown
    // status publishes the previous SIM state once more.
    APPShell_Internal::setSimState(_simStatus);
}

void MainController::onEquipmentInfo(const QVariantMap& reply)
{
    CNSLOG(CNSLog::Normal, "%s", __func__);
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A record counts as complete when the reply has no error, holds the expected type and none of
    // the five texts is empty. One missing field, such as the IMSI, sends the whole record to the
    // retry.
    const bool complete = [&] {
        if (WorkNotification::GetErrorCode(reply) != 0 || !value.canConvert<BLEquipmentInfo>())
            return false;
        const auto info = value.value<BLEquipmentInfo>();
        return !info.strImsi.isEmpty() && !info.strManufacturer.isEmpty() && !info.strModel.isEmpty()
            && !info.strRevision.isEmpty() && !info.strSerialNumber.isEmpty();
    }();
    if (!complete) {
        // An unreadable SIM answers without an IMSI: ask again, but a second apart and not forever.
        m_equipmentRetry->failed([this] { sendEquipmentRequest(); }, [this] {
            CNSLOG(CNSLog::Error, "the equipment record stayed incomplete: start-up given up");
            showDeviceInitFailed();
        });
        return;
    }
    // Ends the series of tries, so the modules start only after a full record has been received.
    m_equipmentRetry->succeeded();
    const auto info = value.value<BLEquipmentInfo>();
    APPShell_Internal::setDeviceInfo(
        DeviceInfo { true, info.strManufacturer, info.strModel, info.strRevision, info.strSerialNumber, info.strImsi });
    // True for edition A only; reset clears the copy.
    if (m_profile.keepsImsi)
        _strIMSI = info.strImsi;
    // The second stage of the chain: these modules wait for a complete equipment record, and the
    // communication module waits further, for the first network information.
    initModuleOf(NetworkController::className(), [this] { m_network->initModule(); });
    initModuleOf(QStringLiteral("ConnectorController"), [this] { m_connector->initModule(); });
}

void MainController::onModuleInitFailed(const QVariantMap& userInfo)
{
    CNSLOG(CNSLog::Error, "module %s gave up its start-up", qPrintable(userInfo.value(MN::MODULE).toString()));
    showDeviceInitFailed();
}

void MainController::showDeviceInitFailed()
{
    // Shown as it is: the device state would otherwise choose another text.
    m_strip->setStatusText(L("IDS_DEVICE_INIT_FAILED"));
}

// ---- Device loss and power ----------------------------------------------------------------------

void MainController::onUsbUnplugged()
{
    CNSLOG(CNSLog::Normal, "%s", __func__);
    // Has to come first: reset sets DeviceReset, empties the status text and cancels the retry
    // timer, so a state, text or timer set before it would be lost.
    reset();
    _deviceStatus = DeviceNone;
    updateStatusInfo(L("IDS_NO_DEVICE"));
    // During sleep no retry is armed; onWillAwake does that. Otherwise the next start-up is tried
    // after kRetryAfterResetMs.
    if (!_isSleepStatus)
        armRetry(kRetryAfterResetMs);
}

void MainController::onModemManagerRefused()
{
    // Over whatever sheet is up: the start-up chain goes on beneath it.
    if (APPShell* shell = g_APPShell())
        shell->messageOK(L("IDS_MODEM_MANAGER_REFUSED"), APPShell::getModalWindow());
}

void MainController::onWillSleep()
{
    // Set before the shared unplug path runs, which reads it to decide against a retry.
    _isSleepStatus = true;
    onUsbUnplugged();
}

void MainController::onWillAwake()
{
    // A wake-up without a preceding sleep is ignored, so it cannot disturb a start-up that is
    // running.
    if (!_isSleepStatus)
        return;
    armRetry(kRetryAfterWakeMs);
    _isSleepStatus = false;
}

// Brings the controller, the shell and the modules back to the state without a modem, without
// destroying anything. The settings module and the selected tab are left alone. The device state
// ends as DeviceReset; callers that want another state or text set it afterwards.
void MainController::reset()
{
    _blFristNetworkInfo = true;
    // Makes later failed start-ups wait for the longer-lived reset case, kRetryAfterResetMs, until
    // onInitWorkThread succeeds and clears it.
    _blReset = true;
    _simStatus = StatusStripText::SimUnknown;
    _deviceStatus = DeviceReset;
    _nSMSUnreadCount = 0;

    m_network->reset();
    m_pin->reset();
    APPShell_Internal::reset();
    m_communication->reset();
    m_connector->reset();
    m_statistics->reset();
    m_pluginManager->reset();

    // One retry timer at most, and none left from before the reset; the SMS rotation stops too.
    cancelRetry();
    if (m_waitForDeviceTimer)
        m_scheduler.cancel(*std::exchange(m_waitForDeviceTimer, std::nullopt));
    // Drops the count of tries for the equipment record, so the next modem does not inherit those
    // of the last one.
    m_equipmentRetry->reset();

    // Clears the strip before the text and the SMS icon are set anew; with DeviceReset already in
    // place, the empty text is judged by that state.
    m_strip->clear();
    updateStatusInfo(QStringLiteral(""));
    m_smsIndicator->reset();
    showIconForSMS(SMSStatusIndicator::None);

    APPShell_Internal::reset();

    // In edition A the report goes with the modem it described, and Refresh stays disabled until
    // onDiagInfo gets an answer. Edition B keeps both as they are.
    if (m_profile.resetClearsDiagnostics) {
        m_diagPage->textView()->clear();
        m_diagPage->refreshButton()->setEnabled(false);
    }
    // The log notes that an IMSI was held, not its value.
    if (!_strIMSI.isEmpty())
        CNSLOG(CNSLog::Normal, "_strIMSI");
    _strIMSI.clear();
}

// ---- Module notifications -----------------------------------------------------------------------

void MainController::onConnectState(const QVariantMap& userInfo)
{
    // A missing value would otherwise read as 0 and pass silently through the default branch; here
    // it is logged.
    if (!userInfo.contains(MN::KEY_VALUE_OBJECT)) {
        CNSLOG(CNSLog::Error, "Connect state is NULL");
        return;
    }
    auto config = APPShell::getAppConfig();
    switch (userInfo.value(MN::KEY_VALUE_OBJECT).toInt()) {
    case kConnected:
        // The setting governs the sound alone. The connection icon follows the state even when the
        // sound is off or there is no configuration.
        if (config && config->getConnectSoundEnable())
            m_sounds.play(QStringLiteral("Connected"));
        m_strip->setConnectionShown(true);
        break;
    case kDisconnected:
        if (config && config->getDisconnectSoundEnable())
            m_sounds.play(QStringLiteral("Disconnected"));
        m_strip->setConnectionShown(false);
        break;
    default:
        break;
    }
}

void MainController::onReceiveSMS(const QVariantMap& reply)
{
    auto config = APPShell::getAppConfig();
    // Played before the item is looked at, so status reports and items that cannot be read sound
    // as well.
    if (config && config->getSMSIncomingSoundEnable())
        m_sounds.play(QStringLiteral("NewSms"));
    const QVariant value = WorkNotification::GetValueObject(reply);
    if (!value.canConvert<BLSmsListItem>())
        return;
    const auto item = value.value<BLSmsListItem>();
    // Both conditions must hold: nClass 1 with nType 0 raises the icon, while nClass 0, or nType 2
    // with any class, does not.
    if (item.nClass != 0 && item.nType != kSmsStatusReport) {
        m_smsIndicator->setFlag(SMSStatusIndicator::NewMessages, true);
        setSMSStatusIndicator(SMSStatusIndicator::NewMessages);
    }
}

void MainController::onUnreadCount(const QVariantMap& userInfo)
{
    if (!userInfo.contains(WM::VALUE_OBJECT))
        return;
    // Stored before the indicator is touched, since showIconForSMS puts this number into the
    // tooltip. A count of 3 sets the flag and asks for the new-message icon; 0 clears the flag and
    // asks for None.
    _nSMSUnreadCount = userInfo.value(WM::VALUE_OBJECT).toInt();
    const bool unread = _nSMSUnreadCount > 0;
    m_smsIndicator->setFlag(SMSStatusIndicator::NewMessages, unread);
    setSMSStatusIndicator(unread ? SMSStatusIndicator::NewMessages : SMSStatusIndicator::None);
}

// Accepts the stores "SIM" and "ME". Another name is logged and leaves the indicator as it was.
void MainController::onStoreFull(const QVariantMap& userInfo)
{
    const QString store = userInfo.value(MN::KEY_STORAGE).toString();
    int reason = SMSStatusIndicator::None;
    QString tip;
    if (store == QLatin1String("SIM")) {
        reason = SMSStatusIndicator::SimFull;
        tip = L("IDS_SMS_SIM_STORAGE_FULL");
    } else if (store == QLatin1String("ME")) {
        reason = SMSStatusIndicator::ModemFull;
        tip = L("IDS_SMS_MODEM_STORAGE_FULL");
    } else {
        CNSLOG(CNSLog::Error, "error mem store!!");
        return;
    }
    // The flag records that the store is full, and onStoreUnfull takes it back; making the reason
    // current and passing it on brings up its icon.
    m_smsIndicator->setFlag(reason, true);
    m_smsIndicator->setCurrent(reason);
    setSMSStatusIndicator(reason);
    // Set last, because showing the icon through showIconForSMS sets a tooltip too.
    m_strip->setSMSToolTip(tip);
}

void MainController::onStoreUnfull(const QVariantMap& userInfo)
{
    const QString store = userInfo.value(MN::KEY_STORAGE).toString();
    if (store == QLatin1String("SIM"))
        m_smsIndicator->setFlag(SMSStatusIndicator::SimFull, false);
    else if (store == QLatin1String("ME"))
        m_smsIndicator->setFlag(SMSStatusIndicator::ModemFull, false);
    else
        CNSLOG(CNSLog::Error, "error mem store!!");
    // Also reached for an unknown store: the flags are then unchanged, and the indicator is still
    // told None.
    setSMSStatusIndicator(SMSStatusIndicator::None);
}

// ---- Status strip -------------------------------------------------------------------------------

QString MainController::statusText() const
{
    return m_strip->statusText();
}

// The text is a proposal. StatusStripText picks what is shown from the device state, the SIM state
// and the edition's treatment of an empty text, so callers have to set the states before calling.
void MainController::updateStatusInfo(const QString& text)
{
    const QString shown = StatusStripText::statusText(_deviceStatus, _simStatus, text, m_profile.showsEmptyStatus,
                                                      [](const QString& key) { return localizedText(key); });
    // Only a log entry; the text to show has already been chosen above.
    if (!m_profile.showsEmptyStatus && _deviceStatus == DeviceReady && text.isEmpty())
        CNSLOG(CNSLog::Normal, "strStatusInfo is nil or empty, set it to no service\n");
    m_strip->setStatusText(shown);
}

void MainController::onNetworkInfo(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    CNSLOG(CNSLog::Normal, "Network update");
    // Published with each update: without the key the name becomes empty instead of keeping the
    // old one.
    APPShell_Internal::setSPN(userInfo.value(MN::SPNNAME).toString());
    if (userInfo.contains(MN::RSSI))
        m_strip->setSignalLevel(userInfo.value(MN::RSSI).toInt());

    // Keeps a missing key apart from an empty value, which a plain toString() would merge.
    const auto text = [&](const QString& key) {
        return userInfo.contains(key) ? std::optional<QString>(userInfo.value(key).toString()) : std::nullopt;
    };
    const auto verdict = StatusStripText::operatorText(text(MN::OPERATOR), text(MN::SPNNAME),
                                                       userInfo.value(MN::DISPLAYMASK).toInt());
    // Set by the Blank verdict alone. It skips the bearer and roaming updates below but not the
    // start of the communication module.
    bool stripDone = false;
    switch (verdict.verdict) {
    // Hides the signal like Blank, but the bearer and roaming fields are still handled.
    case StatusStripText::OperatorVerdict::NoOperator:
        m_strip->setSignalShown(false);
        break;
    case StatusStripText::OperatorVerdict::Blank:
        m_strip->setSignalShown(false);
        stripDone = true;
        break;
    case StatusStripText::OperatorVerdict::Show:
        updateStatusInfo(verdict.text);
        m_strip->setSignalShown(true);
        break;
    // Shows the signal and leaves the status text as it is, unlike Show, which replaces it.
    case StatusStripText::OperatorVerdict::Keep:
        m_strip->setSignalShown(true);
        break;
    }
    if (!stripDone) {
        if (userInfo.contains(MN::BEARER)) {
            const int bearer = userInfo.value(MN::BEARER).toInt();
            // A bearer of -1 empties the field; other numbers become a text that depends on the
            // edition. Without the key the old text stays.
            if (bearer == -1)
                m_strip->setBearerText(QString());
            else
                m_strip->setBearerText(ConvertUtilty::BearerStateToString(bearer, m_edition));
        }
        if (userInfo.contains(MN::ROAMSTATE))
            updateRoaming(userInfo.value(MN::ROAMSTATE).toInt());
    }

    // The chain goes on whatever the strip shows.
    if (_blFristNetworkInfo && userInfo.contains(MN::SELMODE)) {
        // Cleared before the module starts, so that network information arriving meanwhile does
        // not start it again. An update without SELMODE leaves the flag set and the next one is
        // tried; reset arms it for the next modem.
        _blFristNetworkInfo = false;
        // Fills the diagnostics page without the user asking; onDiagInfo takes the answer.
        if (m_work)
            m_work->sendASyncWorkMessage(WM::SYSTEM_GET_DIAG_INFO, {});
        initModuleOf(QStringLiteral("CommunicationController"), [this] { m_communication->initModule(); });
        qInfo().noquote() << "modules initialised";
    }
}

// Called after the operator text has been handled, so a NoService or Empty outcome has the last
// word on the status text of the same update. The roaming icon is set with every outcome.
void MainController::updateRoaming(int roamState)
{
    // The counter is reached through the class and is not a member here, and reset() does not
    // touch it.
    const RoamingCounter::Outcome outcome = RoamingCounter::process().report(roamState);
    m_strip->setRoamingShown(outcome.roamingImage);
    switch (outcome.status) {
    case RoamingCounter::StatusChange::None:
        break;
    case RoamingCounter::StatusChange::NoService:
        updateStatusInfo(L("IDS_NO_SERVICE"));
        break;
    case RoamingCounter::StatusChange::Empty:
        updateStatusInfo(QStringLiteral(""));
        break;
    }
}

void MainController::setSMSStatusIndicator(int reason)
{
    m_smsIndicator->setIndicator(reason);
}

// The indicator's callback, also called directly after a reset. A reason without a case, None
// included, is passed on with an empty tooltip.
void MainController::showIconForSMS(int reason)
{
    QString tip;
    switch (reason) {
    case SMSStatusIndicator::NewMessages:
        // The count is filled in at the moment of drawing: with 3 unread messages %d becomes 3.
        tip = L("IDS_NEW_SMS_TIPS").replace(QStringLiteral("%d"), QString::number(_nSMSUnreadCount));
        break;
    case SMSStatusIndicator::SimFull:
        tip = L("IDS_SMS_SIM_STORAGE_FULL");
        break;
    case SMSStatusIndicator::ModemFull:
        tip = L("IDS_SMS_MODEM_STORAGE_FULL");
        break;
    default:
        break;
    }
    m_strip->showSMSIcon(reason, tip);
}

// ---- Diagnostics page ---------------------------------------------------------------------------

QTextEdit* MainController::diagnosticsText() const
{
    return m_diagPage->textView();
}

QPushButton* MainController::diagnosticsRefreshButton() const
{
    return m_diagPage->refreshButton();
}

void MainController::onDiagInfo(const QVariantMap& reply)
{
    const QVariant value = WorkNotification::GetValueObject(reply);
    // An answer without a report leaves the text alone, so after a Refresh the page stays empty.
    if (value.canConvert<BLDiagInfo>())
        m_diagPage->textView()->setPlainText(DiagnosticsReport::build(value.value<BLDiagInfo>(), appName()));
    // Every answer gives the button back, so a failed one can be tried again.
    m_diagPage->refreshButton()->setEnabled(true);
}

void MainController::actionDiagRefresh()
{
    m_diagPage->textView()->clear();
    // Stays disabled until onDiagInfo runs, which keeps the button from sending a second request
    // while one is open.
    m_diagPage->refreshButton()->setEnabled(false);
    // If nothing was sent no answer will come to release the button, so it is enabled again here.
    if (!m_work || m_work->sendASyncWorkMessage(WM::SYSTEM_GET_DIAG_INFO, {}) != 0) {
        CNSLOG(CNSLog::Error, "MESSAGE_SYSTEM_GET_DIAG_INFO not sent: no worker");
        m_diagPage->refreshButton()->setEnabled(true);
    }
}

// ---- Sound page ---------------------------------------------------------------------------------

CNSCheckBoxButton* MainController::connectedSoundCheck() const
{
    return m_soundPage->connectedCheck();
}

CNSCheckBoxButton* MainController::disconnectedSoundCheck() const
{
    return m_soundPage->disconnectedCheck();
}

QPushButton* MainController::soundApplyButton() const
{
    return m_soundPage->applyButton();
}

QPushButton* MainController::soundCancelButton() const
{
    return m_soundPage->cancelButton();
}

CNSTitleView* MainController::soundFrame() const
{
    return m_soundPage->frame();
}

bool MainController::connectedSoundEnabled() const
{
    return m_soundPage->connectedFlag();
}

bool MainController::disconnectedSoundEnabled() const
{
    return m_soundPage->disconnectedFlag();
}

void MainController::loadSoundSettings()
{
    // The pointer is null when there is no configuration, and it is meant for this call only.
    m_soundPage->load(APPShell::getAppConfig().get());
}

void MainController::actionSystemCheckClick()
{
    CNSLOG(CNSLog::Normal, "_chkConnectedSoundEnable state %d", connectedSoundCheck()->isChecked() ? 1 : 0);
    CNSLOG(CNSLog::Normal, "_chkDisconnectedSoundEnable state %d", disconnectedSoundCheck()->isChecked() ? 1 : 0);
    m_soundPage->updateApplyState();
}

// Runs when the page is selected and also on Cancel, so both restore the page in the same way. The
// result matters to Cancel alone, which leaves the page when it is false.
bool MainController::SystemSettingSelected()
{
    if (m_profile.titlesSoundFrameOnSelection)
        soundFrame()->setTitle(L("IDS_SOUND_NOTIFICATION"));
    return m_soundPage->restore();
}

void MainController::actionSystemSettingOK()
{
    const SoundSettingsPage::ApplyResult result = m_soundPage->apply(APPShell::getAppConfig().get());
    // With nothing stored there is no message at all; otherwise allWritten decides between the
    // success and the failure text.
    if (!result.stored)
        return;
    if (APPShell* shell = g_APPShell())
        shell->messageOK(L(result.allWritten ? "IDS_SETTING_OK" : "IDS_SETTING_FAIL"), m_window.get());
}

void MainController::actionSystemSettingCancel()
{
    // A first Cancel that restore() answers with true keeps the user on the page; with false it
    // moves to the network settings.
    if (!SystemSettingSelected())
        switch2Setting(L("IDS_NETWORK_SETTINGS"));
}

// ---- Status strip outlets -----------------------------------------------------------------------

int MainController::signalLevel() const
{
    return m_strip->signalLevel();
}

int MainController::shownSMSIcon() const
{
    return m_strip->shownSMSIcon();
}

// Like the outlets below, hands out a widget that belongs to the strip: callers must not delete it
// or use it after the controller is gone.
QLabel* MainController::statusLabel() const
{
    return m_strip->statusLabel();
}

QLabel* MainController::bearerLabel() const
{
    return m_strip->bearerLabel();
}

ImageView* MainController::signalImage() const
{
    return m_strip->signalImage();
}

ImageView* MainController::connectionImage() const
{
    return m_strip->connectionImage();
}

ImageView* MainController::smsImage() const
{
    return m_strip->smsImage();
}

ImageView* MainController::roamingImage() const
{
    return m_strip->roamingImage();
}
