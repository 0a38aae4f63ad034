#pragma once

// The connection module of editions A and B: the main tab "Connection_Dial" with the
// connect/disconnect button, the pop-up of connection profiles (fed by the profiles page,
// ConnectSetting) and a busy bar. It makes sure the modem has a PPP service (through the injected
// ModemServiceCreator), dials the chosen profile through the worker, polls status and statistics
// once a second while a connection exists, tells the other modules the connection state
// ("CONNECT_STATE") and the live traffic ("NOTIFY_TRAFFIC_STATISTICS"), and books the traffic into
// the traffic store.
//
// Booking: each statistics reply adds what it moved since the previous one (all of it after a
// dropped or new link) to the store's pending traffic, in the roaming or the home pair; a save
// books the pending traffic into the totals and into the day marker's day. Saves happen when a
// connection ends, at a day change (into the old day), at quit while connected and at reset.
//
// Main thread only. One poll timer on the injected scheduler: arming cancels the pending tick and
// reset cancels it. "Now" comes from an injected clock, so tests cross midnight in virtual time.

#include "Core/BusinessMessageParam.h"
#include "Module/Connector/ConnectionPoll.h"
#include "Module/Connector/ModemServiceSetup.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Platform/Scheduler.h"
#include "SystemUtility/APNInfo.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CNSFourImageButton;
class CNSTarvikPopupButton;
class ConnectSetting;
class ImageTabItemAgent;
class ModemServiceCreator;
class QFrame;
class QLabel;
class QProgressBar;
class QTextBrowser;
class SettingItemAgent;
class TrafficStatics;
class WorkNotification;

class ConnectorController : public ModuleInitializable,
                            public ModuleResettable,
                            public ModuleTabOwner,
                            public ModuleSettingsOwner,
                            public ModuleViewOwner {
public:
    using Clock = std::function<QDateTime()>;

    // Worker connection statuses.
    enum ConnectStatus { StatusInvalid = -1, StatusDisconnected = 0, StatusConnecting = 1, StatusConnected = 2,
                         StatusDisconnecting = 3 };
    // Module states posted in "CONNECT_STATE".
    enum ModuleState { StateConnecting = 0, StateDisconnecting = 1, StateConnected = 2, StateDisconnected = 3 };

    static constexpr int kPollIntervalMs = 1000;
    // Code 37 after the service was made: re-sent while the count is at most this.
    static constexpr int kMaxServiceRetries = ModemServiceSetup::kMaxServiceRetries;
    static inline const QString kCreatedModemNumberKey = ModemServiceSetup::kCreatedModemNumberKey;
    static inline const QString kServicePrefix = ModemServiceSetup::kServicePrefix;
    // Posted by the program when the application is about to quit (no user info).
    static inline const QString kWillTerminate = QStringLiteral("APPLICATION_WILL_TERMINATE");
    // "NOTIFY_TRAFFIC_STATISTICS" and its keys.
    static inline const QString NOTIFY_TRAFFIC_STATISTICS = QStringLiteral("NOTIFY_TRAFFIC_STATISTICS");
    static inline const QString KEY_TEXTS = QStringLiteral("KEY_FOR_NOTIFY_TRAFFIC_STATISTICS");
    static inline const QString KEY_UP_RATE = QStringLiteral("KEY_FOR_NOTIFY_TRAFFIC_STATISTICS_UPDATA_RATE");
    static inline const QString KEY_DOWN_RATE = QStringLiteral("KEY_FOR_NOTIFY_TRAFFIC_STATISTICS_DOWNDATA_RATE");

    // What differs by edition.
    struct Profile {
        bool needsPacketAttach; // Connect also needs "GPRSSTATE" 3 or 4
        bool logsConnecting;    // status 1 logs its line
        QString promotionText;  // initConnectUI's text before the link
    };
    static Profile profileFor(Edition edition);

    // Identifier of the profiles page, which the main window asks for.
    static QString settingsProfileIdentifier() { return QStringLiteral("CONNECTOR_SETTINGS_PROFILE"); }

    struct Services {
        Clock now;                                     // empty: the system clock
        std::shared_ptr<ModemServiceCreator> creator;  // null: a missing PPP service stays missing
        std::function<void()> quit;                    // empty: QCoreApplication::exit(1)
    };

    explicit ConnectorController(const ModuleContext& context);
    ConnectorController(const ModuleContext& context, Services services);
    ~ConnectorController() override;
    ConnectorController(const ConnectorController&) = delete;
    ConnectorController& operator=(const ConnectorController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("Connection_Dial"); }
    static QString className() { return QStringLiteral("ConnectorController"); }

    // The program's binding, set after construction.
    void setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator);
    void setQuitAction(std::function<void()> quit);

    void initModule() override;
    void reset() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabAgent.get(); }
    // The profiles page for "CONNECTOR_SETTINGS_PROFILE", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    QWidget* view() override { return _viewDial; }

    int connectStatus() const { return _nConnectStauts; }

    // The button's action.
    void actionForButtonConnect();
    // Lays out the promotional block; nothing calls it.
    void initConnectUI();
    // The disconnect question's end (1 disconnects); nothing calls it.
    void disconnectSheetDidEnd(int returnCode);
    void handleGPRSStateChanged(const QVariantMap& userInfo);

    // For tests, the gallery and the benchmark.
    CNSFourImageButton* connectButton() const { return _imgBtnConnect; }
    CNSTarvikPopupButton* popupButton() const { return _popupButton; }
    QProgressBar* progressIndicator() const { return _progressIndicator; }
    QLabel* captionLabel() const { return _lblConnectTitle; }
    QTextBrowser* promotionView() const { return m_promotion; }
    ConnectSetting* connectSetting() const { return _connectSettingController.get(); }
    TrafficStatics* trafficStatics();
    bool pollPending() const { return m_poll.pending(); }
    int currentProfileIndex() const { return _nCurProfileIndex; }
    bool isModemInitComplete() const { return _isModemInitComplete; }
    std::optional<QDateTime> dayMarker() const { return m_dayMarker; }
    int lastPostedState() const { return m_lastPostedState; }
    const BoundedRetry& modemInitRetry() const { return m_modemInitRetry; }

private:
    void awakeFromNib();
    void localizedUIComponent();
    QDateTime now() const;
    void send(const QString& name, const QVariant& value = QVariant());
    void dropChannel();
    void modemInit();

    void handleNotifyModemInit(const QVariantMap& reply);
    void handleUpdateConnectionProfile(const QVariantMap& userInfo);
    void updateBtnConnectStatebyTitle(const QString& title = QString());
    void dialByAPNInfo(const APNInfo& profile);
    void processDisconnect();
    void handleNotifyConnectStatus(const QVariantMap& reply);
    void sendModuleNotificationConnectStateChange(int state);
    // An alert with the failure's text when the status reply carries one.
    void showDialFailure(const QVariantMap& reply);
    void handleNotifyGetStatistics(const QVariantMap& reply);
    void setUIStatistics(const std::optional<BLConnectStatistics>& statistics);
    void addTraffic(const BLConnectStatistics& statistics);
    void saveTrafficStaticsData();
    void handleNetworkUpdateNotification(const QVariantMap& userInfo);
    void handleWillTerminate();
    void returnToInitInterface();
    void setBusy(bool busy);

    ModuleContext m_context;
    Profile m_profile;
    Clock m_now;
    std::function<void()> m_quit;
    ModemServiceSetup m_serviceSetup;

    QString m_tabToolTip;
    QString m_profileTitle;
    QPointer<QWidget> _viewDial; // owned by the tab agent until placed
    QFrame* _boxFrame = nullptr;
    QLabel* _lblConnectTitle = nullptr;
    CNSTarvikPopupButton* _popupButton = nullptr;
    CNSFourImageButton* _imgBtnConnect = nullptr;
    QProgressBar* _progressIndicator = nullptr;
    QLabel* m_logo = nullptr;
    QTextBrowser* m_promotion = nullptr;
    std::unique_ptr<ImageTabItemAgent> _tabAgent;
    std::unique_ptr<ConnectSetting> _connectSettingController;
    std::unique_ptr<SettingItemAgent> _settingItemAgent;

    std::unique_ptr<WorkNotification> _workNotification;
    std::unique_ptr<TrafficStatics> _trafficStatics;
    BoundedRetry m_modemInitRetry;
    ConnectionPoll m_poll;
    // The previous statistics reply of the current link: what the next one moved is the difference.
    std::optional<BLConnectStatistics> _lastReceivedConnectStatics;
    QList<APNInfo> _arrAPNInfoRetain;
    std::optional<QDateTime> m_dayMarker;
    QString _strOperator;
    int _nConnectStauts = StatusDisconnected;
    int _nCurProfileIndex = 0;
    int _nGprsState = 0;
    bool _isModemInitComplete = false;
    bool _isRoaming = false;
    // Survive reset: the module has one life per process.
    int m_lastPostedState = StateDisconnected;
    int m_serviceRetries = 0;
};
