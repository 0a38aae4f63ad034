#pragma once

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class NetworkService;
class ProcessRunner;

// Finds the modem's PPP network service, starts it with a connection profile's options, stops it
// and reports its state. Worker thread only.
class ModemOperator {
public:
    // Result codes.
    enum {
        kOk = 0,
        kNoInterface = 1,        // initModem: no interface with the device name
        kNoPppService = 2,       // initModem: no enabled PPP service on it
        kNotInitialised = 3,     // dial/disconnect before a successful initModem
        kStartFailed = 4,        // the service refused to start
        kStopFailed = 5,         // the service refused to stop
        kNoDeviceName = 8,       // initModem without a device name
    };

    struct Services {
        std::shared_ptr<NetworkService> network;     // required
        QString userDataPath;                        // "ForTestProxy.plist"; empty: none read
        QString proxyFile;                           // bundle's "ForTestProxy.plist"; empty: none
        QString toolPath;                            // bundle tool "SetNetworkConfig"; empty: none
        std::shared_ptr<ProcessRunner> runner;       // runs the tool; null: none run
    };

    // deviceName: the modem's BSD device name; a leading "cu." is dropped.
    ModemOperator(Services services, const QString& deviceName, Edition edition);
    ~ModemOperator();
    ModemOperator(const ModemOperator&) = delete;
    ModemOperator& operator=(const ModemOperator&) = delete;

    // 0 found; 8 no device name; 1 no interface with that name; 2 no enabled PPP service on it.
    int initModem();
    // Editions A and B. 0 started; 3 not initialised; 4 the start failed.
    int dialByDialInfo(const BLConnectDialinfo& info);
    // Edition C's dial (also usable by the others). 0, 3 or 4 as above.
    int dialByNumber(const QString& number, const QString& accountName, const QString& password,
                     int authType);
    // 0 stop requested; 3 not initialised; 5 the stop failed.
    int disconnectNetwork();

    // The service's name once initModem succeeded ("the connection object"), else nothing.
    std::optional<QString> connection() const;
    // Whether a connection object exists (not whether the link is up).
    bool isConnected() const { return m_connection.has_value(); }
    QString modemDeviceName() const { return m_deviceName; }
    QString modemName() const { return m_modemName; }

    // Stops a connected service and forgets it; 3 when not initialised.
    int onApplicationClosed();
    // Edition A: mode 0 runs "SetNetworkConfig <service> 0 <address> <port>", mode 2
    // "SetNetworkConfig <service> 2"; other modes nothing. Editions B and C: nothing.
    void setProxy(int mode, const QString& address, const QString& port);

    // Queries on the service; the not-initialised answers of the network service layer.
    int connectionStatus() const;
    QVariantMap extendedStatus() const;
    std::optional<QVariantMap> statistics() const;

    // The options a dial starts the service with (pure; editions A and B carry DNS, idle timer
    // and LCP echo options, edition C does not).
    static QVariantMap dialOptions(const BLConnectDialinfo& info, Edition edition);

private:
    int startWith(const QVariantMap& options);
    void readTestProxy();

    Services m_services;
    QString m_deviceName;
    Edition m_edition;
    std::optional<QString> m_connection;
    QString m_modemName;
    QString m_strIP;
    QString m_strPort;
};
