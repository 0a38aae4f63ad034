#pragma once

#include "Core/BusinessMessageParam.h"

#include <QString>

// What the business facade asks of the PPP dialer. The worker hands the facade one of these for
// the life of a dialer and clears it on reset, so a handler never reaches a released dialer.
class BusinessDialer {
public:
    virtual ~BusinessDialer() = default;

    // 0 found; 8 no device name; 1 no interface with that name; 2 no enabled PPP service on it.
    virtual int initModem() = 0;
    virtual QString getModemDeviceName() const = 0;
    // 0 started; 3 not initialised; 4 the start failed.
    virtual int dialByDialInfo(const BLConnectDialinfo& info) = 0;
    // Edition C's dial: the same results as dialByDialInfo.
    virtual int dialByNumber(const QString& number, const QString& accountName, const QString& password,
                             int authType) = 0;
    // 0 stop requested; 3 not initialised; 5 the stop failed.
    virtual int disconnectNetwork() = 0;
    // -1 invalid or no connection, 0 disconnected, 1 connecting, 2 connected, 3 disconnecting.
    virtual int connectStatus() = 0;
    // The "Status" of the PPP extended status (8 running), -1 when there is none.
    virtual int pppStatus() = 0;
    // Duration, byte counts (64-bit) and rates of the running connection; 0 on success.
    virtual int getConnectStaticstics(BLConnectStatistics& sample) = 0;
    // Once after a dial whose link ended in failure: the NetworkService::DialFailure; else 0.
    virtual int takeDialFailure() { return 0; }
};
