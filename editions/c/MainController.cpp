#include "editions/c/MainController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "MainController/APPShell.h"
#include "MainController/SMSStatusIndicator.h"
#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/SoundPlayer.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/PINController.h"
#include "editions/c/SMSController.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>

#include <utility>

namespace zelmora {

namespace {

namespace WM = WorkMessage;

QString zelmoraMain_text(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}

} // namespace

MainController::MainController(MainControllerServices services, QObject* parent)
    : QObject(parent),
      m_scheduler(services.scheduler),
      m_center(services.center),
      m_sounds(services.sounds),
      m_startWorker(std::move(services.startWorker)),
      m_smsSoundEnabled(std::move(services.smsIncomingSoundEnabled)),
      m_operatorName(std::move(services.operatorNameByNumeric))
{
    m_context = std::make_unique<ModuleContext>(
        ModuleContext { Edition::C, m_scheduler, m_center, [this] { return workRequester(); } });
    m_equipmentRetry = std::make_unique<BoundedRetry>(m_scheduler, WM::SYSTEM_GET_EQUIPMENT_INFO);
    m_smsIndicator = std::make_unique<SMSStatusIndicator>(
        m_scheduler, [this](int reason) { showIconForSMS(reason); }, kSMSRotationMs);
    createWorkThread();
    awakeFromNib();
}

MainController::~MainController()
{
    m_center.removeObserversOf(this);
    if (_timerReset)
        m_scheduler.cancel(*_timerReset);
    if (APPShell::getMainWindow() == m_view->window())
        APPShell_Internal::setMainWindow(nullptr);
    // The modules first: their pages live in the window.
    _connectContoroller.reset();
    _smsContoroller.reset();
    _networkController.reset();
    _pinController.reset();
    m_linkTab.reset();
    m_sdTab.reset();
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
    if (!m_startWorker)
        return;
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
    showIconForSMS(-1);
    _blFristNetworkInfo = true;

    const auto failed = [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            showInitFailed();
    };
    _pinController = std::make_unique<PINController>(*m_context, failed);
    _networkController = std::make_unique<NetworkController>(*m_context, failed, m_operatorName);
    _smsContoroller = std::make_unique<SMSController>(*m_context, failed);
    _connectContoroller = std::make_unique<ConnectContoroller>(*m_context, failed);

    m_view->_labelBearer->clear();
    m_view->_labelStatus->setText(zelmoraMain_text("IDS_MAINDLG_STATUS_NO_DEVICE"));
    connectMenus();
    loadModule();
    setUIEnable(false);

    m_awake = true;
    if (WorkNotification* channel = std::exchange(m_pendingServer, nullptr))
        setServer(*channel);
}

void MainController::loadModule()
{
    ImageTabViewBar* bar = m_view->_imageTabViewBar;
    bar->setMainContainer(m_view->_tabview);
    bar->setTabInterval(0);
    const QString link = zelmoraMain_text("IDS_MAINDLG_DROVANSE");
    m_linkTab = std::make_unique<ImageTabItemAgent>(
        nullptr, BundleImage::named(QStringLiteral("Main_BTN_Drovanse_01.PNG")),
        BundleImage::named(QStringLiteral("Main_BTN_Drovanse_03.PNG")), link, link, this,
        [] { CNSLOG(CNSLog::Normal, "actionOpenLink"); });
    const QString files = zelmoraMain_text("IDS_MAINDLG_FILEMANAGER");
    m_sdTab = std::make_unique<ImageTabItemAgent>(
        nullptr, BundleImage::named(QStringLiteral("Main_BTN_FileManager_01.PNG")),
        BundleImage::named(QStringLiteral("Main_BTN_FileManager_03.PNG")), files, files, this,
        [] { CNSLOG(CNSLog::Normal, "actionOpenSD"); });
    for (ImageTabItemAgent* agent : { _smsContoroller->imageTabItemAgent(), m_linkTab.get(), m_sdTab.get(),
                                      _connectContoroller->imageTabItemAgent() }) {
        if (agent)
            bar->addTabByAgent(*agent);
    }
    bar->selectTab(ConnectContoroller::moduleIdentifier());
}

void MainController::connectMenus()
{
    MainWindowView& v = *m_view;
    const auto on = [this](QAction* action, std::function<void()> run) {
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    };
    on(v._menuSelectAuto, [this] {
        BLNetworkSet set;
        set.nMask = 1;
        set.nMode = 0;
        send(WM::NETWORK_SET, QVariant::fromValue(set));
    });
    on(v._menuSelectManual, [this] { _networkController->showNetworkSerachWindow(); });
    on(v._menuNetworkModeAuto, [this] { send(WM::NETWORK_SET_MODE, 0); });
    on(v._menuNetworkMode3GOnly, [this] { send(WM::NETWORK_SET_MODE, 1); });
    on(v._menuNetworkMode2GOnly, [this] { send(WM::NETWORK_SET_MODE, 3); });
    on(v._menuNetworkBandAuto, [this] { send(WM::NETWORK_SET_BAND, 0); });
    on(v._menuNetworkBandEUOnly, [this] { send(WM::NETWORK_SET_BAND, 1); });
    on(v._menuNetworkBandUSOnly, [this] { send(WM::NETWORK_SET_BAND, 2); });
    on(v._menuNetworkBand2GOnly, [this] { send(WM::NETWORK_SET_BAND, 3); });
    on(v._menuNetworkBand3GOnly, [this] { send(WM::NETWORK_SET_BAND, 4); });
    on(v._menuSmsSetting, [this] { _smsContoroller->showSMSSetting(); });
    on(v._menuConnectionProfile, [this] { _connectContoroller->showApnSettingWindow(); });
    on(v._menuRequestPINEnable, [this] { _pinController->enablePin(true); });
    on(v._menuRequestPINDisable, [this] { _pinController->enablePin(false); });
    on(v._menuChangePIN, [this] { _pinController->ShowModifyPinWindow(); });
    on(v._menuUnlockSIM, [this] { _pinController->checkPin(); });
    on(v._menuMainHide, [this] { m_view->window()->showMinimized(); });
    on(v._menuMainQuit, [this] { emit quitRequested(); });
}

void MainController::send(const QString& name, const QVariant& value)
{
    if (!_workNotification || _workNotification->sendValue(name, value) != WorkResult::Success)
        CNSLOG(CNSLog::Error, "%s not sent: no worker", qPrintable(name));
}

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
    onCentre(MN::PIN_STATUS_UPDATE, &MainController::handlePinStatusUpdateNotification);
    onCentreBare(CONNECTOR_READY, &MainController::handleConnectorReadyNotification);
    onCentre(MN::NETWORK_INFO_UPDATE, &MainController::handleNetworkUpdateNotification);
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

// ---- Reset and re-initialisation ------------------------------------------------------------------

void MainController::startResetTimer(int ms)
{
    if (_timerReset)
        m_scheduler.cancel(*std::exchange(_timerReset, std::nullopt));
    // Asleep the worker takes no start; the wake arms the timer.
    if (_isSleepStatus)
        return;
    _timerReset = m_scheduler.postAfter(ms, [this] {
        _timerReset.reset();
        actionRest();
    });
}

void MainController::actionRest()
{
    CNSLOG(CNSLog::Normal, "actionRest");
    initModule();
}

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
    m_view->_labelBearer->clear();
    updateStatusInfo(QStringLiteral(""));
    m_smsIndicator->reset();
    setSMSStatusIndicator(-1);
    APPShell_Internal::reset();
    setUIEnable(false);
}

void MainController::resetModules()
{
    _networkController->reset();
    _pinController->reset();
    _connectContoroller->reset();
    APPShell_Internal::reset();
    _smsContoroller->reset();
    reset();
}

void MainController::showInitFailed()
{
    CNSLOG(CNSLog::Error, "start-up gave up after its retries");
    // Shown as it is: the device and SIM states would choose another text.
    m_view->_labelStatus->setText(zelmoraMain_text("IDS_MAINDLG_STATUS_INIT_FAILED"));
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

void MainController::updateStatusInfo(const QString& text)
{
    QString shown = text;
    if (_deviceStatus == DeviceInitialising)
        shown = zelmoraMain_text("IDS_MAINDLG_STATUS_INITIALIZING");
    else if (_deviceStatus == DeviceAbsent)
        shown = zelmoraMain_text("IDS_MAINDLG_STATUS_NO_DEVICE");
    else if (_simStatus == SimPinNotEntered)
        shown = zelmoraMain_text("IDS_MAINDLG_STATUS_INVALID_SIM");
    else if (_simStatus == SimAbsent)
        shown = zelmoraMain_text("IDS_MAINDLG_STATUS_NO_SIM");
    m_view->_labelStatus->setText(shown);
}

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
    m_view->_menuChangePIN->setEnabled(enable && APPShell::getPinEnable() == 1);
}

void MainController::setMenuUIEnableNetworkSelect(bool enable)
{
    m_view->_menuSelectAuto->setEnabled(enable);
    m_view->_menuSelectManual->setEnabled(enable);
}

void MainController::setMenuUIStateNetworkSelect(int selection)
{
    m_view->_menuSelectAuto->setChecked(selection == 0);
    m_view->_menuSelectManual->setChecked(selection == 1);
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
    ImageView* view = m_view ? m_view->_imageViewMsg : nullptr;
    if (!view)
        return;
    switch (reason) {
    case SMSNew: view->setImage(_imgMsgIncomming); break;
    case SMSSimFull: view->setImage(_imgSIMMsgFull); break;
    case SMSModemFull: view->setImage(_imgMEMsgFull); break;
    default: view->hide(); return;
    }
    view->show();
}

} // namespace zelmora
