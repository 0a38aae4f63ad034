/*
 * Wires a real worker, its agent and two virtual-time loops to a simulated modem, all driven from
 * the test thread. A request leaves through a note, the worker loop runs it against the modem, and
 * the reply reaches observers that append it to a list. To wait for an answer, a call counts the
 * replies of that name, sends, and pumps both loops until there is one more. start() must come
 * before anything that sends.
 */
#include "support/WorkerFixture.h"

#include "Core/BusinessMessageParam.h"
#include "AT_Sublayer/Port/PosixComPort.h"

#include "modemsim/ModemState.h"
#include "modemsim/PhonebookState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;
using modemsim::ModemState;
using modemsim::PhonebookState;
namespace WM = WorkMessage;

Module::Module(QString className, DeviceWorkRequestInterface* worker, NotificationCenter& center)
    : note(this, std::move(className), worker, &center), m_center(center)
{
}

Module::~Module()
{
    // The observers capture `this`, so they leave the centre before `note` and `received` are
    // destroyed.
    m_center.removeObserversOf(this);
}

void Module::observe(std::initializer_list<QString> names)
{
    for (const QString& name : names)
        note.regeditNotifySelector(name, [this](const QString& n, const QVariantMap& info, const void* object) {
            received.push_back({ n, info, object });
        });
}

int Module::count(const QString& name) const
{
    return static_cast<int>(
        std::count_if(received.begin(), received.end(), [&](const Received& r) { return r.name == name; }));
}

std::optional<QVariantMap> Module::last(const QString& name) const
{
    for (auto it = received.rbegin(); it != received.rend(); ++it)
        if (it->name == name)
            return it->info;
    return std::nullopt;
}

WorkerFixture::WorkerFixture()
    : com(portClock.watch(std::make_unique<PosixComPort>(), QuietPeerClock::isEscape), portClock.clock(), Edition::A)
{
}

WorkerFixture::~WorkerFixture()
{
    stop();
}

void WorkerFixture::start(Edition edition, bool storageMode)
{
    modemsim::DeviceDirectory::Options options;
    options.dir = (dir.path() + "/device").toStdString();
    options.storageMode = storageMode;
    options.storageProductId = storageProductId;
    devices = std::make_unique<modemsim::DeviceDirectory>(sim, options);
    com.setEdition(edition);
    com.setTrace([this](const std::string& line) {
        std::lock_guard lock(traceMutex);
        trace.push_back(line);
    });
    WorkerServices::Options serviceOptions(edition);
    serviceOptions.simulatedDeviceDir = dir.path() + "/device";
    serviceOptions.pppd = pppd;
    serviceOptions.trace = [](const std::string&) {};
    serviceOptions.uptime = uptime();
    serviceOptions.dialLog = [this](const QString& line) {
        std::lock_guard lock(traceMutex);
        dialLog.append(line);
    };
    services = std::make_unique<WorkerServices>(serviceOptions);

    // `current` is an index into `operators`: entry 0 has the numeric 00101, equal to
    // `homeNumeric`, so the modem is registered at home (stat 1). The menu gets its choices before
    // it is listed under *100#, because the list takes a copy.
    sim.withState([](ModemState& s) {
        auto& n = s.network;
        // Names within edition B's 16 characters.
        n.operators = { modemsim::NetworkOperator { "Northwind Mobile", "NWMOB", "00101", 2, false },
                        modemsim::NetworkOperator { "Southgate Telco", "SGT", "00102", 7, false } };
        n.homeNumeric = "00101";
        n.current = 0;
        n.cregStat = n.cgregStat = 1;
        n.attached = true;
        n.rssi = 21;
        auto& sm = s.phonebook.stores["SM"];
        sm.capacity = 10;
        sm.entries = { { 1, PhonebookState::entry("+4912345678", u"Anna") } };
        s.ussd.answerDelayMs = 20;
        modemsim::UssdNode menu { u"1 Balance\n2 Bundles", 15, {} };
        menu.choices = { { "1", { u"Your balance is 12.50 EUR.", 15, {} } },
                         { "2", { u"No bundles active.", 15, {} } } };
        s.ussd.codes = { { "*101#", { u"Your balance is 12.50 EUR.", 15, {} } }, { "*100#", menu } };
    });

    WorkThread::Dependencies deps = services->dependencies(com, [this](bool found) { deviceFound = found; });
    deps.worker = &workerLoop;
    deps.switchPause = [](int) {};
    // The init capture copies the services' factory before this assignment replaces it, so the
    // wrapper counts and then calls that one, not itself.
    deps.makeDialer = [this, make = deps.makeDialer](const QString& modemName) {
        ++dialersMade;
        return make(modemName);
    };
    worker = std::make_unique<WorkThread>(std::move(deps));

    agent = std::make_unique<GUIThreadAgent>(mainLoop, &mainWindowToken, "MainWindowController", &center);
    // The callback must be in place before setServer(), which has to fill `mainNote` before it
    // returns. If it stays null, ASSERT_NE leaves start() and the observer below never uses it.
    agent->setServerSetupCompleteTargetCallBack([this](WorkNotification& note) { mainNote = &note; });
    worker->setResponser(agent.get());
    agent->setServer(worker.get());
    ASSERT_NE(mainNote, nullptr);
    observeAsMainWindow({ WM::INIT_WORK_THREAD });
}

void WorkerFixture::stop()
{
    // Only the worker goes; the agent, the loops and the recorded replies stay readable. A second
    // call, such as the destructor's after a test's own, finds it already null.
    worker.reset();
}

NetworkOperator::UptimeSeconds WorkerFixture::uptime()
{
    // Whole seconds counted from 1000: at 2500 virtual ms the result is 1000 + 2 = 1002. The
    // loop's time is atomic, so a link thread may call this.
    return [this] { return 1000 + workerLoop.now() / 1000; };
}

QString WorkerFixture::serviceName()
{
    const auto list = network().services();
    return list.isEmpty() ? QString() : list.front().name;
}

void WorkerFixture::observeAsMainWindow(std::initializer_list<QString> names)
{
    for (const QString& name : names)
        mainNote->regeditNotifySelector(name, [this](const QString& n, const QVariantMap& info, const void*) {
            mainWindow.push_back({ n, info, nullptr });
        });
}

int WorkerFixture::mainWindowCount(const QString& name) const
{
    return static_cast<int>(std::count_if(mainWindow.begin(), mainWindow.end(),
                                          [&](const Module::Received& r) { return r.name == name; }));
}

bool WorkerFixture::pump(const std::function<bool()>& done, int virtualStepMs, std::chrono::milliseconds bound)
{
    return eventually(
        [&] {
            // Worker first, so a reply it posts to the main loop is handled in the same round.
            // `done` is tested before the clock moves, so a condition already met costs no virtual
            // time.
            workerLoop.runPending();
            mainLoop.runPending();
            if (done())
                return true;
            // Only the worker's clock moves; the main loop just runs what is already due. With a
            // step of 50, a worker task due in 200 ms runs in the fourth round.
            if (virtualStepMs > 0) {
                workerLoop.advance(virtualStepMs);
                mainLoop.runPending();
            }
            return done();
        },
        bound);
}

std::optional<QVariantMap> WorkerFixture::ask(Module& module, const QString& name, const QVariantMap& userInfo)
{
    // An earlier reply of this name may already be recorded, so the wait is for a higher count:
    // with 2 before, the third ends it.
    const int before = module.count(name);
    EXPECT_EQ(module.note.sendASyncWorkMessage(name, userInfo), 0);
    if (!pump([&] { return module.count(name) > before; }))
        return std::nullopt;
    return module.last(name);
}

int WorkerFixture::code(Module& module, const QString& name, const QVariantMap& userInfo)
{
    const auto reply = ask(module, name, userInfo);
    return reply ? WorkNotification::GetErrorCode(*reply) : -1;
}

bool WorkerFixture::connectionStatusBecomes(Module& connect, int wanted)
{
    return eventually([&] {
        const auto reply = ask(connect, WM::CONNECT_STATUS);
        return reply && WorkNotification::GetValueObject(*reply).toInt() == wanted;
    });
}

bool WorkerFixture::dialUp(Module& connect)
{
    const BLConnectDialinfo profile { "*99#", "", "", "internet", "", "", 0 };
    // The first step that fails ends the chain, so nothing is dialled without a dialer and no
    // status is polled after a refused dial.
    return code(connect, WM::MODEM_INIT) == 0 && code(connect, WM::CONNECT_DIALUP, request(profile)) == 0
        && connectionStatusBecomes(connect, 2);
}

int WorkerFixture::initialise()
{
    const int before = mainWindowCount(WM::INIT_WORK_THREAD);
    EXPECT_EQ(mainNote->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}), 0);
    if (!pump([&] { return mainWindowCount(WM::INIT_WORK_THREAD) > before; }))
        return -1;
    for (auto it = mainWindow.rbegin(); it != mainWindow.rend(); ++it)
        if (it->name == WM::INIT_WORK_THREAD)
            return WorkNotification::GetErrorCode(it->info);
    return -1;
}

std::optional<QVariantMap> WorkerFixture::scanInterruptedBy(Module& net, const std::function<void()>& event)
{
    sim.withState([](ModemState& s) { s.network.scanDelay = 60s; });
    // Read before the scan is sent, so the next log entry is taken as the scan's command and
    // `event` cannot come too early. ask() keeps this thread busy pumping, hence the second one.
    const std::size_t logged = sim.commandLog().size();
    std::thread other([&] {
        if (sim.waitForLogSize(logged + 1, 5s))
            event();
    });
    const auto started = std::chrono::steady_clock::now();
    auto scan = ask(net, WM::NETWORK_GET_LIST);
    // Joined before returning, as the thread uses this call's locals. Ending within 5 s of a 60 s
    // scan shows that the delay did not simply run out.
    other.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    return scan;
}

void WorkerFixture::settle()
{
    workerLoop.runPending();
    mainLoop.runPending();
}

std::string WorkerFixture::dialText()
{
    std::lock_guard lock(traceMutex);
    return dialLog.join('\n').toStdString();
}

std::string WorkerFixture::traceText()
{
    std::lock_guard lock(traceMutex);
    std::string all;
    for (const std::string& line : trace)
        all += line + "\n";
    return all;
}
