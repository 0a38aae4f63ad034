#pragma once

#include "Platform/DeviceActions.h"
#include "Platform/DeviceLayer.h"
#include "Platform/ModemUsbIds.h"
#include "Platform/SysfsScanner.h"

#include <memory>

// A device layer over a sysfs-shaped tree, a device-node folder and a mountinfo file. With the
// machine's /sys, /dev and /proc/self/mountinfo and the hardware actions it drives a real modem;
// with modemsim's device folder and the simulated actions it drives the simulated one.
class SysfsDeviceLayer : public DeviceLayer {
public:
    struct Paths {
        QString sysfsRoot = QStringLiteral("/sys");
        QString devRoot = QStringLiteral("/dev");
        QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    };

    SysfsDeviceLayer(Paths paths, std::unique_ptr<DeviceActions> actions, ModemUsbIds ids = {});

    // The real machine: sysfs, udev, usb_modeswitch, umount and eject.
    static std::unique_ptr<DeviceLayer> createHardware(ModemUsbIds ids = {});
    // modemsim's device folder (see modemsim --device-dir).
    static std::unique_ptr<DeviceLayer> createSimulated(const QString& deviceDir, ModemUsbIds ids = {});

    QList<SerialDevice> serialDevices() const override;
    QList<UsbDevice> usbDevices() const override;
    bool storageServices(QList<StorageService>& out) const override;
    bool switchToModemMode(const StorageService& service) override;
    QList<Media> media() const override;
    QString deviceNode(const QString& bsdName) const override;
    QString volumePathOf(const QString& node) const override;
    bool eject(const QString& volumePath) override;
    bool ejectMedium(const QString& volumePath) override;
    std::unique_ptr<UsbEventSource> openUsbEvents() override;

    const ModemUsbIds& ids() const { return m_ids; }

private:
    // The node of the block device mounted at volumePath; empty when none is.
    QString nodeMountedAt(const QString& volumePath) const;

    Paths m_paths;
    std::unique_ptr<DeviceActions> m_actions;
    ModemUsbIds m_ids;
    SysfsScanner m_scanner;
};
