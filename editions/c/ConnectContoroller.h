#pragma once

// Edition C's connect module: the main tab "CONNECTOR" with one connect/disconnect button, a status
// line, a busy bar and the traffic counters since the last reset. Connect chooses the profile by the
// SIM's default rules (the user's default, else the SIM's operator default, else the SIM's operator
// profiles, asking on the choice sheet when there are several); every dial starts the counters
// again; the first connection with one of the operator's own profiles opens its web page once.
//
// Counters: the stored totals (memory always equals the settings file) plus what the current
// connection moved and is not yet booked. Each statistics reply adds what it moved since the
// previous reply of the same connection; the pending traffic is booked when the connection ends,
// at quit while connected and at reset. A reply belongs to its connection: it is forgotten at each
// dial and when the connection ends (module state 3, reset), and what was booked is never booked
// again (a booking at quit keeps the reply as the base of the next difference).
//
// Main thread only. One poll timer on the main-thread scheduler (arming cancels the pending tick,
// reset cancels it); the modem start's code 39 goes through the bounded retry; "now" comes from an
// injected clock.

#include "Core/BusinessMessageParam.h"
#include "Module/Connector/ConnectionPoll.h"
#include "Module/Connector/ModemServiceSetup.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Module/Statistics/_TrafficStaticsItem.h"
#include "Platform/Scheduler.h"
#include "SystemUtility/APNInfo.h"
#include "editions/c/ModuleChannel.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class DesktopOpener;
class ImageTabItemAgent;
class ModemServiceCreator;
class QMessageBox;
class TrafficStatics;

namespace zelmora {

class ConnectProfileWindow;
class ConnectSelectProfileWindow;
class ConnectView;

class ConnectContoroller {
public:
    using Clock = std::function<QDateTime()>;

    static inline const QString CONNECTOR_READY = QStringLiteral("CONNECTOR_READY");
    // Posted by the program when the application is about to quit (no user info).
    static inline const QString kWillTerminate = QStringLiteral("APPLICATION_WILL_TERMINATE");
    static inline const QString kCreatedModemNumberKey = ModemServiceSetup::kCreatedModemNumberKey;
    static inline const QString kServicePrefix = ModemServiceSetup::kServicePrefix;
    // The operator's pages of the first connection: settings keys and the addresses used while the
    // settings hold none.
    static inline const QString FIRST_CONNECT_CUSTOMER_URL = QStringLiteral("FIRST_CONNECT_CUSTOMER_URL");
    static inline const QString FIRST_CONNECT_BUSINESS_URL = QStringLiteral("FIRST_CONNECT_BUSINESS_URL");
    static inline const QString kDefaultCustomerUrl = QStringLiteral("https://customer.zelmora.example/welcome");
    static inline const QString kDefaultBusinessUrl =
        QStringLiteral("https://business.zelmora.example/mobile-internet");
    static inline const QString kCustomerProfile = QStringLiteral("Drovanse Rororiz");
    static inline const QString kBusinessProfile = QStringLiteral("Drovanse Rororiz Entreprises");

    static constexpr int kPollIntervalMs = 1000;
    // Code 37 after the service was made: re-sent while the count is at most this.
    static constexpr int kMaxServiceRetries = ModemServiceSetup::kMaxServiceRetries;

    // Worker connection statuses.
    enum ConnectStatus { StatusInvalid = -1, StatusDisconnected = 0, StatusConnecting = 1, StatusConnected = 2,
                         StatusDisconnecting = 3 };
    // Module states posted in "CONNECT_STATE".
    enum ModuleState { StateConnecting = 0, StateDisconnecting = 1, StateConnected = 2, StateDisconnected = 3 };

    // What outlives every instance: the module has one life per process. Tests reset it.
    struct ProcessState {
        int lastPostedState = -1;
        int serviceRetries = 0; // code 37 after the service was made
    };
    static ProcessState& processState();
    static void resetProcessState() { processState() = ProcessState {}; }

    struct Services {
        Clock now;                                    // empty: the system clock
        std::shared_ptr<ModemServiceCreator> creator; // null: a missing PPP service stays missing
        std::function<void()> quit;                   // empty: QCoreApplication::exit(1)
        DesktopOpener* opener = nullptr;              // null: the first-connection page only logs
    };

    // retryExhausted: the give-up action of the bounded retries.
    ConnectContoroller(const ModuleContext& context, std::function<void()> retryExhausted);
    ConnectContoroller(const ModuleContext& context, std::function<void()> retryExhausted, Services services);
    ~ConnectContoroller();
    ConnectContoroller(const ConnectContoroller&) = delete;
    ConnectContoroller& operator=(const ConnectContoroller&) = delete;

    static QString className() { return QStringLiteral("ConnectContoroller"); }
    static QString moduleIdentifier() { return QStringLiteral("CONNECTOR"); }
    ImageTabItemAgent* imageTabItemAgent() { return _tabItemAgent.get(); }

    // The program's binding, set after construction.
    void setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator);
    void setQuitAction(std::function<void()> quit);

    void initModule();
    void reset();
    // Menu: the profile sheet on the main window.
    void showApnSettingWindow();

    // Actions.
    void BtnConnectAction();
    void actionResetConnectTime();
    // Dials the profile; without a channel it logs and does nothing.
    void dialByAPNInfo(const APNInfo& profile);
    // Books the pending traffic while connected or disconnecting (the program is quitting).
    void handleWillTerminate();

    // For tests, the screenshot and the benchmark.
    ConnectView* view() const;
    int connectStatus() const { return _nConnectStauts; }
    bool pollPending() const { return m_poll.pending(); }
    const BoundedRetry& modemInitRetry() const { return m_initRetry; }
    // The counters shown: stored totals plus what the current connection moved.
    _TrafficStaticsItem shownCounters() const;
    std::optional<QDateTime> lastResetDate() const { return _dateLastRestTime; }
    TrafficStatics* trafficStatics();
    // Null until first opened.
    ConnectProfileWindow* profileWindow() const;
    ConnectSelectProfileWindow* selectProfileWindow() const;
    // The statistics reply handler, also measured by the benchmark.
    void handleNotifyGetStatistics(const QVariantMap& reply);
    void handleNotifyConnectStatus(const QVariantMap& reply);

private:
    void awakeFromNib();
    QDateTime now() const;
    QWidget* mainWindow() const;
    bool send(const QString& name, const QVariant& value = {});
    void modemInit();
    void handleNotifyModemInit(const QVariantMap& reply);
    void quit();

    std::optional<APNInfo> chooseProfile(bool& handled);
    void showNoProfileAlert();
    // An alert with the failure's text when the status reply carries one.
    void showDialFailure(const QVariantMap& reply);
    ConnectSelectProfileWindow* selectWindow();
    ConnectProfileWindow* profileSheet();
    void closeSheets();

    void processDisconnect();
    void sendModuleNotificationConnectStateChange(int state);
    void setUIStatistics(const std::optional<BLConnectStatistics>& statistics);
    void addTraffic(const BLConnectStatistics& statistics);
    void saveTrafficStaticsData();
    void resetConnectTime();
    void openCustomURLWhenConnected();
    void showConnectStatus(const QString& text);

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    Clock m_now;
    std::function<void()> m_quit;
    ModemServiceSetup m_serviceSetup;
    DesktopOpener* m_opener;

    ModuleChannel m_channel;
    BoundedRetry m_initRetry;
    ConnectionPoll m_poll;
    QPointer<ConnectView> _view; // owned by the tab agent until placed
    std::unique_ptr<ImageTabItemAgent> _tabItemAgent;
    QPointer<ConnectProfileWindow> _winConnectProfile;
    QPointer<ConnectSelectProfileWindow> _winMultiProfileSelect;
    QPointer<QMessageBox> m_noProfileAlert;
    QPointer<QMessageBox> m_resetQuestion;
    // Bumped by reset: an alert's end action from before does nothing.
    int m_sheetGeneration = 0;

    std::unique_ptr<TrafficStatics> _trafficStatics;
    _TrafficStaticsItem _trafficStaticsData; // stored totals
    _TrafficStaticsItem m_pending;           // moved by the current connection, not yet booked
    std::optional<QDateTime> _dateLastRestTime;
    // The previous statistics reply of the current connection: the next one moved the difference.
    std::optional<BLConnectStatistics> _lastReceivedConnectStatics;
    std::optional<APNInfo> _lastConnectedApn;
    int _nConnectStauts = StatusInvalid;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zelmora
