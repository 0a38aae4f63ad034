#pragma once

// Edition C's network module, start-up slice: initModule sends "MESSAGE_NETWORK_INIT"; once it
// succeeds the information poll runs (one timer, 5 seconds after each answer) and band and mode
// are read. Every information reply goes out as "NETWROKINFO_UPDATE" (no "GPRSSTATE" in this
// edition), every mode reply as "BAND_AND_MODE" {"NETWORKBAND", "NETWORKMODE"}. The manual
// selection window comes with the network screen.

#include "Core/BusinessMessageParam.h"
#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/ModuleContext.h"
#include "Module/Netwrok/NetworkInfoReport.h"
#include "Platform/Scheduler.h"
#include "editions/c/ModuleChannel.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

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
    // Drops the channel and stops the poll; the last information and operator name are kept.
    void reset();
    // Menu: manual selection (the window comes with the network screen).
    void showNetworkSerachWindow();

    bool pollPending() const { return m_queryTimer.has_value(); }
    int band() const { return _nBand; }

private:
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
};

} // namespace zelmora
