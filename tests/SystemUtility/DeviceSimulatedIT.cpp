// Discovery, mode switch and unplug against modemsim's device folder, through the simulated
// device layer and the real serial code.
#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "Platform/SimulatedDeviceActions.h"
#include "Platform/SysfsDeviceLayer.h"
#include "SystemUtility/DeviceUtility.h"
#include "SystemUtility/USBDetector.h"
#include "support/Eventually.h"

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using modemsim::AtCommand;
using modemsim::AtReply;
using namespace std::chrono_literals;

namespace {

// Each test calls start first, which sets up the simulated folder and the objects reading it. From
// then on the tests change the device through devices and watch the effect through util and a real
// serial port.
class DeviceSimulatedIT : public ::testing::Test {
protected:
    // The order matters: the folder is populated by DeviceDirectory before the layer is created on
    // the same path, and the utility takes a reference to that layer. The edition affects only the
    // utility; openPort uses edition A regardless.
    void start(bool storageMode, Edition edition = Edition::A)
    {
        modemsim::DeviceDirectory::Options options;
        options.dir = (dir.path() + "/device").toStdString();
        options.storageMode = storageMode;
        devices = std::make_unique<modemsim::DeviceDirectory>(sim, options);
        layer = SysfsDeviceLayer::createSimulated(dir.path() + "/device");
        util = std::make_unique<DeviceUtility>(*layer, edition);
    }
    // Looks the device up anew on each call, so an empty result shows that no complete modem is
    // present at that moment.
    QString dataPort()
    {
        QString modem, data;
        if (!util->getModemDeviceName(modem, data))
            return {};
        return util->devicePath(data);
    }
    // The port is returned even if opening failed, since EXPECT only records the failure. The
    // empty trace function keeps the traffic out of the test output.
    std::unique_ptr<ComOperation> openPort(const QString& path)
    {
        auto port = std::make_unique<ComOperation>(std::make_unique<PosixComPort>(), ComClock::system(), Edition::A);
        port->setTrace([](const std::string&) {});
        EXPECT_EQ(port->openCom(path.toUtf8().constData()), ComOperation::Ok);
        return port;
    }

    // Members are destroyed in reverse order: the utility before the layer it refers to, the
    // device folder before the simulator, and the temporary directory last.
    QTemporaryDir dir;
    modemsim::ModemSim sim;
    std::unique_ptr<modemsim::DeviceDirectory> devices;
    std::unique_ptr<DeviceLayer> layer;
    std::unique_ptr<DeviceUtility> util;
};

TEST_F(DeviceSimulatedIT, StorageModeModemIsSwitchedAfterItsCardIsEjected)
{
    start(true);
    EXPECT_EQ(dataPort(), "");
    const QString card = QString::fromStdString(devices->cardMountPoint());
    EXPECT_TRUE(card.endsWith("/media/USB CARD"));
    EXPECT_EQ(util->getMMCVolumePath(), card);

    EXPECT_EQ(util->switchDiskToUSBModem(), 1);
    EXPECT_FALSE(devices->cardMounted());
    EXPECT_FALSE(devices->storageMode());

    const QString path = dataPort();
    ASSERT_FALSE(path.isEmpty());
    auto port = openPort(path);
    std::string reply;
    // The reply starts with the command itself because echo is still on while ATE0 is being
    // received.
    ASSERT_EQ(port->writeCom("ATE0\r", nullptr, 5, reply), ComOperation::Ok);
    EXPECT_EQ(reply, "ATE0\r\r\nOK\r\n");
    // A modem in modem mode has nothing left to switch.
    EXPECT_EQ(util->switchDiskToUSBModem(), 0);
    port->closeCom();
}

TEST_F(DeviceSimulatedIT, EditionCSwitchesByEjectingTheCardMedium)
{
    start(true, Edition::C);
    const QString card = QString::fromStdString(devices->cardMountPoint());
    SimulatedDeviceActions actions(dir.path() + "/device");
    // A medium is never ejected from under its mounted file system.
    EXPECT_EQ(actions.request("eject " + card), 16);
    EXPECT_TRUE(devices->storageMode());

    // A firmware that ignores the eject: the card is gone, the storage device stays.
    devices->setEjectSwitches(false);
    // The result counts ejected cards, not completed switches: it is 1 although the modem remains
    // in storage mode.
    EXPECT_EQ(util->switchDiskToUSBModem(), 1);
    EXPECT_EQ(devices->mediaEjected(), 1);
    EXPECT_TRUE(devices->storageMode());
    EXPECT_EQ(dataPort(), "");
    EXPECT_EQ(util->switchDiskToUSBModem(), 0) << "no card left to eject";

    // Plugged in again, with the firmware that switches.
    devices->unplug();
    // Plugging in again brings the card back, so there is something to eject once more.
    devices->plug();
    devices->setEjectSwitches(true);
    EXPECT_EQ(util->switchDiskToUSBModem(), 1);
    EXPECT_FALSE(devices->storageMode());
    EXPECT_FALSE(devices->cardMounted());
    const QString path = dataPort();
    ASSERT_FALSE(path.isEmpty());
    auto port = openPort(path);
    std::string reply;
    ASSERT_EQ(port->writeCom("AT\r", nullptr, 5, reply), ComOperation::Ok);
    port->closeCom();
}

TEST_F(DeviceSimulatedIT, ABusyCardKeepsTheModemInStorageMode)
{
    start(true);
    devices->setUnmountRefused(true);
    // A failed unmount ends the attempt before any mode switch, so both the mount and the mode
    // stay as they were.
    EXPECT_EQ(util->switchDiskToUSBModem(), 0);
    EXPECT_TRUE(devices->storageMode());
    EXPECT_TRUE(devices->cardMounted());
    EXPECT_EQ(dataPort(), "");
}

TEST_F(DeviceSimulatedIT, UnplugEndsTheCommandInFlightAndPlugBringsTheModemBack)
{
    start(false);
    const QString path = dataPort();
    ASSERT_FALSE(path.isEmpty());
    auto port = openPort(path);
    USBDetector detector(*layer, ModemUsbIds {}, [](const std::string&) {});
    // The port is declared before the detector and so outlives it, which keeps this plain pointer
    // valid for as long as the callback can run.
    ComOperation* p = port.get();
    detector.setDeviceRemoveSEL([p] { p->cancel(); });
    // An unplug before the watch is in place could be missed, so the test waits here.
    ASSERT_TRUE(detector.waitUntilArmed(5s));
    ASSERT_EQ(detector.watchedDevices(), 1);

    // An operator scan that would take a minute.
    sim.setHandler("+COPS", [](const AtCommand&) { return AtReply::ok({ "+COPS: (2,\"A\",\"A\",\"00101\",2)" }).after(60s); });
    std::promise<int> result;
    // writeCom blocks until the command ends, so it needs its own thread while this one pulls the
    // plug.
    std::thread worker([&] {
        std::string reply;
        result.set_value(p->writeCom("AT+COPS=?\r", nullptr, 120, reply));
    });
    // Waits until the simulator has logged the command; otherwise the unplug could come before
    // anything is in flight.
    ASSERT_TRUE(sim.waitForLogSize(1, 5s));
    const auto unpluggedAt = std::chrono::steady_clock::now();
    devices->unplug();
    auto done = result.get_future();
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
    worker.join();
    // Cancelled by the watcher, or failed on the port's hang-up, whichever came first.
    const int ended = done.get();
    EXPECT_TRUE(ended == ComOperation::Cancelled || ended == ComOperation::PortFailed) << ended;
    // Well below the 60 seconds of the scan, so it was the unplug that ended the command and not
    // its answer.
    EXPECT_LT(std::chrono::steady_clock::now() - unpluggedAt, 2s);
    EXPECT_TRUE(detector.unplugged());
    EXPECT_EQ(dataPort(), "");
    EXPECT_FALSE(sim.plugged());

    // The old port is dead; the modem that comes back is found afresh.
    std::string reply;
    EXPECT_NE(port->writeCom("AT\r", nullptr, 1, reply), ComOperation::Ok);
    port->closeCom();
    devices->plug();
    // The path is looked up again instead of reusing the old one, which belonged to the device
    // that left.
    const QString again = dataPort();
    ASSERT_FALSE(again.isEmpty());
    auto fresh = openPort(again);
    ASSERT_EQ(fresh->writeCom("AT\r", nullptr, 5, reply), ComOperation::Ok);
    fresh->closeCom();
}

TEST_F(DeviceSimulatedIT, RequestsFromOutsideAreServed)
{
    start(false);
    USBDetector detector(*layer, ModemUsbIds {}, [](const std::string&) {});
    ASSERT_TRUE(detector.waitUntilArmed(5s));
    // This object knows only the folder, not the simulator objects, and gets a numeric answer for
    // each request, with 0 for success.
    SimulatedDeviceActions actions(dir.path() + "/device");
    EXPECT_EQ(actions.request("unplug"), 0);
    // The detector notices the removal on its own time, so an answered request does not mean that
    // the flag is already set.
    EXPECT_TRUE(eventually([&] { return detector.unplugged(); }));
    EXPECT_EQ(actions.request("plug"), 0);
    // No waiting is needed here: once plug is answered, the device entries are in place.
    EXPECT_FALSE(dataPort().isEmpty());
    EXPECT_NE(actions.request("reboot"), 0);
}

} // namespace
