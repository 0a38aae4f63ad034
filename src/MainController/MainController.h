#pragma once

// The main window of editions A and B and its controller: builds the window (tab bar, pages,
// status strip, menus), creates the six modules and the plug-in manager, and drives the start-up
// chain as the modem becomes ready (worker up → initialisation → PIN → equipment → network and
// connect → first selection mode → diagnostics and communication). Reacts to unplug, sleep and
// wake by resetting the modules. Main thread only; modem work goes through its own
// `WorkNotification`, replies and module notifications arrive on the injected centre.
//
// Timers, one per purpose, on the injected scheduler: the wait-for-device timer, the ONE retry
// timer (arming cancels the pending one; reset cancels it) and the SMS indicator's rotation.

#include "AT_Sublayer/Edition.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class BoundedRetry;
class CNSCheckBoxButton;
class CNSTitleView;
class CommunicationController;
class ConnectorController;
class DesktopOpener;
class DeviceWorkRequestInterface;
class DiagnosticsPage;
class ImageTabItemAgent;
class ImageTabViewBar;
class ImageView;
class MainStatusStrip;
class NetworkController;
class PINController;
class PageTabView;
class PluginManager;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QTextEdit;
class SMSStatusIndicator;
class SettingItemAgent;
class SettingsController;
class SoundPlayer;
class SoundSettingsPage;
class StatisticsController;
class WorkNotification;
struct ModuleContext;

struct MainControllerServices {
    Edition edition;
    Scheduler& scheduler;       // the main thread's (timers: wait-for-device, retry, SMS rotation)
    NotificationCenter& center; // where replies and module notifications arrive
    SoundPlayer& sounds;
    DesktopOpener& opener;
    // Called once from the window start: starts the worker; `connected` must later run on the main
    // thread with the main window's channel (a null pointer is ignored).
    std::function<void(std::function<void(WorkNotification*)> connected)> startWorker;
};

class MainController : public QObject {
    Q_OBJECT
public:
    // Device states.
    static constexpr int DeviceReset = 0;
    static constexpr int DeviceInitialising = 1;
    static constexpr int DeviceReady = 2;
    static constexpr int DeviceNone = 3;

    static constexpr int kWaitForDeviceMs = 30000;
    static constexpr int kRetryMs = 2000;
    static constexpr int kRetryAfterResetMs = 5000;
    static constexpr int kRetryAfterWakeMs = 1000;

    static const QString kDiagnosticsIdentifier;  // "Diagnostics"
    static const QString kSoundPageIdentifier;    // "Sysetm settings"

    explicit MainController(MainControllerServices services, QObject* parent = nullptr);
    ~MainController() override;
    MainController(const MainController&) = delete;
    MainController& operator=(const MainController&) = delete;

    // The window (not shown by the constructor).
    QMainWindow* mainWindow() const;

    // Application operations. The constructor posts applicationDidFinishLaunching on the
    // scheduler, so it runs once the event loop runs.
    void applicationDidFinishLaunching();
    // Asks the user (window-modal); "yes" emits quitRequested().
    void applicationShouldTerminate();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // Registered with the shell.
    void switch2Module(const QString& identifier);
    void switch2Setting(const QString& title);
    QString getCurrentModule() const;
    QString getCurrentSetting() const;

    // Actions.
    void actionForOpeningBrowser();
    // The desktop could not open a page or file the user asked for: an alert says which.
    void openingFailed(const QString& target, const QString& why);
    void actionHelp();
    void actionIncomingSMSBtn();
    void actionReset();
    void actionDiagRefresh();
    void actionSystemSettingOK();
    void actionSystemSettingCancel();
    void actionSystemCheckClick();
    // Answers whether a box had to be set back.
    bool SystemSettingSelected();

    void reset();
    void callbackModuleChanged();
    void callbackSettingChanged();
    void handlePBInitComplete();
    void handleNotifyTrafficStatistics();

    // The status strip.
    void updateStatusInfo(const QString& text);
    void setSMSStatusIndicator(int reason);
    void showIconForSMS(int reason);

    // State readers for tests.
    Edition edition() const { return m_edition; }
    int deviceStatus() const { return _deviceStatus; }
    int simStatus() const { return _simStatus; }
    bool isReset() const { return _blReset; }
    bool isSleepStatus() const { return _isSleepStatus; }
    bool firstNetworkInfoPending() const { return _blFristNetworkInfo; }
    QString imsi() const { return _strIMSI; }
    bool connectedSoundEnabled() const;
    bool disconnectedSoundEnabled() const;
    bool retryPending() const { return m_retryTimer.has_value(); }
    bool waitForDevicePending() const { return m_waitForDeviceTimer.has_value(); }
    QString statusText() const;
    int signalLevel() const;
    int smsUnreadCount() const { return _nSMSUnreadCount; }
    SMSStatusIndicator& smsIndicator() const { return *m_smsIndicator; }
    // The reason the indicator shows (-1 hidden).
    int shownSMSIcon() const;
    WorkNotification* workNotification() const { return m_work; }
    PluginManager& pluginManager() const { return *m_pluginManager; }

    // Outlets.
    ImageTabViewBar* tabBar() const { return _tabBar; }
    PageTabView* clientTabView() const { return _clientTabView; }
    MainStatusStrip& strip() const { return *m_strip; }
    QLabel* statusLabel() const;
    QLabel* bearerLabel() const;
    ImageView* signalImage() const;
    ImageView* connectionImage() const;
    ImageView* smsImage() const;
    ImageView* roamingImage() const;
    QTextEdit* diagnosticsText() const;
    QPushButton* diagnosticsRefreshButton() const;
    CNSCheckBoxButton* connectedSoundCheck() const;
    CNSCheckBoxButton* disconnectedSoundCheck() const;
    QPushButton* soundApplyButton() const;
    QPushButton* soundCancelButton() const;
    CNSTitleView* soundFrame() const;
    QAction* quitAction() const { return m_actQuit; }
    QAction* aboutAction() const { return m_actAbout; }
    QAction* hideAction() const { return m_actHide; }
    QMenu* editMenu() const { return m_menuEdit; }

    // Modules.
    ConnectorController* connectorModule() const { return m_connector.get(); }
    PINController* pinModule() const { return m_pin.get(); }
    NetworkController* networkModule() const { return m_network.get(); }
    StatisticsController* statisticsModule() const { return m_statistics.get(); }
    CommunicationController* communicationModule() const { return m_communication.get(); }
    SettingsController* settingsModule() const { return m_settings.get(); }

signals:
    // The user confirmed quitting; the runner connects it to QCoreApplication::quit.
    void quitRequested();
    // A module got `initModule` from the start-up chain (its class name).
    void moduleInitialised(const QString& module);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct EditionProfile;
    static const EditionProfile& profileFor(Edition edition);

    void initAppGUI();
    void buildMenus();
    void loadModule();
    void workerConnected(WorkNotification* work);
    void loadSoundSettings();
    void registerNotifications();
    void armRetry(int ms);
    void cancelRetry();
    void sendInitWorkThread();
    void sendEquipmentRequest();
    void showDeviceInitFailed();
    void initModuleOf(const QString& className, const std::function<void()>& init);
    DeviceWorkRequestInterface* workRequester() const;
    QString appName() const;

    // Handlers.
    void onDeviceFind();
    void onInitWorkThread(const QVariantMap& reply);
    void onPinStatus(const QVariantMap& userInfo);
    void onEquipmentInfo(const QVariantMap& reply);
    void onNetworkInfo(const QVariantMap& userInfo);
    void onUsbUnplugged();
    void onWillSleep();
    void onWillAwake();
    void onModemManagerRefused();
    void onConnectState(const QVariantMap& userInfo);
    void onReceiveSMS(const QVariantMap& reply);
    void onDiagInfo(const QVariantMap& reply);
    void onUnreadCount(const QVariantMap& userInfo);
    void onStoreFull(const QVariantMap& userInfo);
    void onStoreUnfull(const QVariantMap& userInfo);
    void onModuleInitFailed(const QVariantMap& userInfo);
    void updateRoaming(int roamState);

    Edition m_edition;
    const EditionProfile& m_profile;
    Scheduler& m_scheduler;
    NotificationCenter& m_center;
    SoundPlayer& m_sounds;
    DesktopOpener& m_opener;
    std::function<void(std::function<void(WorkNotification*)>)> m_startWorker;
    std::unique_ptr<ModuleContext> m_context;
    // Lives as long as this controller: the worker's callback checks it before touching anything.
    std::shared_ptr<bool> m_alive;

    // State.
    int _deviceStatus = DeviceInitialising;
    int _simStatus = 0;
    bool _blFristNetworkInfo = true;
    bool _blReset = false;
    bool _isSleepStatus = false;
    QString _strIMSI;
    int _nSMSUnreadCount = 0;
    std::optional<Scheduler::TaskId> m_waitForDeviceTimer;
    std::optional<Scheduler::TaskId> m_retryTimer;
    std::optional<Scheduler::TaskId> m_launchTask;
    std::unique_ptr<SMSStatusIndicator> m_smsIndicator;
    std::unique_ptr<BoundedRetry> m_equipmentRetry;

    // The window and its outlets (owned by the window, which lives as long as this controller).
    std::unique_ptr<QMainWindow> m_window;
    ImageTabViewBar* _tabBar = nullptr;
    PageTabView* _clientTabView = nullptr;
    std::unique_ptr<MainStatusStrip> m_strip;
    DiagnosticsPage* m_diagPage = nullptr;
    SoundSettingsPage* m_soundPage = nullptr;
    QAction* m_actAbout = nullptr;
    QAction* m_actHide = nullptr;
    QAction* m_actQuit = nullptr;
    QMenu* m_menuEdit = nullptr;
    QPointer<QWidget> m_quitAlert;
    bool m_quitConfirmed = false;
    bool m_constructed = false;
    WorkNotification* m_pendingWork = nullptr; // connected before the window existed

    // Owned objects.
    WorkNotification* m_work = nullptr; // the agent's, handed over when the worker connects (not owned)
    std::unique_ptr<ConnectorController> m_connector;
    std::unique_ptr<PINController> m_pin;
    std::unique_ptr<NetworkController> m_network;
    std::unique_ptr<StatisticsController> m_statistics;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<SettingsController> m_settings;
    std::unique_ptr<ImageTabItemAgent> m_browserTab;
    std::unique_ptr<ImageTabItemAgent> m_helpTab;
    std::unique_ptr<SettingItemAgent> m_diagAgent;
    std::unique_ptr<SettingItemAgent> m_soundAgent;
    std::unique_ptr<PluginManager> m_pluginManager;
};
