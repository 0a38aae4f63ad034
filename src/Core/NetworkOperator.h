#pragma once

#include "Core/BusinessMessageParam.h"
#include "Core/ModemOperator.h"

#include <cstdint>
#include <functional>
#include <memory>

// Owns the ModemOperator, answers the facade's connection-status and PPP-status questions and
// keeps the traffic counters and rates of the running connection. Worker thread only.
//
// Byte counts and rates are 64-bit end to end, so a long connection passing 4 GiB neither wraps
// nor reports a bogus rate.
class NetworkOperator {
public:
    // System uptime in whole seconds; tests pass virtual time.
    using UptimeSeconds = std::function<std::int64_t()>;

    NetworkOperator(ModemOperator::Services services, const QString& modemDevName,
                    Edition edition, UptimeSeconds uptime = {});
    ~NetworkOperator();
    NetworkOperator(const NetworkOperator&) = delete;
    NetworkOperator& operator=(const NetworkOperator&) = delete;

    // Forwarded to the ModemOperator; result codes as there.
    int initModem();                                    // 0, 1, 2, 8
    int dialByDialInfo(const BLConnectDialinfo& info);  // 0, 3, 4
    int dialByNumber(const QString& number, const QString& accountName, const QString& password,
                     int authType);                     // 0, 3, 4 (edition C)
    QString getModemDeviceName() const;
    bool isConnected() const;
    // 0 stop requested; 3 not initialised; 5 the stop failed. The caller passes the failure on.
    int disconnectNetwork();

    // -1 no service found, 0 disconnected, 1 connecting, 2 connected, 3 disconnecting. Seeing 2
    // starts counting, seeing 0 ends it.
    int connectStatus();
    // The PPP "Status" (8 running) or -1 without a service or PPP status. 8 starts counting.
    int pppStatus();
    // Why the link of the last dial ended (NetworkService::DialFailure, the service's
    // "LastCause"), told once per dial; 0 while nothing is to tell.
    int takeDialFailure();

    void startCountingNetworkData();
    void endCountingNetworkData();
    bool isCounting() const { return m_blBeginCount; }

    // Fills the sample (zeros when not counting, when the statistics cannot be read, or on a
    // second read within the same second). Always returns 0.
    int getConnectStaticstics(BLConnectStatistics& statistics);

    ModemOperator& modemOperator() { return *m_modemOperator; }

private:
    std::int64_t now() const;

    std::unique_ptr<ModemOperator> m_modemOperator;
    Edition m_edition;
    UptimeSeconds m_uptime;
    std::int64_t m_nStartCountSecondes = 0;
    std::int64_t m_nLastCountSecondes = 0;
    std::uint64_t m_nLastSentBytes = 0;
    std::uint64_t m_nLastReceivedBytes = 0;
    std::uint64_t m_nMaxSentBPS = 0;
    std::uint64_t m_nMaxReceivedBPS = 0;
    bool m_blBeginCount = false;
    bool m_failureTold = true;   // nothing to tell before the first dial
};
