#pragma once

#include "Platform/SysfsScanner.h"
#include "Platform/UsbEventSource.h"

#include <QString>

#include <memory>

// What a sysfs-shaped device layer does besides reading the tree: the actions that differ between
// real hardware and modemsim's device folder.
class DeviceActions {
public:
    virtual ~DeviceActions() = default;
    virtual bool switchToModemMode(const SysfsScanner::UsbDevice& device) = 0;
    virtual bool unmount(const QString& mountPoint) = 0;
    // Ejects the medium of a volume already unmounted from mountPoint; deviceNode is the block
    // device it was mounted from.
    virtual bool ejectMedium(const QString& mountPoint, const QString& deviceNode) = 0;
    virtual std::unique_ptr<UsbEventSource> openUsbEvents() = 0;
    // A udev property of a tty ("ttyUSB2"); empty when it is not set.
    virtual QString ttyProperty(const QString& ttyName, const QString& key) const = 0;
};
