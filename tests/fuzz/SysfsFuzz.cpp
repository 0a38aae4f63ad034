// Writes arbitrary attribute values into a sysfs-shaped tree (one modem with a serial port and
// a card reader with one partition) and scans it. Input: the values cut at NUL bytes, in the
// order of kAttributes; missing ones are left empty.
#include "Platform/SysfsScanner.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// These paths are relative and get joined to the temporary root later; an absolute path on the
// right of operator/ would replace the root. Each constant builds on the ones above it, so their
// order matters.
const fs::path kDevice = "devices/usb1/1-2";
const fs::path kInterface = kDevice / "1-2:1.0";
const fs::path kScsi = kInterface / "host0/target0:0:0/0:0:0:0";
const fs::path kDisk = kScsi / "block/sdb";
const fs::path kPartition = kDisk / "sdb1";

// The order is the input format: "1234\0abcd" sets idVendor to 1234, idProduct to abcd and empties
// the rest. Inserting an entry in the middle shifts the values of existing corpus files; appending
// does not.
const fs::path kAttributes[] = {
    kDevice / "idVendor",         kDevice / "idProduct",        kDevice / "busnum",
    kDevice / "devnum",           kInterface / "bInterfaceClass", kInterface / "bInterfaceNumber",
    kScsi / "vendor",             kScsi / "model",              kScsi / "type",
    kDisk / "dev",                kPartition / "dev",           kPartition / "partition",
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Makes a relative link, computed from the folder that holds it, so "bus/usb/devices/1-2" points
// to "../../../devices/usb1/1-2". That folder must exist before the link can be created.
void symlinkTo(const fs::path& root, const fs::path& at, const fs::path& target)
{
    fs::create_directories((root / at).parent_path());
    fs::create_symlink(fs::relative(root / target, (root / at).parent_path()), root / at);
}

// The tree is made once; each input only rewrites the attribute files.
const fs::path& tree()
{
    // Both statics last until the process exits, when the folder is removed. Creating a link that
    // already exists would throw, so the building must not be repeated per input.
    static QTemporaryDir dir;
    static const fs::path root = [] {
        const fs::path r = dir.path().toStdString();
        fs::create_directories(r / kInterface / "ttyUSB0/tty/ttyUSB0");
        fs::create_directories(r / kPartition);
        symlinkTo(r, "bus/usb/devices/1-2", kDevice);
        symlinkTo(r, "class/tty/ttyUSB0", kInterface / "ttyUSB0/tty/ttyUSB0");
        symlinkTo(r, "class/block/sdb", kDisk);
        symlinkTo(r, "class/block/sdb1", kPartition);
        // Leads from the disk back to the folder that holds vendor, model and type.
        symlinkTo(r, kDisk / "device", kScsi);
        return r;
    }();
    return root;
}

// True when neither end has whitespace; an empty text passes.
bool trimmed(const QString& text)
{
    return text == text.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& root = tree();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const fs::path& attribute : kAttributes) {
        const std::size_t nul = input.find('\0');
        // Truncating drops the previous input's value, and the temporary stream closes at the end
        // of the statement, so the value is in the file before the scan.
        std::ofstream(root / attribute, std::ios::binary | std::ios::trunc) << input.substr(0, nul);
        // After the last value the view becomes empty, so the remaining attributes are cleared and
        // do not keep old contents.
        input.remove_prefix(nul == std::string_view::npos ? input.size() : nul + 1);
    }

    const SysfsScanner scanner(QString::fromStdString(root.string()));
    QList<SysfsScanner::UsbDevice> devices;
    require(scanner.usbDevices(devices));
    // Bad values may hide the device but must not make the scan fail or list it twice.
    require(devices.size() <= 1);
    for (const auto& device : devices)
        require(device.id == QLatin1String("1-2"));
    const auto ports = scanner.ttyPorts();
    require(ports.size() <= 1);
    const auto blocks = scanner.blockDevices();
    // The disk and its partition must both be listed whatever their attributes say.
    require(blocks.size() == 2);
    for (const auto& block : blocks)
        require(trimmed(block.majorMinor) && trimmed(block.vendor) && trimmed(block.model));
    return 0;
}
