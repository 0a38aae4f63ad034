/*
 * Turns a sysfs tree into lists of USB devices, serial ports and block devices, and into the state
 * of one network interface. Entries under class and bus are links, so a scan resolves an entry to
 * its real folder and, for ports and block devices, climbs from there to the USB device that
 * carries it. That device's sysfs name, such as "1-2", appears in all three lists and lets a
 * caller join them. Nothing is cached: a call reads the tree afresh, and a device that vanishes
 * midway is skipped or leaves fields empty.
 */
#include "Platform/SysfsScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString readAttribute(const QString& dir, const char* name)
{
    // A file that cannot be opened reads as an empty string, just like an empty file; trimming
    // drops the newline that ends a sysfs value.
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(4096)).trimmed();
}

bool hasAttribute(const QString& dir, const char* name)
{
    return QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(name));
}

// ok must not be null, because the range check writes to it: "1d6b" passes, while "12345" parses
// but exceeds 0xffff and clears it.
std::uint16_t hex16(const QString& text, bool* ok)
{
    const uint value = text.toUInt(ok, 16);
    if (value > 0xffff)
        *ok = false;
    return static_cast<std::uint16_t>(value);
}

// The nearest folder at or above path that holds attribute, stopping at the tree's root.
QString ancestorWith(QString path, const QString& root, const char* attribute)
{
    // Climbs one folder per round and ends before testing the root itself. An empty path, as a
    // dangling link resolves to, ends the loop at once.
    while (path.size() > root.size() && path.startsWith(root)) {
        if (hasAttribute(path, attribute))
            return path;
        path = QFileInfo(path).path();
    }
    return {};
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

} // namespace

// ancestorWith compares resolved paths with the root as a prefix, so the root has to be resolved
// too; one reached through a link would never match.
SysfsScanner::SysfsScanner(QString root) : m_root(QFileInfo(root).canonicalFilePath())
{
    // A folder that does not exist resolves to an empty string, which would turn "/class/tty" into
    // a path on the real machine; keep the given text instead.
    if (m_root.isEmpty())
        m_root = root;
}

bool SysfsScanner::usbDevices(QList<UsbDevice>& out) const
{
    const QString bus = m_root + QStringLiteral("/bus/usb/devices");
    // Returning before the clear leaves the caller's list as it was.
    if (!QFileInfo(bus).isDir())
        return false;
    out.clear();
    for (const QString& name : entries(bus)) {
        const QString dir = QFileInfo(bus + QLatin1Char('/') + name).canonicalFilePath();
        if (dir.isEmpty() || !hasAttribute(dir, "idVendor"))
            continue; // an interface, or gone meanwhile
        bool okVendor = false, okProduct = false;
        UsbDevice d;
        d.id = name;
        d.vendorId = hex16(readAttribute(dir, "idVendor"), &okVendor);
        d.productId = hex16(readAttribute(dir, "idProduct"), &okProduct);
        if (!okVendor || !okProduct)
            continue;
        d.busNumber = readAttribute(dir, "busnum").toInt();
        d.deviceNumber = readAttribute(dir, "devnum").toInt();
        for (const QString& sub : entries(dir)) {
            // Interfaces are named after their device, "1-2:1.0" under "1-2". The colon keeps out
            // "1-2.4", a device behind the hub "1-2", whose interfaces are not the hub's.
            if (!sub.startsWith(name + QLatin1Char(':')))
                continue;
            if (readAttribute(dir + QLatin1Char('/') + sub, "bInterfaceClass") == QLatin1String("08"))
                d.massStorage = true;
        }
        out.append(d);
    }
    return true;
}

QList<SysfsScanner::TtyPort> SysfsScanner::ttyPorts() const
{
    QList<TtyPort> out;
    const QString classDir = m_root + QStringLiteral("/class/tty");
    for (const QString& name : entries(classDir)) {
        if (!name.startsWith(QLatin1String("ttyUSB")) && !name.startsWith(QLatin1String("ttyACM")))
            continue;
        const QString path = QFileInfo(classDir + QLatin1Char('/') + name).canonicalFilePath();
        // A port's folder lies below its interface, as in "1-2/1-2:1.0/ttyUSB0", so the climb
        // stops at "1-2:1.0" and the parent of that is the USB device.
        const QString iface = ancestorWith(path, m_root, "bInterfaceNumber");
        if (iface.isEmpty())
            continue;
        const QString device = QFileInfo(iface).path();
        if (!hasAttribute(device, "idVendor"))
            continue;
        bool ok = false;
        TtyPort t;
        t.name = name;
        t.usbId = QFileInfo(device).fileName();
        t.usbDevicePath = device;
        // The attribute is hexadecimal: "0a" is interface 10. A port whose number does not parse
        // is left out.
        t.interfaceNumber = readAttribute(iface, "bInterfaceNumber").toInt(&ok, 16);
        if (ok)
            out.append(t);
    }
    return out;
}

QList<SysfsScanner::BlockDevice> SysfsScanner::blockDevices() const
{
    QList<BlockDevice> out;
    const QString classDir = m_root + QStringLiteral("/class/block");
    for (const QString& name : entries(classDir)) {
        const QString path = QFileInfo(classDir + QLatin1Char('/') + name).canonicalFilePath();
        if (path.isEmpty())
            continue;
        BlockDevice b;
        b.name = name;
        b.majorMinor = readAttribute(path, "dev");
        const bool partition = hasAttribute(path, "partition");
        // A partition's folder lies inside its disk's, "sdb/sdb1", and the "device" link is the
        // disk's.
        const QString disk = partition ? QFileInfo(path).path() : path;
        bool hasPartitions = false;
        if (!partition)
            for (const QString& sub : entries(path))
                if (hasAttribute(path + QLatin1Char('/') + sub, "partition"))
                    hasPartitions = true;
        // With "sdb1" present, "sdb" is no leaf and "sdb1" is one; an unpartitioned "sdb" is a
        // leaf itself.
        b.leaf = partition || !hasPartitions;
        const QString scsi = QFileInfo(disk + QStringLiteral("/device")).canonicalFilePath();
        if (!scsi.isEmpty()) {
            b.vendor = readAttribute(scsi, "vendor");
            b.model = readAttribute(scsi, "model");
            b.cdRom = readAttribute(scsi, "type") == QLatin1String("5");
        }
        const QString usb = ancestorWith(path, m_root, "idVendor");
        if (!usb.isEmpty())
            b.usbId = QFileInfo(usb).fileName();
        out.append(b);
    }
    return out;
}

std::optional<SysfsScanner::NetInterface> SysfsScanner::netInterface(const QString& name) const
{
    // The name comes from pppd's output: it must never walk out of class/net.
    if (name.isEmpty() || name.size() > 15 || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const QString dir = m_root + QStringLiteral("/class/net/") + name;
    if (!QFileInfo(dir).isDir())
        return std::nullopt;
    NetInterface out;
    bool ok = false;
    QString flagsText = readAttribute(dir, "flags");  // "0x1091"
    if (flagsText.startsWith(QLatin1String("0x")))
        flagsText.remove(0, 2);
    const uint flags = flagsText.toUInt(&ok, 16);
    // "0x1091" has bit 0 set, so the interface is up; flags that cannot be read count as down, and
    // unreadable counters as 0.
    out.up = ok && (flags & 0x1u);
    out.rxBytes = readAttribute(dir, "statistics/rx_bytes").toULongLong();
    out.txBytes = readAttribute(dir, "statistics/tx_bytes").toULongLong();
    return out;
}
