/*
 * Drives WorkThread in virtual time against fakes of the serial port, the devices, the network,
 * ModemManager and the AT layer. A request enters through asyncRequest(), runs on a
 * ManualScheduler, reaches the mocked AT layer or the fake port and ends as a message in
 * RecordingAgent. runPending() runs what is due now, while advance() also lets time pass for
 * contact retries, detect ticks and the wait for ModemManager. Asynchronous requests other than
 * the start-up are dropped until a start-up has succeeded, so tests call init() before sending
 * them. Table tests build a new fixture for each row, so no state passes from one to the next.
 */
#include "Core/WorkThread.h"

#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "Core/ExecAT.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Platform/ManualScheduler.h"
#include "SystemUtility/DeviceUtility.h"
#include "SystemUtility/USBDetector.h"
#include "support/FakeComPort.h"
#include "support/FakeDevices.h"
#include "support/FakeModemManagerInhibitor.h"
#include "support/FakeNetworkService.h"
#include "support/MockAtSublayer.h"
#include "support/ProcessLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;
namespace WM = WorkMessage;

namespace {

// One message as the worker handed it over. hasReceiver separates an answer to a request from a
// message the worker sent on its own, for which receiverClass is empty.
struct Sent {
    QString name;
    bool hasReceiver;
    QString receiverClass;
    std::optional<QVariantMap> reply;
};

class RecordingAgent : public DeviceWorkResponseInterface {
public:
    void asyncResponse(const QString& name, const std::optional<WorkRequester>& receiver,
                       const std::optional<QVariantMap>& reply) override
    {
        sent.push_back({ name, receiver.has_value(), receiver ? receiver->className : QString(), reply });
    }
    // Names in the order of sending, duplicates included, so a comparison with a list checks order
    // and number at once.
    QStringList names() const
    {
        QStringList out;
        for (const Sent& s : sent)
            out << s.name;
        return out;
    }
    std::vector<Sent> sent;
};

// Counts hits that do not overlap, as the search goes on behind each one: "at\rat\r" holds "at\r"
// twice. The needle must not be empty, or the search would stay where it is.
int countOf(const std::string& text, const std::string& needle)
{
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// The sysfs folder of the modem's USB device.
const QString kUsbDevice = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-21");

// A plain class and not a gtest fixture, so a test can build one for each edition or table row.
// WorkThreadTest wraps it for the tests that need a single worker of edition A.
class WorkThreadFixture {
public:
    explicit WorkThreadFixture(Edition edition)
        : edition(edition)
        , portState(std::make_shared<FakeComPort::State>())
        , com(std::make_unique<FakeComPort>(portState), ComClock::virtualTicks(std::make_shared<std::uint64_t>(0)),
              edition)
        , devices(layer, edition)
        , network(std::make_shared<FakeNetworkService>())
    {
        com.setTrace([](const std::string&) {});
        // The modem answers OK to whatever is written, which lets start-up and polls pass. A test
        // that needs a silent modem sets onWrite to null.
        portState->onWrite = [](FakeComPort::State& s, const std::string&) { s.chunks.push_back("\r\nOK\r\n"); };
        setModemPresent(true);

        WorkThread::Dependencies deps(edition);
        deps.worker = &worker;
        deps.com = &com;
        deps.devices = &devices;
        // The factories count or note their calls, so a test can see whether a second start-up
        // made a new object or kept the old one.
        deps.makeDetector = [this] {
            ++detectorsMade;
            return std::make_unique<USBDetector>(layer, ModemUsbIds {}, [](const std::string&) {});
        };
        deps.makeDialer = [this](const QString& name) {
            dialerNames << name;
            // The member, because the plain name would mean the constructor's parameter, which
            // this lambda does not capture. The dialer's clock stands still at 0.
            return std::make_unique<NetworkOperator>(ModemOperator::Services { network, {}, {}, {}, {} }, name,
                                                     this->edition, [] { return std::int64_t(0); });
        };
        deps.makeAtLayer = [this]() -> std::unique_ptr<TInterfaceAtSublayer> {
            // Read when the worker asks for the layer, so a test can set the flag after the
            // fixture has been built.
            if (atCreateFails)
                return nullptr;
            auto mock = std::make_unique<NiceMock<MockAtSublayer>>();
            // Borrowed: the worker owns the mock. The pointer is null before the first start-up
            // and valid only while the worker keeps that layer, so expectations come after init().
            at = mock.get();
            // Looks at initCommResult at the time of the call. A test can set it before init(),
            // when there is no mock yet to configure.
            ON_CALL(*at, SystemInitComm()).WillByDefault([this] { return initCommResult; });
            return mock;
        };
        deps.setDeviceFound = [this](bool found) {
            deviceFound = found;
            deviceFoundCalls.push_back(found);
        };
        deps.hasNetworkService = [this](const QString& dataName) {
            servicesChecked << dataName;
            return dataServiceExists;
        };
        deps.createNetworkService = [this](const QString& dataName) { servicesCreated << dataName; };
        // Counts the pauses instead of sleeping, so failed switches cost the tests no time.
        deps.switchPause = [this](int) { ++switchPauses; };
        deps.modemManager = &modemManager;
        thread = std::make_unique<WorkThread>(std::move(deps));
        thread->setResponser(&agent);
    }

    // Replaces the whole list of serial ports. Takes effect when the worker next looks for the
    // modem; it sends no unplug event.
    void setModemPresent(bool present)
    {
        layer.serial.clear();
        if (!present)
            return;
        const QString modem = QString(ModemUsbIds::kModemPrefix) + "1-21";
        // The second port gets the name that the production rule derives from the first, so
        // start-up recognises the pair. Both share one USB device, and the one under names->data,
        // /dev/ttyUSB2, is the port that gets opened.
        const auto names = DeviceUtility::pickModemDevice({ modem });
        layer.serial = { { modem, "/dev/ttyUSB0", kUsbDevice }, { names->data, "/dev/ttyUSB2", kUsbDevice } };
    }

    // Sends a request and runs what is due now.
    void request(const QString& name, const QVariantMap& userInfo = {}, const QString& requester = "Module")
    {
        thread->asyncRequest(name, WorkRequester { requester, &token }, userInfo);
        worker.runPending();
    }
    // Returns the code of the start-up that this call caused: before skips the answers to earlier
    // ones. It runs only what is due now, so a start-up that waits for ModemManager leaves no
    // answer, which fails the test and gives -1.
    int init()
    {
        const std::size_t before = agent.sent.size();
        request(WM::INIT_WORK_THREAD);
        for (std::size_t i = before; i < agent.sent.size(); ++i)
            if (agent.sent[i].name == WM::INIT_WORK_THREAD)
                return WorkNotification::GetErrorCode(*agent.sent[i].reply);
        ADD_FAILURE() << "no start-up reply";
        return -1;
    }
    // The detect tick writes its command in small letters. The search is case-sensitive, so
    // commands written in capitals are not counted.
    int polls() const { return countOf(portState->written, "at\r"); }
    // Puts a report where the port keeps lines the modem sent unasked; the next detect tick finds
    // it there. The type decides how the worker handles it.
    void queueReport(int type, const std::string& line) { com.getUnsoliciteReportList().emplace_back(type, line); }

    Edition edition;
    int token = 0;
    ManualScheduler worker;
    std::shared_ptr<FakeComPort::State> portState;
    ComOperation com;
    FakeDeviceLayer layer;
    DeviceUtility devices;
    std::shared_ptr<FakeNetworkService> network;
    RecordingAgent agent;
    NiceMock<MockAtSublayer>* at = nullptr;
    bool atCreateFails = false;
    int initCommResult = 0;
    int detectorsMade = 0;
    int switchPauses = 0;
    bool deviceFound = false;
    // The calls one by one, where deviceFound keeps only the last: an edition that never touches
    // the flag leaves this empty.
    std::vector<bool> deviceFoundCalls;
    bool dataServiceExists = false;
    QStringList servicesChecked;
    QStringList servicesCreated;
    QStringList dialerNames;
    FakeModemManagerInhibitor modemManager;
    // Declared last and so destroyed first, while the fakes that its dependencies point to still
    // exist.
    std::unique_ptr<WorkThread> thread;
};

class WorkThreadTest : public ::testing::Test, public WorkThreadFixture {
public:
    WorkThreadTest() : WorkThreadFixture(Edition::A) {}
};

// ---- Gate and dispatch ----------------------------------------------------------------------

TEST_F(WorkThreadTest, RequestsBeforeTheFirstStartUpAndAfterUnplugAreDroppedUnanswered)
{
    request(WM::SYSTEM_GET_EQUIPMENT_INFO);
    // Not even InvalidMessage comes back: the gate stands before the dispatch, so a name is not
    // looked at until a start-up has succeeded.
    request(QStringLiteral("NO_SUCH_MESSAGE"));
    EXPECT_TRUE(agent.sent.empty());

    ASSERT_EQ(init(), 0);
    agent.sent.clear();
    request(WM::SYSTEM_GET_EQUIPMENT_INFO);
    ASSERT_EQ(agent.names(), QStringList { WM::SYSTEM_GET_EQUIPMENT_INFO });

    thread->usbDetector()->markAsUnplugged();
    // Flagged at once, before the worker's tear-down runs.
    EXPECT_FALSE(deviceFound);
    agent.sent.clear();
    // Queued behind the tear-down. When its turn comes the gate is closed, and the run brings
    // USB_UNPLUGGED but no answer to this request.
    thread->asyncRequest(WM::PIN_CHECK_STATE, { "Module", &token }, {});
    worker.runPending();
    EXPECT_FALSE(agent.names().contains(WM::PIN_CHECK_STATE));
    EXPECT_TRUE(agent.names().contains(WM::USB_UNPLUGGED));

    // Start-up always passes the gate, and opens it again.
    EXPECT_EQ(init(), 0);
    agent.sent.clear();
    request(WM::PIN_CHECK_STATE);
    EXPECT_EQ(agent.names(), QStringList { WM::PIN_CHECK_STATE });
}

TEST_F(WorkThreadTest, RepliesCarryCodeRequesterAndTheRequestBack)
{
    ASSERT_EQ(init(), 0);
    const QVariantMap userInfo { { WM::VALUE_OBJECT, 7 } };

    agent.sent.clear();
    request(QStringLiteral("MESSAGE_NOT_KNOWN"), userInfo, "SMSModule");
    // Past the gate an unknown name is answered, where it was dropped in silence before the
    // start-up.
    ASSERT_EQ(agent.sent.size(), 1u);
    const Sent& unknown = agent.sent[0];
    EXPECT_EQ(unknown.name, "MESSAGE_NOT_KNOWN");
    EXPECT_TRUE(unknown.hasReceiver);
    EXPECT_EQ(unknown.receiverClass, "SMSModule");
    EXPECT_EQ(WorkNotification::GetErrorCode(*unknown.reply), WorkResult::InvalidMessage);
    EXPECT_EQ(WorkNotification::GetRequester(*unknown.reply), "SMSModule");
    // The request comes back inside the reply, so a module can tell which of its questions was
    // answered.
    EXPECT_EQ(WorkNotification::GetUserInfo(*unknown.reply).toInt(), 7);

    // A handled message runs its facade handler; success carries no code.
    EXPECT_CALL(*at, PINCheckState(_)).WillOnce([](int& state) {
        state = 1;
        return 0;
    });
    agent.sent.clear();
    request(WM::PIN_CHECK_STATE, {}, "PINModule");
    ASSERT_EQ(agent.sent.size(), 1u);
    EXPECT_FALSE(agent.sent[0].reply->contains(WM::ERROR_CODE));
    EXPECT_EQ(WorkNotification::GetRequester(*agent.sent[0].reply), "PINModule");
}

// ---- Retries ----------------------------------------------------------------------------------

QVariantMap contactDelete()
{
    // The index 4 is what a test looks for in the echoed request after the retries.
    return { { WM::VALUE_OBJECT, QVariant::fromValue(BLPBDeleteItem { 0, 4 }) } };
}

// The pointers lead into agent.sent. They hold only until another message is recorded or the list
// is cleared, so collect them after the last advance().
std::vector<const Sent*> repliesTo(const RecordingAgent& agent, const QString& name)
{
    std::vector<const Sent*> out;
    for (const Sent& s : agent.sent)
        if (s.name == name)
            out.push_back(&s);
    return out;
}

TEST_F(WorkThreadTest, ContactWriteRetriesWaitOnTheWorkersClockAndLetOtherRequestsThrough)
{
    ASSERT_EQ(init(), 0);
    std::vector<std::int64_t> calls;
    // Notes the virtual time of each try and always fails with 1, so the worker uses up all its
    // tries.
    ON_CALL(*at, PBDeleteItem(_, _)).WillByDefault([&](int, int) {
        calls.push_back(worker.now());
        return 1;
    });
    agent.sent.clear();
    request(WM::PB_DELETE_ITEM, contactDelete());
    EXPECT_EQ(calls, std::vector<std::int64_t> { 0 });
    EXPECT_TRUE(agent.sent.empty()) << "no answer while tries remain";

    // The worker is free during the pause.
    request(WM::PIN_CHECK_STATE);
    EXPECT_EQ(agent.names(), QStringList { WM::PIN_CHECK_STATE });

    // The first try ran at 0. At 999 ms there is still one, and the next millisecond brings the
    // second: the tries are 1000 ms apart.
    worker.advance(999);
    EXPECT_EQ(calls.size(), 1u);
    worker.advance(1);
    EXPECT_EQ(calls.size(), 2u);
    // Has to reach past the last try, at (kContactWriteTries - 1) * 1000 ms. With the second
    // above, 21000 ms have gone by in all.
    worker.advance(20000);
    std::vector<std::int64_t> expected;
    for (int i = 0; i < BusinessOperator::kContactWriteTries; ++i)
        expected.push_back(i * 1000);
    EXPECT_EQ(calls, expected);
    const auto replies = repliesTo(agent, WM::PB_DELETE_ITEM);
    // One answer for the whole chain, with the code of the failure and the requester and request
    // of the original message, kept over all tries.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(WorkNotification::GetErrorCode(*replies[0]->reply), 1);
    EXPECT_EQ(WorkNotification::GetRequester(*replies[0]->reply), "Module");
    EXPECT_EQ(WorkNotification::GetUserInfo(*replies[0]->reply).value<BLPBDeleteItem>().nIndex, 4);
}

TEST(WorkThreadRetryTest, EditionCTriesABusyStoreAgainEverySecondUpToThirtySelections)
{
    const int busy = CPbUtility::kStoreBusy;
    const int silent = CPbUtility::kStoreNoAnswer;
    struct Case {
        const char* what;
        std::vector<int> results; // per call; the last repeats
        int calls;
        std::int64_t lastCallAt;
        int code;
    };
    // A busy store is tried again after a second: 30 tries from 0 to 29000 ms. A silent one is
    // tried again without a pause, so its 30 tries all fall at 0. Used up, the two end as 1 and 2.
    // Another result, such as 10 or 25, ends the chain and is passed on as it is.
    const Case cases[] = {
        { "busy, then selected", { busy, busy, 0 }, 3, 2000, 0 },
        { "busy every time", { busy }, 30, 29000, 1 },
        { "no answer: again at once", { silent, silent, 0 }, 3, 0, 0 },
        { "no answer every time", { silent }, 30, 0, 2 },
        { "busy, then refused", { busy, 10 }, 2, 1000, 10 },
        { "busy, then cancelled", { busy, 25 }, 2, 1000, 25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkThreadFixture f(Edition::C);
        ASSERT_EQ(f.init(), 0);
        std::vector<std::int64_t> calls;
        ON_CALL(*f.at, PBDeleteItem(_, _)).WillByDefault([&](int, int) {
            calls.push_back(f.worker.now());
            // calls already includes the present call, so the first one, with size 1, takes index
            // 0. Once the list is used up the minimum keeps the last index: with the single entry
            // { busy } each of the 30 calls reads index 0.
            return c.results[std::min(calls.size(), c.results.size()) - 1];
        });
        f.request(WM::PB_DELETE_ITEM, contactDelete());
        // Well past the last possible try at 29000 ms, so a 31st would show in the count.
        f.worker.advance(60000);
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(c.calls));
        EXPECT_EQ(calls.back(), c.lastCallAt);
        const auto replies = repliesTo(f.agent, WM::PB_DELETE_ITEM);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(WorkNotification::GetErrorCode(*replies[0]->reply), c.code);
    }
}

// All three events give up the tries that are left. Only the one made before the event stays in
// the count.
TEST(WorkThreadRetryTest, SleepQuitAndUnplugEndAPendingRetryAtOnce)
{
    const struct {
        const char* what;
        std::function<void(WorkThreadFixture&)> act;
    } cases[] = {
        { "sleep", [](WorkThreadFixture& f) { f.thread->willSleepNotification(); } },
        { "quit", [](WorkThreadFixture& f) { f.thread->applicationWillTerminate(); } },
        { "unplug", [](WorkThreadFixture& f) { f.thread->usbDetector()->markAsUnplugged(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkThreadFixture f(Edition::A);
        ASSERT_EQ(f.init(), 0);
        int calls = 0;
        ON_CALL(*f.at, PBDeleteItem(_, _)).WillByDefault([&](int, int) {
            ++calls;
            return 1;
        });
        f.request(WM::PB_DELETE_ITEM, contactDelete());
        // Between the first try at 0 and the second at 1000 ms, so exactly one retry is waiting.
        f.worker.advance(500);
        ASSERT_EQ(f.thread->pendingRetries(), 1u);
        c.act(f);
        f.worker.runPending();
        EXPECT_EQ(f.thread->pendingRetries(), 0u);
        // The scheduler's count includes the detect timer, so this shows that both the retry and
        // the poll chain are gone.
        EXPECT_EQ(f.worker.pendingCount(), 0u) << "no retry waits any more";
        f.worker.advance(60000);
        EXPECT_EQ(calls, 1);
        // Ended like a request the gate drops: no answer.
        EXPECT_TRUE(repliesTo(f.agent, WM::PB_DELETE_ITEM).empty());
    }
}

TEST_F(WorkThreadTest, SyncRequestRunsTheDispatchWithoutGate)
{
    // Returns the reply directly, with no post to the worker and no gate. An unknown name
    // therefore gets its code even before a start-up, where asyncRequest() stays silent.
    const QVariantMap reply = thread->sysncRequest(QStringLiteral("NOPE"), {});
    EXPECT_EQ(WorkNotification::GetErrorCode(reply), WorkResult::InvalidMessage);
    // The synchronous call names no requester, so the reply has none to carry.
    EXPECT_FALSE(reply.contains(WM::REQUESTER));
    // Before a start-up there is no AT layer: a known message fails instead of passing as success.
    EXPECT_EQ(WorkNotification::GetErrorCode(thread->sysncRequest(WM::PIN_CHECK_STATE, {})), WorkResult::Failure);
}

// ---- Start-up -----------------------------------------------------------------------------------

TEST_F(WorkThreadTest, StartUpFindsTheModemOpensTheDataPortAndStartsTheDetectTimer)
{
    EXPECT_EQ(init(), 0);
    EXPECT_TRUE(deviceFound);
    EXPECT_TRUE(thread->switchedToModem());
    // The data port alone is opened; /dev/ttyUSB0, the port by which the modem was found, is left
    // alone.
    EXPECT_EQ(portState->opened, std::vector<std::string> { "/dev/ttyUSB2" });
    EXPECT_TRUE(thread->detectTimerArmed());
    // The dialer goes by the name of the modem port without the first three characters of its
    // prefix.
    EXPECT_EQ(dialerNames, QStringList { QString(ModemUsbIds::kModemPrefix).mid(3) + "1-21" });
    EXPECT_NE(thread->business()->networkOperator(), nullptr);
    EXPECT_EQ(agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD }));
    // DEVICE_FIND is news and no answer, so it names no receiver. The window learns of the modem
    // before it gets the start-up's result.
    EXPECT_FALSE(agent.sent[0].hasReceiver);

    // A second start-up keeps the watcher, the AT layer and the dialer.
    TInterfaceAtSublayer* layerBefore = thread->atLayer();
    EXPECT_EQ(init(), 0);
    // Still one: had the watcher been made anew, the factory's count would be 2.
    EXPECT_EQ(detectorsMade, 1);
    EXPECT_EQ(thread->atLayer(), layerBefore);
    EXPECT_EQ(dialerNames.size(), 1);
}

TEST_F(WorkThreadTest, StartUpFailures)
{
    struct Case {
        const char* what;
        std::function<void(WorkThreadFixture&)> arrange;
        int code;
    };
    const Case cases[] = {
        { "no modem and nothing to switch", [](WorkThreadFixture& f) { f.setModemPresent(false); }, 30 },
        { "port does not open", [](WorkThreadFixture& f) { f.portState->openFails = true; }, 28 },
        { "no AT layer", [](WorkThreadFixture& f) { f.atCreateFails = true; }, 1 },
        { "modem does not answer the initialisation", [](WorkThreadFixture& f) { f.initCommResult = 2; }, 31 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkThreadFixture f(Edition::A);
        // Runs on the finished fixture but before the start-up, which is when the worker first
        // reads these settings.
        c.arrange(f);
        EXPECT_EQ(f.init(), c.code);
        // Whichever step failed, no poll chain may be left ticking for a modem that did not start.
        EXPECT_FALSE(f.thread->detectTimerArmed());
    }
}

TEST_F(WorkThreadTest, FailedSwitchesAnswer30OnlyUntilAModemWasOnceFound)
{
    setModemPresent(false);
    EXPECT_EQ(init(), WorkResult::SwitchDiskError);
    // One pause for each failed try, so the number of pauses shows that all of them were made.
    EXPECT_EQ(switchPauses, WorkThread::kSwitchTries);

    setModemPresent(true);
    EXPECT_EQ(init(), 0);
    // The same absence as at the start, but the worker remembers that it once found a modem, so
    // the answer is NoDataDevice instead of SwitchDiskError.
    setModemPresent(false);
    EXPECT_EQ(init(), WorkResult::NoDataDevice);
}

TEST_F(WorkThreadTest, StorageModeModemIsSwitchedThenFoundOnTheNextAttempt)
{
    setModemPresent(false);
    // The class comes from edition A's accepted list, so the device passes as a modem that is
    // still in storage mode.
    layer.storage = { { "2-1", DeviceUtility::acceptedDriverClasses(Edition::A).first() } };
    EXPECT_EQ(init(), WorkResult::NoDataDevice);
    // The switch worked at the first try, so there was no failed one to pause after. The attempt
    // still ends without a data port.
    EXPECT_EQ(switchPauses, 0);
    setModemPresent(true);
    EXPECT_EQ(init(), 0);
}

TEST(WorkThreadEditionTest, StartUpSetsTheDeviceFlagOrEnsuresTheDataPortsServiceByEdition)
{
    // The data port's name without the first three characters of its prefix. The pair rule gives
    // it the ending 1-23 where the modem port has 1-21.
    const QString data = QString(ModemUsbIds::kDataPrefix).mid(3) + "1-23";
    struct Case {
        Edition edition;
        bool serviceExists;
        std::vector<bool> flagCalls;
        QStringList checked;
        QStringList created;
    };
    // Editions A and B raise the device flag and ask for no service. Edition C leaves the flag
    // alone, looks for the data port's service and creates it only if it is missing.
    const Case cases[] = {
        { Edition::A, false, { true }, {}, {} },
        { Edition::B, false, { true }, {}, {} },
        { Edition::C, false, {}, { data }, { data } },
        { Edition::C, true, {}, { data }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << editionProgramName(c.edition) << " service " << c.serviceExists);
        WorkThreadFixture f(c.edition);
        f.dataServiceExists = c.serviceExists;
        ASSERT_EQ(f.init(), 0);
        EXPECT_EQ(f.deviceFoundCalls, c.flagCalls);
        EXPECT_EQ(f.servicesChecked, c.checked);
        EXPECT_EQ(f.servicesCreated, c.created);
        // Known means found by the check. In the third row the service was missing and has only
        // just been created, which does not count as known.
        EXPECT_EQ(f.thread->networkServiceKnown(), c.serviceExists && c.edition == Edition::C);
        EXPECT_EQ(f.agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD }));
    }

    // Checked only once the data port is open.
    WorkThreadFixture closed(Edition::C);
    closed.portState->openFails = true;
    EXPECT_EQ(closed.init(), 28);
    EXPECT_TRUE(closed.servicesChecked.isEmpty());
}

// ---- Detect loop ----------------------------------------------------------------------------

TEST_F(WorkThreadTest, RepeatedStartUpsLeaveOneDetectChain)
{
    // Each start-up arms the detect timer. If the earlier timers were left running, three chains
    // would poll three times a second instead of once.
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(init(), 0);
    const int before = polls();
    worker.advance(1000);
    EXPECT_EQ(polls(), before + 1);
    worker.advance(1000);
    EXPECT_EQ(polls(), before + 2);
    // A single task waits in the scheduler: the one timer for the next tick.
    EXPECT_EQ(worker.pendingCount(), 1u);
}

TEST_F(WorkThreadTest, ResetStopsTheDetectChainAndANewStartUpStartsOne)
{
    ASSERT_EQ(init(), 0);
    thread->willSleepNotification();
    worker.runPending();
    const int before = polls();
    worker.advance(5000);
    EXPECT_EQ(polls(), before);
    // Nothing is due and nothing waits: the chain has ended and does not merely skip its polls.
    EXPECT_EQ(worker.pendingCount(), 0u);

    ASSERT_EQ(init(), 0);
    const int restarted = polls();
    worker.advance(3000);
    // The new chain ticks at 1000, 2000 and 3000 ms after the start-up: 3 polls, with none from
    // the old chain.
    EXPECT_EQ(polls(), restarted + 3);
}

TEST_F(WorkThreadTest, OneReportPerTick)
{
    ASSERT_EQ(init(), 0);
    ON_CALL(*at, SMSOnReceive(_, _, _)).WillByDefault(Return(0));
    // Both wait in the queue before the first tick. The first goes out at 1000 ms and the second
    // only at 2000 ms, although nothing else is in its way.
    queueReport(0, "\r\n+CMTI: \"SM\",1\r\n");
    queueReport(0, "\r\n+CMTI: \"SM\",2\r\n");
    agent.sent.clear();
    worker.advance(1000);
    EXPECT_EQ(agent.names(), QStringList { WM::RPT_RECEIVE_SMS });
    // Now 1999 ms after the start-up, one millisecond short of the second tick.
    worker.advance(999);
    EXPECT_EQ(agent.sent.size(), 1u);
    worker.advance(1);
    EXPECT_EQ(agent.names(), (QStringList { WM::RPT_RECEIVE_SMS, WM::RPT_RECEIVE_SMS }));
    EXPECT_FALSE(agent.sent[1].hasReceiver);
}

TEST(WorkThreadReportTest, ReportsBecomeMessagesByTypeAndEdition)
{
    struct Case {
        Edition edition;
        int type;
        QString message; // empty: dropped
    };
    // Type 0 is an SMS message in all three editions. Type 1 becomes one in A and is dropped in C.
    // Type 2 is a USSD message in A and B and is dropped in C. Type 3 yields nothing in A.
    const Case cases[] = {
        { Edition::A, 0, WM::RPT_RECEIVE_SMS },  { Edition::B, 0, WM::RPT_RECEIVE_SMS },
        { Edition::C, 0, WM::RPT_RECEIVE_SMS },  { Edition::A, 1, WM::RPT_RECEIVE_SMS },
        { Edition::C, 1, {} },                   { Edition::A, 2, WM::RPT_RECEIVE_USSD },
        { Edition::B, 2, WM::RPT_RECEIVE_USSD }, { Edition::C, 2, {} },
        { Edition::A, 3, {} }, // RING
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << static_cast<int>(c.edition) << " type " << c.type);
        WorkThreadFixture f(c.edition);
        ASSERT_EQ(f.init(), 0);
        ON_CALL(*f.at, SMSOnReceive(_, _, _)).WillByDefault(Return(0));
        ON_CALL(*f.at, UssdOnReceive(_, _)).WillByDefault(Return(0));
        f.queueReport(c.type, "\r\n+XXXX: 1\r\n");
        f.agent.sent.clear();
        f.worker.advance(1000);
        EXPECT_EQ(f.agent.names(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
        // A dropped report has to leave the queue too, or it would be taken up again at the next
        // tick.
        EXPECT_TRUE(f.com.getUnsoliciteReportList().empty());
    }
}

TEST(WorkThreadEditionTest, EditionCTicksWithoutPollingAndSkipsWhileTheDialerIsBusy)
{
    struct Case {
        Edition edition;
        int status; // of the dialer's service; -1: the dialer has no service
        bool handled;
    };
    const Case cases[] = {
        { Edition::A, NetworkService::Connecting, true },    { Edition::A, NetworkService::Disconnecting, true },
        { Edition::C, -1, true },                            { Edition::C, NetworkService::Disconnected, true },
        { Edition::C, NetworkService::Connecting, false },   { Edition::C, NetworkService::Connected, true },
        { Edition::C, NetworkService::Disconnecting, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << editionProgramName(c.edition) << " status " << c.status);
        WorkThreadFixture f(c.edition);
        ASSERT_EQ(f.init(), 0);
        if (c.status >= 0) {
            // Added under the name the dialer was made with, and before initModem(), so the dialer
            // has a service whose status the tick can read. Rows with -1 skip this.
            f.network->add("RODADEDIDIZ1", f.dialerNames.value(0)).status = c.status;
            ASSERT_EQ(f.thread->dialer()->initModem(), 0);
        }
        ON_CALL(*f.at, SMSOnReceive(_, _, _)).WillByDefault(Return(0));
        f.queueReport(0, "\r\n+CMTI: \"SM\",1\r\n");
        f.agent.sent.clear();
        // Three ticks. A handled report goes out at the first of them; one behind a busy dialer is
        // passed over three times.
        f.worker.advance(3000);
        EXPECT_EQ(f.agent.names(), c.handled ? QStringList { WM::RPT_RECEIVE_SMS } : QStringList {});
        // Skipping does not lose the report: it stays queued for a tick at which the dialer is no
        // longer busy.
        EXPECT_EQ(f.com.getUnsoliciteReportList().size(), c.handled ? 0u : 1u);
        EXPECT_TRUE(f.thread->detectTimerArmed()) << "a skipped tick still re-arms";
        // Editions A and B pull pending reports in with "at" every tick; C never polls.
        EXPECT_EQ(f.polls(), c.edition == Edition::C ? 0 : 3);
    }
}

TEST_F(WorkThreadTest, AFailedReportHandlerSendsNothing)
{
    ASSERT_EQ(init(), 0);
    // The handler fails, so there is no content to pass on. The window gets no message at all, not
    // even one with an error code.
    ON_CALL(*at, SMSOnReceive(_, _, _)).WillByDefault(Return(1));
    queueReport(0, "\r\n+CMTI: \"SM\",1\r\n");
    agent.sent.clear();
    worker.advance(1000);
    EXPECT_TRUE(agent.sent.empty());
    // The failure does not break the chain: later reports still have a tick to be handled in.
    EXPECT_TRUE(thread->detectTimerArmed());
}

TEST_F(WorkThreadTest, TheReportIsOutOfTheQueueBeforeItsHandlerRuns)
{
    ASSERT_EQ(init(), 0);
    std::string handled;
    // A time-out re-open inside the handler's commands empties the queue.
    ON_CALL(*at, SMSOnReceive(_, _, _)).WillByDefault([&](const char* line, TSmsListItem&, int&) {
        com.getUnsoliciteReportList().clear();
        // Copied after the clear on purpose: a line that pointed into the queue would no longer be
        // valid here.
        handled = line;
        return 0;
    });
    queueReport(0, "\r\n+CMTI: \"SM\",4\r\n");
    queueReport(0, "\r\n+CMTI: \"SM\",5\r\n");
    worker.advance(1000);
    // The handler got the first report whole although the queue was emptied under it, so the
    // worker had taken the report out beforehand.
    EXPECT_EQ(handled, "\r\n+CMTI: \"SM\",4\r\n");
}

// ---- Tear-down ------------------------------------------------------------------------------

TEST_F(WorkThreadTest, SleepCancelsAtOnceThenResetsThenTellsTheWindow)
{
    ASSERT_EQ(init(), 0);
    agent.sent.clear();
    thread->willSleepNotification();

    // The cancel flag is set before the worker gets to the reset: a command in flight ends now.
    std::string reply;
    // The modem stays silent from here on, so the command can only end through the cancel flag or
    // by running out of time.
    portState->onWrite = nullptr;
    EXPECT_EQ(com.writeCom("AT+COPS=?\r", nullptr, 180, reply), ComOperation::Cancelled);
    EXPECT_TRUE(agent.sent.empty());
    // Only the flag is set so far. The reset itself waits on the worker's loop, so the dialer is
    // still there.
    EXPECT_NE(thread->dialer(), nullptr);

    worker.runPending();
    // The reset reports the connection as gone, with the value 0, before the window is told to
    // sleep. By then the port is closed and the dialer, the watcher and the timer are gone.
    EXPECT_EQ(agent.names(), (QStringList { WM::CONNECT_STATUS, WM::WILL_SLEEP }));
    EXPECT_EQ(agent.sent[0].reply->value(WM::VALUE_OBJECT).toInt(), 0);
    EXPECT_EQ(thread->dialer(), nullptr);
    // The facade must let go of its dialer along with the worker, or a later connection message
    // would reach an object that no longer exists.
    EXPECT_EQ(thread->business()->networkOperator(), nullptr);
    EXPECT_EQ(thread->usbDetector(), nullptr);
    EXPECT_FALSE(com.isOpen());
    EXPECT_FALSE(thread->detectTimerArmed());

    // A connection message after the reset answers failure instead of reaching the old dialer.
    thread->didWakeNotification();
    worker.runPending();
    EXPECT_EQ(agent.sent.back().name, WM::WILL_AWAKE);
    EXPECT_EQ(WorkNotification::GetErrorCode(thread->sysncRequest(WM::CONNECT_STATUS, {})), WorkResult::Failure);
}

TEST_F(WorkThreadTest, UnplugClearsTheFlagCancelsAndTearsDownOnTheWorker)
{
    ASSERT_EQ(init(), 0);
    agent.sent.clear();
    thread->usbDetector()->markAsUnplugged();
    EXPECT_FALSE(deviceFound);
    worker.runPending();
    // The same reset as for sleep, so CONNECT_STATUS comes first again. Only the closing message
    // differs.
    EXPECT_EQ(agent.names(), (QStringList { WM::CONNECT_STATUS, WM::USB_UNPLUGGED }));
    EXPECT_FALSE(thread->detectTimerArmed());
    const int before = polls();
    // Five seconds would bring five polls if the chain were still alive.
    worker.advance(5000);
    EXPECT_EQ(polls(), before);
}

TEST_F(WorkThreadTest, QuitStopsTheTimerAndClosesThePort)
{
    ASSERT_EQ(init(), 0);
    // Only posts the quit; port and timer change when the worker's loop runs it.
    thread->applicationWillTerminate();
    worker.runPending();
    EXPECT_FALSE(com.isOpen());
    EXPECT_FALSE(thread->detectTimerArmed());
}

TEST(WorkThreadEditionTest, QuitInEditionCClosesThePortAndLeavesTheDetectTimer)
{
    // Edition B is the counter-case: with the same steps its timer stops, so what differs in C
    // comes from the edition.
    for (Edition edition : { Edition::B, Edition::C }) {
        SCOPED_TRACE(editionProgramName(edition));
        WorkThreadFixture f(edition);
        ASSERT_EQ(f.init(), 0);
        f.thread->applicationWillTerminate();
        f.worker.runPending();
        EXPECT_FALSE(f.com.isOpen());
        // The worker's loop ends right after the quit in edition C.
        EXPECT_EQ(f.thread->detectTimerArmed(), edition == Edition::C);
    }
}

TEST(WorkThreadEditionTest, RemovalTouchesTheShellsFlagExceptInEditionC)
{
    struct Case {
        Edition edition;
        std::vector<bool> flagCalls;
    };
    // Edition A raises the flag at start-up and clears it on removal, hence { true, false }.
    // Edition C does neither.
    for (const Case& c : { Case { Edition::A, { true, false } }, Case { Edition::C, {} } }) {
        SCOPED_TRACE(editionProgramName(c.edition));
        WorkThreadFixture f(c.edition);
        // Lets edition C's start-up find the service, so that networkServiceKnown() is true before
        // the removal and its reset shows below.
        f.dataServiceExists = true;
        ASSERT_EQ(f.init(), 0);
        f.agent.sent.clear();
        f.thread->usbDetector()->markAsUnplugged();
        EXPECT_EQ(f.deviceFoundCalls, c.flagCalls);
        f.worker.runPending();
        EXPECT_EQ(f.agent.names(), (QStringList { WM::CONNECT_STATUS, WM::USB_UNPLUGGED }));
        EXPECT_FALSE(f.thread->networkServiceKnown()) << "the next start-up looks again";
        EXPECT_FALSE(f.thread->detectTimerArmed());
    }
}

// Its own suite: the process's logger is built by the first code that logs, so under CTest (one
// suite a process) this test owns it.
TEST(WorkThreadLogTest, EditionCLogsEveryMessageByName)
{
    QTemporaryDir logDir;
    // Has to come before the first fixture, because the first code that logs fixes where the
    // process's log goes. An empty name means that this has already happened.
    const QString logFile = openProcessLogIn(logDir.path());
    if (logFile.isEmpty())
        GTEST_SKIP() << "the process's logger was set up before this test";
    for (Edition edition : { Edition::A, Edition::C }) {
        WorkThreadFixture f(edition);
        ASSERT_EQ(f.init(), 0);
        // The edition is part of the message name, so lines of both workers in the one log file
        // can be told apart.
        f.request(QStringLiteral("MESSAGE_FROM_%1").arg(editionProgramName(edition)));
    }
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("MESSAGE: MESSAGE_FROM_%1").arg(editionProgramName(Edition::C))));
    EXPECT_TRUE(text.contains(QStringLiteral("MESSAGE: %1").arg(WM::INIT_WORK_THREAD)));
    // Edition A received its message as well, but did not log it by name.
    EXPECT_FALSE(text.contains(QStringLiteral("MESSAGE: MESSAGE_FROM_%1").arg(editionProgramName(Edition::A))));
}

TEST_F(WorkThreadTest, TasksPostedBeforeTheWorkerWentDoNotRun)
{
    ASSERT_EQ(init(), 0);
    agent.sent.clear();
    thread->asyncRequest(WM::PIN_CHECK_STATE, { "Module", &token }, {});
    thread->didWakeNotification();
    // Two tasks are still queued in the scheduler, which outlives the worker. When advance() runs
    // them they have to notice that their worker is gone and do nothing.
    thread.reset();
    worker.advance(5000);
    EXPECT_TRUE(agent.sent.empty());
}

// ---- ModemManager -----------------------------------------------------------------------------

using MMResult = ModemManagerInhibitor::Result;

TEST_F(WorkThreadTest, ModemManagerLetsGoBeforeThePortOpensAndGetsItBackAfterItClosesAtQuit)
{
    std::vector<bool> portOpenAtCall;
    // Notes at each call whether the port is open. Letting go must come before the opening and
    // giving back after the closing, so both entries have to be false.
    modemManager.onCall = [this, &portOpenAtCall] { portOpenAtCall.push_back(com.isOpen()); };

    ASSERT_EQ(init(), 0);
    EXPECT_EQ(modemManager.calls, QStringList { "inhibit " + kUsbDevice });
    EXPECT_EQ(portOpenAtCall, std::vector<bool> { false });
    EXPECT_EQ(portState->opened.size(), 1u);
    EXPECT_EQ(thread->modemManagerHold(), kUsbDevice);
    // Nothing for the window: the user has nothing to do.
    EXPECT_EQ(agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD }));

    // A start-up again on the same modem keeps the hold it has.
    ASSERT_EQ(init(), 0);
    // Still the one inhibition from the first start-up: the second found the hold on the same USB
    // device and did not ask again.
    EXPECT_EQ(modemManager.calls.size(), 1);

    thread->applicationWillTerminate();
    worker.runPending();
    // The release names the same device as the inhibition, so the two calls form a pair.
    EXPECT_EQ(modemManager.calls, (QStringList { "inhibit " + kUsbDevice, "release " + kUsbDevice }));
    EXPECT_EQ(portOpenAtCall, (std::vector<bool> { false, false }));
    EXPECT_TRUE(thread->modemManagerHold().isEmpty());
}

TEST_F(WorkThreadTest, ModemManagerGetsTheModemBackOnEveryResetAndLetsGoAgainOnTheNextStartUp)
{
    const std::pair<const char*, std::function<void(WorkThreadFixture&)>> events[] = {
        { "unplug", [](WorkThreadFixture& f) { f.thread->usbDetector()->markAsUnplugged(); } },
        { "sleep", [](WorkThreadFixture& f) { f.thread->willSleepNotification(); } },
        { "reset", [](WorkThreadFixture& f) { f.thread->reset(); } },
    };
    for (const auto& [what, event] : events) {
        SCOPED_TRACE(what);
        WorkThreadFixture f(Edition::A);
        bool portOpenAtRelease = true;
        // Each call overwrites the value. After the event it therefore shows the port at the
        // release, the latest call, and not at the inhibition before it.
        f.modemManager.onCall = [&f, &portOpenAtRelease] { portOpenAtRelease = f.com.isOpen(); };
        ASSERT_EQ(f.init(), 0);
        event(f);
        f.worker.runPending();
        EXPECT_EQ(f.modemManager.calls, (QStringList { "inhibit " + kUsbDevice, "release " + kUsbDevice }));
        EXPECT_FALSE(portOpenAtRelease);
        EXPECT_TRUE(f.thread->modemManagerHold().isEmpty());

        ASSERT_EQ(f.init(), 0);
        // Inhibit, release, inhibit: the reset gave the hold up, so the next start-up has to ask
        // for it anew.
        EXPECT_EQ(f.modemManager.calls.size(), 3);
        EXPECT_EQ(f.modemManager.calls.last(), "inhibit " + kUsbDevice);
        // A failed release is only logged: the hold is gone either way.
        f.modemManager.releaseError = "org.freedesktop.DBus.Error.NoReply: no answer";
        f.thread->reset();
        EXPECT_TRUE(f.thread->modemManagerHold().isEmpty());
    }
}

TEST(WorkThreadEditionTest, ModemManagersRefusalIsToldOnceAndTheStartUpGoesOn)
{
    for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
        SCOPED_TRACE(editionProgramName(edition));
        WorkThreadFixture f(edition);
        f.modemManager.answer = { MMResult::Refused, {},
                                  "org.freedesktop.ModemManager1.Error.Core.Unauthorized: Not authorized" };
        ASSERT_EQ(f.init(), 0);
        EXPECT_EQ(f.portState->opened.size(), 1u);
        // The refusal is told between the modem's discovery and the start-up's answer, and it does
        // not turn that answer into an error.
        EXPECT_EQ(f.agent.names(), (QStringList { WM::DEVICE_FIND, WM::MODEM_MANAGER_REFUSED, WM::INIT_WORK_THREAD }));
        EXPECT_FALSE(f.agent.sent[1].hasReceiver);
        EXPECT_TRUE(f.thread->modemManagerHold().isEmpty());

        // Unplugged and back: asked again, refused again, not told again; nothing to release.
        f.thread->usbDetector()->markAsUnplugged();
        f.worker.runPending();
        f.agent.sent.clear();
        ASSERT_EQ(f.init(), 0);
        // Two requests and no release between them: a refused request left no hold that the unplug
        // could give back.
        EXPECT_EQ(f.modemManager.calls, (QStringList { "inhibit " + kUsbDevice, "inhibit " + kUsbDevice }));
        EXPECT_EQ(f.agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD }));
        f.thread->applicationWillTerminate();
        f.worker.runPending();
        // The quit adds no call either, for the same reason, so the number stays at 2.
        EXPECT_EQ(f.modemManager.calls.size(), 2);
    }
}

TEST_F(WorkThreadTest, WithoutAnInhibitionTheStartUpGoesOnAndNothingIsReleased)
{
    // Neither answer brings a hold and neither is told to the window, unlike a refusal.
    const std::pair<const char*, MMResult> answers[] = {
        { "no ModemManager", { MMResult::NoDaemon, {}, {} } },
        { "another error", { MMResult::Failed, {}, "org.freedesktop.ModemManager1.Error.Core.InProgress: busy" } },
    };
    for (const auto& [what, answer] : answers) {
        SCOPED_TRACE(what);
        WorkThreadFixture f(Edition::A);
        f.modemManager.answer = answer;
        ASSERT_EQ(f.init(), 0);
        EXPECT_EQ(f.portState->opened.size(), 1u);
        EXPECT_EQ(f.agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD }));
        EXPECT_TRUE(f.thread->modemManagerHold().isEmpty());
        // Asked again at the next start-up: ModemManager may have come up meanwhile.
        ASSERT_EQ(f.init(), 0);
        f.thread->applicationWillTerminate();
        f.worker.runPending();
        // Two start-ups gave two requests. The quit added no release, as there was no hold to give
        // back.
        EXPECT_EQ(f.modemManager.calls, (QStringList { "inhibit " + kUsbDevice, "inhibit " + kUsbDevice }));
    }
}

// The start-up's answer to "MESSAGE_INIT_WORK_THREAD" among what the worker sent; nullopt before it.
std::optional<int> startUpAnswer(const RecordingAgent& agent)
{
    // Unlike init(), a missing answer is no failure here: the tests of the wait check that none
    // has come yet.
    for (const Sent& s : agent.sent)
        if (s.name == WM::INIT_WORK_THREAD)
            return WorkNotification::GetErrorCode(*s.reply);
    return std::nullopt;
}

TEST_F(WorkThreadTest, AModemModemManagerPublishesDuringTheWaitIsHeldBeforeThePortOpens)
{
    // Still probing the new ports for three polls, then published.
    modemManager.answer = { MMResult::NotManaged, {}, {} };
    std::vector<bool> portOpenAtCall;
    modemManager.onCall = [this, &portOpenAtCall] {
        portOpenAtCall.push_back(com.isOpen());
        // The start-up itself makes the first call and each poll one more, so the fourth falls on
        // the third poll. The hook runs before the answer is read, so this very call already gets
        // Inhibited.
        if (modemManager.calls.size() == 4)
            modemManager.answer = { MMResult::Inhibited, {}, {} };
    };
    // Sent with request(), as init() would fail the test: no answer comes while the worker waits.
    request(WM::INIT_WORK_THREAD);
    EXPECT_TRUE(thread->waitingForModemManager());
    EXPECT_EQ(agent.names(), QStringList { WM::DEVICE_FIND }) << "the window shows the modem found, as after a switch";
    // The worker stays free meanwhile: a request waits its turn behind the start-up.
    thread->asyncRequest(WM::PIN_CHECK_STATE, { "Module", &token }, {});
    // The second and third calls fall in this stretch. Both still hear NotManaged, so the port
    // stays closed.
    worker.advance(WorkThread::kModemManagerPollMs * 2);
    EXPECT_TRUE(portState->opened.empty());
    EXPECT_EQ(agent.names(), QStringList { WM::DEVICE_FIND });

    worker.advance(WorkThread::kModemManagerPollMs);
    EXPECT_EQ(modemManager.calls, QStringList(4, "inhibit " + kUsbDevice));
    EXPECT_EQ(portOpenAtCall, std::vector<bool>(4, false));
    EXPECT_EQ(portState->opened.size(), 1u);
    EXPECT_EQ(thread->modemManagerHold(), kUsbDevice);
    // The held start-up finishes within the poll that got the hold. No second request is needed to
    // go on.
    EXPECT_EQ(startUpAnswer(agent), 0);
    EXPECT_FALSE(thread->waitingForModemManager());
    worker.runPending();
    // The request made during the wait is answered after the start-up and not dropped, although it
    // was sent while the gate had not yet opened.
    EXPECT_EQ(agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD, WM::PIN_CHECK_STATE }));

    thread->applicationWillTerminate();
    worker.runPending();
    EXPECT_EQ(modemManager.calls.last(), "release " + kUsbDevice);
}

TEST_F(WorkThreadTest, AModemModemManagerNeverPublishesGetsItsPortAfterTheBoundAndIsNotWaitedForAgain)
{
    modemManager.answer = { MMResult::NotManaged, {}, {} };
    request(WM::INIT_WORK_THREAD);
    // One millisecond before the bound the port is still closed; the next one opens it.
    worker.advance(WorkThread::kModemManagerWaitMs - 1);
    EXPECT_TRUE(portState->opened.empty());
    EXPECT_EQ(startUpAnswer(agent), std::nullopt);
    worker.advance(1);
    EXPECT_EQ(startUpAnswer(agent), 0);
    EXPECT_EQ(portState->opened.size(), 1u);
    // The port opened without a hold, so there is nothing to release later.
    EXPECT_TRUE(thread->modemManagerHold().isEmpty());
    const int asked = static_cast<int>(modemManager.calls.size());
    // One request at the start and one for each poll interval, the last of them on the bound
    // itself.
    EXPECT_EQ(asked, 1 + WorkThread::kModemManagerWaitMs / WorkThread::kModemManagerPollMs);

    // It ignores this modem: a start-up again asks once and goes on.
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(modemManager.calls.size(), asked + 1);
    // Plugged in again, the modem is new to it: waited for again.
    thread->usbDetector()->markAsUnplugged();
    worker.runPending();
    agent.sent.clear();
    request(WM::INIT_WORK_THREAD);
    EXPECT_TRUE(thread->waitingForModemManager());
    // Quits in the middle of the second wait. The list of messages was cleared before it, so the
    // check below sees this start-up only, and it gets no answer.
    thread->applicationWillTerminate();
    worker.advance(WorkThread::kModemManagerWaitMs);
    EXPECT_EQ(startUpAnswer(agent), std::nullopt);
}

TEST(WorkThreadEditionTest, APortThatUdevKeepsFromModemManagerIsNeitherAskedForNorWaitedFor)
{
    for (Edition edition : { Edition::A, Edition::C }) {
        SCOPED_TRACE(editionProgramName(edition));
        WorkThreadFixture f(edition);
        // An answer that would start the wait if the worker asked. That there is no wait thus
        // confirms that it did not ask.
        f.modemManager.answer = { MMResult::NotManaged, {}, {} };
        // Marks both ports of the modem, the one it is found by and the one that is opened.
        for (auto& port : f.layer.serial)
            port.modemManagerIgnores = true;
        ASSERT_EQ(f.init(), 0);
        EXPECT_EQ(f.portState->opened.size(), 1u);
        EXPECT_TRUE(f.modemManager.calls.isEmpty());
        EXPECT_FALSE(f.thread->waitingForModemManager());
    }
}

TEST_F(WorkThreadTest, UnplugSleepOrQuitDuringTheWaitOpenNothingAndHoldNothing)
{
    const std::pair<const char*, std::function<void(WorkThreadFixture&)>> events[] = {
        { "unplug", [](WorkThreadFixture& f) { f.thread->usbDetector()->markAsUnplugged(); } },
        { "sleep", [](WorkThreadFixture& f) { f.thread->willSleepNotification(); } },
        { "quit", [](WorkThreadFixture& f) { f.thread->applicationWillTerminate(); } },
    };
    for (const auto& [what, event] : events) {
        SCOPED_TRACE(what);
        WorkThreadFixture f(Edition::A);
        f.modemManager.answer = { MMResult::NotManaged, {}, {} };
        f.request(WM::INIT_WORK_THREAD);
        // One poll into the wait, so the next is already scheduled when the event comes.
        f.worker.advance(WorkThread::kModemManagerPollMs);
        ASSERT_TRUE(f.thread->waitingForModemManager());
        // Published just as the event comes: too late, the start-up is over.
        f.modemManager.answer = { MMResult::Inhibited, {}, {} };
        event(f);
        f.worker.runPending();
        // Counted after the event has been dealt with. A poll that survived it would raise the
        // number during the time that follows.
        const int asked = static_cast<int>(f.modemManager.calls.size());
        f.worker.advance(WorkThread::kModemManagerWaitMs);
        EXPECT_FALSE(f.thread->waitingForModemManager());
        EXPECT_TRUE(f.portState->opened.empty());
        EXPECT_TRUE(f.thread->modemManagerHold().isEmpty());
        EXPECT_EQ(f.modemManager.calls.size(), asked) << "not asked again";
        // The late Inhibited was never fetched, so there is no hold, and giving one back would be
        // wrong.
        EXPECT_FALSE(f.modemManager.calls.join(' ').contains("release"));
        EXPECT_EQ(startUpAnswer(f.agent), std::nullopt);
    }
}

TEST_F(WorkThreadTest, AnInhibitionNotAnsweredInTimeIsReleasedAsAHoldWouldBe)
{
    // Failed, but with the device filled in: the request may have taken effect although its answer
    // was late. The worker therefore keeps the device as a hold and releases it, or ModemManager
    // could stay locked out.
    modemManager.answer = { MMResult::Failed, kUsbDevice, "org.freedesktop.DBus.Error.NoReply: timed out" };
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(portState->opened.size(), 1u);
    EXPECT_EQ(agent.names(), (QStringList { WM::DEVICE_FIND, WM::INIT_WORK_THREAD }));
    EXPECT_EQ(thread->modemManagerHold(), kUsbDevice);
    thread->reset();
    EXPECT_EQ(modemManager.calls, (QStringList { "inhibit " + kUsbDevice, "release " + kUsbDevice }));
}

TEST_F(WorkThreadTest, APortWithoutAKnownUsbDeviceIsNotAskedFor)
{
    for (auto& port : layer.serial)
        port.usbDevicePath.clear();
    ASSERT_EQ(init(), 0);
    EXPECT_TRUE(modemManager.calls.isEmpty());
}

// Its own suite, so that it owns the process's logger (see WorkThreadLogTest).
TEST(WorkThreadModemManagerLogTest, NoDaemonLogsNothingAndARefusalLogsTheDaemonsError)
{
    QTemporaryDir logDir;
    const QString logFile = openProcessLogIn(logDir.path());
    if (logFile.isEmpty())
        GTEST_SKIP() << "the process's logger was set up before this test";
    // Reads the file anew at each call, so it shows what has been logged up to then. A file that
    // does not open reads as empty.
    const auto logText = [&logFile] {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    {
        // Lives in its own block and is gone before the log is read and the refusal is arranged,
        // so its lines cannot mix with those of the next worker.
        WorkThreadFixture f(Edition::A);
        f.modemManager.answer = { MMResult::NoDaemon, {}, {} };
        ASSERT_EQ(f.init(), 0);
        f.thread->applicationWillTerminate();
        f.worker.runPending();
    }
    // A system without ModemManager is a normal case, so it leaves no trace in the log.
    EXPECT_FALSE(logText().contains("ModemManager"));

    WorkThreadFixture f(Edition::A);
    f.modemManager.answer = { MMResult::Refused, {},
                              "org.freedesktop.ModemManager1.Error.Core.Unauthorized: Not authorized" };
    ASSERT_EQ(f.init(), 0);
    EXPECT_TRUE(logText().contains(
        "ModemManager refused to let go of " + kUsbDevice
        + ": org.freedesktop.ModemManager1.Error.Core.Unauthorized: Not authorized"));

    // A modem it never publishes: one line when the wait begins, one when the bound passed.
    WorkThreadFixture g(Edition::A);
    g.modemManager.answer = { MMResult::NotManaged, {}, {} };
    g.request(WM::INIT_WORK_THREAD);
    g.worker.advance(WorkThread::kModemManagerWaitMs);
    ASSERT_EQ(g.portState->opened.size(), 1u);
    // Counted and not merely looked for: the worker asks again at each poll, but must not write a
    // line each time.
    EXPECT_EQ(logText().count("ModemManager has no modem on " + kUsbDevice + " yet: waiting up to 20 s"), 1);
    EXPECT_EQ(logText().count("ModemManager published no modem on " + kUsbDevice
                              + " in 20 s: the port opens beside it"),
              1);
}

// ---- Executor ---------------------------------------------------------------------------------

TEST(ExecATTest, MapsACancelByEdition)
{
    // cancelled is the code that g_ExecAT() returns for a cancelled command in that edition.
    struct Case {
        Edition edition;
        int cancelled;
    };
    for (const Case& c : { Case { Edition::A, 30 }, Case { Edition::B, 30 }, Case { Edition::C, 25 } }) {
        auto state = std::make_shared<FakeComPort::State>();
        ComOperation port(std::make_unique<FakeComPort>(state), ComClock::virtualTicks(std::make_shared<std::uint64_t>(0)),
                          c.edition);
        port.setTrace([](const std::string&) {});
        ASSERT_EQ(port.openCom("/dev/x"), ComOperation::Ok);
        AtResponse reply;
        state->onWrite = [](FakeComPort::State& s, const std::string&) { s.chunks.push_back("\r\nOK\r\n"); };
        // A command that succeeds first, so the code below comes from the cancel and not from a
        // port that never worked.
        EXPECT_EQ(g_ExecAT(port, c.edition, "AT+CPIN=\"1234\"\r", nullptr, 500, reply), 0);
        state->onWrite = nullptr;
        // Set before the command is written: the flag waits for the next command and ends it. The
        // port gives the same cancel in each edition, and g_ExecAT() turns it into 30 for A and B
        // and into 25 for C.
        port.cancel();
        EXPECT_EQ(g_ExecAT(port, c.edition, "AT\r", nullptr, 1000, reply), c.cancelled);
    }
}

} // namespace
