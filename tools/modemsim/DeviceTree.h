#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modemsim {

// Writes USB devices into a folder shaped like Linux sysfs: devices/usbN/<id>/ with their
// interfaces, tty ports and SCSI disks, and the bus/usb/devices, class/tty and class/block links
// to them. What the device layer reads, for modemsim's device folder and for tests. Each device
// also has its "subsystem" and "driver" links (the modem's serial ports are "option1" ports), as
// ModemManager's sysfs reader wants them.
class DeviceTree {
public:
    struct Disk {
        std::string name;              // "sdb", "sr0"
        std::string vendor;            // SCSI vendor, "USBModem"
        std::string model;             // SCSI model, "MMC Storage"
        int scsiType = 0;              // 0 disk, 5 CD-ROM
        int major = 8;
        int minor = 0;
        std::vector<std::string> partitions;   // "sdb1" gets minor + 1, and so on
    };
    struct Interface {
        int number = 0;
        int interfaceClass = 0xff;     // 0x08 mass storage
        std::string tty;               // "ttyUSB0", empty for none
        std::vector<Disk> disks;
    };
    struct UsbDevice {
        std::string id;                // "1-2"; the bus is the digits before "-"
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        int deviceNumber = 1;
        std::vector<Interface> interfaces;
    };

    explicit DeviceTree(std::string root);

    const std::string& root() const { return root_; }
    // The bus link comes last, so a watcher that sees it finds the device whole.
    void add(const UsbDevice& device);
    // The bus link goes first.
    void remove(const std::string& id);

private:
    std::string root_;
};

} // namespace modemsim
