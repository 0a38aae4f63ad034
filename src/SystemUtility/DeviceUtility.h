#pragma once

#include "AT_Sublayer/Edition.h"
#include "Platform/DeviceLayer.h"
#include "Platform/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finds the modem's two serial devices and switches a modem that shows up as a mass-storage (CD)
// device into modem mode. Worker thread (start-up) only.
class DeviceUtility {
public:
    struct DeviceNames {
        QString modem;
        QString data;
    };

    DeviceUtility(DeviceLayer& layer, Edition edition, ProcessRunner* runner = nullptr);

    // Both names when a modem device exists and its data device exists; false otherwise with the
    // outputs untouched.
    bool getModemDeviceName(QString& modemName, QString& dataName);
    // The node to open for a name found above; empty when it is not there.
    QString devicePath(const QString& name) const;
    // The sysfs folder of the USB device behind a name found above; empty when unknown.
    QString usbDevicePath(const QString& name) const;
    // Whether ModemManager is told by udev to leave the port of a name found above alone.
    bool modemManagerIgnores(const QString& name) const;
    // Storage devices switched to modem mode (0 none), -1 when the devices cannot be listed.
    // Edition C: 1 when the card volume was ejected, else 0.
    int switchDiskToUSBModem();
    // The mounted volume path of the modem's storage card; empty when none.
    QString getMMCVolumePath();
    QString getVolumePathByMatchPIDIndication(const QString& indication, const DeviceLayer::Media& media);
    static bool isLeafNode(const DeviceLayer::Media& media) { return media.leaf; }
    static bool isCdRom(const DeviceLayer::Media& media) { return media.cdRom; }
    // The device node of the media; false when it has none or it does not fit 512 bytes.
    bool getBSDNameFromDeviceRef(const DeviceLayer::Media& media, QString& bsdName) const;
    QString volumePathWithBSDPath(const QString& bsdPath) const;
    // Unmounts the volume; edition C then ejects its medium as well. True when done.
    bool ejectDisk(const QString& volumePath);
    // Opens the card volume in the file browser; true when a card volume was found.
    bool OpenMMCDisk();
    // "<Documents>/USB Modem User Data", created when missing.
    static QString getUserDataPath();
    // Edition C: runs the bundle's "RodadeDidizService" to create the modem's network service;
    // its exit status (-1 when it did not run).
    int createModemService(const QString& deviceName, bool isModemPort);

    // The first entry that is a modem device with a suffix, and the data device it implies.
    static std::optional<DeviceNames> pickModemDevice(const QStringList& entries);
    // The storage drivers whose devices this edition switches.
    static QStringList acceptedDriverClasses(Edition edition);

    static constexpr int kMaxBsdName = 512;

private:
    int switchByModeChange();
    int switchByEjectOnly();

    DeviceLayer& m_layer;
    Edition m_edition;
    ProcessRunner* m_runner;
};
