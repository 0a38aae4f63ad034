/*
 * These tests drive DeviceUtility against a fake device layer: they fill its lists with serial
 * ports, storage devices, media and mounts, call the utility, and then read back what the fake
 * recorded as ejected or switched. They cover how modem and data names are paired, how a card is
 * found and ejected before the mode switch, and how the editions differ. The last test replaces
 * the process runner as well and checks the started program's arguments.
 */
#include "SystemUtility/DeviceUtility.h"

#include "support/FakeDevices.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kModem = "cu.TarvikVoziriConnector";
const QString kData = "cu.TarvikDeviceInterface";

TEST(DeviceUtilityTest, PicksTheFirstModemEntryAndDerivesItsDataName)
{
    struct Case {
        QStringList entries;
        QString modem;   // empty: none
        QString data;
    } cases[] = {
        { { "cu.Bluetooth", kModem + "0011", kData + "0013" }, kModem + "0011", kData + "0013" },
        { { kModem + "A1", kModem + "B1" }, kModem + "A1", kData + "A3" },
        { { kModem + "1" }, kModem + "1", kData + "3" },
        // The prefix alone is no modem; the next entry is.
        { { kModem, kModem + "71" }, kModem + "71", kData + "73" },
        { { kModem }, "", "" },
        { { "tty.TarvikVoziriConnector01", kData + "03" }, "", "" },
        { {}, "", "" },
    };
    for (const Case& c : cases) {
        const auto got = DeviceUtility::pickModemDevice(c.entries);
        SCOPED_TRACE(c.entries.join(",").toStdString());
        // An empty expected modem stands for no result at all, so the names are compared only when
        // there is one.
        ASSERT_EQ(got.has_value(), !c.modem.isEmpty());
        if (got) {
            EXPECT_EQ(got->modem, c.modem);
            EXPECT_EQ(got->data, c.data);
        }
    }
}

TEST(DeviceUtilityTest, BothNamesOnlyWhenTheDataDeviceExists)
{
    FakeDeviceLayer layer;
    DeviceUtility util(layer, Edition::A);
    // The marker texts show that a failed call leaves both output arguments alone.
    QString modem = "untouched", data = "untouched";

    // The modem 1-11 calls for a data device 1-13, which is not listed yet, so the pair is
    // incomplete.
    layer.serial = { { kModem + "1-11", "/dev/ttyUSB0" } };
    EXPECT_FALSE(util.getModemDeviceName(modem, data));
    EXPECT_EQ(modem, "untouched");
    EXPECT_EQ(data, "untouched");

    // The utility already exists at this point, so it has to read the layer's list on each call to
    // see the new entry.
    layer.serial.append({ kData + "1-13", "/dev/ttyUSB2" });
    ASSERT_TRUE(util.getModemDeviceName(modem, data));
    EXPECT_EQ(modem, kModem + "1-11");
    EXPECT_EQ(data, kData + "1-13");
    EXPECT_EQ(util.devicePath(data), "/dev/ttyUSB2");
    EXPECT_EQ(util.devicePath("cu.nothing"), "");
}

class DeviceSwitchTest : public ::testing::Test {
protected:
    // Three storage devices have drivers of the modem, and the fourth has an empty driver name
    // that no edition may switch.
    void SetUp() override
    {
        layer.storage = {
            { "1-1", "TarvikMassStorageDriverType05" },
            { "1-2", "TarvikMassStorageDriver64" },
            { "1-3", "TarvikMassStorageDriver32" },
            { "2-1", "" },  // a stick of another maker
        };
    }
    // Just the last entry qualifies as the card: the first is a CD and the second is the whole
    // disk, not a leaf. The mount table uses the node name with /dev/ in front.
    void mountCard()
    {
        layer.mediaList = {
            { "USBModem CD-ROM Media", "sr0", true, true },
            { "USBModem MMC Storage Media", "sdb", false, false },
            { "USBModem MMC Storage Media", "sdb1", true, false },
        };
        layer.mounts = { { "/dev/sdb1", "/media/u/USB CARD" } };
    }
    FakeDeviceLayer layer;
};

TEST_F(DeviceSwitchTest, SwitchesTheDriversOfTheEdition)
{
    struct Case {
        Edition edition;
        int result;
        QStringList switched;
    } cases[] = {
        { Edition::A, 3, { "1-1", "1-2", "1-3" } },
        { Edition::B, 2, { "1-1", "1-2" } },
        { Edition::C, 0, {} },   // ejects only, and there is no card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(editionProgramName(c.edition));
        // The layer is shared by all rows, so the record of the previous edition has to go.
        layer.switched.clear();
        DeviceUtility util(layer, c.edition);
        EXPECT_EQ(util.switchDiskToUSBModem(), c.result);
        EXPECT_EQ(layer.switched, c.switched);
        EXPECT_TRUE(layer.ejected.isEmpty());
    }
}

TEST_F(DeviceSwitchTest, EjectsTheCardByItsMountPathFirst)
{
    mountCard();
    // With one driver left, a result of 1 shows that edition A counts switched devices and leaves
    // the ejected card out of the count.
    layer.storage = { { "1-1", "TarvikMassStorageDriverType05" } };
    DeviceUtility util(layer, Edition::A);
    EXPECT_EQ(util.getMMCVolumePath(), "/media/u/USB CARD");
    EXPECT_EQ(util.switchDiskToUSBModem(), 1);
    EXPECT_EQ(layer.ejected, QStringList { "/media/u/USB CARD" });
    EXPECT_TRUE(layer.mediaEjected.isEmpty()) << "the mode switch follows; the medium stays";
    EXPECT_EQ(layer.switched, QStringList { "1-1" });
}

TEST_F(DeviceSwitchTest, ACardThatWillNotLeaveStopsTheSwitch)
{
    mountCard();
    // With the card still mounted, no edition may go on to switch a driver, since the eject comes
    // first.
    layer.ejectSucceeds = false;
    for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
        SCOPED_TRACE(editionProgramName(edition));
        DeviceUtility util(layer, edition);
        EXPECT_EQ(util.switchDiskToUSBModem(), 0);
        EXPECT_TRUE(layer.switched.isEmpty());
    }
}

TEST_F(DeviceSwitchTest, EditionCEjectsTheCardMediumOnly)
{
    mountCard();
    DeviceUtility util(layer, Edition::C);
    // Here the 1 stands for the ejected medium, as edition C does not switch drivers.
    EXPECT_EQ(util.switchDiskToUSBModem(), 1);
    // Not only unmounted: the ejected medium is what makes the modem switch.
    EXPECT_EQ(layer.mediaEjected, QStringList { "/media/u/USB CARD" });
    EXPECT_TRUE(layer.ejected.isEmpty());
    EXPECT_TRUE(layer.switched.isEmpty());
    // Gone with its medium: nothing left to eject.
    EXPECT_EQ(util.switchDiskToUSBModem(), 0);
    EXPECT_EQ(layer.mediaEjected.size(), 1);
}

TEST_F(DeviceSwitchTest, FailuresCountAsNoSwitch)
{
    DeviceUtility util(layer, Edition::A);
    layer.switchSucceeds = false;
    // A refused switch is simply not counted, giving 0, while a listing that cannot be read gives
    // -1, so callers can tell nothing switched from nothing known.
    EXPECT_EQ(util.switchDiskToUSBModem(), 0);
    layer.listingFails = true;
    EXPECT_EQ(util.switchDiskToUSBModem(), -1);
}

TEST(DeviceUtilityMediaTest, OnlyAMountedLeafCardThatIsNoCdHasAPath)
{
    struct Case {
        DeviceLayer::Media media;
        QString path;
    } cases[] = {
        { { "USBModem MMC Storage Media", "sdb1", true, false }, "/mnt/card" },
        { { "BELVANE Mass Storage Media", "sdb1", true, false }, "/mnt/card" },
        { { "USBModem MMC Storage Media", "sdb1", false, false }, "" },  // not a leaf
        { { "USBModem MMC Storage Media", "sdb1", true, true }, "" },    // a CD
        { { "Other Disk Media", "sdb1", true, false }, "" },
        { { "USBModem MMC Storage Media", "", true, false }, "" },       // no device node
        { { "USBModem MMC Storage Media", QString(600, 'x'), true, false }, "" },  // too long
    };
    for (const Case& c : cases) {
        FakeDeviceLayer layer;
        layer.mediaList = { c.media };
        // Both nodes are mounted in every row, so an empty path for sdb1 or for the 600-character
        // name comes from the checks on the medium and not from a missing mount.
        layer.mounts = { { "/dev/sdb1", "/mnt/card" }, { "/dev/" + QString(600, 'x'), "/mnt/long" } };
        DeviceUtility util(layer, Edition::A);
        EXPECT_EQ(util.getMMCVolumePath(), c.path) << c.media.description.toStdString();
    }
}

TEST(DeviceUtilityServiceTest, EditionCRunsTheServiceProgramWithACounter)
{
    QSettings settings;
    // The counter lives in persistent settings, so the value found is kept for restoring at the
    // end. A missing key reads as 0, which makes the first number 1.
    const QVariant saved = settings.value("CreatedModemNumber");
    const int before = saved.toInt();
    FakeDeviceLayer layer;
    FakeProcessRunner runner;
    // The runner hands these out in call order, and the utility passes them on as its own results:
    // 0, then 3.
    runner.results = { 0, 3 };
    DeviceUtility util(layer, Edition::C, &runner);
    EXPECT_EQ(util.createModemService("TarvikDeviceInterface1-13", false), 0);
    EXPECT_EQ(util.createModemService("TarvikVoziriConnector1-11", true), 3);
    ASSERT_EQ(runner.calls.size(), 2u);
    EXPECT_TRUE(runner.calls[0].program.endsWith("/RodadeDidizService"));
    // Both kinds of service share one counter, which rises with each call; the flag selects the
    // prefix. Starting from 4, the names end in 5 and 6.
    EXPECT_EQ(runner.calls[0].arguments,
              QStringList({ "TarvikDeviceInterface1-13", "TARVIKDATAPOINT" + QString::number(before + 1) }));
    EXPECT_EQ(runner.calls[1].arguments,
              QStringList({ "TarvikVoziriConnector1-11", "RODADEDIDIZ" + QString::number(before + 2) }));
    settings.sync();
    // A key that did not exist before is removed and not written back, so the next run starts from
    // the same state.
    if (saved.isValid())
        settings.setValue("CreatedModemNumber", saved);
    else
        settings.remove("CreatedModemNumber");
}

} // namespace
