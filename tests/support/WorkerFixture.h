#pragma once

// The whole worker channel as the main window and its modules use it, for end-to-end tests: each
// module sends through its own WorkNotification, the worker (WorkThread with the real ComOperation,
// AT layer, DeviceUtility and USBDetector over modemsim's device folder, and the program's own
// WorkerServices, so dialling reaches modemsim's modem port) handles the request, and a
// GUIThreadAgent posts the reply on the main thread's notification centre. Both threads' loops are
// schedulers on virtual time run by the test thread; only pty, watcher and link events are waited
// for, in bounded polls.

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "Core/GUIThreadAgent.h"
#include "Core/NetworkOperator.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Core/WorkThread.h"
#include "Core/WorkerServices.h"
#include "Platform/ManualScheduler.h"
#include "Core/ModemPortNetworkService.h"
#include "Platform/NotificationCenter.h"
#include "support/Eventually.h"
#include "support/QuietPeerClock.h"
#include "support/TestThreadLoop.h"

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A request dictionary carrying `value` as its value object.
template <typename T>
QVariantMap request(const T& value)
{
    return { { WorkMessage::VALUE_OBJECT, QVariant::fromValue(value) } };
}

// A module as the user interface has them: its own WorkNotification, observers for the reply names
// it cares about, and what reached them.
class Module {
public:
    Module(QString className, DeviceWorkRequestInterface* worker, NotificationCenter& center);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void observe(std::initializer_list<QString> names);
    int count(const QString& name) const;
    std::optional<QVariantMap> last(const QString& name) const;

    struct Received {
        QString name;
        QVariantMap info;
        const void* object;
    };
    WorkNotification note;
    std::vector<Received> received;

private:
    NotificationCenter& m_center;
};

class WorkerFixture {
public:
    WorkerFixture();
    // The worker first: its reset hangs up and its watcher thread stops before the rest goes.
    ~WorkerFixture();
    WorkerFixture(const WorkerFixture&) = delete;
    WorkerFixture& operator=(const WorkerFixture&) = delete;

    // Builds the device folder (the modem in storage mode when asked), the services, the worker
    // and the main window's agent, with the modem's usual state for these tests.
    void start(Edition edition, bool storageMode = false);
    // The USB product the modem shows in storage mode; set before start.
    std::uint16_t storageProductId = modemsim::DeviceDirectory::Options {}.storageProductId;
    // Set before start: the pppd backend with these settings on the modem's port.
    std::optional<PppdSettings> pppd;
    void stop();

    NetworkOperator::UptimeSeconds uptime();
    DeviceNetworkService& network() { return services->network(); }
    // The modem's dial-up service, made by the first dialer.
    QString serviceName();

    // The main window's observers, as it registers them.
    void observeAsMainWindow(std::initializer_list<QString> names);
    int mainWindowCount(const QString& name) const;

    // Runs the worker's and the main thread's loops until `done` holds (bounded). With a step,
    // the worker's virtual clock moves that far each round, so its timers fire.
    bool pump(const std::function<bool()>& done, int virtualStepMs = 0,
              std::chrono::milliseconds bound = std::chrono::seconds(5));
    // Sends through the module and waits for the reply of that name to reach it.
    std::optional<QVariantMap> ask(Module& module, const QString& name, const QVariantMap& userInfo = {});
    // The code of the reply; -1 when none came.
    int code(Module& module, const QString& name, const QVariantMap& userInfo = {});
    // Asks for the connection status until it reads `wanted` (the link runs on real threads).
    bool connectionStatusBecomes(Module& connect, int wanted);
    // The connect module's way up: the dialer for the modem, a dial with the usual profile, then
    // the link reported up. The module observes those three names.
    bool dialUp(Module& connect);
    // The main window's start-up request: its code, -1 when no reply came.
    int initialise();
    // An operator scan that would take a minute, with `event` raised on another thread once the
    // modem has the command; the scan must end at once.
    std::optional<QVariantMap> scanInterruptedBy(Module& net, const std::function<void()>& event);
    // Everything posted so far, handled: for requests that must stay unanswered.
    void settle();
    std::string dialText();
    std::string traceText();

    QTemporaryDir dir;
    modemsim::ModemSim sim;
    std::unique_ptr<modemsim::DeviceDirectory> devices;
    // Port time in real time, so every answered command keeps its whole limit however busy the
    // machine; fast only while the modem stays quiet (the ESC of the start-up handshake).
    QuietPeerClock portClock;
    ComOperation com;
    std::mutex traceMutex;
    std::vector<std::string> trace;
    QStringList dialLog;
    int dialersMade = 0;
    std::atomic<bool> deviceFound { false }; // written on the watcher thread too

    TestThreadLoop workerLoop;
    ManualScheduler mainLoop;
    NotificationCenter center;
    const char mainWindowToken = 0;
    std::unique_ptr<WorkThread> worker;
    std::unique_ptr<GUIThreadAgent> agent;
    WorkNotification* mainNote = nullptr;
    std::vector<Module::Received> mainWindow;
    // Last, so it goes first: its dialer threads read the clock and log into the members above.
    std::unique_ptr<WorkerServices> services;
};
