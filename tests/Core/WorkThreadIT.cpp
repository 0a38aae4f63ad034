// The worker against modemsim's device folder: discovery, the real serial code and AT layer,
// the USB watcher; the worker's loop is a ManualScheduler run on the test thread.
#include "Core/WorkThread.h"

#include "Core/BusinessMessageParam.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Platform/ManualScheduler.h"
#include "Platform/SysfsDeviceLayer.h"
#include "SystemUtility/DeviceUtility.h"
#include "SystemUtility/USBDetector.h"
#include "support/Eventually.h"
#include "support/FakeNetworkService.h"
#include "support/QuietPeerClock.h"
#include "support/TestThreadLoop.h"

#include "modemsim/AtCommand.h"
#include "modemsim/AtReply.h"
#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;
namespace WM = WorkMessage;

namespace {

// Takes the worker's replies directly, without an agent or a main thread between, so they are
// there as soon as the worker's loop has run.
class Replies : public DeviceWorkResponseInterface {
public:
    void asyncResponse(const QString& name, const std::optional<WorkRequester>&,
                       const std::optional<QVariantMap>& reply) override
    {
        // A missing dictionary is stored as an empty map, so last() can tell a message that came
        // without one from a message that never came.
        received.push_back({ name, reply.value_or(QVariantMap {}) });
    }
    // The last reply of that name.
    std::optional<QVariantMap> last(const QString& name) const
    {
        // From the back, because a name can be answered more than once in a test.
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->first == name)
                return it->second;
        return std::nullopt;
    }
    std::vector<std::pair<QString, QVariantMap>> received;
};

class WorkThreadIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        modemsim::DeviceDirectory::Options options;
        options.dir = (dir.path() + "/device").toStdString();
        devices = std::make_unique<modemsim::DeviceDirectory>(sim, options);
        layer = SysfsDeviceLayer::createSimulated(dir.path() + "/device");
        util = std::make_unique<DeviceUtility>(*layer, Edition::A);
        com.setTrace([](const std::string&) {});

        WorkThread::Dependencies deps(Edition::A);
        deps.worker = &worker;
        deps.com = &com;
        deps.devices = util.get();
        deps.makeDetector = [this] {
            auto detector = std::make_unique<USBDetector>(*layer, ModemUsbIds {}, [](const std::string&) {});
            // The watcher is handed over only once it is armed. An unplug soon after the start-up
            // could otherwise go unnoticed.
            EXPECT_TRUE(detector->waitUntilArmed(5s));
            return detector;
        };
        deps.makeDialer = [this](const QString& name) {
            return std::make_unique<NetworkOperator>(ModemOperator::Services { network, {}, {}, {}, {} }, name, Edition::A);
        };
        // No real waiting between the tries to switch a device.
        deps.switchPause = [](int) {};
        thread = std::make_unique<WorkThread>(std::move(deps));
        thread->setResponser(&replies);
    }
    // The worker goes first, while the members that its dependencies point to and capture still
    // exist.
    void TearDown() override { thread.reset(); }

    // Posts the request and runs the loop on this thread, so it blocks for as long as the command
    // takes. The result is the newest reply of that name, possibly from an earlier send; nullopt
    // means that none ever came.
    std::optional<QVariantMap> send(const QString& name, const QVariantMap& userInfo = {})
    {
        thread->asyncRequest(name, { "TestModule", this }, userInfo);
        worker.runPending();
        return replies.last(name);
    }

    QTemporaryDir dir;
    modemsim::ModemSim sim;
    std::unique_ptr<modemsim::DeviceDirectory> devices;
    std::unique_ptr<DeviceLayer> layer;
    std::unique_ptr<DeviceUtility> util;
    // Port time in real time, fast only while the modem stays quiet (the start-up's ESC).
    QuietPeerClock portClock;
    ComOperation com { portClock.watch(std::make_unique<PosixComPort>(), QuietPeerClock::isEscape), portClock.clock(),
                       Edition::A };
    std::shared_ptr<FakeNetworkService> network = std::make_shared<FakeNetworkService>();
    // The USB watcher posts its tear-down from a thread of its own, so the loop has to accept
    // posts from other threads.
    TestThreadLoop worker;
    Replies replies;
    // Declared last, after everything its dependencies refer to.
    std::unique_ptr<WorkThread> thread;
};

TEST_F(WorkThreadIT, StartsTheModemAndAnswersEquipmentInformation)
{
    // Not started: dropped.
    EXPECT_FALSE(send(WM::SYSTEM_GET_EQUIPMENT_INFO).has_value());

    auto init = send(WM::INIT_WORK_THREAD);
    ASSERT_TRUE(init.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*init), 0);
    EXPECT_TRUE(replies.last(WM::DEVICE_FIND).has_value());

    auto info = send(WM::SYSTEM_GET_EQUIPMENT_INFO);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(WorkNotification::GetErrorCode(*info), 0);
    const auto equipment = WorkNotification::GetValueObject(*info).value<BLEquipmentInfo>();
    EXPECT_FALSE(equipment.strSerialNumber.isEmpty());
    EXPECT_FALSE(equipment.strManufacturer.isEmpty());

    // The detect timer polls the port once a virtual second.
    const std::size_t before = sim.commandLog().size();
    worker.advance(3000);
    // 3000 ms at one poll every 1000 ms make 3 new commands in the modem's log.
    EXPECT_EQ(sim.commandLog().size(), before + 3);
}

TEST_F(WorkThreadIT, UnplugDuringACommandEndsItAndTheNextStartUpWorks)
{
    ASSERT_EQ(WorkNotification::GetErrorCode(*send(WM::INIT_WORK_THREAD)), 0);

    // An operator scan that would take a minute; the modem is pulled out while it runs.
    sim.setHandler("+COPS", [](const modemsim::AtCommand&) {
        return modemsim::AtReply::ok({ "+COPS: (2,\"A\",\"A\",\"00101\",2)" }).after(60s);
    });
    // Taken before the scan is sent: the next entry, logged + 1, shows that the modem has received
    // a command.
    const std::size_t logged = sim.commandLog().size();
    // The send below keeps the test thread busy until the command ends, so the unplug needs a
    // second thread. It waits for the log, so the modem goes while the scan is in flight and not
    // before it.
    std::thread puller([&] {
        if (sim.waitForLogSize(logged + 1, 5s))
            devices->unplug();
    });
    const auto started = std::chrono::steady_clock::now();
    auto scan = send(WM::NETWORK_GET_LIST);
    puller.join();
    // Far below the 60 s the modem would take: the removal ended the command, not its reply.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    ASSERT_TRUE(scan.has_value());
    EXPECT_NE(WorkNotification::GetErrorCode(*scan), 0);

    // The tear-down posted by the watcher runs next on the worker.
    ASSERT_TRUE(eventually([&] {
        worker.runPending();
        return replies.last(WM::USB_UNPLUGGED).has_value();
    }));
    EXPECT_FALSE(thread->detectTimerArmed());
    EXPECT_FALSE(com.isOpen());
    // No earlier request in this test used this name, so nullopt means that the request was
    // dropped and not answered with an error.
    EXPECT_FALSE(send(WM::PIN_CHECK_STATE).has_value());

    devices->plug();
    // Takes the one-minute answer away again, so that no later command waits for it.
    sim.setHandler("+COPS", {});
    ASSERT_EQ(WorkNotification::GetErrorCode(*send(WM::INIT_WORK_THREAD)), 0);
    // The new start-up lets requests through again: the same question that was dropped above now
    // gets an answer.
    auto pin = send(WM::PIN_CHECK_STATE);
    ASSERT_TRUE(pin.has_value());
    EXPECT_EQ(WorkNotification::GetErrorCode(*pin), 0);
}

} // namespace
