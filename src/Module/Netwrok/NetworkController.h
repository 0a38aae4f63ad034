#pragma once

// The network module of editions A and B. This is its start-up part: once the equipment is known
// the main window calls initModule; the module initialises the modem's network side, reads band
// and mode, and from then on polls the network information 5 seconds after each reply and
// broadcasts every answer as "NETWROKINFO_UPDATE". The selection, scan and mode controls of the
// Network page come with the network issue; the page is a placeholder until then.

#include "Core/BusinessMessageParam.h"
#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/ModuleContext.h"
#include "Module/ModuleBase/ModuleContract.h"
#include "Platform/Scheduler.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class SettingItemAgent;
class WorkNotification;

class NetworkController : public ModuleInitializable, public ModuleResettable, public ModuleSettingsOwner {
public:
    static constexpr int kQueryIntervalMs = 5000;

    explicit NetworkController(const ModuleContext& context);
    ~NetworkController() override;
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    // Opens a new channel (dropping the previous one with its handlers, poll and retries),
    // registers the replies and sends "MESSAGE_NETWORK_INIT".
    void initModule() override;
    // Stops the poll and the retries and drops the channel. Safe before initModule.
    void reset() override;
    // The Network page for the localised "IDS_NETWORK_SETTINGS", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

    // Selection mode last reported (0 automatic, 1 manual) and mode-preference row last read;
    // -1 until known, 0 after a reset.
    int networkSelection() const { return _nNetworkSelection; }
    int networkModePref() const { return _nNetworkModePref; }
    bool pollPending() const { return _timerQueryNetworkInfo.has_value(); }

    static QString className() { return QStringLiteral("NetworkController"); }

private:
    void localLizedUIComponent();
    void dropChannel();
    void send(const QString& name);
    void startQueryTimer();
    void stopQueryTimer();

    void handleNotifyNetworkInit(const QVariantMap& reply);
    void handleNotifyNetworkGetBand(const QVariantMap& reply);
    void handleNotifyNetworkGetMode(const QVariantMap& reply);
    void handleNotifyNetworkGetInfo(const QVariantMap& reply);

    ModuleContext m_context;
    std::unique_ptr<WorkNotification> _workNotification;
    std::optional<Scheduler::TaskId> _timerQueryNetworkInfo;
    BoundedRetry m_initRetry;
    BoundedRetry m_modeRetry;
    std::optional<BLNetworkInfo> _LastNetworkInfo;
    QString _LastOperatorName;
    int _nNetworkSelection = -1;
    int _nNetworkModePref = -1;
    // Until the first information reply in manual selection has opened the page (network issue).
    bool _blFristGetNetworkSelection = true;
    std::unique_ptr<SettingItemAgent> _settingItemAgent;
    QString m_networkTitle;
};
