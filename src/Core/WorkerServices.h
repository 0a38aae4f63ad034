#pragma once

#include "AT_Sublayer/Edition.h"
#include "Core/WorkThread.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class DeviceLayer;
class DeviceUtility;
class ModemManagerInhibitor;
class ModemPortNetworkService;
class ProcessRunner;

// What the worker uses of the machine, built once by the program: the device layer (the real USB
// devices, or modemsim's device folder), discovery, the network services of the modem's ports
// and the outside-program runner. It must outlive the worker it equips.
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
    ModemPortNetworkService& network() { return *m_network; }

private:
    QString devicePathOf(const QString& deviceName) const;

    Options m_options;
    std::unique_ptr<ProcessRunner> m_runner;
    std::unique_ptr<DeviceLayer> m_layer;
    std::unique_ptr<DeviceUtility> m_devices;
    std::shared_ptr<ModemPortNetworkService> m_network;
    int m_servicesMade = 0;
    std::shared_ptr<ModemManagerInhibitor> m_modemManager;
};
