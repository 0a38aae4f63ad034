// The program's worker wiring on real threads: the worker thread's own event loop, the agent on
// the test thread's loop, the machine services over modemsim's device folder.
#include "Core/GUIThreadAgent.h"

#include "Core/BusinessMessageParam.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Core/WorkerServices.h"
#include "Core/ModemPortNetworkService.h"
#include "Platform/QtScheduler.h"
#include "Platform/SleepWatcher.h"
#include "support/Eventually.h"
#include "support/TestApplication.h"

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace WM = WorkMessage;
using namespace std::chrono_literals;

namespace {

// Lends the simulated device, the services and the port to an agent that each test creates as a
// local, so the agent and its thread are gone before these members are destroyed.
class WorkThreadHostIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        modemsim::DeviceDirectory::Options options;
        options.dir = (dir.path() + "/device").toStdString();
        // The device begins in storage mode, so the first start-up has to switch it before there
        // is a data port.
        options.storageMode = true;
        devices = std::make_unique<modemsim::DeviceDirectory>(sim, options);

        WorkerServices::Options serviceOptions(Edition::A);
        // Has to be the folder given to DeviceDirectory above, or the services would look where no
        // simulated modem appears.
        serviceOptions.simulatedDeviceDir = dir.path() + "/device";
        serviceOptions.trace = [](const std::string&) {};
        services = std::make_unique<WorkerServices>(serviceOptions);
        com.setTrace([](const std::string&) {});
    }

    // Appends what arrives under the name to replies. Delivery happens on the test thread's loop,
    // so replies needs no lock, but nothing arrives unless a test pumps that loop.
    void observe(WorkNotification& channel, const QString& name)
    {
        channel.regeditNotifySelector(name, [this](const QString& n, const QVariantMap& reply, const void*) {
            replies.push_back({ n, reply });
        });
    }
    // Tests wait for a number and not just for a reply, because one name is answered several
    // times: INIT_WORK_THREAD comes three times in the first test. Each match adds 1 through the
    // bool.
    int count(const QString& name) const
    {
        int n = 0;
        for (const auto& [replyName, reply] : replies)
            n += replyName == name;
        return n;
    }
    // Searches from the back, so the newest reply wins. With none it returns an empty map, whose
    // error code reads as 0 like a success: wait with count() first.
    QVariantMap last(const QString& name) const
    {
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            if (it->first == name)
                return it->second;
        return {};
    }

    QTemporaryDir dir;
    modemsim::ModemSim sim;
    std::unique_ptr<modemsim::DeviceDirectory> devices;
    std::unique_ptr<WorkerServices> services;
    // Belongs to the fixture and not to the worker, so isOpen() can still be asked after the
    // thread has ended.
    ComOperation com { std::make_unique<PosixComPort>(), ComClock::system(), Edition::A };
    NotificationCenter center;
    std::vector<std::pair<QString, QVariantMap>> replies;
};

// Takes one worker through switch, start-up, a query, sleep, a new start-up and quit. Each wait
// pumps the main loop, since the setup callback and the replies are delivered there.
TEST_F(WorkThreadHostIT, TheWorkerThreadFindsSwitchesAndServesTheModemThenQuitsCleanly)
{
    QObject mainContext;
    QtScheduler mainThread(&mainContext);
    int controller = 0;
    GUIThreadAgent agent(mainThread, &controller, QStringLiteral("MainController"), &center);
    WorkNotification* channel = nullptr;
    // Atomic because the start-up sets it on the worker's thread while the test reads it on this
    // one.
    std::atomic<bool> deviceFound { false };
    // Set before the thread is created, so the connection cannot come before there is a callback
    // to tell.
    agent.setServerSetupCompleteTargetCallBack([&](WorkNotification& c) { channel = &c; });
    FakeSleepWatcher sleepWatcher;
    agent.createWorkThread(services->dependencies(com, [&](bool found) { deviceFound = found; }), &sleepWatcher);
    // Until the callback has run there is no channel to send on, and server() need not be there.
    ASSERT_TRUE(pumpUntil([&] { return channel != nullptr; }));
    ASSERT_NE(agent.server(), nullptr);
    for (const QString& name : { WM::INIT_WORK_THREAD, WM::DEVICE_FIND, WM::SYSTEM_GET_EQUIPMENT_INFO, WM::WILL_SLEEP })
        observe(*channel, name);

    // In storage mode: switched, so this attempt has no data port yet.
    ASSERT_EQ(channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}), 0);
    ASSERT_TRUE(pumpUntil([&] { return count(WM::INIT_WORK_THREAD) == 1; }));
    // The answer is an error although the switch did its work, as the next line shows. It takes a
    // second request to find the data port.
    EXPECT_EQ(WorkNotification::GetErrorCode(last(WM::INIT_WORK_THREAD)), 27);
    EXPECT_FALSE(devices->storageMode());

    channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {});
    // Waits for the second reply: the first one has the same name and would satisfy a mere check
    // for presence.
    ASSERT_TRUE(pumpUntil([&] { return count(WM::INIT_WORK_THREAD) == 2; }));
    EXPECT_EQ(WorkNotification::GetErrorCode(last(WM::INIT_WORK_THREAD)), 0);
    // One over both attempts: the start-up that succeeded announced the modem, the one that only
    // switched it did not.
    EXPECT_EQ(count(WM::DEVICE_FIND), 1);
    EXPECT_TRUE(deviceFound);
    EXPECT_EQ(services->network().services().size(), 1);

    channel->sendASyncWorkMessage(WM::SYSTEM_GET_EQUIPMENT_INFO, {});
    ASSERT_TRUE(pumpUntil([&] { return count(WM::SYSTEM_GET_EQUIPMENT_INFO) == 1; }));
    const auto info = WorkNotification::GetValueObject(last(WM::SYSTEM_GET_EQUIPMENT_INFO)).value<BLEquipmentInfo>();
    EXPECT_FALSE(info.strManufacturer.isEmpty());

    // Sleep is told on the main thread; the worker resets and answers.
    sleepWatcher.sleep();
    ASSERT_TRUE(pumpUntil([&] { return count(WM::WILL_SLEEP) == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return !com.isOpen(); }));

    // The reset ended the modem's session, but thread and channel live on, so the same channel can
    // start it again.
    channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {});
    ASSERT_TRUE(pumpUntil([&] { return count(WM::INIT_WORK_THREAD) == 3; }));
    EXPECT_EQ(WorkNotification::GetErrorCode(last(WM::INIT_WORK_THREAD)), 0);

    // Quit while the modem is open: the worker closes it and its thread ends.
    agent.stopWorkThread();
    // No pumping before these checks: when stopWorkThread() returns, the port is closed and the
    // server is gone.
    EXPECT_FALSE(com.isOpen());
    EXPECT_EQ(agent.server(), nullptr);
}

TEST_F(WorkThreadHostIT, StoppingBeforeTheWorkerConnectedRunsNoLateCallback)
{
    QObject mainContext;
    QtScheduler mainThread(&mainContext);
    int controller = 0;
    GUIThreadAgent agent(mainThread, &controller, QStringLiteral("MainController"), &center);
    bool connected = false;
    agent.setServerSetupCompleteTargetCallBack([&](WorkNotification&) { connected = true; });
    agent.createWorkThread(services->dependencies(com, {}));
    // Comes right after the creation, so the worker's connection may be under way or already
    // queued on the main loop.
    agent.stopWorkThread();
    // Gives a callback queued before the stop its chance to run. Without this turn of the loop the
    // check below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(connected);
    EXPECT_EQ(agent.server(), nullptr);
}

TEST_F(WorkThreadHostIT, SendersOfAStoppedWorkerSendNothing)
{
    QObject mainContext;
    QtScheduler mainThread(&mainContext);
    int controller = 0;
    int module = 0;
    GUIThreadAgent agent(mainThread, &controller, QStringLiteral("MainController"), &center);
    WorkNotification* channel = nullptr;
    agent.setServerSetupCompleteTargetCallBack([&](WorkNotification& c) { channel = &c; });
    agent.createWorkThread(services->dependencies(com, {}));
    ASSERT_TRUE(pumpUntil([&] { return channel != nullptr; }));
    // A sender of a module's own, built on the agent's server and separate from the agent's
    // channel. The stop has to detach both.
    WorkNotification contacts(&module, QStringLiteral("PhoneBookContoroller"), agent.server(), &center);

    agent.stopWorkThread();
    EXPECT_EQ(contacts.target(), nullptr);
    EXPECT_EQ(contacts.sendASyncWorkMessage(WM::PB_INIT_LIST, {}), WorkResult::NoWorker);
    contacts.sendworkMessage(WM::PB_INIT_LIST, {});
    // The channel object outlives the stop and merely has no target, so the pointer taken in the
    // callback may still be used.
    EXPECT_EQ(channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}), WorkResult::NoWorker);
    // Lets whatever the stopped worker left in the loop run while the agent and the senders still
    // exist.
    QCoreApplication::processEvents();
}

} // namespace
