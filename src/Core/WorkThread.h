#pragma once

#include "AT_Sublayer/AtSublayerInterface.h"
#include "AT_Sublayer/Edition.h"
#include "Core/BusinessOperator.h"
#include "Core/DeviceWorkInterfaces.h"
#include "Core/NetworkOperator.h"
#include "Core/NetworkOperatorDialer.h"
#include "Platform/Scheduler.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ComOperation;
class DeviceUtility;
class ModemManagerInhibitor;
class USBDetector;

// The object that owns the modem. Everything but asyncRequest, callBackDeviceRemoved and the
// system-event handlers runs on the worker's scheduler, one task at a time: requests in arrival
// order, the detect timer's ticks in between. The other threads only set the port's cancel flag
// and post the rest to the worker, so a command in flight ends at once and nothing it uses goes
// away under it. Nothing waits on the worker thread: a request that is tried again (contact add
// and delete) is posted again after its pause, and the reset (sleep, unplug) and quit drop those
// pending tries unanswered, as the gate drops a request. Destroy it on the worker thread, or once
// its scheduler runs no more tasks; a task posted earlier does not run after it is gone.
class WorkThread : public DeviceWorkRequestInterface {
public:
    struct Dependencies {
        // The edition is never assumed: every caller names it.
        explicit Dependencies(Edition e) : edition(e) {}
        Scheduler* worker = nullptr;      // the worker thread's loop (required)
        ComOperation* com = nullptr;      // the serial port (required)
        DeviceUtility* devices = nullptr; // discovery and mode switch (required)
        std::function<std::unique_ptr<USBDetector>()> makeDetector;
        // The dialer for the modem device's name (its "cu." prefix already dropped).
        std::function<std::unique_ptr<NetworkOperator>(const QString& modemName)> makeDialer;
        // Null or empty result: start-up fails with 1. Default: the edition's AT layer.
        std::function<std::unique_ptr<TInterfaceAtSublayer>()> makeAtLayer;
        // The shell's device-found flag; called on the worker and the watcher thread.
        std::function<void(bool)> setDeviceFound;
        // Edition C: creates the network service of the data port when none uses it.
        std::function<bool(const QString& dataName)> hasNetworkService;
        std::function<void(const QString& dataName)> createNetworkService;
        // The pause after a failed mode switch (500 microseconds).
        std::function<void(int microseconds)> switchPause;
        // Asked to let go of the modem before its ports open (not owned); null: never asked.
        ModemManagerInhibitor* modemManager = nullptr;
        Edition edition;
    };

    static constexpr int kDetectIntervalMs = 1000;
    static constexpr int kSwitchTries = 21;
    static constexpr int kSwitchPauseMicroseconds = 500;
    static constexpr int kPollTimeoutMs = 1000;
    // ModemManager publishes a modem whose ports just appeared only once it has probed them (6 to
    // 10 s seen); until then the start-up asks again at each poll, up to the bound.
    static constexpr int kModemManagerWaitMs = 20000;
    static constexpr int kModemManagerPollMs = 500;

    explicit WorkThread(Dependencies deps);
    ~WorkThread() override;
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    // The main thread's agent; not owned.
    void setResponser(DeviceWorkResponseInterface* responser) { m_responser = responser; }

    // Any thread: queues the request for the worker. Until a start-up created the USB watcher, and
    // while the modem is unplugged, everything but "MESSAGE_INIT_WORK_THREAD" is dropped unanswered.
    void asyncRequest(const QString& name, const WorkRequester& sender, const QVariantMap& userInfo) override;
    // Worker thread: the dispatch without gate or sender; "ERROR_CODE" set when not 0.
    QVariantMap sysncRequest(const QString& name, const QVariantMap& userInfo);

    // Worker thread.
    int messageHandle(const QString& name, const QVariantMap& request, QVariantMap& reply);
    int initWrokThread();
    void startDetectTimer();
    void stopDetectTimer();
    void actionTimer();
    void handleUnsolicitedReport();
    void receiveData();
    void unpluggedDev();
    void reset();

    // The watcher thread: flags only, then the tear-down is posted to the worker.
    void callBackDeviceRemoved();

    // Main thread: the port's cancel flag is set first, the rest runs on the worker in order.
    void willSleepNotification();
    void didWakeNotification();
    void applicationWillTerminate();

    // State, for the program and tests (worker thread).
    bool detectTimerArmed() const { return m_detectTimer.has_value(); }
    bool switchedToModem() const { return m_blswitchedToModem; }
    USBDetector* usbDetector() const { return m_usbDetector.get(); }
    NetworkOperator* dialer() const { return m_netwrokOpObject.get(); }
    BusinessOperator* business() const { return m_pBusinessLayerObject.get(); }
    TInterfaceAtSublayer* atLayer() const { return m_pAtLayerObject.get(); }
    bool networkServiceKnown() const { return m_networkServiceKnown; }
    // The modem ModemManager let go of for this worker; empty when none.
    const QString& modemManagerHold() const { return m_modemManagerUid; }
    // A start-up is waiting for ModemManager to publish the modem before the port opens.
    bool waitingForModemManager() const { return m_startUpWait.has_value(); }
    // Requests waiting to be tried again.
    std::size_t pendingRetries() const { return m_retries.size(); }

private:
    struct Request {
        QString name;
        WorkRequester sender;
        QVariantMap userInfo;
    };
    // A start-up whose port opens once ModemManager published the modem, or the bound passed.
    struct StartUpWait {
        Request request;
        QString modemName;
        QString dataName;
        QString usbDevicePath;
        int waitedMs = 0;
        Scheduler::TaskId poll = 0;
    };
    static constexpr int kStartUpWaiting = -1;

    // Posts to the worker's scheduler; the task does not run once this object is gone.
    Scheduler::TaskId postToWorker(int ms, Scheduler::Task task);
    void handleRequest(const Request& request);
    void attempt(const Request& request, int tries);
    void answer(const Request& request, int result, QVariantMap reply);
    // Start-up up to the port; kStartUpWaiting when it waits for ModemManager (only when mayWait).
    int startUp(bool mayWait);
    // Start-up from opening the data port on.
    int openAndStart(const QString& modemName, const QString& dataName);
    void pollModemManager();
    // Ends the wait: the port opens and the start-up is answered.
    void finishStartUpWait();
    // Unplug, sleep, reset and quit: the waiting start-up is dropped unanswered.
    void dropStartUpWait();
    // The requests that came during the wait, handled in their order.
    void replayHeldBack();
    void cancelRetries();
    bool gateOpen() const;
    void send(const QString& name, const std::optional<QVariantMap>& reply);
    void setDeviceFound(bool found);
    // ModemManager lets go of the modem on that USB device, or the user hears why it did not.
    // True when it runs but lists no modem there (yet).
    bool holdFromModemManager(const QString& usbDevicePath);
    void releaseFromModemManager();

    Dependencies m_deps;
    Edition m_edition;
    DeviceWorkResponseInterface* m_responser = nullptr;
    bool m_blswitchedToModem = false;
    bool m_networkServiceKnown = false;
    QString m_modemManagerDevice; // our USB device path, and ModemManager's name for it
    QString m_modemManagerUid;
    bool m_modemManagerRefusalTold = false;
    // The USB device ModemManager did not publish within the bound: not waited for again until
    // it is unplugged.
    QString m_modemManagerSkipped;
    std::optional<StartUpWait> m_startUpWait;
    std::vector<Request> m_heldBack;
    std::unique_ptr<TInterfaceAtSublayer> m_pAtLayerObject;
    std::unique_ptr<NetworkOperator> m_netwrokOpObject;
    std::unique_ptr<NetworkOperatorDialer> m_dialerView;
    std::unique_ptr<BusinessOperator> m_pBusinessLayerObject;
    std::unique_ptr<USBDetector> m_usbDetector;
    std::optional<Scheduler::TaskId> m_detectTimer;
    std::map<std::uint64_t, std::pair<Scheduler::TaskId, QString>> m_retries; // key → task, message
    std::uint64_t m_nextRetry = 0;
    // Held only by this object: posted tasks keep a weak reference and skip once it is gone.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};
