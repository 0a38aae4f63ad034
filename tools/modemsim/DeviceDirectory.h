#pragma once

#include "modemsim/DeviceTree.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace modemsim {

class ModemSim;

// The simulated modem as the operating system shows it, in a folder the program's simulated
// device layer reads:
//   <dir>/sys/        a sysfs-shaped tree with the modem's USB device (storage or modem mode)
//   <dir>/dev/        device nodes: the modem's tty ports are links to the modem's pty
//   <dir>/mountinfo   the card volume's mount, in /proc/self/mountinfo's format
//   <dir>/media/      the card volume's mount point
//   <dir>/udev/       udev properties of the modem's ttys, one file each in udev's database format
//   <dir>/requests/   "<key>.req" files ("modeswitch <usb id>", "unmount <mount point>",
//                     "eject <mount point>", "unplug", "plug"), answered with "<key>.status" ("0" done)
// Ejecting the card's medium (after its unmount) makes a storage-mode modem leave and come back in
// modem mode, as the modem's firmware does.
// A request is served on the folder's own thread.
class DeviceDirectory {
public:
    struct Options {
        std::string dir;
        bool storageMode = false;        // each plug shows the storage device first
        std::uint16_t vendorId = 0x1ee7;
        std::uint16_t modemProductId = 0x0017;
        std::uint16_t storageProductId = 0x1001;
        std::string usbId = "1-1";
        std::string cardLabel = "USB CARD";   // a blank, as card labels often have
        bool ejectSwitches = true;       // false: a firmware that stays in storage mode
        bool modemManagerIgnores = false; // the modem's ttys carry udev's ID_MM_DEVICE_IGNORE=1
    };

    // Creates the folder (private to the user) and plugs the modem in. Throws std::system_error.
    DeviceDirectory(ModemSim& sim, Options options);
    ~DeviceDirectory();
    DeviceDirectory(const DeviceDirectory&) = delete;
    DeviceDirectory& operator=(const DeviceDirectory&) = delete;

    void unplug();
    void plug();
    bool storageMode() const;
    bool cardMounted() const;
    std::string cardMountPoint() const;
    // The next unmount requests fail, as with a busy volume.
    void setUnmountRefused(bool refused);
    void setEjectSwitches(bool switches);
    // Card media ejected so far.
    int mediaEjected() const;
    // Requests served so far, as received.
    int requestsServed() const;

    // Serves one request line; the status written back.
    int serve(const std::string& request);

private:
    void presentLocked();
    void removeLocked();
    void writeMountInfoLocked();
    void watchRequests();

    ModemSim& sim_;
    Options options_;
    DeviceTree tree_;
    mutable std::mutex mutex_;
    bool plugged_ = false;
    bool storage_ = false;
    bool cardMounted_ = false;
    bool unmountRefused_ = false;
    bool ejectSwitches_ = true;
    int mediaEjected_ = 0;
    int deviceNumber_ = 1;
    int served_ = 0;
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace modemsim
