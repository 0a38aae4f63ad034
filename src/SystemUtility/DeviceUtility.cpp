/*
 * Works out which serial ports belong to the modem and gets a modem that still poses as a disk to
 * change over. Port discovery filters the device layer's list by name prefix and derives the data
 * port's name from the modem port's; the resulting names are then the keys for the path and
 * ModemManager lookups. Switching depends on the edition: either each accepted storage service is
 * told to change mode after its card is unmounted, or ejecting the card's medium is the whole
 * switch. Both ways find the card through the same media search.
 */
#include "SystemUtility/DeviceUtility.h"

#include "Platform/Bundle.h"
#include "Platform/ModemUsbIds.h"
#include "Platform/StandardFolders.h"
#include "SystemUtility/CNSLog.h"

#include <QSettings>

#include <cstdio>

namespace {

// Matched as case-sensitive parts of a medium's description, in this order.
const char* const kMediaIndications[] = { "USBModem MMC Storage Media", "BELVANE Mass Storage Media" };

} // namespace

// The layer is held by reference and the runner by plain pointer. Neither is owned, so both must
// outlive this object; the runner may be null, and the methods that start programs check for that.
DeviceUtility::DeviceUtility(DeviceLayer& layer, Edition edition, ProcessRunner* runner)
    : m_layer(layer), m_edition(edition), m_runner(runner)
{
}

std::optional<DeviceUtility::DeviceNames> DeviceUtility::pickModemDevice(const QStringList& entries)
{
    const QString prefix = QLatin1String(ModemUsbIds::kModemPrefix);
    for (const QString& entry : entries) {
        // The prefix alone carries no suffix to derive the data device from: no modem.
        if (!entry.startsWith(prefix) || entry.size() == prefix.size())
            continue;
        // The data port has the modem port's suffix with its last character replaced by 3: suffix
        // "12" gives "13", and a one-character suffix "1" gives "3". The first matching entry in
        // list order wins.
        QString rest = entry.mid(prefix.size());
        rest.chop(1);
        return DeviceNames { entry, QLatin1String(ModemUsbIds::kDataPrefix) + rest + QLatin1Char('3') };
    }
    return std::nullopt;
}

bool DeviceUtility::getModemDeviceName(QString& modemName, QString& dataName)
{
    QStringList names;
    for (const DeviceLayer::SerialDevice& d : m_layer.serialDevices())
        names.append(d.name);
    const std::optional<DeviceNames> found = pickModemDevice(names);
    if (!found)
        return false;
    CNSLOG(CNSLog::Normal, "modem driver find: %s", qUtf8Printable(found->modem));
    // This name is derived, not yet found: the log line appears even when the check below fails
    // because no such port is listed.
    CNSLOG(CNSLog::Normal, "data driver find: %s", qUtf8Printable(found->data));
    if (!names.contains(found->data))
        return false;
    // The outputs are written only once both ports are known to be listed, so a failed call leaves
    // the caller's values as they were.
    modemName = found->modem;
    dataName = found->data;
    return true;
}

QString DeviceUtility::devicePath(const QString& name) const
{
    // Each lookup asks the layer for its list again, so a name found earlier can give an empty
    // path if its device is no longer listed.
    for (const DeviceLayer::SerialDevice& d : m_layer.serialDevices())
        if (d.name == name)
            return d.path;
    return {};
}

QString DeviceUtility::usbDevicePath(const QString& name) const
{
    for (const DeviceLayer::SerialDevice& d : m_layer.serialDevices())
        if (d.name == name)
            return d.usbDevicePath;
    return {};
}

bool DeviceUtility::modemManagerIgnores(const QString& name) const
{
    for (const DeviceLayer::SerialDevice& d : m_layer.serialDevices())
        if (d.name == name)
            return d.modemManagerIgnores;
    // An unlisted name gives the same answer as a port that ModemManager may use.
    return false;
}

QStringList DeviceUtility::acceptedDriverClasses(Edition edition)
{
    QStringList classes = { QStringLiteral("TarvikMassStorageDriverType05"), QStringLiteral("TarvikMassStorageDriver64") };
    // Edition B does not switch devices of this driver class. The names are compared whole and
    // with case.
    if (edition != Edition::B)
        classes.append(QStringLiteral("TarvikMassStorageDriver32"));
    return classes;
}

int DeviceUtility::switchDiskToUSBModem()
{
    return m_edition == Edition::C ? switchByEjectOnly() : switchByModeChange();
}

int DeviceUtility::switchByModeChange()
{
    // A failed listing gives -1, which callers can tell from 0, a listing in which nothing was
    // switched.
    QList<DeviceLayer::StorageService> services;
    if (!m_layer.storageServices(services)) {
        std::fprintf(stderr, "IOServiceGetMatchingServices returned 0x%08x.\n", 1u);
        return -1;
    }
    const QStringList accepted = acceptedDriverClasses(m_edition);
    int switched = 0;
    for (const DeviceLayer::StorageService& service : services) {
        if (service.driverClass.isEmpty() || !accepted.contains(service.driverClass))
            continue;
        // Switching drops the storage function: data not yet written to the card would be lost,
        // so a card volume that does not leave means no switch.
        const QString volume = getMMCVolumePath();
        // No mounted card is no obstacle: the eject is tried only when there is a volume. A failed
        // eject skips this service, and the loop goes on with the next one.
        if (!volume.isEmpty() && !ejectDisk(volume)) {
            CNSLOG(CNSLog::Error, "eject %s failed: not switching", qUtf8Printable(volume));
            continue;
        }
        // Only successful switches count. With two accepted services of which one refuses, the
        // result is 1.
        if (m_layer.switchToModemMode(service))
            ++switched;
        else
            std::fprintf(stderr, "IORegistryEntrySetCFProperties returned 0x%08x.\n", 1u);
    }
    return switched;
}

int DeviceUtility::switchByEjectOnly()
{
    const QString volume = getMMCVolumePath();
    // The conditional covers the whole && expression: no volume and a failed eject both give 0.
    // Unlike the mode change, this path has no -1.
    return !volume.isEmpty() && ejectDisk(volume) ? 1 : 0;
}

QString DeviceUtility::getMMCVolumePath()
{
    // Media are the outer loop, so the first medium with a usable volume wins, whichever
    // indication it matches. An empty path means "try the next", not an error.
    for (const DeviceLayer::Media& media : m_layer.media()) {
        if (media.cdRom) {
            CNSLOG(CNSLog::Normal, "CDRom we skip it");
            continue;
        }
        for (const char* indication : kMediaIndications) {
            const QString path = getVolumePathByMatchPIDIndication(QLatin1String(indication), media);
            if (!path.isEmpty())
                return path;
        }
    }
    return {};
}

QString DeviceUtility::getVolumePathByMatchPIDIndication(const QString& indication, const DeviceLayer::Media& media)
{
    // The CD test is repeated here because this method is public and can be called without the
    // filter in getMMCVolumePath.
    if (!media.description.contains(indication) || !isLeafNode(media) || isCdRom(media))
        return {};
    QString bsdPath;
    if (!getBSDNameFromDeviceRef(media, bsdPath))
        return {};
    return volumePathWithBSDPath(bsdPath);
}

bool DeviceUtility::getBSDNameFromDeviceRef(const DeviceLayer::Media& media, QString& bsdName) const
{
    if (media.bsdName.isEmpty())
        return false;
    const QString node = m_layer.deviceNode(media.bsdName);
    // The limit is counted in UTF-8 bytes, not characters, so 511 bytes is the longest node
    // accepted. bsdName is untouched on failure.
    if (node.toUtf8().size() >= kMaxBsdName)
        return false;
    bsdName = node;
    return true;
}

QString DeviceUtility::volumePathWithBSDPath(const QString& bsdPath) const
{
    return m_layer.volumePathOf(bsdPath);
}

bool DeviceUtility::ejectDisk(const QString& volumePath)
{
    // Edition C sets no mode: the modem's firmware switches once its card medium is ejected, so
    // the medium goes too, not only the mount. A and B switch by mode afterwards.
    return m_edition == Edition::C ? m_layer.ejectMedium(volumePath) : m_layer.eject(volumePath);
}

bool DeviceUtility::OpenMMCDisk()
{
    const QString volume = getMMCVolumePath();
    if (volume.isEmpty())
        return false;
    // Without a runner nothing is opened, yet the result is still true: it reports that a card
    // volume exists, not that a browser started.
    if (m_runner)
        m_runner->startDetached(QStringLiteral("xdg-open"), { volume });
    return true;
}

QString DeviceUtility::getUserDataPath()
{
    const QString path = StandardFolders::documentsFolder() + QStringLiteral("/USB Modem User Data");
    StandardFolders::ensureFolder(path);
    return path;
}

int DeviceUtility::createModemService(const QString& deviceName, bool isModemPort)
{
    // Leaves before the counter is touched, so a call without a runner uses up no number.
    if (!m_runner)
        return -1;
    QSettings settings;
    // The number makes each service name differ from earlier ones. With 4 stored, a modem port
    // becomes "RODADEDIDIZ5" and the next call, for either kind of port, takes 6.
    const int counter = settings.value(QStringLiteral("CreatedModemNumber"), 0).toInt() + 1;
    settings.setValue(QStringLiteral("CreatedModemNumber"), counter);
    // The new number is written out before the program runs, so a failed run uses it up too and
    // the next attempt gets another name.
    settings.sync();
    const QString program = Bundle::main()->resourcesPath() + QStringLiteral("/RodadeDidizService");
    const QString kind = isModemPort ? QStringLiteral("RODADEDIDIZ") : QStringLiteral("TARVIKDATAPOINT");
    return m_runner->run(program, { deviceName, kind + QString::number(counter) }, 60000);
}
