#pragma once

#include "Platform/NetworkService.h"
#include "Platform/NetworkServiceRegistry.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

// Where the pppd backend finds its programs, its privileged options and the interface counters.
struct PppdSettings {
    // The peers file the project installs under /etc/ppp/peers/ (see resources/ppp/).
    static inline const QString kPeerName = QStringLiteral("usbmodem-connection");

    QString pppdPath = QStringLiteral("/usr/sbin/pppd");
    QString chatPath = QStringLiteral("/usr/sbin/chat");
    QStringList optionArgs { QStringLiteral("call"), kPeerName };
    QString sysfsRoot = QStringLiteral("/sys");
    int speed = 115200;
    int stopGraceMs = 5000;   // SIGTERM, then SIGKILL after this
};

// The network-service backend of a real modem: each start runs the system's pppd on the modem's
// port ("nodetach", a chat connect script that dials the profile's number, the password through
// the passwordfd plugin). Connecting while pppd runs, connected once the interface pppd named in
// its "Using interface" notice is up in sysfs, disconnected when pppd has exited; its exit status
// becomes the "LastCause" of the extended status. Counters are the interface's sysfs statistics.
//
// The password goes through a pipe only pppd inherits: never an argument, the environment, a
// log line or a file. Each pppd is watched by a thread of its own that logs its output, reaps it
// and, on a stop, sends SIGTERM and then SIGKILL after the grace time. The destructor stops and
// reaps every pppd.
class PppdNetworkService : public DeviceNetworkService {
public:
    using UptimeSeconds = std::function<std::int64_t()>;
    using LogSink = std::function<void(const QString&)>;

    explicit PppdNetworkService(PppdSettings settings = {}, UptimeSeconds uptime = {}, LogSink log = {});
    ~PppdNetworkService() override;
    PppdNetworkService(const PppdNetworkService&) = delete;
    PppdNetworkService& operator=(const PppdNetworkService&) = delete;

    void addService(const ServiceInfo& info, const QString& devicePath) override;
    void removeService(const QString& name) override;

    QList<ServiceInfo> services() const override;
    bool start(const QString& serviceName, const QVariantMap& options) override;
    bool stop(const QString& serviceName) override;
    int status(const QString& serviceName) const override;
    QVariantMap extendedStatus(const QString& serviceName) const override;
    std::optional<QVariantMap> statistics(const QString& serviceName) const override;

    // The running pppd of a service; 0 when none runs.
    pid_t pppdPid(const QString& serviceName) const;

    const PppdSettings& settings() const { return m_settings; }

    // pppd's exit status as a DialFailure: 0 and 5 (ended on request) are no failure.
    static int failureOfExitStatus(int exitStatus);
    // The interface a pppd output line names ("Using interface ppp0"), or empty.
    static QString interfaceOfLine(const QString& line);

private:
    struct Link;
    struct Entry {
        ServiceInfo info;
        QString devicePath;
        std::shared_ptr<Link> link;
        int lastCause = DialOk;   // of a start that could not run pppd
    };

    bool linkUp(Link& link) const;
    void watch(Link& link) const;

    PppdSettings m_settings;
    UptimeSeconds m_uptime;
    LogSink m_log;
    NetworkServiceRegistry<Entry> m_registry;
};
