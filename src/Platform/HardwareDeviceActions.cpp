#include "Platform/HardwareDeviceActions.h"

#include "Platform/UdevMonitorSource.h"
#include "Platform/UdevProperties.h"

HardwareDeviceActions::HardwareDeviceActions(std::unique_ptr<ProcessRunner> runner) : m_runner(std::move(runner))
{
}

bool HardwareDeviceActions::switchToModemMode(const SysfsScanner::UsbDevice& device)
{
    const auto hex = [](std::uint16_t v) { return QStringLiteral("0x%1").arg(v, 4, 16, QLatin1Char('0')); };
    // The standard SCSI eject sequence makes the modem drop its storage function and come back
    // as a modem; bus and device number pick this very device.
    const QStringList args = { QStringLiteral("-v"), hex(device.vendorId), QStringLiteral("-p"), hex(device.productId),
                               QStringLiteral("-b"), QString::number(device.busNumber),
                               QStringLiteral("-g"), QString::number(device.deviceNumber),
                               QStringLiteral("-K") };
    return m_runner->run(QStringLiteral("usb_modeswitch"), args, kTimeoutMs) == 0;
}

bool HardwareDeviceActions::unmount(const QString& mountPoint)
{
    return m_runner->run(QStringLiteral("umount"), { QStringLiteral("--"), mountPoint }, kTimeoutMs) == 0;
}

bool HardwareDeviceActions::ejectMedium(const QString&, const QString& deviceNode)
{
    // By the node: once unmounted, the mount point no longer names the device.
    return m_runner->run(QStringLiteral("eject"), { QStringLiteral("--"), deviceNode }, kTimeoutMs) == 0;
}

std::unique_ptr<UsbEventSource> HardwareDeviceActions::openUsbEvents()
{
    return UdevMonitorSource::open();
}

QString HardwareDeviceActions::ttyProperty(const QString& ttyName, const QString& key) const
{
    return UdevProperties::ofTty(ttyName, key);
}
