/*
 * Runs the worker side of the program: it finds and opens the modem, executes requests one at a
 * time and reports what the modem or the system does by itself. INIT_WORK_THREAD leads through
 * startUp and openAndStart, which build the AT layer, the dialer and the facade and start a
 * repeating detect tick. Other requests pass a gate that needs a plugged-in modem, then go to the
 * facade, and may be repeated after a pause. Removal and sleep lead to reset, which closes the
 * gate until the next start-up. Work is posted as tasks, so handlers do not overlap.
 */
#include "Core/WorkThread.h"

#include "AT_Sublayer/ATSublayer.h"

#include "AT_Sublayer/Port/ComOperation.h"
#include "Core/ConnectionState.h"
#include "Core/ExecAT.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Platform/ModemManagerInhibitor.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/DeviceUtility.h"
#include "SystemUtility/USBDetector.h"

#include <chrono>
#include <thread>

namespace WM = WorkMessage;
namespace WR = WorkResult;

namespace {

// Rows of the report table (ComOperation::Profile::reportTable).
constexpr int kReportNewSms = 0;
constexpr int kReportStatusReport = 1;
constexpr int kReportUssd = 2;

// "cu.modem1" becomes "modem1", and a name without the prefix is returned as it is. Network
// services are looked up by the short name, while the port path is made from the full one.
QString withoutCuPrefix(const QString& name)
{
    return name.startsWith(QLatin1String("cu.")) ? name.mid(3) : name;
}

} // namespace

WorkThread::WorkThread(Dependencies deps)
    : m_deps(std::move(deps))
    , m_edition(m_deps.edition)
    // Until a start-up builds the real one, the facade has no AT layer: known names answer 1,
    // unknown ones 35.
    , m_pBusinessLayerObject(std::make_unique<BusinessOperator>(nullptr, nullptr, nullptr, m_deps.edition))
{
    if (!m_deps.makeAtLayer) {
        const Edition edition = m_edition;
        m_deps.makeAtLayer = [edition]() -> std::unique_ptr<TInterfaceAtSublayer> {
            TInterfaceAtSublayer* layer = nullptr;
            // A null layer is not fatal here: openAndStart checks for it and answers Failure.
            if (ATSubLayer_CreateInstance(layer, edition) != 0)
                return nullptr;
            // The log sink exists on the concrete class only, so another implementation of the
            // interface simply runs without it.
            if (auto* concrete = dynamic_cast<CAtSublayer*>(layer))
                concrete->SetLogSink([](const std::string& line) {
                    CNSLOG(CNSLog::Warnning, "%s", line.c_str());
                });
            return std::unique_ptr<TInterfaceAtSublayer>(layer);
        };
    }
    if (!m_deps.switchPause)
        m_deps.switchPause = [](int us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); };
}

WorkThread::~WorkThread()
{
    cancelRetries();
    stopDetectTimer();
    // The watcher goes first: its thread may still call back into this object.
    m_usbDetector.reset();
    // The facade points to the view and the view refers to the operator, so they are let go in
    // that order and none is left with a dangling reference.
    if (m_pBusinessLayerObject)
        m_pBusinessLayerObject->clearNetworkOperator();
    m_dialerView.reset();
    m_netwrokOpObject.reset();
}

// ---- Requests ----------------------------------------------------------------------------------

Scheduler::TaskId WorkThread::postToWorker(int ms, Scheduler::Task task)
{
    // The task holds a weak reference to m_lifetime, so one that comes due after this object is
    // destroyed does nothing instead of using a dead `this`. Nothing keeps the object alive
    // between the check and the call, so destruction must not run at the same time as a task.
    return m_deps.worker->postAfter(ms, [alive = std::weak_ptr<const bool>(m_lifetime), task = std::move(task)] {
        if (!alive.expired())
            task();
    });
}

void WorkThread::asyncRequest(const QString& name, const WorkRequester& sender, const QVariantMap& userInfo)
{
    // The request is copied into the task, because the caller's name and dictionary may be gone by
    // the time it runs.
    postToWorker(0, [this, request = Request { name, sender, userInfo }] {
        // The name only: request values may hold a PIN, PUK or password.
        CNSLOG(CNSLog::ForTest, "asyncRequest message = %s", qUtf8Printable(request.name));
        handleRequest(request);
    });
}

bool WorkThread::gateOpen() const
{
    // No detector counts as closed. reset() drops the detector, so after a removal or sleep the
    // gate stays shut until a start-up makes a new one.
    return m_usbDetector && !m_usbDetector->unplugged();
}

void WorkThread::handleRequest(const Request& request)
{
    // In arrival order behind the start-up, as if it had not waited.
    if (m_startUpWait) {
        m_heldBack.push_back(request);
        return;
    }
    // INIT_WORK_THREAD must pass a closed gate, since startUp is what creates the detector. A
    // dropped request gets no reply.
    if (request.name != WM::INIT_WORK_THREAD && !gateOpen()) {
        CNSLOG(CNSLog::Warnning, "No modem: message dropped = %s", qUtf8Printable(request.name));
        return;
    }
    attempt(request, 1);
}

void WorkThread::attempt(const Request& request, int tries)
{
    QVariantMap reply;
    int result = 0;
    if (request.name == WM::INIT_WORK_THREAD) {
        if (m_edition == Edition::C)
            CNSLOG(CNSLog::Normal, "MESSAGE: %s", qUtf8Printable(request.name));
        // When the start-up has to wait, the request is stored with the wait and answered from
        // finishStartUpWait; answering here as well would reply twice.
        result = startUp(true);
        if (result == kStartUpWaiting) {
            m_startUpWait->request = request;
            return;
        }
    } else {
        result = messageHandle(request.name, request.userInfo, reply);
    }
    // The facade decides by message, result and number of tries so far; no value means the result
    // is final. After a start-up this may already be the facade that openAndStart has just built.
    if (const auto pause = m_pBusinessLayerObject->retryPause(request.name, result, tries)) {
        // The next try is a task of its own, so the worker stays free and a reset can drop it.
        CNSLOG(CNSLog::Normal, "%s answered %d: try %d in %d ms", qUtf8Printable(request.name), result, tries + 1,
               *pause);
        // The task needs to remove its own entry, but its scheduler id is not known until
        // postToWorker has returned. A key chosen beforehand can be captured.
        const std::uint64_t key = ++m_nextRetry;
        const Scheduler::TaskId id = postToWorker(*pause, [this, key, request, tries] {
            // The entry goes first: this task is already running, so a reset from inside it must
            // not try to cancel it.
            m_retries.erase(key);
            // The modem may have gone during the pause, so the gate is asked again before each
            // further try.
            if (!gateOpen()) {
                CNSLOG(CNSLog::Warnning, "No modem: message dropped = %s", qUtf8Printable(request.name));
                return;
            }
            attempt(request, tries + 1);
        });
        m_retries.emplace(key, std::make_pair(id, request.name));
        return;
    }
    answer(request, result, std::move(reply));
}

void WorkThread::answer(const Request& request, int result, QVariantMap reply)
{
    const int code = BusinessOperator::answerCode(result);
    // On success ERROR_CODE is left out, which WorkNotification::GetErrorCode reads as 0.
    if (code != WR::Success) {
        CNSLOG(CNSLog::Error, "Business error Err =  %d", code);
        WorkNotification::SetErrorCode(reply, code);
    }
    WorkNotification::SetRequester(reply, request.sender.className);
    WorkNotification::SetUserInfo(reply, request.userInfo);
    if (m_responser)
        m_responser->asyncResponse(request.name, request.sender, reply);
}

void WorkThread::cancelRetries()
{
    for (const auto& [key, retry] : m_retries) {
        m_deps.worker->cancel(retry.first);
        CNSLOG(CNSLog::Warnning, "Retry dropped unanswered = %s", qUtf8Printable(retry.second));
    }
    m_retries.clear();
}

QVariantMap WorkThread::sysncRequest(const QString& name, const QVariantMap& userInfo)
{
    // Goes straight to messageHandle, past the gate and the hold-back during a start-up wait. The
    // reply carries no REQUESTER or USER_INFO, since the caller has it in hand.
    QVariantMap reply;
    // One try: a synchronous caller cannot be answered after a pause.
    const int code = BusinessOperator::answerCode(messageHandle(name, userInfo, reply));
    if (code != WR::Success)
        WorkNotification::SetErrorCode(reply, code);
    return reply;
}

int WorkThread::messageHandle(const QString& name, const QVariantMap& request, QVariantMap& reply)
{
    if (m_edition == Edition::C)
        CNSLOG(CNSLog::Normal, "MESSAGE: %s", qUtf8Printable(name));
    if (name == WM::INIT_WORK_THREAD)
        return initWrokThread();
    if (!m_pBusinessLayerObject->handles(name)) {
        CNSLOG(CNSLog::Warnning, "Message is not vaild =  %s", qUtf8Printable(name));
        return WR::InvalidMessage;
    }
    // One try; the facade says whether and when the request is tried again.
    return m_pBusinessLayerObject->handle(name, request, reply);
}

void WorkThread::send(const QString& name, const std::optional<QVariantMap>& reply)
{
    // The empty sender marks a message nobody asked for; an empty reply means it has no
    // dictionary.
    if (m_responser)
        m_responser->asyncResponse(name, std::nullopt, reply);
}

void WorkThread::setDeviceFound(bool found)
{
    if (m_deps.setDeviceFound)
        m_deps.setDeviceFound(found);
}

// ---- Start-up ----------------------------------------------------------------------------------

int WorkThread::initWrokThread()
{
    // One attempt for a synchronous caller: the port opens without waiting for ModemManager.
    return startUp(false);
}

// Returns a WorkResult, or kStartUpWaiting when the rest of the work continues in
// pollModemManager. That value is possible only with mayWait, so a caller passing false gets a
// final result.
int WorkThread::startUp(bool mayWait)
{
    // Made before the ports are looked up, so a removal during the rest of the start-up is
    // noticed. An existing detector is kept.
    if (!m_usbDetector && m_deps.makeDetector) {
        m_usbDetector = m_deps.makeDetector();
        if (m_usbDetector)
            m_usbDetector->setDeviceRemoveSEL([this] { callBackDeviceRemoved(); });
    }
    // While a detect tick is pending, noticing the removal is left to actionTimer.
    if (!m_detectTimer && m_usbDetector && m_usbDetector->unplugged()) {
        unpluggedDev();
        return WR::Failure;
    }

    QString modemName;
    QString dataName;
    m_deps.devices->getModemDeviceName(modemName, dataName);
    CNSLOG(CNSLog::Normal, "strModemDeviceName = %s  strDataDeviceName = %s", qUtf8Printable(modemName),
           qUtf8Printable(dataName));

    if (!modemName.isEmpty()) {
        m_blswitchedToModem = true;
        if (m_edition != Edition::C)
            setDeviceFound(true);
        send(WM::DEVICE_FIND, std::nullopt);
    } else {
        // No modem port yet: the stick may still present itself as a disk. The port names were
        // read before the switch and are not read again here, so with an empty data name this
        // start-up still ends in NoDataDevice, and the next one looks them up afresh.
        for (int attempt = 0; attempt < kSwitchTries; ++attempt) {
            if (m_deps.devices->switchDiskToUSBModem() > 0) {
                m_blswitchedToModem = true;
                break;
            }
            m_deps.switchPause(kSwitchPauseMicroseconds);
        }
        if (!m_blswitchedToModem) {
            CNSLOG(CNSLog::Error, "WORKER_ERR_SWITCH_DISK_ERROR");
            return WR::SwitchDiskError;
        }
    }

    if (dataName.isEmpty()) {
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_DATA_DEVICE");
        return WR::NoDataDevice;
    }

    // The udev rule that makes ModemManager ignore the modem: nothing to ask, nothing to wait for.
    if (m_deps.modemManager && !m_deps.devices->modemManagerIgnores(dataName)) {
        const QString usbDevicePath = m_deps.devices->usbDevicePath(dataName);
        // True means one thing only: ModemManager runs but has no modem at this path yet. In the
        // other cases, such as a hold gained or refused, there is nothing to wait for and the port
        // opens at once.
        if (holdFromModemManager(usbDevicePath)) {
            // Ports that just appeared: it may still be probing them, and would go on beside us.
            if (mayWait && usbDevicePath != m_modemManagerSkipped) {
                CNSLOG(CNSLog::Normal, "ModemManager has no modem on %s yet: waiting up to %d s",
                       qUtf8Printable(usbDevicePath), kModemManagerWaitMs / 1000);
                // The request is left empty because startUp does not know it; attempt() fills it
                // in as soon as this returns.
                m_startUpWait = StartUpWait { {}, modemName, dataName, usbDevicePath, 0, 0 };
                m_startUpWait->poll = postToWorker(kModemManagerPollMs, [this] { pollModemManager(); });
                return kStartUpWaiting;
            }
            CNSLOG(CNSLog::Normal, "ModemManager has no modem on %s", qUtf8Printable(usbDevicePath));
        }
    }
    return openAndStart(modemName, dataName);
}

int WorkThread::openAndStart(const QString& modemName, const QString& dataName)
{
    ComOperation& com = *m_deps.com;
    const QString path = m_deps.devices->devicePath(dataName);
    // The port comes first, since the AT layer initialised at the end sends its commands through
    // it.
    if (com.openCom(path.toUtf8().constData()) != ComOperation::Ok) {
        CNSLOG(CNSLog::Error, "WORKER_ERR_COM_OPEN_FAILED");
        return WR::ComOpenFailed;
    }

    if (m_edition == Edition::C) {
        const QString dataDevice = withoutCuPrefix(dataName);
        m_networkServiceKnown = m_deps.hasNetworkService && m_deps.hasNetworkService(dataDevice);
        if (!m_networkServiceKnown && m_deps.createNetworkService)
            m_deps.createNetworkService(dataDevice);
    }

    // The AT layer survives a reset, so a later start-up reuses it together with the ExecAT
    // callback registered here.
    if (!m_pAtLayerObject) {
        m_pAtLayerObject = m_deps.makeAtLayer ? m_deps.makeAtLayer() : nullptr;
        if (!m_pAtLayerObject) {
            CNSLOG(CNSLog::FatalError, "At sublayer create failed!!");
            return WR::Failure;
        }
        TInterfaceAtSublayerLower lower;
        lower.ExecAT = makeExecAT(com, m_edition);
        m_pAtLayerObject->RegisterLowerCBs(lower);
    }

    // The dialer is released by reset() and made again here. Without makeDialer the view stays
    // null and the facade is built without a dialer.
    if (!m_netwrokOpObject && m_deps.makeDialer) {
        m_netwrokOpObject = m_deps.makeDialer(withoutCuPrefix(modemName));
        if (m_netwrokOpObject)
            m_dialerView = std::make_unique<NetworkOperatorDialer>(*m_netwrokOpObject);
    }

    // Built anew on each pass, because the facade holds plain pointers to the AT layer and the
    // dialer view, and the dialer may have been replaced since.
    m_pBusinessLayerObject = std::make_unique<BusinessOperator>(&com, m_pAtLayerObject.get(), m_dialerView.get(),
                                                                m_edition);
    // Asked at the time of use, so it follows the detector even after reset() has dropped it,
    // which then reads as unplugged.
    m_pBusinessLayerObject->setUnpluggedPredicate(
        [this] { return !m_usbDetector || m_usbDetector->unplugged(); });

    const int init = m_pAtLayerObject->SystemInitComm();
    if (init != 0) {
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_AT_LAYER_INIT_COMM_FAILED err = %d", init);
        return WR::InitCommFailed;
    }

    // Started only after the AT layer is ready, as a tick may run a command of its own.
    startDetectTimer();
    return WR::Success;
}

void WorkThread::pollModemManager()
{
    // This poll is running now, so the id is cleared; otherwise dropStartUpWait would cancel a
    // task that has already begun.
    m_startUpWait->poll = 0;
    m_startUpWait->waitedMs += kModemManagerPollMs;
    if (!gateOpen()) {
        // Unplugged meanwhile: nothing opens, nothing is held.
        unpluggedDev();
        return;
    }
    if (holdFromModemManager(m_startUpWait->usbDevicePath)) {
        // waitedMs was raised before this test. Were the poll 500 ms and the limit 2000 ms, the
        // polls at 500, 1000 and 1500 would arm another one and the fourth would give up and open
        // the port.
        if (m_startUpWait->waitedMs < kModemManagerWaitMs) {
            m_startUpWait->poll = postToWorker(kModemManagerPollMs, [this] { pollModemManager(); });
            return;
        }
        CNSLOG(CNSLog::Warnning, "ModemManager published no modem on %s in %d s: the port opens beside it",
               qUtf8Printable(m_startUpWait->usbDevicePath), kModemManagerWaitMs / 1000);
        // Remembered so that another start-up on the same path does not sit through the full wait
        // again; unplugging clears it.
        m_modemManagerSkipped = m_startUpWait->usbDevicePath;
    }
    finishStartUpWait();
}

void WorkThread::finishStartUpWait()
{
    // Moved out and cleared before the port opens, because handleRequest holds requests back for
    // as long as m_startUpWait is set. The result is answered directly, without going through the
    // retry decision in attempt().
    const StartUpWait wait = std::move(*m_startUpWait);
    m_startUpWait.reset();
    answer(wait.request, openAndStart(wait.modemName, wait.dataName), {});
    replayHeldBack();
}

void WorkThread::dropStartUpWait()
{
    if (!m_startUpWait)
        return;
    // The id is 0 when the drop comes from inside the poll itself, and then there is nothing to
    // cancel.
    if (m_startUpWait->poll)
        m_deps.worker->cancel(m_startUpWait->poll);
    m_startUpWait.reset();
    CNSLOG(CNSLog::Warnning, "Start-up dropped unanswered while waiting for ModemManager");
    // The held requests run as later tasks. After a reset the detector is gone by then, so they
    // are dropped at the gate, except an INIT_WORK_THREAD, which begins a new start-up.
    replayHeldBack();
}

void WorkThread::replayHeldBack()
{
    // Each as a task of its own, after what runs now; the gate then decides as for any request.
    for (Request& request : std::exchange(m_heldBack, {}))
        postToWorker(0, [this, request = std::move(request)] { handleRequest(request); });
}

// Asks ModemManager to leave the modem at this path alone. The return value does not say whether
// that worked: true means "no modem known there yet, worth asking again", false means "go on and
// open the port".
bool WorkThread::holdFromModemManager(const QString& usbDevicePath)
{
    if (!m_deps.modemManager || usbDevicePath.isEmpty())
        return false;
    // A start-up again on the same modem: it is still held.
    if (!m_modemManagerUid.isEmpty() && m_modemManagerDevice == usbDevicePath)
        return false;
    // One hold at a time: the hold on another device is given back before a new one is asked for.
    releaseFromModemManager();

    using Result = ModemManagerInhibitor::Result;
    const Result result = m_deps.modemManager->inhibit(usbDevicePath);
    const QByteArray device = usbDevicePath.toUtf8();
    switch (result.kind) {
    case Result::NoDaemon:
        return false;
    case Result::NotManaged:
        return true;
    case Result::Inhibited:
        // The uid is what release() needs later, and the path lets a repeated start-up recognise
        // that it already has the hold.
        m_modemManagerDevice = usbDevicePath;
        m_modemManagerUid = result.uid;
        CNSLOG(CNSLog::Normal, "ModemManager let go of %s", qUtf8Printable(result.uid));
        return false;
    case Result::Refused:
        CNSLOG(CNSLog::Error, "ModemManager refused to let go of %s: %s", device.constData(),
               qUtf8Printable(result.error));
        // Once per run: every start-up after it would be refused alike.
        if (!m_modemManagerRefusalTold) {
            m_modemManagerRefusalTold = true;
            send(WM::MODEM_MANAGER_REFUSED, std::nullopt);
        }
        return false;
    case Result::Failed:
        CNSLOG(CNSLog::Error, "ModemManager did not let go of %s: %s", device.constData(),
               qUtf8Printable(result.error));
        // No answer in time: it may let go later, so it is released as a hold would be.
        if (!result.uid.isEmpty()) {
            m_modemManagerDevice = usbDevicePath;
            m_modemManagerUid = result.uid;
        }
        return false;
    }
    return false;
}

void WorkThread::releaseFromModemManager()
{
    if (m_modemManagerUid.isEmpty() || !m_deps.modemManager)
        return;
    // Emptied before the call, so the hold counts as gone even when the release reports an error,
    // and it is not released twice.
    const QString uid = std::exchange(m_modemManagerUid, QString());
    m_modemManagerDevice.clear();
    const QString error = m_deps.modemManager->release(uid);
    if (error.isEmpty())
        CNSLOG(CNSLog::Normal, "ModemManager may use %s again", qUtf8Printable(uid));
    else
        CNSLOG(CNSLog::Warnning, "ModemManager release of %s: %s", qUtf8Printable(uid), qUtf8Printable(error));
}

// ---- Detect loop -------------------------------------------------------------------------------

void WorkThread::startDetectTimer()
{
    // At most one chain: a new start-up replaces the pending tick.
    stopDetectTimer();
    m_detectTimer = postToWorker(kDetectIntervalMs, [this] {
        // The tick is no longer pending once it runs. With the id cleared, the restart at the end
        // of actionTimer does not cancel the task it is called from.
        m_detectTimer.reset();
        actionTimer();
    });
}

void WorkThread::stopDetectTimer()
{
    if (m_detectTimer) {
        m_deps.worker->cancel(*m_detectTimer);
        m_detectTimer.reset();
    }
}

void WorkThread::actionTimer()
{
    if (m_usbDetector && m_usbDetector->unplugged()) {
        // Returns without arming the next tick, so the loop ends here and a later start-up begins
        // a new one.
        unpluggedDev();
        return;
    }
    bool poll = true;
    if (m_edition == Edition::C && m_netwrokOpObject) {
        // No report poll while the link is being set up or taken down.
        const std::optional<ConnectionState> state =
            ConnectionStateWire::fromWorkerStatus(m_netwrokOpObject->connectStatus());
        // A status that maps to no state leaves the optional empty, which differs from both
        // values, so polling goes on. Reading connectStatus() also starts or ends the traffic
        // counting.
        poll = state != ConnectionState::Connecting && state != ConnectionState::Disconnecting;
    }
    if (poll)
        handleUnsolicitedReport();
    // Armed after the work, so the interval runs from the end of one tick and slow commands cannot
    // pile ticks up.
    startDetectTimer();
}

void WorkThread::receiveData()
{
    AtResponse reply;
    // The reply is not looked at; the caller goes on to read the report queue. Edition C skips
    // this command and takes just what is already queued.
    g_ExecAT(*m_deps.com, m_edition, "at\r", nullptr, kPollTimeoutMs, reply);
}

void WorkThread::handleUnsolicitedReport()
{
    if (m_edition != Edition::C)
        receiveData();

    // One report is handled per tick, so three queued reports take three ticks and requests can
    // run in between.
    auto& queue = m_deps.com->getUnsoliciteReportList();
    CNSLOG(CNSLog::ForTest, "report size = %d", static_cast<int>(queue.size()));
    if (queue.empty())
        return;

    // Out of the queue before its handler runs commands: a re-open on a time-out empties the queue.
    const UnsolicitedReportDataType report = std::move(queue.front());
    queue.pop_front();

    QVariantMap reply;
    QString name;
    int result = WR::Failure;
    // Edition C accepts new-message reports only; its status and USSD reports end in the warning
    // below and are not sent on.
    const bool smsReport = report.type == kReportNewSms || (m_edition != Edition::C && report.type == kReportStatusReport);
    if (smsReport) {
        name = WM::RPT_RECEIVE_SMS;
        result = m_pBusinessLayerObject->OnReceiveSMS(report.line, reply);
        // A filtered message was still handled correctly. Turning the code into Success lets it
        // pass the send condition below, under the name meant for filtering modules.
        if (result == WR::SmsFiltered) {
            name = WM::RPT_RECEIVE_FILTER_SMS;
            result = WR::Success;
        }
    } else if (m_edition != Edition::C && report.type == kReportUssd) {
        name = WM::RPT_RECEIVE_USSD;
        result = m_pBusinessLayerObject->OnReceiveUSSD(report.line, reply);
    } else {
        CNSLOG(CNSLog::Warnning, "There are find a invaild report type = %d  report String = %s", report.type,
               report.line.c_str());
    }

    // The name is empty for an unknown report type, and a handler that failed has nothing valid to
    // tell, so neither is sent.
    if (!name.isEmpty() && result == WR::Success)
        send(name, reply);
    CNSLOG(CNSLog::Normal, "come a report : %s", report.line.c_str());
}

// ---- Removal and tear-down ---------------------------------------------------------------------

void WorkThread::callBackDeviceRemoved()
{
    if (m_edition != Edition::C)
        setDeviceFound(false);
    // Called directly, not posted: the worker may be inside a command on this port, and a posted
    // task would have to wait behind it.
    m_deps.com->cancel();
    postToWorker(0, [this] {
        // A detect tick may have handled the removal before this task runs. Its reset dropped the
        // detector, so the test fails and USB_UNPLUGGED is not sent a second time.
        if (m_usbDetector && m_usbDetector->unplugged())
            unpluggedDev();
    });
}

void WorkThread::unpluggedDev()
{
    // The reset comes first, so listeners get the disconnected status before the unplugged message
    // and find the worker already stopped.
    reset();
    m_networkServiceKnown = false;
    m_modemManagerSkipped.clear();
    send(WM::USB_UNPLUGGED, std::nullopt);
}

// Takes the worker back to the state before a start-up, but keeps the AT layer and the facade.
// Pending tasks go first, so none of them runs against the parts released below.
void WorkThread::reset()
{
    dropStartUpWait();
    cancelRetries();
    stopDetectTimer();
    if (m_netwrokOpObject) {
        // Sent before the link is taken down and without waiting for its outcome, so the window
        // shows the end of the connection even if the disconnect fails.
        send(WM::CONNECT_STATUS,
             QVariantMap { { WM::VALUE_OBJECT, ConnectionStateWire::workerStatus(ConnectionState::Disconnected) } });
        m_netwrokOpObject->disconnectNetwork();
        // The facade must never reach the released dialer.
        m_pBusinessLayerObject->clearNetworkOperator();
        m_dialerView.reset();
        m_netwrokOpObject.reset();
    }
    // This closes the gate: later requests are dropped until a start-up creates a new detector.
    m_usbDetector.reset();
    m_deps.com->reset();
    releaseFromModemManager();
}

// ---- System events -----------------------------------------------------------------------------

void WorkThread::willSleepNotification()
{
    // Ends a running command early, so the posted reset gets its turn soon.
    m_deps.com->cancel();
    postToWorker(0, [this] {
        reset();
        send(WM::WILL_SLEEP, std::nullopt);
        CNSLOG(CNSLog::Normal, "willSleepNotification exec");
    });
}

void WorkThread::didWakeNotification()
{
    // Waking only tells the listeners. The reset before sleep left the gate closed, so the modem
    // works again only after a new INIT_WORK_THREAD.
    postToWorker(0, [this] {
        send(WM::WILL_AWAKE, std::nullopt);
        CNSLOG(CNSLog::Normal, "didWakeNotification exec");
    });
}

void WorkThread::applicationWillTerminate()
{
    // Unlike reset(), the task below sends no status message and leaves the dialer in place for
    // the destructor.
    m_deps.com->cancel();
    postToWorker(0, [this] {
        dropStartUpWait();
        cancelRetries();
        if (m_netwrokOpObject) {
            if (m_edition != Edition::C)
                stopDetectTimer();
            // Asked first, so a quit without a connection does not spend time on a disconnect.
            if (m_netwrokOpObject->isConnected())
                m_netwrokOpObject->disconnectNetwork();
            m_deps.com->closeCom();
        }
        // After the port closed, so that ModemManager never probes it while it is ours.
        releaseFromModemManager();
    });
}
