#pragma once

// Edition C's network module: initModule sends "MESSAGE_NETWORK_INIT"; once it succeeds the
// information poll runs (one timer, 5 seconds after each answer) and band and mode are read. Every
// information reply goes out as "NETWROKINFO_UPDATE" (no "GPRSSTATE" in this edition), every mode
// reply as "BAND_AND_MODE" {"NETWORKBAND", "NETWORKMODE"}. The main controller's "manual" menu item
// opens the manual-selection window: a scan on Search, the operator picked with Select.
//
// Main thread only. One poll timer (arming cancels the pending tick) and bounded retries of the
// init and mode reads; reset cancels them, drops the channel and puts the window back to idle.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Module/Netwrok/NetworkInfoReport.h"
#include "Module/Netwrok/NetworkScanList.h"
#include "Platform/Scheduler.h"
#include "editions/c/ModuleChannel.h"
#include "editions/c/NetworkSearchWindow.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class QMessageBox;

namespace zelmora {

class NetworkController {
public:
    static constexpr int kQueryIntervalMs = 5000;
    static inline const QString BAND_AND_MODE = QStringLiteral("BAND_AND_MODE");
    static inline const QString NETWORKBAND = QStringLiteral("NETWORKBAND");
    static inline const QString NETWORKMODE = QStringLiteral("NETWORKMODE");

    NetworkController(const ModuleContext& context, std::function<void()> retryExhausted,
                      NetworkInfoReport::NameByNumeric operatorNameByNumeric = {});
    ~NetworkController();
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    static QString className() { return QStringLiteral("NetworkController"); }

    void initModule();
    // Drops the channel and stops the poll; closes the window and its alert and puts the window
    // back to idle (Search on, Select off, spinners stopped, no rows). The last information and
    // operator name are kept.
    void reset();
    // Menu: the manual-selection window, made at the first call and kept, opened empty on the
    // main window. No scan starts by itself.
    void showNetworkSerachWindow();

    // Window actions.
    void actionSearchNetwork();
    void actionSelect();
    void actionCancel();

    bool pollPending() const { return m_queryTimer.has_value(); }
    int band() const { return _nBand; }
    // For tests, the gallery and the benchmark: null before the first open.
    NetworkSearchWindow* searchWindow() const { return _winSearach.data(); }
    const std::vector<NetworkTableRow>& tableRows() const;
    const std::vector<BLNetworkListItem>& networkListData() const { return _arrayNetworkListData; }

private:
    void awakeFromNib();
    void handleNotifyNetworkGetList(const QVariantMap& reply);
    void tableViewSelectionDidChange();
    int selectedTableRow() const;
    void setTableRows(std::vector<NetworkTableRow> rows);
    // Search on, Select off, both spinners stopped and hidden.
    void setWindowIdle();
    bool windowShown() const;
    void closeAlert();

    void handleNotifyNetworkInit(const QVariantMap& reply);
    void handleNotifyNetworkGetBand(const QVariantMap& reply);
    void handleNotifyNetworkGetMode(const QVariantMap& reply);
    void handleNotifyNetworkGetInfo(const QVariantMap& reply);
    void handleNotifyNetworkSet(const QVariantMap& reply);
    void startQueryTimer();
    void stopQueryTimer();
    void giveUp();

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    NetworkInfoReport::NameByNumeric m_nameByNumeric;
    ModuleChannel m_channel;
    BoundedRetry m_initRetry;
    BoundedRetry m_modeRetry;
    std::optional<Scheduler::TaskId> m_queryTimer;
    std::optional<BLNetworkInfo> _LastNetworkInfo;
    QString _LastOperatorName;
    int _nBand = 0;
    QPointer<NetworkSearchWindow> _winSearach;
    std::vector<BLNetworkListItem> _arrayNetworkListData;
    QPointer<QMessageBox> m_alert; // the failed-selection alert on the window
};

} // namespace zelmora
