#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Reads the USB devices, their serial ports and their block devices from a sysfs tree. The root
// is "/sys" on the machine and a folder of the same shape in tests and for the simulated modem.
class SysfsScanner {
public:
    struct UsbDevice {
        QString id;            // sysfs name: "1-2", "1-2.4"
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        int busNumber = 0;
        int deviceNumber = 0;
        bool massStorage = false;   // has an interface of class 08
    };
    struct TtyPort {
        QString name;          // "ttyUSB0", "ttyACM1"
        QString usbId;
        QString usbDevicePath; // the USB device's folder, links resolved
        int interfaceNumber = -1;
    };
    struct BlockDevice {
        QString name;          // "sdb1"
        QString majorMinor;    // "8:17"
        QString usbId;         // empty when not on a USB device
        QString vendor;        // of the SCSI device, trimmed
        QString model;
        bool cdRom = false;    // SCSI type 5
        bool leaf = false;     // a partition, or a disk without partitions
    };

    explicit SysfsScanner(QString root);

    const QString& root() const { return m_root; }
    // False when the USB bus folder cannot be read.
    bool usbDevices(QList<UsbDevice>& out) const;
    QList<TtyPort> ttyPorts() const;
    QList<BlockDevice> blockDevices() const;

    // A network interface's state under class/net: IFF_UP from "flags" and the 64-bit byte
    // counters of "statistics". Nothing when the interface is absent or the name is not a plain
    // interface name.
    struct NetInterface {
        bool up = false;
        std::uint64_t rxBytes = 0;
        std::uint64_t txBytes = 0;
    };
    std::optional<NetInterface> netInterface(const QString& name) const;

private:
    QString m_root;
};
