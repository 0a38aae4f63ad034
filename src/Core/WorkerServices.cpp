/*
 * Builds the services a worker needs and hands them over as a set of `WorkThread::Dependencies`.
 * The options choose between real and simulated hardware and between two kinds of network service;
 * device discovery, the USB watcher and the dialers then all share that one device layer, process
 * runner and network service. Nothing is dialed here: the closures filled in by `dependencies`
 * create the watcher, dialer and service entries when they are called. Those closures and several
 * raw pointers refer back to this object, so it must outlive the worker that uses them.
 */
#include "Core/WorkerServices.h"

#include "Core/NetworkOperator.h"
#include "Platform/DBusModemManagerInhibitor.h"
#include "Core/ModemPortNetworkService.h"
#include "Platform/ProcessRunner.h"
#include "Platform/SysfsDeviceLayer.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/DeviceUtility.h"
#include "SystemUtility/USBDetector.h"

#include <chrono>

namespace {
// The dialer of edition C only takes services named so; the data port's service is another kind.
const QString kEditionCModemService = QStringLiteral("RODADEDIDIZ");
const QString kEditionCDataService = QStringLiteral("TARVIKDATAPOINT");
// The trailing space separates the number that is appended later: "USB Modem " and 1 give "USB
// Modem 1".
const QString kModemService = QStringLiteral("USB Modem ");

void logDialLine(const QString& line)
{
    // The line goes through "%s" so that a percent sign in it is not read as a format.
    CNSLOG(CNSLog::Normal, "%s", qUtf8Printable(line));
}
} // namespace

// The initializers read `m_options`, since `options` has been moved from. Real hardware always
// gets pppd; a simulated directory gets it only when pppd settings are given too, and otherwise
// the modem port service.
WorkerServices::WorkerServices(Options options)
    : m_options(std::move(options))
    , m_runner(std::make_unique<QtProcessRunner>())
    , m_layer(m_options.simulatedDeviceDir.isEmpty() ? SysfsDeviceLayer::createHardware()
                                                      : SysfsDeviceLayer::createSimulated(m_options.simulatedDeviceDir))
    , m_devices(std::make_unique<DeviceUtility>(*m_layer, m_options.edition, m_runner.get()))
    , m_usesPppd(m_options.pppd.has_value() || m_options.simulatedDeviceDir.isEmpty())
    , m_modemManager(m_options.modemManager ? m_options.modemManager
                                            : std::make_shared<DBusModemManagerInhibitor>())
{
    const std::function<void(const QString&)> log = m_options.dialLog ? m_options.dialLog : logDialLine;
    if (m_usesPppd)
        m_network = std::make_shared<PppdNetworkService>(m_options.pppd.value_or(PppdSettings {}), m_options.uptime, log);
    else
        m_network = std::make_shared<ModemPortNetworkService>(m_options.uptime, log);
}

WorkerServices::~WorkerServices() = default;

bool WorkerServices::hasNetworkService(const QString& deviceName) const
{
    for (const auto& service : m_network->services())
        if (service.interfaceName == deviceName)
            return true;
    return false;
}

// Tries the bare name first, then the prefixed one, and logs when neither has a node. Callers take
// an empty path as "add no service".
QString WorkerServices::devicePathOf(const QString& deviceName) const
{
    if (deviceName.isEmpty())
        return {};
    // The worker names the device without its "cu." prefix; the node list has it.
    QString path = m_devices->devicePath(deviceName);
    if (path.isEmpty())
        path = m_devices->devicePath(QStringLiteral("cu.") + deviceName);
    if (path.isEmpty())
        CNSLOG(CNSLog::Error, "no device node for %s", qUtf8Printable(deviceName));
    return path;
}

void WorkerServices::ensureNetworkService(const QString& deviceName, const QString& prefix)
{
    if (deviceName.isEmpty() || hasNetworkService(deviceName))
        return;
    const QString path = devicePathOf(deviceName);
    if (path.isEmpty())
        return;
    // The counter is shared by all prefixes and moves only once a path is found, so a failed
    // lookup uses up no number.
    const QString name = prefix + QString::number(++m_servicesMade);
    m_network->addService({ name, deviceName, true, QStringLiteral("PPP") }, path);
    CNSLOG(CNSLog::Normal, "network service %s on %s", qUtf8Printable(name), qUtf8Printable(deviceName));
}

// Takes the name as given, without number or check for a service already on the device. True means
// the service was handed over, not that a connection works.
bool WorkerServices::createNamedNetworkService(const QString& deviceName, const QString& serviceName)
{
    if (serviceName.isEmpty())
        return false;
    const QString path = devicePathOf(deviceName);
    if (path.isEmpty())
        return false;
    m_network->addService({ serviceName, deviceName, true, QStringLiteral("PPP") }, path);
    CNSLOG(CNSLog::Normal, "network service %s on %s", qUtf8Printable(serviceName), qUtf8Printable(deviceName));
    return true;
}

WorkThread::Dependencies WorkerServices::dependencies(ComOperation& com, std::function<void(bool)> setDeviceFound)
{
    const Edition edition = m_options.edition;
    // `worker` stays null here; `WorkThreadHost::start` fills it in.
    WorkThread::Dependencies deps(edition);
    deps.com = &com;
    deps.devices = m_devices.get();
    deps.setDeviceFound = std::move(setDeviceFound);
    deps.modemManager = m_modemManager.get();
    deps.makeDetector = [this] {
        auto detector = std::make_unique<USBDetector>(*m_layer, ModemUsbIds {}, m_options.trace);
        // The start-up goes on either way; a watcher not yet armed only misses an early removal.
        detector->waitUntilArmed(std::chrono::seconds(5));
        return detector;
    };
    deps.makeDialer = [this, edition](const QString& modemName) {
        ensureNetworkService(modemName, edition == Edition::C ? kEditionCModemService : kModemService);
        ModemOperator::Services services;
        services.network = m_network;
        services.userDataPath = m_options.userDataPath;
        services.proxyFile = m_options.proxyFile;
        // The empty deleter makes this a borrowed pointer: `m_runner` keeps ownership, and a
        // normal deleter would free the runner twice.
        services.runner = std::shared_ptr<ProcessRunner>(m_runner.get(), [](ProcessRunner*) {});
        return std::make_unique<NetworkOperator>(std::move(services), modemName, edition, m_options.uptime);
    };
    // Other editions leave both functions empty, so they must be tested before a call.
    if (edition == Edition::C) {
        deps.hasNetworkService = [this](const QString& dataName) { return hasNetworkService(dataName); };
        deps.createNetworkService = [this](const QString& dataName) {
            ensureNetworkService(dataName, kEditionCDataService);
        };
    }
    return deps;
}
