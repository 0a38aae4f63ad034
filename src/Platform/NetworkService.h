#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

// The system's PPP network services, as the dialer sees them: a registry of services bound to
// serial devices, each started with a dictionary of options and then queried for its state and
// traffic. The option and status dictionaries are shaped as the system's PPP service shapes its
// network configuration:
//   options:  {"PPP": {"AuthName", "AuthPassword", "CommRemoteAddress", "DisconnectOnIdle",
//              "DisconnectOnIdleTimer", "LCPEchoInterval", "LCPEchoFailure",
//              "AuthProtocol": ["PAP"|"CHAP"]},
//              "Modem": {"ConnectionScript"}, "DNS": {"ServerAddresses": [..]}}
//   extended status: {"PPP": {"Status": int (8 running), "ConnectTime": qint64 uptime seconds,
//                     "LastCause": int, a DialFailure, present once a run ended in failure}}
//   statistics: {"PPP": {"BytesIn": quint64, "BytesOut": quint64}}
// The password lives in the options in memory only: no implementation logs or stores it.
class NetworkService {
public:
    struct ServiceInfo {
        QString name;            // the service's user-visible name
        QString interfaceName;   // BSD name of the underlying device ("TarvikVoziriConnector...")
        bool enabled = true;
        QString type;            // "PPP" for a dial-up service
    };

    // Connection status of a service.
    enum Status {
        Invalid = -1,
        Disconnected = 0,
        Connecting = 1,
        Connected = 2,
        Disconnecting = 3,
    };

    // Why the last run of a service ended ("LastCause" under "PPP"), told to the user as a text.
    enum DialFailure {
        DialOk = 0,
        DialNoKernelSupport = 1,   // the kernel has no PPP support
        DialOptionError = 2,       // an option of ours was refused: a fault of this program
        DialScriptFailed = 3,      // the modem did not answer the dial script
        DialHangup = 4,            // the modem hung up
        DialAuthFailed = 5,        // the network refused the user name or password
        DialFailed = 6,            // any other end of the link
        DialNotStarted = 7,        // the PPP program could not be run
    };

    // PPP status value "Status" under "PPP" while the link is up.
    static constexpr int kPppRunning = 8;
    static constexpr int kPppIdle = 0;

    virtual ~NetworkService() = default;

    // Every service known, in registration order.
    virtual QList<ServiceInfo> services() const = 0;
    // Starts dialling in the background: true when the start was accepted (status then reads
    // Connecting, later Connected or Disconnected). False for an unknown or disabled service,
    // options it cannot use, or a service already running.
    virtual bool start(const QString& serviceName, const QVariantMap& options) = 0;
    // Forces the link down even when others share it. False for an unknown service.
    virtual bool stop(const QString& serviceName) = 0;
    // Invalid for an unknown service.
    virtual int status(const QString& serviceName) const = 0;
    // Empty for an unknown service.
    virtual QVariantMap extendedStatus(const QString& serviceName) const = 0;
    // Nothing when the statistics cannot be read (unknown service).
    virtual std::optional<QVariantMap> statistics(const QString& serviceName) const = 0;
};

// The services bound to serial devices, registered by the program: both backends take them so.
class DeviceNetworkService : public NetworkService {
public:
    // Registers a service on the tty at devicePath (replacing one of the same name).
    virtual void addService(const ServiceInfo& info, const QString& devicePath) = 0;
    virtual void removeService(const QString& name) = 0;
};

// Option keys shared by the dialer and the backends.
namespace NetworkServiceKeys {
inline const QString PPP = QStringLiteral("PPP");
inline const QString Modem = QStringLiteral("Modem");
inline const QString DNS = QStringLiteral("DNS");
inline const QString AuthName = QStringLiteral("AuthName");
inline const QString AuthPassword = QStringLiteral("AuthPassword");
inline const QString CommRemoteAddress = QStringLiteral("CommRemoteAddress");
inline const QString DisconnectOnIdle = QStringLiteral("DisconnectOnIdle");
inline const QString DisconnectOnIdleTimer = QStringLiteral("DisconnectOnIdleTimer");
inline const QString LCPEchoInterval = QStringLiteral("LCPEchoInterval");
inline const QString LCPEchoFailure = QStringLiteral("LCPEchoFailure");
inline const QString AuthProtocol = QStringLiteral("AuthProtocol");
inline const QString ConnectionScript = QStringLiteral("ConnectionScript");
inline const QString ServerAddresses = QStringLiteral("ServerAddresses");
inline const QString Status = QStringLiteral("Status");
inline const QString ConnectTime = QStringLiteral("ConnectTime");
inline const QString LastCause = QStringLiteral("LastCause");
inline const QString BytesIn = QStringLiteral("BytesIn");
inline const QString BytesOut = QStringLiteral("BytesOut");
} // namespace NetworkServiceKeys

// Whether "CommRemoteAddress" is a number a modem can dial: at most 40 dial characters (digits,
// "*#+", pause and tone letters, ","). Both backends refuse anything else before a byte is sent.
bool isDialNumber(const QString& number);

// Seconds of a steady clock: the backends' "ConnectTime" clock when none is given.
std::int64_t steadyUptimeSeconds();

// A copy of options fit for a log line: every password replaced by asterisks.
QVariantMap maskedNetworkOptions(const QVariantMap& options);
// The options as one log text ("{PPP: {AuthName: x, AuthPassword: ********, ...}}").
QString networkOptionsText(const QVariantMap& options);
