#pragma once

#include "AT_Sublayer/Edition.h"
#include "Core/WorkThread.h"
#include "Platform/PppdNetworkService.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DeviceLayer;
class DeviceUtility;
class DeviceNetworkService;
class ModemManagerInhibitor;
class ProcessRunner;

// What the worker uses of the machine, built once by the program: the device layer (the real USB
// devices, or modemsim's device folder), discovery, the network services of the modem's ports
// and the outside-program runner. It must outlive the worker it equips.
//
// The network services: the system's pppd for real hardware; for a simulated device folder the
// modem-port backend, which dials and moves bytes on modemsim's port itself. A real modem's port
// never gets the modem-port backend.
class WorkerServices {
public:
    struct Options {
        explicit Options(Edition e) : edition(e) {}
        Edition edition;
        QString simulatedDeviceDir;       // empty: the real devices
        QString userDataPath;             // the dialer's "ForTestProxy.plist" folder; empty: none
        QString proxyFile;                // the bundle's "ForTestProxy.plist"; empty: none
        std::function<void(const std::string&)> trace; // the USB watcher's console lines
        std::function<std::int64_t()> uptime;          // whole seconds for the dialer; empty: the system's
        std::function<void(const QString&)> dialLog;   // the connection script's lines; empty: the log file
        // Set: the pppd backend with these settings, also on a simulated device folder (tests).
        // Unset: pppd with its defaults for the real devices, the modem-port backend otherwise.
        std::optional<PppdSettings> pppd;
        // Asked to let go of the modem before the worker opens it; null: ModemManager on the
        // system bus.
        std::shared_ptr<ModemManagerInhibitor> modemManager;
    };

    explicit WorkerServices(Options options);
    ~WorkerServices();
    WorkerServices(const WorkerServices&) = delete;
    WorkerServices& operator=(const WorkerServices&) = delete;

    // The worker's dependencies on these services; `deps.worker` is left for the thread that runs it.
    WorkThread::Dependencies dependencies(ComOperation& com, std::function<void(bool)> setDeviceFound);

    // The dial-up service of a modem port, registered the first time it is asked for: the system
    // has one per modem. Its name carries the edition's prefix where the dialer looks for one.
    void ensureNetworkService(const QString& deviceName, const QString& prefix);
    bool hasNetworkService(const QString& deviceName) const;
    // Worker thread: registers an enabled "PPP" service of exactly that name on the modem port
    // (the connect module's answer to a modem without one). False when the port has no node.
    bool createNamedNetworkService(const QString& deviceName, const QString& serviceName);

    DeviceLayer& deviceLayer() { return *m_layer; }
    DeviceNetworkService& network() { return *m_network; }
    // Whether the services run pppd (else the modem-port backend).
    bool usesPppd() const { return m_usesPppd; }

private:
    QString devicePathOf(const QString& deviceName) const;

    Options m_options;
    std::unique_ptr<ProcessRunner> m_runner;
    std::unique_ptr<DeviceLayer> m_layer;
    std::unique_ptr<DeviceUtility> m_devices;
    bool m_usesPppd = false;
    std::shared_ptr<DeviceNetworkService> m_network;
    int m_servicesMade = 0;
    std::shared_ptr<ModemManagerInhibitor> m_modemManager;
};
