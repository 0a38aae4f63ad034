/*
 * Answers questions about modems, storage and volumes by combining a sysfs scan with the mount
 * table, and leaves changes to the DeviceActions object it owns. The two factories differ only in
 * the paths and the actions they supply, so real and simulated devices run through the same logic.
 * Queries scan again on each call, so results reflect the moment of the call. Volumes and block
 * devices are matched by their major:minor number, since the mount table and the scan share it.
 */
#include "Platform/SysfsDeviceLayer.h"

#include "Platform/HardwareDeviceActions.h"
#include "Platform/MountInfo.h"
#include "Platform/SimulatedDeviceActions.h"
#include "Platform/UdevProperties.h"

#include <QFileInfo>

#include <algorithm>

// The scanner is built from the member m_paths because the parameter has already been moved from;
// m_paths must therefore stay declared before m_scanner.
SysfsDeviceLayer::SysfsDeviceLayer(Paths paths, std::unique_ptr<DeviceActions> actions, ModemUsbIds ids)
    : m_paths(std::move(paths)), m_actions(std::move(actions)), m_ids(std::move(ids)), m_scanner(m_paths.sysfsRoot)
{
}

std::unique_ptr<DeviceLayer> SysfsDeviceLayer::createHardware(ModemUsbIds ids)
{
    return std::make_unique<SysfsDeviceLayer>(Paths {}, std::make_unique<HardwareDeviceActions>(), std::move(ids));
}

std::unique_ptr<DeviceLayer> SysfsDeviceLayer::createSimulated(const QString& deviceDir, ModemUsbIds ids)
{
    // All three paths lie under the simulated folder, so neither the machine's own devices nor its
    // mounts are consulted.
    Paths paths;
    paths.sysfsRoot = deviceDir + QStringLiteral("/sys");
    paths.devRoot = deviceDir + QStringLiteral("/dev");
    paths.mountInfo = deviceDir + QStringLiteral("/mountinfo");
    return std::make_unique<SysfsDeviceLayer>(paths, std::make_unique<SimulatedDeviceActions>(deviceDir),
                                              std::move(ids));
}

QList<DeviceLayer::SerialDevice> SysfsDeviceLayer::serialDevices() const
{
    QList<SysfsScanner::UsbDevice> devices;
    m_scanner.usbDevices(devices);
    // A tty counts only if the USB device it hangs on has both the vendor id and the modem-mode
    // product id; serial ports of other devices are left out.
    const auto isModem = [&](const QString& usbId) {
        return std::any_of(devices.begin(), devices.end(), [&](const SysfsScanner::UsbDevice& d) {
            return d.id == usbId && d.vendorId == m_ids.vendorId && d.productId == m_ids.modemProductId;
        });
    };
    QList<SerialDevice> out;
    for (const SysfsScanner::TtyPort& tty : m_scanner.ttyPorts()) {
        if (!isModem(tty.usbId))
            continue;
        SerialDevice s;
        // The interface number decides the role, and the name ends in the USB id plus a digit: for
        // id "1-2" the modem port ends in "1-21" and the data port in "1-23". Other interfaces of
        // the modem are skipped.
        if (tty.interfaceNumber == m_ids.modemInterface)
            s.name = QLatin1String(ModemUsbIds::kModemPrefix) + tty.usbId + QLatin1Char('1');
        else if (tty.interfaceNumber == m_ids.dataInterface)
            s.name = QLatin1String(ModemUsbIds::kDataPrefix) + tty.usbId + QLatin1Char('3');
        else
            continue;
        s.path = m_paths.devRoot + QLatin1Char('/') + tty.name;
        s.usbDevicePath = tty.usbDevicePath;
        s.modemManagerIgnores = UdevProperties::isTrue(m_actions->ttyProperty(tty.name, QStringLiteral("ID_MM_DEVICE_IGNORE")));
        // A port can be listed in sysfs while its device node does not exist; it is left out until
        // a later call finds the node.
        if (QFileInfo::exists(s.path))
            out.append(s);
    }
    // Makes the order independent of the order in which the scan found the ports.
    std::sort(out.begin(), out.end(), [](const SerialDevice& a, const SerialDevice& b) { return a.name < b.name; });
    return out;
}

QList<DeviceLayer::UsbDevice> SysfsDeviceLayer::usbDevices() const
{
    QList<SysfsScanner::UsbDevice> devices;
    m_scanner.usbDevices(devices);
    QList<UsbDevice> out;
    for (const auto& d : devices)
        out.append({ d.id, d.vendorId, d.productId });
    return out;
}

bool SysfsDeviceLayer::storageServices(QList<StorageService>& out) const
{
    QList<SysfsScanner::UsbDevice> devices;
    // A failed scan returns false with out untouched, so callers can tell it from a successful
    // scan that found no storage, which returns true and an empty list.
    if (!m_scanner.usbDevices(devices))
        return false;
    out.clear();
    for (const auto& d : devices)
        if (d.massStorage)
            out.append({ d.id, m_ids.driverClassOf(d.vendorId, d.productId) });
    return true;
}

bool SysfsDeviceLayer::switchToModemMode(const StorageService& service)
{
    // The service may come from an earlier scan, so the device is looked up again and must still
    // offer mass storage. The action also needs the full scanned record, which the service does
    // not carry.
    QList<SysfsScanner::UsbDevice> devices;
    m_scanner.usbDevices(devices);
    for (const auto& d : devices)
        if (d.id == service.id && d.massStorage)
            return m_actions->switchToModemMode(d);
    return false;
}

QList<DeviceLayer::Media> SysfsDeviceLayer::media() const
{
    QList<Media> out;
    for (const SysfsScanner::BlockDevice& b : m_scanner.blockDevices()) {
        Media m;
        // simplified() removes the gaps left by missing parts: an empty vendor with model "X"
        // gives "X Media".
        m.description = QStringList({ b.vendor, b.model, QStringLiteral("Media") }).join(QLatin1Char(' ')).simplified();
        m.bsdName = b.name;
        m.leaf = b.leaf;
        m.cdRom = b.cdRom;
        out.append(m);
    }
    return out;
}

QString SysfsDeviceLayer::deviceNode(const QString& bsdName) const
{
    return m_paths.devRoot + QLatin1Char('/') + bsdName;
}

// Goes from node to block device to major:minor to mount point. The result is empty if the node is
// unknown or not mounted; if it is mounted in several places, the first entry in the table wins.
QString SysfsDeviceLayer::volumePathOf(const QString& node) const
{
    QString majorMinor;
    for (const SysfsScanner::BlockDevice& b : m_scanner.blockDevices())
        if (deviceNode(b.name) == node)
            majorMinor = b.majorMinor;
    if (majorMinor.isEmpty())
        return {};
    for (const MountEntry& e : MountInfo::read(m_paths.mountInfo))
        if (e.majorMinor == majorMinor)
            return e.mountPoint;
    return {};
}

bool SysfsDeviceLayer::eject(const QString& volumePath)
{
    // Reads the mount table anew on each call, so the check after the unmount sees its effect.
    const auto mounted = [&] {
        const QList<MountEntry> entries = MountInfo::read(m_paths.mountInfo);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const MountEntry& e) { return e.mountPoint == volumePath; });
    };
    // Only what is mounted now is unmounted: never an arbitrary path.
    if (volumePath.isEmpty() || !mounted())
        return false;
    // A reported success is not enough: the path must also be gone from the table, so a second
    // mount stacked on the same path still gives false.
    return m_actions->unmount(volumePath) && !mounted();
}

// The reverse of volumePathOf(). If several entries name the path, the last one is used.
QString SysfsDeviceLayer::nodeMountedAt(const QString& volumePath) const
{
    QString majorMinor;
    for (const MountEntry& e : MountInfo::read(m_paths.mountInfo))
        if (e.mountPoint == volumePath)
            majorMinor = e.majorMinor;
    if (majorMinor.isEmpty())
        return {};
    for (const SysfsScanner::BlockDevice& b : m_scanner.blockDevices())
        if (b.majorMinor == majorMinor)
            return deviceNode(b.name);
    return {};
}

bool SysfsDeviceLayer::ejectMedium(const QString& volumePath)
{
    // Taken before the unmount: afterwards nothing ties the path to a device.
    const QString node = nodeMountedAt(volumePath);
    // The order matters: without a known node nothing is unmounted, and the medium is ejected only
    // once eject() has confirmed that the volume is gone.
    if (node.isEmpty() || !eject(volumePath))
        return false;
    return m_actions->ejectMedium(volumePath, node);
}

std::unique_ptr<UsbEventSource> SysfsDeviceLayer::openUsbEvents()
{
    return m_actions->openUsbEvents();
}
