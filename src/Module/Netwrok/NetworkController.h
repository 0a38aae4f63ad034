#pragma once

// The network module of editions A and B. Once the equipment is known the main window calls
// initModule; the module initialises the modem's network side, reads band and mode, and from then on
// polls the network information 5 seconds after each reply and broadcasts every answer as
// "NETWROKINFO_UPDATE". It owns the Network settings page: automatic or manual selection, a scan of
// the operators with a table to pick one, and the mode preference (automatic, 3G only, GSM only).
//
// Main thread only. One timer per purpose on the injected scheduler: the poll (arming cancels the
// pending tick) and the bounded retries of the start chain; reset cancels them all.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "GUIUtility/CNSWaitingWindow.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Module/Netwrok/NetworkPageViews.h"
#include "Module/Netwrok/NetworkScanList.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class NetworkTableModel;
class SettingItemAgent;
class TabViewFrame;
class WorkNotification;

class NetworkController : public QObject,
                          public ModuleInitializable,
                          public ModuleResettable,
                          public ModuleSettingsOwner {
public:
    static constexpr int kQueryIntervalMs = 5000;
    // Page frame titles of the two views.
    static inline const QString kSelectionView = QStringLiteral("networkSelection");
    static inline const QString kSearchView = QStringLiteral("networkSearch");
    // What differs by edition.
    struct Profile {
        // Apply ends the wait for the first information reply in manual selection (A); edition B
        // leaves it, so that reply still opens the page and scans.
        bool applyClearsFirstSelection;
    };
    static Profile profileFor(Edition edition);

    explicit NetworkController(const ModuleContext& context);
    ~NetworkController() override;
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    // Opens a new channel (dropping the previous one with its handlers, poll and retries),
    // registers the replies and sends "MESSAGE_NETWORK_INIT".
    void initModule() override;
    // Forgets the device: stops the poll and the retries, drops the channel and the table rows,
    // disables the page and forgets both stored rows (-1). Safe before initModule.
    void reset() override;
    // The Network page for the localised "IDS_NETWORK_SETTINGS", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

    // Nib actions.
    void actionNetworkSelection();
    void actionNetworkModePref();
    void actionNetworkSelectionApply();
    void actionNetworkSelectionCancel();
    void actionSearchNetwork();
    void actionSelect();
    void actionCancel();
    void settingViewSelected();

    // Selection mode last reported (0 automatic, 1 manual) and mode-preference row last read or
    // set; -1 until known.
    int networkSelection() const { return _nNetworkSelection; }
    int networkModePref() const { return _nNetworkModePref; }
    bool firstGetNetworkSelection() const { return _blFristGetNetworkSelection; }
    bool pollPending() const { return _timerQueryNetworkInfo.has_value(); }
    bool isUIDataChanged() const;
    bool pageEnabled() const { return m_pageEnabled; }

    // For tests, the gallery and the benchmark.
    const NetworkPageViews& views() const { return m_views; }
    TabViewFrame* tabViewFrame() const { return _tabViewFrame.get(); }
    const std::vector<NetworkTableRow>& tableRows() const;
    const std::vector<BLNetworkListItem>& networkListData() const { return _arrayNetworkListData; }
    // The scan's wait sheet; null before the first scan.
    CNSWaitingWindow* waitingWindow() const { return _winWaiting.get(); }
    // What the wait sheet's Cancel calls to abort the scan (default: the process port's).
    void setScanCancel(CNSWaitingWindow::ScanCancel cancel);

    static QString className() { return QStringLiteral("NetworkController"); }

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void dropChannel();
    void send(const QString& name, const QVariant& value = QVariant());
    void startQueryTimer();
    void stopQueryTimer();

    void handleNotifyNetworkInit(const QVariantMap& reply);
    void handleNotifyNetworkGetBand(const QVariantMap& reply);
    void handleNotifyNetworkGetMode(const QVariantMap& reply);
    void handleNetworkSetMode(const QVariantMap& reply);
    void handleNotifyNetworkGetInfo(const QVariantMap& reply);
    void handleNotifyNetworkGetList(const QVariantMap& reply);
    void handleNotifyNetworkSet(const QVariantMap& reply);
    void handleConnectStateChange(const QVariantMap& userInfo);

    // Apply with these rows of the selection and mode matrices.
    void applySelection(int selectionRow, int modeRow);
    void sendSetMode(int modeRow);
    void showWaitingWindow();
    void setTableRows(std::vector<NetworkTableRow> rows);
    void tableViewSelectionDidChange();
    int selectedTableRow() const;
    void MessageOKSheetDidEnd(int returnCode);
    void switchToView(const QString& title);

    void settingEnabled(bool flag);
    // Enables the page only while the mode is known and no connection is up.
    void updatePageEnabled();
    void setUIStateNetworkSelect(int row);
    void setUIStateNetworkMode(int row);
    void updateApplyBtnState();

    ModuleContext m_context;
    Profile m_profile;
    NetworkPageViews m_views;
    std::unique_ptr<TabViewFrame> _tabViewFrame;
    std::unique_ptr<SettingItemAgent> _settingItemAgent;
    NetworkTableModel* m_tableModel = nullptr; // owned by the table
    std::unique_ptr<WorkNotification> _workNotification;
    std::optional<Scheduler::TaskId> _timerQueryNetworkInfo;
    BoundedRetry m_initRetry;
    BoundedRetry m_modeRetry;
    std::optional<BLNetworkInfo> _LastNetworkInfo;
    QString _LastOperatorName;
    std::vector<BLNetworkListItem> _arrayNetworkListData;
    int _nNetworkSelection = -1;
    int _nNetworkModePref = -1;
    bool _blFristGetNetworkSelection = true;
    // The page is usable once the mode was read in this start, while no connection is up.
    bool m_modeRead = false;
    bool m_connectionUp = false;
    bool m_pageEnabled = false;
    std::unique_ptr<CNSWaitingWindow> _winWaiting;
    CNSWaitingWindow::ScanCancel m_scanCancel;
    QString m_networkTitle;
};
