/*
 * Turns a device description into directories, one-line attribute files and symlinks, and takes
 * them away again by id. Real directories live under devices/, while the bus and class folders
 * hold links into them. add() works from the device down to its interfaces, ports, disks and
 * partitions, and remove() finds the class links by where they lead, so no record of added devices
 * is kept in memory.
 */
#include "modemsim/DeviceTree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace modemsim {

namespace {

// Ends the value with a newline, as sysfs attributes do.
void write(const fs::path& file, const std::string& text)
{
    std::ofstream(file) << text << "\n";
}

// Pads with zeros to the width: 0x0017 at width 4 gives "0017", class 8 at width 2 gives "08".
std::string hex(unsigned value, int width)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*x", width, value);
    return buffer;
}

// "1-2" gives "1"; an id without a dash is returned whole.
std::string busOf(const std::string& id)
{
    return id.substr(0, id.find('-'));
}

// An existing link is removed first because create_symlink fails on a taken name. Targets are
// relative, so from devices/usb1/1-1 the subsystem link reads "../../../bus/usb" and doesn't
// depend on where the root lies.
void relink(const fs::path& link, const fs::path& target)
{
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_directories(link.parent_path());
    fs::create_symlink(fs::relative(target, link.parent_path()), link);
}

} // namespace

DeviceTree::DeviceTree(std::string root) : root_(std::move(root))
{
    for (const char* sub : { "devices", "bus/usb/devices", "bus/usb/drivers/option", "bus/usb/drivers/usb-storage",
                             "bus/usb-serial/drivers/option1", "class/tty", "class/block" })
        fs::create_directories(fs::path(root_) / sub);
}

void DeviceTree::add(const UsbDevice& device)
{
    const fs::path root(root_);
    const fs::path dir = root / "devices" / ("usb" + busOf(device.id)) / device.id;
    fs::create_directories(dir);
    write(dir / "idVendor", hex(device.vendorId, 4));
    write(dir / "idProduct", hex(device.productId, 4));
    write(dir / "busnum", busOf(device.id));
    write(dir / "devnum", std::to_string(device.deviceNumber));
    relink(dir / "subsystem", root / "bus/usb");

    // Runs on across the interfaces of one device, so each disk gets its own SCSI host. With a
    // CD-ROM on interface 0 and a card on interface 1, they become 0:0:0:0 and 1:0:0:0.
    int host = 0;
    for (const Interface& itf : device.interfaces) {
        const fs::path idir = dir / (device.id + ":1." + std::to_string(itf.number));
        fs::create_directories(idir);
        write(idir / "bInterfaceNumber", hex(static_cast<unsigned>(itf.number), 2));
        write(idir / "bInterfaceClass", hex(static_cast<unsigned>(itf.interfaceClass), 2));
        relink(idir / "subsystem", root / "bus/usb");
        if (!itf.disks.empty())
            relink(idir / "driver", root / "bus/usb/drivers/usb-storage");
        if (!itf.tty.empty()) {
            // A USB serial port of the modem's driver, and its tty.
            relink(idir / "driver", root / "bus/usb/drivers/option");
            const fs::path port = idir / itf.tty;
            const fs::path tty = port / "tty" / itf.tty;
            fs::create_directories(tty);
            relink(port / "subsystem", root / "bus/usb-serial");
            relink(port / "driver", root / "bus/usb-serial/drivers/option1");
            relink(tty / "subsystem", root / "class/tty");
            relink(tty / "device", port);
            relink(root / "class/tty" / itf.tty, tty);
        }
        for (const Disk& disk : itf.disks) {
            const std::string target = std::to_string(host) + ":0:0";
            const fs::path scsi = idir / ("host" + std::to_string(host)) / ("target" + target) / (target + ":0");
            ++host;
            fs::create_directories(scsi);
            write(scsi / "vendor", disk.vendor);
            write(scsi / "model", disk.model);
            write(scsi / "type", std::to_string(disk.scsiType));
            const fs::path block = scsi / "block" / disk.name;
            fs::create_directories(block);
            write(block / "dev", std::to_string(disk.major) + ":" + std::to_string(disk.minor));
            relink(block / "device", scsi);
            relink(root / "class/block" / disk.name, block);
            int minor = disk.minor;
            for (const std::string& part : disk.partitions) {
                const fs::path p = block / part;
                fs::create_directories(p);
                // The increment here must precede the partition line, which derives the index from
                // it: a disk with minor 16 gives its first partition "8:17" and index 17 - 16 = 1.
                write(p / "dev", std::to_string(disk.major) + ":" + std::to_string(++minor));
                write(p / "partition", std::to_string(minor - disk.minor));
                relink(root / "class/block" / part, p);
            }
        }
    }
    relink(root / "bus/usb/devices" / device.id, dir);
}

void DeviceTree::remove(const std::string& id)
{
    const fs::path root(root_);
    std::error_code ec;
    const fs::path dir = root / "devices" / ("usb" + busOf(id)) / id;
    // Errors here and below go into ec and are ignored, so an id that isn't in the tree changes
    // nothing.
    fs::remove(root / "bus/usb/devices" / id, ec);
    // Drop the class links that point into the device.
    const std::string prefix = fs::weakly_canonical(dir, ec).string() + "/";
    // Must run while the device directory still exists, because a dangling link no longer resolves
    // to a path under it. The slash ending the prefix keeps "1-1" from also matching links into
    // "1-10".
    for (const char* cls : { "class/tty", "class/block" }) {
        // Gathered first so that the directory isn't changed while it is being iterated.
        std::vector<fs::path> doomed;
        for (const auto& entry : fs::directory_iterator(root / cls, ec)) {
            const fs::path target = fs::weakly_canonical(entry.path(), ec);
            if (target.string().rfind(prefix, 0) == 0)
                doomed.push_back(entry.path());
        }
        for (const fs::path& link : doomed)
            fs::remove(link, ec);
    }
    // remove_all deletes symlinks without following them, so the shared bus and driver folders
    // stay.
    fs::remove_all(dir, ec);
}

} // namespace modemsim
