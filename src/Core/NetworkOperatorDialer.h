#pragma once

#include "Core/BusinessDialer.h"
#include "Core/NetworkOperator.h"

// The facade's view of the worker's dialer. It does not own the NetworkOperator: the worker
// clears the facade's dialer before it releases the NetworkOperator on reset.
class NetworkOperatorDialer final : public BusinessDialer {
public:
    explicit NetworkOperatorDialer(NetworkOperator& dialer) : m_dialer(dialer) {}

    int initModem() override { return m_dialer.initModem(); }
    QString getModemDeviceName() const override { return m_dialer.getModemDeviceName(); }
    int dialByDialInfo(const BLConnectDialinfo& info) override { return m_dialer.dialByDialInfo(info); }
    int dialByNumber(const QString& number, const QString& accountName, const QString& password,
                     int authType) override
    {
        return m_dialer.dialByNumber(number, accountName, password, authType);
    }
    int disconnectNetwork() override { return m_dialer.disconnectNetwork(); }
    int connectStatus() override { return m_dialer.connectStatus(); }
    int pppStatus() override { return m_dialer.pppStatus(); }
    int getConnectStaticstics(BLConnectStatistics& sample) override { return m_dialer.getConnectStaticstics(sample); }
    int takeDialFailure() override { return m_dialer.takeDialFailure(); }

private:
    NetworkOperator& m_dialer;
};
