#pragma once

#include "Platform/NetworkService.h"
#include "Platform/NetworkServiceRegistry.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// The network-service backend of this system: each service is bound to a modem's PPP serial
// port. A start runs the connection script on a thread of its own: it opens the port, sends
// "AT", then "ATD<number>" with the number from the options' "CommRemoteAddress", and waits for
// "CONNECT"; the data phase then counts the bytes read from the port ("BytesIn") and the filler
// bytes the link sends up ("BytesOut"). A stop hangs up by closing the port (DTR drop).
//
// A number other than dial characters is refused before anything is sent, so the options can
// never change what the AT command does. The options stay in memory; nothing logs them.
struct ModemPortTiming {
    int commandTimeoutMs = 5000;    // "AT" answered
    int connectTimeoutMs = 60000;   // "ATD" answered with CONNECT or a failure
};

class ModemPortNetworkService : public DeviceNetworkService {
public:
    using UptimeSeconds = std::function<std::int64_t()>;
    using LogSink = std::function<void(const QString&)>;

    using Timing = ModemPortTiming;

    // uptime: the clock of "ConnectTime" (default: steady clock seconds). log: the script's
    // progress lines, never holding a password (default: none).
    explicit ModemPortNetworkService(UptimeSeconds uptime = {}, LogSink log = {}, Timing timing = {});
    ~ModemPortNetworkService() override;  // hangs up every link
    ModemPortNetworkService(const ModemPortNetworkService&) = delete;
    ModemPortNetworkService& operator=(const ModemPortNetworkService&) = delete;

    // Registers a service on the tty at devicePath (replacing one of the same name).
    void addService(const ServiceInfo& info, const QString& devicePath) override;
    void removeService(const QString& name) override;

    QList<ServiceInfo> services() const override;
    bool start(const QString& serviceName, const QVariantMap& options) override;
    bool stop(const QString& serviceName) override;
    int status(const QString& serviceName) const override;
    QVariantMap extendedStatus(const QString& serviceName) const override;
    std::optional<QVariantMap> statistics(const QString& serviceName) const override;

    // The dial line a number makes ("ATD*99#"); empty when the number is not a dial string.
    static std::string dialCommand(const QString& number);

private:
    struct Link;
    struct Entry {
        ServiceInfo info;
        QString devicePath;
        std::shared_ptr<Link> link;
    };

    void runScript(Link& link, std::string dial) const;

    UptimeSeconds m_uptime;
    LogSink m_log;
    Timing m_timing;
    NetworkServiceRegistry<Entry> m_registry;
};
