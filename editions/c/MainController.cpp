/*
 * Runs the main window: it builds the window and the four modules, links them to the worker's
 * message channel and turns menu clicks into worker requests. The constructor starts the worker
 * and then builds the window; once both the channel and the window are there, setServer registers
 * the handlers and sends the first request. Replies and module notices come back through the
 * handlers named in initNotification. The status line and menu methods read shared device, SIM and
 * SMS centre state, so that state has to be changed before they are called.
 */
#include "editions/c/MainController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "Shell/APPShell.h"
#include "Shell/SMSStatusIndicator.h"
#include "Shell/BoundedRetry.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/DesktopOpener.h"
#include "Platform/SoundPlayer.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/PINController.h"
#include "editions/c/SMSController.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace zelmora {

namespace {

namespace WM = WorkMessage;

} // namespace

MainController::MainController(MainControllerServices services, QObject* parent)
    : QObject(parent),
      m_scheduler(services.scheduler),
      m_center(services.center),
      m_sounds(services.sounds),
      m_startWorker(std::move(services.startWorker)),
      m_smsSoundEnabled(std::move(services.smsIncomingSoundEnabled)),
      m_operatorName(std::move(services.operatorNameByNumeric)),
      m_opener(services.opener),
      m_setting(std::move(services.setting))
{
    // Modules get a function and not a requester, because no channel exists yet; each call returns
    // the target of the current channel, or null before there is one.
    m_context = std::make_unique<ModuleContext>(
        ModuleContext { Edition::C, m_scheduler, m_center, [this] { return workRequester(); } });
    m_equipmentRetry = std::make_unique<BoundedRetry>(m_scheduler, WM::SYSTEM_GET_EQUIPMENT_INFO);
    m_smsIndicator = std::make_unique<SMSStatusIndicator>(
        m_scheduler, [this](int reason) { showIconForSMS(reason); }, kSMSRotationMs);
    // Started before the window is built, so the channel may arrive at once; it is then held back
    // until awakeFromNib is done.
    createWorkThread();
    awakeFromNib();
    if (m_opener)
        m_opener->setFailureHandler([this](const QString& target, const QString& why) { openingFailed(target, why); });
}

void MainController::openingFailed(const QString& target, const QString& why)
{
    CNSLOG(CNSLog::Error, "%s could not be opened: %s", qPrintable(target), qPrintable(why));
    // The %@ mark in the localized text is where the target goes.
    messageOK(localizedText("IDS_OPEN_FAILED").replace(QStringLiteral("%@"), target), m_view->window());
}

// What could still call into this object is taken off first: the opener's handler, the event
// filter, the observers and the reset timer. Only then are the modules destroyed, while m_view
// still exists.
MainController::~MainController()
{
    if (m_opener)
        m_opener->setFailureHandler({});
    m_view->window()->removeEventFilter(this);
    m_center.removeObserversOf(this);
    if (_timerReset)
        m_scheduler.cancel(*_timerReset);
    // The shared main window pointer is cleared only while it still names this window, so one set
    // by another controller stays.
    if (APPShell::getMainWindow() == m_view->window())
        APPShell_Internal::setMainWindow(nullptr);
    // The modules first: their pages live in the window.
    _connectContoroller.reset();
    _smsContoroller.reset();
    _networkController.reset();
    _pinController.reset();
}

QMainWindow* MainController::mainWindow() const
{
    return m_view->window();
}

DeviceWorkRequestInterface* MainController::workRequester() const
{
    return _workNotification ? _workNotification->target() : nullptr;
}

void MainController::createWorkThread()
{
    // Without a start function no channel comes from here: the window is still built, and send
    // only logs an error for each request.
    if (!m_startWorker)
        return;
    // The callback may run after the controller is gone; the weak pointer shows that before any
    // member is touched. It may also run before the window exists, and then only the address is
    // kept for awakeFromNib. The channel is not owned, so it has to stay alive while the
    // controller uses it.
    m_startWorker(this, [this, alive = std::weak_ptr<bool>(m_alive)](WorkNotification& channel) {
        if (alive.expired())
            return;
        if (m_awake)
            setServer(channel);
        else
            m_pendingServer = &channel;
    });
}

void MainController::awakeFromNib()
{
    const Bundle& bundle = *Bundle::main();
    for (const char* sound : { "NewSms", "Connected", "Disconnected" }) {
        const QString name = QString::fromLatin1(sound);
        const QString path = bundle.pathForResource(name, QStringLiteral("wav"));
        if (path.isEmpty() || !m_sounds.load(name, path))
            CNSLOG(CNSLog::Warnning, "sound %s not loaded", sound);
    }
    _imgMsgIncomming = BundleImage::named(QStringLiteral("New_Sms_Icon"), QStringLiteral("PNG"));
    _imgSIMMsgFull = BundleImage::named(QStringLiteral("SIM_Full_Sms_Icon"), QStringLiteral("PNG"));
    _imgMEMsgFull = BundleImage::named(QStringLiteral("ME_FULL_SMS_Icon"), QStringLiteral("PNG"));

    m_view = std::make_unique<MainWindowView>(getAppName());
    m_smsIndicator->reset();
    // -1 matches no icon and so hides the image, which needs m_view to exist by now.
    showIconForSMS(-1);
    _blFristNetworkInfo = true;

    // All four modules are given this callback and may run it late; the weak pointer turns a call
    // after destruction into nothing.
    const auto failed = [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            showInitFailed();
    };
    _pinController = std::make_unique<PINController>(*m_context, failed);
    _networkController = std::make_unique<NetworkController>(*m_context, failed, m_operatorName);
    _smsContoroller = std::make_unique<SMSController>(*m_context, failed);
    _connectContoroller = std::make_unique<ConnectContoroller>(*m_context, failed,
                                                               ConnectContoroller::Services { {}, {}, {}, m_opener });

    loadStatusBarImages();
    m_view->_imageViewSignal->hide();
    m_view->_imageNetConnect->hide();
    m_view->_imageRoam->hide();
    m_view->_labelBearer->clear();
    m_view->_labelStatus->setText(localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));
    m_view->window()->installEventFilter(this);
    connectMenus();
    loadModule();
    setUIEnable(false);

    // Set only now, because setServer needs the finished window. The exchange empties
    // m_pendingServer, so a channel that came early is served once.
    m_awake = true;
    if (WorkNotification* channel = std::exchange(m_pendingServer, nullptr))
        setServer(*channel);
}

// Adds SMS, the two link tabs and connect in that order, then selects connect, which has to be
// added before it can be selected.
void MainController::loadModule()
{
    ImageTabViewBar* bar = m_view->_imageTabViewBar;
    bar->setMainContainer(m_view->_tabview);
    bar->setTabInterval(0);
    // The link tabs have no page: the bar runs their action (edition C's bar drops an agent's).
    const auto addTab = [bar](ImageTabItemAgent* agent) {
        if (agent)
            bar->addTabByAgent(*agent);
    };
    // The key gives both texts of the tab, and the image name gets two suffixes: Main_BTN_Drovanse
    // loads Main_BTN_Drovanse_01.PNG and Main_BTN_Drovanse_03.PNG.
    const auto addLinkTab = [this, bar](const char* image, const char* key, void (MainController::*action)()) {
        const QString text = localizedText(key);
        bar->addTabByView(nullptr, BundleImage::named(QStringLiteral("%1_01.PNG").arg(QLatin1String(image))),
                          BundleImage::named(QStringLiteral("%1_03.PNG").arg(QLatin1String(image))), text, text, this,
                          [this, action] { (this->*action)(); });
    };
    addTab(_smsContoroller->imageTabItemAgent());
    addLinkTab("Main_BTN_Drovanse", "IDS_MAINDLG_DROVANSE", &MainController::actionOpenLink);
    addLinkTab("Main_BTN_FileManager", "IDS_MAINDLG_FILEMANAGER", &MainController::actionOpenSD);
    addTab(_connectContoroller->imageTabItemAgent());
    bar->selectTab(ConnectContoroller::moduleIdentifier());
}

void MainController::connectMenus()
{
    MainWindowView& v = *m_view;
    // Wraps a call as a slot with this as its context, so the connection ends with the controller
    // even if the action lives longer.
    const auto on = [this](QAction* action, std::function<void()> run) {
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    };
    on(v._menuSelectAuto, [this] { actionNetworkSelectAuto(); });
    on(v._menuSelectManual, [this] { actionNetworkSelectManual(); });
    on(v._menuNetworkModeAuto, [this] { actionNetworkModeAuto(); });
    on(v._menuNetworkMode3GOnly, [this] { actionNetworkMode3GOnly(); });
    on(v._menuNetworkMode2GOnly, [this] { actionNetworkMode2GOnly(); });
    on(v._menuNetworkBandAuto, [this] { actionNetworkBandAuto(); });
    on(v._menuNetworkBandEUOnly, [this] { actionNetworkBandEUOnly(); });
    on(v._menuNetworkBandUSOnly, [this] { actionNetworkBandUSOnly(); });
    on(v._menuNetworkBand2GOnly, [this] { actionNetworkBand2GOnly(); });
    on(v._menuNetworkBand3GOnly, [this] { actionNetworkBand3GOnly(); });
    on(v._menuSmsSetting, [this] { actionSmsSetting(); });
    on(v._menuConnectionProfile, [this] { actionConnectionProfile(); });
    on(v._menuRequestPINEnable, [this] { actionRequestPINEnable(); });
    on(v._menuRequestPINDisable, [this] { actionRequestPINDisable(); });
    on(v._menuChangePIN, [this] { actionChangePIN(); });
    on(v._menuUnlockSIM, [this] { actionUnlockSIM(); });
    on(v._menuMainHelpItem, [this] { actionHelp(); });
    on(v._menuHelp, [this] { actionHelp(); });
    on(v._menuMainAbout, [this] { actionAbout(); });
    on(v._menuAbout, [this] { actionAbout(); });
    on(v._menuMainUndo, [this] { editFocusWidget("undo"); });
    on(v._menuMainRedo, [this] { editFocusWidget("redo"); });
    on(v._menuMainCut, [this] { editFocusWidget("cut"); });
    on(v._menuMainCopy, [this] { editFocusWidget("copy"); });
    on(v._menuMainPaste, [this] { editFocusWidget("paste"); });
    on(v._menuMainSelectAll, [this] { editFocusWidget("selectAll"); });
    // The window's commands run what their faces run.
    on(v._btnOpenSD, [this] { actionOpenSD(); });
    on(v._btnLink, [this] { actionOpenLink(); });
    // Goes through the menu action, so the button does nothing while that item is disabled.
    on(v._btnSettings, [this] { m_view->_menuSystemSetting->trigger(); });
    on(v._menuSystemSetting, [this] { actionSystemSetting(); });
    on(v._menuDiagnostic, [this] { actionOpenDiag(); });
    on(v._menuMainHide, [this] { m_view->window()->showMinimized(); });
    on(v._menuMainQuit, [this] { emit quitRequested(); });
}

// ---- Menu actions and link tabs -------------------------------------------------------------------

void MainController::actionNetworkSelectAuto()
{
    // A checkable action flips its own mark when clicked. Putting back the remembered mark keeps
    // the menu on the last recorded setting, so sending a request does not move it.
    setMenuUIStateNetworkSelect(m_markedSelection);
    BLNetworkSet set;
    set.nMask = 1;
    set.nMode = 0;
    send(WM::NETWORK_SET, QVariant::fromValue(set));
}

// The mode numbers are the ones setMenuUIStateNetworkMode marks: 0 automatic, 1 3G only, 3 2G
// only. Choosing 2G only while automatic is marked sends 3 and leaves the mark on automatic until
// that method is called with 3.
void MainController::sendNetworkMode(int mode)
{
    setMenuUIStateNetworkMode(m_markedMode);
    send(WM::NETWORK_SET_MODE, mode);
}

// Works like sendNetworkMode, with the band numbers of setMenuUIStateNetworkBand: 0 automatic, 1
// EU, 2 US, 3 2G, 4 3G.
void MainController::sendNetworkBand(int band)
{
    setMenuUIStateNetworkBand(m_markedBand);
    send(WM::NETWORK_SET_BAND, band);
}

void MainController::actionNetworkModeAuto() { sendNetworkMode(0); }
void MainController::actionNetworkMode3GOnly() { sendNetworkMode(1); }
void MainController::actionNetworkMode2GOnly() { sendNetworkMode(3); }
void MainController::actionNetworkBandAuto() { sendNetworkBand(0); }
void MainController::actionNetworkBandEUOnly() { sendNetworkBand(1); }
void MainController::actionNetworkBandUSOnly() { sendNetworkBand(2); }
void MainController::actionNetworkBand2GOnly() { sendNetworkBand(3); }
void MainController::actionNetworkBand3GOnly() { sendNetworkBand(4); }

void MainController::actionOpenLink()
{
    openOperatorPage(LINK_CONSUMPTION_URL, kDefaultConsumptionUrl);
}

// Opens the customer area web page; no storage or file manager is involved.
void MainController::actionOpenSD()
{
    openOperatorPage(LINK_CUSTOMER_AREA_URL, kDefaultCustomerAreaUrl);
}

// The address comes from the settings, or from fallback when there is no settings function or the
// value is blank after trimming. A value that is present but refused is logged and not replaced by
// fallback.
void MainController::openOperatorPage(const QString& key, const QString& fallback)
{
    QString address = m_setting ? m_setting(key).toString().trimmed() : QString();
    if (address.isEmpty())
        address = fallback;
    // A settings file is the user's to edit: only a web page goes to the desktop.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test also refuses an address typed without a scheme, since QUrl reads it as a
    // relative path with an empty host.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        CNSLOG(CNSLog::Error, "%s is not a web address, not opened: %s", qPrintable(key), qPrintable(address));
        return;
    }
    if (!m_opener) {
        CNSLOG(CNSLog::Warnning, "no desktop to open %s", qPrintable(address));
        return;
    }
    // Full encoding turns spaces and non-ASCII characters into escapes, so the desktop receives
    // ASCII only.
    if (!m_opener->openUrl(url.toString(QUrl::FullyEncoded)))
        CNSLOG(CNSLog::Error, "the desktop did not open %s", qPrintable(address));
}

// A request without a channel, or one the channel does not accept, is logged and dropped: nothing
// is queued here, and the caller is not told.
void MainController::send(const QString& name, const QVariant& value)
{
    if (!_workNotification || _workNotification->sendValue(name, value) != WorkResult::Success)
        CNSLOG(CNSLog::Error, "%s not sent: no worker", qPrintable(name));
}

// The order matters: the channel is stored first because initNotification registers through it,
// and the handlers are in place before initModule sends the request whose reply they wait for. The
// initialising state makes updateStatusInfo show that text whatever it is given.
void MainController::setServer(WorkNotification& channel)
{
    _workNotification = &channel;
    initNotification();
    APPShell_Internal::setWorkResponser(channel.target());
    APPShell_Internal::setMainWindow(m_view->window());
    _deviceStatus = DeviceInitialising;
    initModule();
}

void MainController::initModule()
{
    send(WM::INIT_WORK_THREAD);
}

void MainController::initNotification()
{
    // The channel's sender is the controller, so this also drops what an earlier channel registered.
    m_center.removeObserversOf(this);
    using Reply = void (MainController::*)(const QVariantMap&);
    using Bare = void (MainController::*)();
    // These helpers turn a member function into the callback each source wants. Worker replies go
    // through the channel; centre notices are registered with this as the owner that
    // removeObserversOf looks for. The bare forms serve handlers that take no data.
    const auto onWork = [this](const QString& name, Reply handler) {
        _workNotification->regeditNotifySelector(
            name, [this, handler](const QString&, const QVariantMap& reply, const void*) { (this->*handler)(reply); });
    };
    const auto onWorkBare = [this](const QString& name, Bare handler) {
        _workNotification->regeditNotifySelector(
            name, [this, handler](const QString&, const QVariantMap&, const void*) { (this->*handler)(); });
    };
    const auto onCentre = [this](const QString& name, Reply handler) {
        m_center.addObserver(
            name, [this, handler](const QString&, const QVariantMap& info, const void*) { (this->*handler)(info); },
            this);
    };
    const auto onCentreBare = [this](const QString& name, Bare handler) {
        m_center.addObserver(
            name, [this, handler](const QString&, const QVariantMap&, const void*) { (this->*handler)(); }, this);
    };
    namespace MN = ModuleNotification;
    onWork(WM::SYSTEM_GET_EQUIPMENT_INFO, &MainController::handleGetEquipmentInfo);
    onWork(WM::INIT_WORK_THREAD, &MainController::initWorkThreadFinished);
    onWork(WM::NETWORK_SET_BAND, &MainController::handleNetworkSetBand);
    onWork(WM::NETWORK_SET_MODE, &MainController::handleNetworkSetMode);
    onWork(WM::NETWORK_SET, &MainController::handleNetworkSelectModeSet);
    onWork(WM::SMS_GET_SC, &MainController::handleSMSGetSc);
    onWork(WM::RPT_RECEIVE_SMS, &MainController::handleNotifySmsIncoming);
    onWork(WM::SYSTEM_GET_DIAG_INFO, &MainController::handleNotifyGetDiagInfo);
    onWorkBare(WM::DEVICE_FIND, &MainController::handleDeviceFindOK);
    onWorkBare(WM::WILL_SLEEP, &MainController::handleWillSleep);
    onWorkBare(WM::WILL_AWAKE, &MainController::handleWillAWAKE);
    onWorkBare(WM::MODEM_MANAGER_REFUSED, &MainController::handleModemManagerRefused);
    onCentre(MN::PIN_STATUS_UPDATE, &MainController::handlePinStatusUpdateNotification);
    onCentreBare(CONNECTOR_READY, &MainController::handleConnectorReadyNotification);
    onCentre(MN::NETWORK_INFO_UPDATE, &MainController::handleNetworkUpdateNotification);
    // A worker message name, but watched at the centre like the module notices and not through the
    // channel.
    onCentreBare(WM::USB_UNPLUGGED, &MainController::handleUsbUnplugged);
    onCentre(MN::KEY_PIN_ENABLE_UPDATE, &MainController::handlePinEnableUpdate);
    onCentre(MN::CONNECT_STATE, &MainController::handleConnectStateChange);
    onCentre(BAND_AND_MODE, &MainController::handleNetworkGetBandAndMode);
    onCentreBare(PB_INIT_COMPLETE, &MainController::handlePBInitComplete);
    onCentreBare(SMS_READALL, &MainController::handleSMSReadALL);
    onCentre(MN::SMS_STORE_FULL, &MainController::handleSMSFull);
    onCentre(MN::SMS_STORE_UNFULL, &MainController::handleSMSUnFull);
}

void MainController::applicationDidFinishLaunching()
{
    CNSLOG(CNSLog::Normal, "applicationDidFinishLaunching");
}

void MainController::applicationWillTerminate() {}

// A close event arrives accepted, so it has to be ignored as well as filtered out, or the window
// would close before the question is answered. Once m_quitting is set the event passes.
bool MainController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->window() && event->type() == QEvent::Close && !m_quitting) {
        event->ignore();
        windowShouldClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Returns false every time: the question opens without blocking, and a yes comes later as
// quitRequested. While one question is open, a further close attempt adds no second one.
bool MainController::windowShouldClose()
{
    if (m_quitQuestion)
        return false;
    const QString name = getAppName();
    auto* box = new QMessageBox(m_view->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(name);
    box->setText(QStringLiteral("Voulez vous fermer ") + name + QLatin1Char('?'));
    QPushButton* ok = box->addButton(localizedText("IDS_COMMON_OK"), QMessageBox::AcceptRole);
    box->addButton(localizedText("IDS_COMMON_CANCEL"), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this, box, ok] {
        // Every way out of the box other than OK, Escape included, leaves the program running.
        if (box->clickedButton() != ok || m_quitting)
            return;
        // Once confirmed, the close events of the way out pass.
        m_quitting = true;
        emit quitRequested();
    });
    m_quitQuestion = box;
    box->open();
    return false;
}

QMessageBox* MainController::quitQuestion() const
{
    return m_quitQuestion.data();
}

// Also brings back a window minimised by the Hide item, since showNormal ends the minimised state.
// hasVisibleWindows is only logged.
bool MainController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    CNSLOG(CNSLog::Normal, "main win open !!!! %d", hasVisibleWindows ? 1 : 0);
    QMainWindow* window = m_view->window();
    window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

// ---- Reset and re-initialisation ------------------------------------------------------------------

void MainController::startResetTimer(int ms)
{
    if (_timerReset)
        m_scheduler.cancel(*std::exchange(_timerReset, std::nullopt));
    // Asleep the worker takes no start; the wake arms the timer.
    if (_isSleepStatus)
        return;
    _timerReset = m_scheduler.postAfter(ms, [this] {
        // Cleared before the work because this timer has fired, so that no later cancel is given
        // its spent handle.
        _timerReset.reset();
        actionRest();
    });
}

void MainController::actionRest()
{
    CNSLOG(CNSLog::Normal, "actionRest");
    initModule();
}

// Returns the window to its state without a device. The state fields are set first, since
// updateStatusInfo and setUIEnable read them: with no device and an unknown SIM the empty text
// gets through, and the SIM unlock and SMS setting items go off.
void MainController::reset()
{
    _blFristNetworkInfo = true;
    _blReset = true;
    _simStatus = SimUnknown;
    _deviceStatus = DeviceNone;
    _bSMSCenterInitOK = false;
    // One start at a time: a pending re-initialisation and a pending equipment retry go too.
    if (_timerReset)
        m_scheduler.cancel(*std::exchange(_timerReset, std::nullopt));
    m_equipmentRetry->reset();
    updateSignalBar(0);
    updateNetworkBearerInfo(-1);
    updateStatusInfo(QStringLiteral(""));
    m_view->_imageRoam->hide();
    m_view->_imageNetConnect->hide();
    m_smsIndicator->reset();
    setSMSStatusIndicator(-1);
    APPShell_Internal::reset();
    setUIEnable(false);
}

// The modules are reset before the window, so the status line, icons and menus are cleared last,
// after whatever the modules did while resetting.
void MainController::resetModules()
{
    _networkController->reset();
    _pinController->reset();
    _connectContoroller->reset();
    APPShell_Internal::reset();
    _smsContoroller->reset();
    reset();
}

// The text stays until the next updateStatusInfo call replaces it.
void MainController::showInitFailed()
{
    CNSLOG(CNSLog::Error, "start-up gave up after its retries");
    // Shown as it is: the device and SIM states would choose another text.
    m_view->_labelStatus->setText(localizedText("IDS_MAINDLG_STATUS_INIT_FAILED"));
}

bool MainController::equipmentRetryPending() const
{
    return m_equipmentRetry->pending();
}

// ---- Window ---------------------------------------------------------------------------------------

QString MainController::statusText() const
{
    return m_view->_labelStatus->text();
}

// The given text is shown only when no state overrides it: device state wins over SIM state, and
// both win over the text. With the device initialising and the SIM absent, the line reads
// initialising. The text is not stored, so after a state change the caller has to pass it again.
void MainController::updateStatusInfo(const QString& text)
{
    QString shown = text;
    if (_deviceStatus == DeviceInitialising)
        shown = localizedText("IDS_MAINDLG_STATUS_INITIALIZING");
    else if (_deviceStatus == DeviceAbsent)
        shown = localizedText("IDS_MAINDLG_STATUS_NO_DEVICE");
    else if (_simStatus == SimPinNotEntered)
        shown = localizedText("IDS_MAINDLG_STATUS_INVALID_SIM");
    else if (_simStatus == SimAbsent)
        shown = localizedText("IDS_MAINDLG_STATUS_NO_SIM");
    m_view->_labelStatus->setText(shown);
}

// Two items do not follow enable: SIM unlock depends on the SIM state and SMS settings on the SMS
// centre flag. After a change of either, this has to be called again for the menu to follow.
void MainController::setUIEnable(bool enable)
{
    setMenuConnectedEnable(enable);
    m_view->_menuUnlockSIM->setEnabled(_simStatus == SimPinNotEntered || _simStatus == SimAbsent);
    m_view->_menuSmsSetting->setEnabled(_bSMSCenterInitOK);
}

void MainController::setMenuConnectedEnable(bool enable)
{
    setMenuUIEnableNetworkBand(enable);
    setMenuUIEnableNetworkMode(enable);
    setMenuUIEnablePINEnable(enable);
    setMenuUIEnableNetworkSelect(enable);
}

void MainController::setMenuUIEnableNetworkBand(bool enable)
{
    for (QAction* item : { m_view->_menuNetworkBandAuto, m_view->_menuNetworkBand2GOnly, m_view->_menuNetworkBand3GOnly,
                           m_view->_menuNetworkBandEUOnly, m_view->_menuNetworkBandUSOnly })
        item->setEnabled(enable);
}

void MainController::setMenuUIEnableNetworkMode(bool enable)
{
    for (QAction* item : { m_view->_menuNetworkModeAuto, m_view->_menuNetworkMode3GOnly, m_view->_menuNetworkMode2GOnly })
        item->setEnabled(enable);
}

void MainController::setMenuUIEnablePINEnable(bool enable)
{
    m_view->_menuRequestPINEnable->setEnabled(enable);
    m_view->_menuRequestPINDisable->setEnabled(enable);
    // Changing the PIN also needs getPinEnable to be 1: with enable true and a value of 0, the two
    // request items are on and this one is off.
    m_view->_menuChangePIN->setEnabled(enable && m_context->facts.getPinEnable() == 1);
}

void MainController::setMenuUIEnableNetworkSelect(bool enable)
{
    m_view->_menuSelectAuto->setEnabled(enable);
    m_view->_menuSelectManual->setEnabled(enable);
}

// The value is remembered as well as shown, so that actionNetworkSelectAuto can put the mark back
// after a click. A value other than 0 or 1 matches neither item.
void MainController::setMenuUIStateNetworkSelect(int selection)
{
    m_markedSelection = selection;
    m_view->_menuSelectAuto->setChecked(selection == 0);
    m_view->_menuSelectManual->setChecked(selection == 1);
}

void MainController::setMenuUIStateNetworkBand(int band)
{
    m_markedBand = band;
    m_view->_menuNetworkBandAuto->setChecked(band == 0);
    m_view->_menuNetworkBandEUOnly->setChecked(band == 1);
    m_view->_menuNetworkBandUSOnly->setChecked(band == 2);
    m_view->_menuNetworkBand2GOnly->setChecked(band == 3);
    m_view->_menuNetworkBand3GOnly->setChecked(band == 4);
}

// A mode of 2 matches no item; 2G only is 3, the same number actionNetworkMode2GOnly sends.
void MainController::setMenuUIStateNetworkMode(int mode)
{
    m_markedMode = mode;
    m_view->_menuNetworkModeAuto->setChecked(mode == 0);
    m_view->_menuNetworkMode3GOnly->setChecked(mode == 1);
    m_view->_menuNetworkMode2GOnly->setChecked(mode == 3);
}

// ---- SMS indicator --------------------------------------------------------------------------------

void MainController::setSMSStatusIndicator(int n)
{
    m_smsIndicator->setIndicator(n);
}

bool MainController::smsFlag(int reason) const
{
    return m_smsIndicator->flag(reason);
}

bool MainController::smsRotating() const
{
    return m_smsIndicator->rotating();
}

void MainController::showIconForSMS(int reason)
{
    m_shownSMSIcon = reason;
    // The SMS indicator is created before the window, so a call that finds no view only records
    // the reason.
    ImageView* view = m_view ? m_view->_imageViewMsg : nullptr;
    if (!view)
        return;
    switch (reason) {
    case SMSNew: view->setImage(_imgMsgIncomming); break;
    case SMSSimFull: view->setImage(_imgSIMMsgFull); break;
    case SMSModemFull: view->setImage(_imgMEMsgFull); break;
    // Any reason without an icon, such as the -1 passed at start-up, ends here; the return skips
    // the show() below.
    default: view->hide(); return;
    }
    view->show();
}

} // namespace zelmora
