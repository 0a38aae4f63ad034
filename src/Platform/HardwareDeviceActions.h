#pragma once

#include "Platform/DeviceActions.h"
#include "Platform/ProcessRunner.h"

#include <memory>

// Real hardware: usb_modeswitch switches the modem, umount releases the card volume, eject ejects
// its medium, a udev monitor reports arrivals and removals.
class HardwareDeviceActions : public DeviceActions {
public:
    explicit HardwareDeviceActions(std::unique_ptr<ProcessRunner> runner = std::make_unique<QtProcessRunner>());

    bool switchToModemMode(const SysfsScanner::UsbDevice& device) override;
    bool unmount(const QString& mountPoint) override;
    bool ejectMedium(const QString& mountPoint, const QString& deviceNode) override;
    std::unique_ptr<UsbEventSource> openUsbEvents() override;
    QString ttyProperty(const QString& ttyName, const QString& key) const override;

    static constexpr int kTimeoutMs = 30000;

private:
    std::unique_ptr<ProcessRunner> m_runner;
};
