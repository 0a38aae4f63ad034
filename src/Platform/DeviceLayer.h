#pragma once

#include "Platform/UsbEventSource.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// The operating system's view of the modem: its serial ports, its storage-mode device, the card
// volume and USB arrivals and removals. The hardware backend reads sysfs and udev; the simulated
// one reads the device folder that modemsim keeps.
class DeviceLayer {
public:
    // A serial port under the name the program looks for, and the node to open.
    struct SerialDevice {
        QString name;   // "cu.TarvikDeviceInterface1-23"
        QString path;   // "/dev/ttyUSB2"
        // The sysfs folder of the USB device the port belongs to (what ModemManager calls the
        // modem's "Device"); empty when unknown.
        QString usbDevicePath;
        // Its udev properties tell ModemManager to leave it alone (ID_MM_DEVICE_IGNORE).
        bool modemManagerIgnores = false;
    };
    struct UsbDevice {
        QString id;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
    };
    // A mass-storage USB device; driverClass names the modem driver that claims it, empty for any
    // other device.
    struct StorageService {
        QString id;
        QString driverClass;
    };
    // A block device ("media").
    struct Media {
        QString description;   // "<vendor> <model> Media" of the SCSI device
        QString bsdName;       // "sdb1"; empty when unknown
        bool leaf = false;
        bool cdRom = false;
    };

    virtual ~DeviceLayer() = default;

    // The modem's serial ports in listing order.
    virtual QList<SerialDevice> serialDevices() const = 0;
    virtual QList<UsbDevice> usbDevices() const = 0;
    // False when the devices cannot be listed at all.
    virtual bool storageServices(QList<StorageService>& out) const = 0;
    // Asks the storage-mode device to come back as a modem; true when the request went through.
    virtual bool switchToModemMode(const StorageService& service) = 0;
    virtual QList<Media> media() const = 0;
    // The device node of a block device: "/dev/" + bsdName.
    virtual QString deviceNode(const QString& bsdName) const = 0;
    // Where the block device at node is mounted; empty when it is not.
    virtual QString volumePathOf(const QString& node) const = 0;
    // Unmounts the volume mounted at volumePath; true when it is gone.
    virtual bool eject(const QString& volumePath) = 0;
    // Unmounts the volume, then ejects the medium it was on (a modem's firmware leaves storage
    // mode when its card medium goes); true when both went through.
    virtual bool ejectMedium(const QString& volumePath) = 0;
    // Starts listening for USB arrivals and removals; null when that is not possible.
    virtual std::unique_ptr<UsbEventSource> openUsbEvents() = 0;
};
