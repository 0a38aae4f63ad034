#pragma once

// Edition C's application shell: the one controller that owns the worker channel (the agent's
// WorkNotification, handed over in setServer), creates the four modules, runs the start-up chain
// (worker initialised → PIN → equipment → network → first selection mode → connect → SMS), resets
// everything when the modem goes or the computer sleeps, and keeps the status text, the menus and
// the SMS indicator of the window. Main thread only.
//
// Timers on the injected scheduler, one per purpose: the ONE re-initialisation timer (2 s after a
// failed start, 5 s after a reset or unplug, 1 s after a wake; arming cancels the pending one,
// reset cancels it, nothing is armed while asleep), the equipment record's bounded retry (1 s
// apart, 10 tries) and the SMS indicator's rotation (1 s).

#include "Shell/ModuleContext.h"
#include "Module/Netwrok/NetworkInfoReport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class BoundedRetry;
class DesktopOpener;
class DeviceWorkRequestInterface;
class QAction;
class QMainWindow;
class QMessageBox;
class SMSStatusIndicator;
class SoundPlayer;
class WorkNotification;

namespace zelmora {

class ConnectContoroller;
class DiagnosticsSheet;
class MainWindowView;
class NetworkController;
class PINController;
class SMSController;
class SystemSettingSheet;

struct MainControllerServices {
    Scheduler& scheduler;       // the main thread's
    NotificationCenter& center; // where worker replies and module notifications arrive
    SoundPlayer& sounds;
    // Starts the worker with the controller as the channel's delegate (its sender, and the object
    // replies are posted with); `setServer` must later run on the main thread with that channel.
    std::function<void(const void* delegate, std::function<void(WorkNotification&)> setServer)> startWorker;
    // The configuration store's incoming-SMS sound switch.
    std::function<bool()> smsIncomingSoundEnabled;
    // The configuration store's operator name for a numeric id (may be empty).
    NetworkInfoReport::NameByNumeric operatorNameByNumeric;
    // Where the link tabs open (null: they only log).
    DesktopOpener* opener = nullptr;
    // The configuration store's settings value of a key (null, or no text: the default applies).
    std::function<QVariant(const QString& key)> setting = {};
};

class MainController : public QObject {
    Q_OBJECT
public:
    // `_deviceStatus`
    static constexpr int DeviceNone = 0;
    static constexpr int DeviceInitialising = 1;
    static constexpr int DeviceReady = 2;
    static constexpr int DeviceAbsent = 3;
    // `_simStatus`
    static constexpr int SimUnknown = 0;
    static constexpr int SimReady = 1;
    static constexpr int SimPinNotEntered = 2;
    static constexpr int SimAbsent = 3;

    static constexpr int kRetryMs = 2000;
    static constexpr int kRetryAfterResetMs = 5000;
    static constexpr int kRetryAfterWakeMs = 1000;
    static constexpr int kSMSRotationMs = 1000;

    // The indicator's reasons (`_blSMSStatusCArray` indices).
    static constexpr int SMSNew = 0;
    static constexpr int SMSSimFull = 1;
    static constexpr int SMSModemFull = 2;

    static inline const QString CONNECTOR_READY = QStringLiteral("CONNECTOR_READY");
    static inline const QString PB_INIT_COMPLETE = QStringLiteral("PB_INIT_COMPLETE");
    static inline const QString SMS_READALL = QStringLiteral("SMS_READALL");
    static inline const QString BAND_AND_MODE = QStringLiteral("BAND_AND_MODE");

    // The operator's pages behind the link tabs: settings keys, and the addresses used while the
    // settings hold none.
    static inline const QString LINK_CONSUMPTION_URL = QStringLiteral("LINK_CONSUMPTION_URL");
    static inline const QString LINK_CUSTOMER_AREA_URL = QStringLiteral("LINK_CUSTOMER_AREA_URL");
    static inline const QString kDefaultConsumptionUrl = QStringLiteral("https://consumption.zelmora.example/");
    static inline const QString kDefaultCustomerAreaUrl = QStringLiteral("https://customer.zelmora.example/");

    // `init` (the worker is started) and `awakeFromNib` (modules, window, texts, menus off).
    explicit MainController(MainControllerServices services, QObject* parent = nullptr);
    ~MainController() override;
    MainController(const MainController&) = delete;
    MainController& operator=(const MainController&) = delete;

    QMainWindow* mainWindow() const;

    // The worker has connected: keeps the channel, registers the handlers, starts the chain.
    void setServer(WorkNotification& channel);
    // Sends "MESSAGE_INIT_WORK_THREAD".
    void initModule();
    void reset();
    // The one re-initialisation timer; arming cancels the pending one. Nothing while asleep.
    void startResetTimer(int ms);
    void actionRest();
    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    // Worker replies and module notifications.
    void handleGetEquipmentInfo(const QVariantMap& reply);
    void initWorkThreadFinished(const QVariantMap& reply);
    void handleSMSGetSc(const QVariantMap& reply);
    void handleNotifySmsIncoming(const QVariantMap& reply);
    void handleDeviceFindOK();
    void handleWillSleep();
    void handleModemManagerRefused();
    void handleWillAWAKE();
    void handlePinStatusUpdateNotification(const QVariantMap& userInfo);
    void handleConnectorReadyNotification();
    void handleNetworkUpdateNotification(const QVariantMap& userInfo);
    void handleUsbUnplugged();
    void handlePBInitComplete();
    void handleSMSReadALL();
    void handleSMSFull(const QVariantMap& userInfo);
    void handleSMSUnFull(const QVariantMap& userInfo);
    // Filled by the window's menus and sheets.
    void handleNetworkSetBand(const QVariantMap& reply);
    void handleNetworkSetMode(const QVariantMap& reply);
    void handleNetworkSelectModeSet(const QVariantMap& reply);
    void handleNotifyGetDiagInfo(const QVariantMap& reply);
    void handlePinEnableUpdate(const QVariantMap& userInfo);
    void handleConnectStateChange(const QVariantMap& userInfo);
    void handleNetworkGetBandAndMode(const QVariantMap& userInfo);

    // The SMS indicator: -1 hides it when no reason is set.
    void setSMSStatusIndicator(int n);

    // Window.
    void loadModule();
    void updateStatusInfo(const QString& text);
    void setUIEnable(bool enable);
    void setMenuConnectedEnable(bool enable);
    void setMenuUIEnableNetworkBand(bool enable);
    void setMenuUIEnableNetworkMode(bool enable);
    void setMenuUIEnablePINEnable(bool enable);
    void setMenuUIEnableNetworkSelect(bool enable);
    void setMenuUIStateNetworkSelect(int selection);
    void setMenuUIStateNetworkBand(int band);
    void setMenuUIStateNetworkMode(int mode);
    // The PIN lock b (1 on, 0 off): its marks, and which of enable, disable and change PIN act.
    void setMenuUIStatePINEnable(int b);

    // Status bar. Signal level 0..5 (anything else keeps the image); bearer code (-1 empties);
    // roaming state (1 roaming; 2 and 4 no service; every second 3 no service).
    void updateSignalBar(int level);
    void updateNetworkBearerInfo(int bearer);
    void updateNetworkRoamInfo(int roamState);
    // The operator text of a network report by its display mask (bit 0 operator, bit 1 service
    // provider's name): only the non-empty parts, "%@ (%@)" only when both are there.
    static QString operatorText(const QString& operatorName, const QString& spn, int displayMask);
    // The process's count of "no service" (3) reports: a controller reset keeps it (tests clear it).
    static int roamNoServiceCount();
    static void resetRoamNoServiceCount();
    // The signal level shown (-1 before the first).
    int signalLevel() const;

    // Menu actions. Qt toggles a checkable item on its trigger: each action puts the marks back
    // as they stand, since only the worker's answer moves them.
    void actionNetworkSelectAuto();
    void actionNetworkModeAuto();
    void actionNetworkMode3GOnly();
    void actionNetworkMode2GOnly();
    void actionNetworkBandAuto();
    void actionNetworkBandEUOnly();
    void actionNetworkBandUSOnly();
    void actionNetworkBand2GOnly();
    void actionNetworkBand3GOnly();
    // The link tabs: the operator's consumption page and customer area in the desktop's browser.
    void actionOpenLink();
    void actionOpenSD();
    void actionNetworkSelectManual();
    void actionSmsSetting();
    void actionConnectionProfile();
    void actionRequestPINEnable();
    void actionRequestPINDisable();
    void actionChangePIN();
    void actionUnlockSIM();
    // The bundle's "Help.pdf" in the desktop's viewer (missing: logged).
    void actionHelp();
    // A window-modal box with the application's name and version.
    void actionAbout();
    // The open about box, for tests (null when none).
    QMessageBox* aboutBox() const;

    // Closing the main window asks whether to quit (the window itself never closes this way);
    // OK quits through quitRequested. Answers false: the window stays.
    bool windowShouldClose();
    // The application was asked to show itself again: the main window comes to the front.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // The open quit question, for tests (null when none).
    QMessageBox* quitQuestion() const;

    // The give-up action the modules get: their start-up request was retried to the bound.
    void showInitFailed();

    // State, for tests.
    int deviceStatus() const { return _deviceStatus; }
    int simStatus() const { return _simStatus; }
    bool isReset() const { return _blReset; }
    bool isSleepStatus() const { return _isSleepStatus; }
    bool firstNetworkInfoPending() const { return _blFristNetworkInfo; }
    bool smsCenterInitOK() const { return _bSMSCenterInitOK; }
    bool resetPending() const { return _timerReset.has_value(); }
    bool equipmentRetryPending() const;
    bool smsFlag(int reason) const;
    bool smsRotating() const;
    // The icon shown (-1: hidden).
    int shownSMSIcon() const { return m_shownSMSIcon; }
    QString statusText() const;
    WorkNotification* workNotification() const { return _workNotification; }
    MainWindowView& view() const { return *m_view; }

    PINController& pinModule() const { return *_pinController; }
    NetworkController& networkModule() const { return *_networkController; }
    SMSController& smsModule() const { return *_smsContoroller; }
    ConnectContoroller& connectModule() const { return *_connectContoroller; }

signals:
    // The user asked to quit from the menu or confirmed the close question.
    void quitRequested();

protected:
    // The main window's close button.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The desktop could not open a page or file the user asked for: an alert says which.
    void openingFailed(const QString& target, const QString& why);

private:
    void createWorkThread();
    void awakeFromNib();
    void initNotification();
    void connectMenus();
    void send(const QString& name, const QVariant& value = {});
    void sendEquipmentRequest();
    void resetModules();
    void showIconForSMS(int reason);
    void sendNetworkMode(int mode);
    void sendNetworkBand(int band);
    // Edit menu: the slot of that name on the widget with the focus, when it has one.
    void editFocusWidget(const char* slot);
    void loadStatusBarImages();
    void restorePINLockMarks();
    // The settings' address of key, else the fallback; opened only when it is a web address.
    void openOperatorPage(const QString& key, const QString& fallback);
    DeviceWorkRequestInterface* workRequester() const;

    Scheduler& m_scheduler;
    NotificationCenter& m_center;
    SoundPlayer& m_sounds;
    std::function<void(const void*, std::function<void(WorkNotification&)>)> m_startWorker;
    std::function<bool()> m_smsSoundEnabled;
    NetworkInfoReport::NameByNumeric m_operatorName;
    DesktopOpener* m_opener;
    std::function<QVariant(const QString&)> m_setting;
    std::unique_ptr<ModuleContext> m_context;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    WorkNotification* _workNotification = nullptr; // the agent's, not owned
    WorkNotification* m_pendingServer = nullptr;   // connected before the window existed
    bool m_awake = false;

    int _deviceStatus = DeviceNone;
    int _simStatus = SimUnknown;
    bool _blReset = false;
    bool _isSleepStatus = false;
    bool _blFristNetworkInfo = true;
    bool _bSMSCenterInitOK = false;
    // The check marks as the worker last confirmed them (-1: none known).
    int m_markedBand = -1;
    int m_markedMode = -1;
    int m_markedSelection = -1;
    int m_markedPinLock = -1;
    std::optional<Scheduler::TaskId> _timerReset;
    std::unique_ptr<BoundedRetry> m_equipmentRetry;
    std::unique_ptr<SMSStatusIndicator> m_smsIndicator; // flags, position and the rotation timer
    int m_shownSMSIcon = -1;
    QPointer<QMessageBox> m_quitQuestion;
    bool m_quitting = false;
    QPointer<QMessageBox> m_aboutBox;
    QPixmap _imgSignal[6];
    int m_signalLevel = -1;

    QPixmap _imgMsgIncomming;
    QPixmap _imgSIMMsgFull;
    QPixmap _imgMEMsgFull;

    std::unique_ptr<MainWindowView> m_view;
    std::unique_ptr<PINController> _pinController;
    std::unique_ptr<NetworkController> _networkController;
    std::unique_ptr<SMSController> _smsContoroller;
    std::unique_ptr<ConnectContoroller> _connectContoroller;

    // ---- Sound and diagnostics sheets (MainController_Sheets.cpp)
public:
    // The sound sheet: its boxes show the store's two switches; OK stores them and closes, unless
    // the store refuses (an alert says so, the sheet stays and shows what the store holds).
    void actionSystemSetting();
    void actionSystemSettingOK();
    void actionSystemSettingCancel();
    // The diagnostics sheet: opening empties the report and asks the worker; Refresh asks again and
    // waits (disabled) for the next reply; Export offers a save panel on the sheet.
    void actionOpenDiag();
    void actionDiagRefresh();
    void actionDiagCancel();
    void actionDiagExport();
    // The save panel's end: return code 1 writes the report to path (atomically; alert on failure).
    void savePanelDidEnd(int returnCode, const QString& path);
    // For tests (null until first opened).
    SystemSettingSheet* systemSettingSheet() const;
    DiagnosticsSheet* diagnosticsSheet() const;
    const QString& diagInfo() const { return _strDiagInfo; }

private:
    // Children of the main window: the window deletes them, the pointers notice.
    QPointer<SystemSettingSheet> _winSystemSetting;
    QPointer<DiagnosticsSheet> _winDiag;
    QString _strDiagInfo;
};

} // namespace zelmora
