/*
 * Runs SysfsDeviceLayer, with DeviceUtility and USBDetector on top of it, against an imitation
 * sysfs tree, device folder and mountinfo file in a temporary directory. Commands pass from the
 * layer through TestActions and the real HardwareDeviceActions into a FakeProcessRunner, which
 * records them and returns scripted exit codes. Tests plug devices by changing the tree, mount by
 * rewriting mountinfo, and compare the ports or commands that result. Unplug events come from a
 * FakeDeviceLayer; only the last test asks the machine itself for a udev monitor.
 */
#include "Platform/HardwareDeviceActions.h"
#include "Platform/SysfsDeviceLayer.h"
#include "Platform/UdevProperties.h"
#include "SystemUtility/DeviceUtility.h"
#include "SystemUtility/USBDetector.h"

#include "modemsim/DeviceTree.h"
#include "support/FakeDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using modemsim::DeviceTree;
using namespace std::chrono_literals;

namespace {

// Shared by the imitation devices and the layer under test, so both sides agree on what the modem
// is.
const ModemUsbIds kIds;

// The hardware backend's actions with the programs and udev replaced.
class TestActions : public DeviceActions {
public:
    // Both pointers are borrowed and must outlive this object.
    TestActions(FakeProcessRunner* runner, FakeDeviceLayer* events)
        : m_hardware(std::unique_ptr<ProcessRunner>(new Forward(runner))), m_events(events)
    {
    }
    bool switchToModemMode(const SysfsScanner::UsbDevice& d) override { return m_hardware.switchToModemMode(d); }
    // The hook runs only after a successful unmount and plays the kernel's part by letting a test
    // drop the mount line. Left unset, the volume stays mounted although the command reported
    // success.
    bool unmount(const QString& mountPoint) override
    {
        const bool ok = m_hardware.unmount(mountPoint);
        if (ok && onUnmount)
            onUnmount();
        return ok;
    }
    bool ejectMedium(const QString& mountPoint, const QString& node) override
    {
        return m_hardware.ejectMedium(mountPoint, node);
    }
    std::unique_ptr<UsbEventSource> openUsbEvents() override { return m_events->openUsbEvents(); }
    // A pair that was not set gives an empty string, which stands for a property udev does not
    // have.
    QString ttyProperty(const QString& ttyName, const QString& key) const override
    {
        return ttyProperties.value(ttyName + QLatin1Char(' ') + key);
    }
    std::function<void()> onUnmount;
    QMap<QString, QString> ttyProperties; // "<tty> <key>" → value

private:
    // HardwareDeviceActions owns its runner, while the tests need theirs to stay alive and
    // readable. This small adapter is what gets owned; it only points to the fixture's runner.
    struct Forward : ProcessRunner {
        explicit Forward(FakeProcessRunner* r) : runner(r) {}
        int run(const QString& p, const QStringList& a, int t) override { return runner->run(p, a, t); }
        bool startDetached(const QString& p, const QStringList& a) override { return runner->startDetached(p, a); }
        FakeProcessRunner* runner;
    };
    HardwareDeviceActions m_hardware;
    FakeDeviceLayer* m_events;
};

class SysfsDeviceLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<DeviceTree>((dir.path() + "/sys").toStdString());
        QDir().mkpath(dir.path() + "/dev");
        writeMountInfo("");
        SysfsDeviceLayer::Paths paths;
        paths.sysfsRoot = dir.path() + "/sys";
        paths.devRoot = dir.path() + "/dev";
        paths.mountInfo = dir.path() + "/mountinfo";
        auto a = std::make_unique<TestActions>(&runner, &events);
        // The raw pointer is taken before the move hands ownership to the layer; tests use it to
        // set hooks and properties later.
        actions = a.get();
        layer = std::make_unique<SysfsDeviceLayer>(paths, std::move(a), kIds);
    }
    // Each call replaces the whole table, and the root file system is always listed. An empty
    // argument therefore means that no removable volume is mounted.
    void writeMountInfo(const QByteArray& extra)
    {
        QFile f(dir.path() + "/mountinfo");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("22 1 0:21 / / rw - ext4 /dev/root rw\n" + extra);
    }
    // An empty regular file is enough to act as a device node here.
    void node(const QString& name)
    {
        QFile f(dir.path() + "/dev/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // 8 and 16 are the device numbers of sdb. Its partition sdb1 is 8:17, the number used in the
    // mount lines below.
    static DeviceTree::Disk card()
    {
        return { "sdb", "USBModem", "MMC Storage", 0, 8, 16, { "sdb1" } };
    }
    // Three vendor-specific interfaces (class 0xff) carry the ttys with suffixes 0 to 2, and a
    // mass storage interface (class 0x08) holds the card.
    DeviceTree::UsbDevice modemDevice(const std::string& id, const std::string& ttyPrefix = "ttyUSB")
    {
        DeviceTree::UsbDevice d { id, kIds.vendorId, kIds.modemProductId, 5, {} };
        d.interfaces = { { 0, 0xff, ttyPrefix + "0", {} }, { 1, 0xff, ttyPrefix + "1", {} },
                         { 2, 0xff, ttyPrefix + "2", {} }, { 3, 0x08, "", { card() } } };
        return d;
    }

    QTemporaryDir dir;
    std::unique_ptr<DeviceTree> tree;
    // Members are destroyed in reverse order, so the layer goes before the runner and events it
    // points to. Keep these two declared above it.
    FakeProcessRunner runner;
    FakeDeviceLayer events;
    TestActions* actions = nullptr;
    std::unique_ptr<SysfsDeviceLayer> layer;
};

TEST_F(SysfsDeviceLayerTest, PresentsTheModemPortsUnderTheProgramsNames)
{
    tree->add(modemDevice("1-2"));
    // Another maker's serial adapter and a modem whose nodes are missing.
    tree->add({ "1-3", 0x0403, 0x6001, 2, { { 0, 0xff, "ttyUSB7", {} } } });
    for (const char* n : { "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB7" })
        node(n);

    const auto ports = layer->serialDevices();
    // ttyUSB1 and ttyUSB7 have nodes too, but are left out: the first is the modem's interface 1,
    // the second belongs to a device with other ids.
    ASSERT_EQ(ports.size(), 2);
    // The name ends in the USB id followed by the interface number plus one: interface 2 of 1-2
    // gives "1-23", interface 0 gives "1-21".
    EXPECT_EQ(ports[0].name, "cu.TarvikDeviceInterface1-23");
    EXPECT_EQ(ports[0].path, dir.path() + "/dev/ttyUSB2");
    EXPECT_EQ(ports[1].name, "cu.TarvikVoziriConnector1-21");
    EXPECT_EQ(ports[1].path, dir.path() + "/dev/ttyUSB0");
    // Both ports name their USB device's own folder, not the bus's link to it.
    const QString usbDevice = QFileInfo(dir.path() + "/sys/devices/usb1/1-2").canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, and two empty strings would
    // compare equal below.
    ASSERT_FALSE(usbDevice.isEmpty());
    EXPECT_EQ(ports[0].usbDevicePath, usbDevice);
    EXPECT_EQ(ports[1].usbDevicePath, usbDevice);

    DeviceUtility util(*layer, Edition::A);
    QString modem, data;
    ASSERT_TRUE(util.getModemDeviceName(modem, data));
    EXPECT_EQ(util.devicePath(data), dir.path() + "/dev/ttyUSB2");
    EXPECT_EQ(util.usbDevicePath(data), usbDevice);
    EXPECT_EQ(util.usbDevicePath("cu.nothing"), QString());
}

TEST_F(SysfsDeviceLayerTest, APortWhoseUdevPropertiesKeepModemManagerAwayIsMarked)
{
    tree->add(modemDevice("1-2"));
    for (const char* n : { "ttyUSB0", "ttyUSB2" })
        node(n);
    const struct {
        QString value;
        bool ignores;
    } cases[] = { { "1", true }, { "true", true }, { "0", false }, { "", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.value));
        // Set while the layer lives: each call to serialDevices() must pick up the current
        // property.
        actions->ttyProperties["ttyUSB2 ID_MM_DEVICE_IGNORE"] = c.value;
        const auto ports = layer->serialDevices();
        ASSERT_EQ(ports.size(), 2);
        EXPECT_EQ(ports[0].path, dir.path() + "/dev/ttyUSB2");
        EXPECT_EQ(ports[0].modemManagerIgnores, c.ignores);
        EXPECT_FALSE(ports[1].modemManagerIgnores) << "only the port udev marked";
    }
}

TEST(UdevPropertiesTest, ReadsAPropertyFromADatabaseEntry)
{
    // E: lines hold properties and S: lines hold links. The key ending in _X makes sure that the
    // whole name is compared, not just its beginning.
    const QString entry = "S:serial/by-id/usb-Tarvik_Modem-if02-port0\nE:ID_VENDOR_ID=1ee7\n"
                          "E:ID_MM_DEVICE_IGNORE=1\nE:ID_MM_DEVICE_IGNORE_X=0\nG:systemd\n";
    EXPECT_EQ(UdevProperties::fromDatabase(entry, "ID_MM_DEVICE_IGNORE"), "1");
    EXPECT_EQ(UdevProperties::fromDatabase(entry, "ID_VENDOR_ID"), "1ee7");
    EXPECT_EQ(UdevProperties::fromDatabase(entry, "ID_MM_CANDIDATE"), "");
    EXPECT_EQ(UdevProperties::fromDatabase("S:ID_MM_DEVICE_IGNORE=1", "ID_MM_DEVICE_IGNORE"), "") << "a link, no property";
}

TEST(UdevPropertiesTest, TheInstalledRuleNamesTheModemThatTheProgramLooksFor)
{
    QFile rule(CM_RESOURCES_SOURCE_DIR "/udev/77-usbmodem-modemmanager.rules");
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rule.readAll());
    // Ties the rule file to the default ids in the code: changing either alone fails here.
    const ModemUsbIds ids;
    // Pads to four lower-case digits, the form in which sysfs shows the ids; 0x0403 would become
    // "0403".
    const auto hex = [](std::uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')); };
    EXPECT_TRUE(text.contains("ATTRS{idVendor}==\"" + hex(ids.vendorId) + "\"")) << qPrintable(text);
    EXPECT_TRUE(text.contains("ATTRS{idProduct}==\"" + hex(ids.modemProductId) + "\"")) << qPrintable(text);
    EXPECT_TRUE(text.contains("ENV{ID_MM_DEVICE_IGNORE}=\"1\""));
}

TEST_F(SysfsDeviceLayerTest, AcmPortsAndMissingNodes)
{
    tree->add(modemDevice("2-1.4", "ttyACM"));
    node("ttyACM0");
    DeviceUtility util(*layer, Edition::A);
    QString modem, data;
    EXPECT_FALSE(util.getModemDeviceName(modem, data));   // the AT port's node is missing
    // The same layer now finds the port, so missing nodes must not be remembered between calls.
    node("ttyACM2");
    ASSERT_TRUE(util.getModemDeviceName(modem, data));
    EXPECT_EQ(modem, "cu.TarvikVoziriConnector2-1.41");
    EXPECT_EQ(data, "cu.TarvikDeviceInterface2-1.43");
}

TEST_F(SysfsDeviceLayerTest, SwitchEjectsTheCardThenRunsModeswitchForThatDevice)
{
    // The modem in its storage state: a CD-ROM on interface 0 and the card on interface 1. The
    // stick added next is a bystander that must stay mounted.
    DeviceTree::UsbDevice storage { "1-2", kIds.vendorId, 0x1002, 9, {} };
    storage.interfaces = { { 0, 0x08, "", { { "sr0", "USBModem", "CD-ROM", 5, 11, 0, {} } } },
                           { 1, 0x08, "", { card() } } };
    tree->add(storage);
    tree->add({ "1-3", 0x0781, 0x5567, 4, { { 0, 0x08, "", { { "sdc", "SanDisk", "Cruzer", 0, 8, 32, {} } } } } });
    // mountinfo writes a blank as octal \040, so "USB\040CARD" has to come back as "USB CARD".
    writeMountInfo("97 22 8:17 / /media/u/USB\\040CARD rw - vfat /dev/sdb1 rw\n"
                   "98 22 8:32 / /media/u/STICK rw - vfat /dev/sdc rw\n");
    // Only the stick's line remains, which is how the layer can tell that the card is gone.
    actions->onUnmount = [this] { writeMountInfo("98 22 8:32 / /media/u/STICK rw - vfat /dev/sdc rw\n"); };

    DeviceUtility util(*layer, Edition::A);
    EXPECT_EQ(util.getMMCVolumePath(), "/media/u/USB CARD");
    EXPECT_EQ(util.switchDiskToUSBModem(), 1);
    ASSERT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(runner.calls[0].program, "umount");
    // "--" ends the options, and the path with its blank stays a single argument.
    EXPECT_EQ(runner.calls[0].arguments, QStringList({ "--", "/media/u/USB CARD" }));
    EXPECT_EQ(runner.calls[1].program, "usb_modeswitch");
    // Bus 1 comes from the id "1-2" and device number 9 from the tree, so the command addresses
    // this one device. The product id is that of the storage state, not the modem's.
    EXPECT_EQ(runner.calls[1].arguments,
              QStringList({ "-v", "0x1ee7", "-p", "0x1002", "-b", "1", "-g", "9", "-K" }));
}

TEST_F(SysfsDeviceLayerTest, AFailedUnmountMeansNoModeswitch)
{
    DeviceTree::UsbDevice storage { "1-2", kIds.vendorId, 0x1001, 3, { { 1, 0x08, "", { card() } } } };
    tree->add(storage);
    writeMountInfo("97 22 8:17 / /media/u/CARD rw - vfat /dev/sdb1 rw\n");
    runner.results = { 32 };   // umount: target is busy
    DeviceUtility util(*layer, Edition::A);
    EXPECT_EQ(util.switchDiskToUSBModem(), 0);
    // One call only: usb_modeswitch must not run while the card is still in use.
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].program, "umount");

    // An unmount that reports success while the volume stays mounted is no eject either.
    runner.calls.clear();
    // onUnmount is not set in this test, so mountinfo goes on listing the card after the exit code
    // 0.
    runner.results = { 0 };
    EXPECT_EQ(util.switchDiskToUSBModem(), 0);
    ASSERT_EQ(runner.calls.size(), 1u);
    // Nothing that is not mounted is ever unmounted.
    EXPECT_FALSE(layer->eject("/etc"));
    EXPECT_EQ(runner.calls.size(), 1u);
}

TEST_F(SysfsDeviceLayerTest, EditionCUnmountsTheCardThenEjectsItsDevice)
{
    DeviceTree::UsbDevice storage { "1-2", kIds.vendorId, 0x1001, 3, { { 1, 0x08, "", { card() } } } };
    tree->add(storage);
    const QByteArray mounted = "97 22 8:17 / /media/u/USB\\040CARD rw - vfat /dev/sdb1 rw\n";
    writeMountInfo(mounted);
    // Empties the table on a successful unmount, so the eject that follows can no longer find its
    // target by mount point.
    actions->onUnmount = [this] { writeMountInfo(""); };
    DeviceUtility util(*layer, Edition::C);

    // A busy card: neither unmounted nor ejected.
    runner.results = { 32 };
    EXPECT_EQ(util.switchDiskToUSBModem(), 0);
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].program, "umount");

    runner.calls.clear();
    // The scripted 32 was used up by the first attempt, so both programs succeed this time.
    EXPECT_EQ(util.switchDiskToUSBModem(), 1);
    ASSERT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(runner.calls[0].program, "umount");
    EXPECT_EQ(runner.calls[0].arguments, QStringList({ "--", "/media/u/USB CARD" }));
    // By its node, which no longer has a mount point.
    EXPECT_EQ(runner.calls[1].program, "eject");
    EXPECT_EQ(runner.calls[1].arguments, QStringList({ "--", dir.path() + "/dev/sdb1" }));

    // An eject that fails is no switch.
    writeMountInfo(mounted);
    runner.calls.clear();
    // Exit codes are handed out in call order: umount succeeds, then eject fails.
    runner.results = { 0, 1 };
    EXPECT_EQ(util.switchDiskToUSBModem(), 0);
    EXPECT_EQ(runner.calls.size(), 2u);
}

TEST_F(SysfsDeviceLayerTest, NoSysfsIsAMatchingFailure)
{
    QDir(dir.path() + "/sys").removeRecursively();
    DeviceUtility util(*layer, Edition::A);
    // Three results are told apart: -1 when the device search itself fails, 0 when the card could
    // not be ejected, and 1 for a switch.
    EXPECT_EQ(util.switchDiskToUSBModem(), -1);
    QString modem, data;
    EXPECT_FALSE(util.getModemDeviceName(modem, data));
}

TEST_F(SysfsDeviceLayerTest, WatcherFollowsTheTreeThroughUdevEvents)
{
    tree->add(modemDevice("1-2"));
    tree->add({ "1-3", 0x046d, 0xc52b, 2, {} });
    USBDetector detector(*layer, kIds, [](const std::string&) {});
    // Atomic because the detector may call back from another thread while this one sleeps below.
    std::atomic<int> calls { 0 };
    detector.setDeviceRemoveSEL([&] { ++calls; });
    // The detector must know which devices are present before any is removed, or the removal would
    // have nothing to match.
    ASSERT_TRUE(detector.waitUntilArmed(5s));
    // Two devices are plugged in, but only the one with the modem's ids is watched.
    EXPECT_EQ(detector.watchedDevices(), 1);

    // The tree changes before its event is sent, so a detector that looks at sysfs on the event
    // finds the device already gone.
    tree->remove("1-3");
    events.pushEvent({ UsbEvent::Removed, "1-3" });
    tree->remove("1-2");
    events.pushEvent({ UsbEvent::Removed, "1-2" });
    // Polls for about two seconds at least and stops as soon as the removal is noticed.
    for (int i = 0; i < 2000 && !detector.unplugged(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(detector.unplugged());
    // Exactly one call: the first event, for the other device, must not trigger it.
    EXPECT_EQ(calls.load(), 1);
}

TEST(UdevMonitorTest, OpensOrReportsThatItCannot)
{
    // Containers may lack the udev netlink socket: then the watcher has no events, never a crash.
    auto layer = SysfsDeviceLayer::createHardware();
    auto events = layer->openUsbEvents();
    // Both outcomes pass, but a source that was opened must offer a valid descriptor to wait on.
    if (events) {
        EXPECT_GE(events->fd(), 0);
    }
}

} // namespace
