/*
 * Keeps a folder of plain files, links and directories in step with one simulated modem, and
 * changes that state on request. Callers and the request thread both end in the same helpers:
 * presentLocked() publishes the device, removeLocked() withdraws it, and writeMountInfoLocked()
 * rewrites the mount table from the current flags. The helpers ending in Locked expect mutex_ to
 * be held, and since that mutex is not recursive, code holding it must call them rather than
 * plug() or unplug(). A mode switch removes the device from the tree and presents it again with
 * storage_ cleared.
 */
#include "modemsim/DeviceDirectory.h"

#include "modemsim/ModemSim.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace modemsim {

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as octal.
std::string escapeMountField(const std::string& text)
{
    // With the default label, "USB CARD" becomes "USB\040CARD", so the blank can't be taken for a
    // field separator.
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned char>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the rename. Both names share a directory, so a reader finds either the old
// content or the new, never a partial file.
void writeAtomically(const fs::path& file, const std::string& text)
{
    const fs::path tmp = file.string() + ".tmp";
    std::ofstream(tmp) << text;
    fs::rename(tmp, file);
}

} // namespace

// The lambda builds the folder while tree_ is being initialized, which works because options_ is
// declared before tree_. Moving those members in the class would make it read options_ before it
// exists.
DeviceDirectory::DeviceDirectory(ModemSim& sim, Options options)
    : sim_(sim), options_(std::move(options)), tree_([this] {
          fs::create_directories(options_.dir);
          fs::permissions(options_.dir, fs::perms::owner_all, fs::perm_options::replace);
          for (const char* sub : { "dev", "media", "requests" })
              fs::create_directories(fs::path(options_.dir) / sub);
          return (fs::path(options_.dir) / "sys").string();
      }())
{
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    {
        std::lock_guard lock(mutex_);
        storage_ = options_.storageMode;
        ejectSwitches_ = options_.ejectSwitches;
        cardMounted_ = true;
        // plugged_ is still false here, so this first table holds just the root line. It puts
        // mountinfo in place before the device shows up in the tree.
        writeMountInfoLocked();
        presentLocked();
    }
    // Started last, as the thread uses stopFd_ and the folder's state at once.
    thread_ = std::thread([this] { watchRequests(); });
}

DeviceDirectory::~DeviceDirectory()
{
    // The eventfd counter takes an 8-byte value, and a non-zero one makes the poll in
    // watchRequests() return. The descriptor is closed after the join because the thread polls it
    // until then.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    thread_.join();
    ::close(stopFd_);
}

// Takes no lock, so code that already holds mutex_ can call it; it reads just options_, which
// stays unchanged after construction.
std::string DeviceDirectory::cardMountPoint() const
{
    return (fs::path(options_.dir) / "media" / options_.cardLabel).string();
}

void DeviceDirectory::writeMountInfoLocked()
{
    std::ostringstream text;
    text << "22 1 0:21 / / rw,relatime shared:1 - ext4 /dev/root rw\n";
    // Both flags are needed: cardMounted_ keeps its value when the device is removed, and plugged_
    // then hides the mount.
    if (cardMounted_ && plugged_) {
        fs::create_directories(cardMountPoint());
        text << "97 22 8:17 / " << escapeMountField(cardMountPoint())
             << " rw,nosuid,nodev,relatime shared:50 - vfat /dev/sdb1 rw,uid=1000\n";
    }
    writeAtomically(fs::path(options_.dir) / "mountinfo", text.str());
}

void DeviceDirectory::presentLocked()
{
    DeviceTree::UsbDevice device;
    device.id = options_.usbId;
    device.vendorId = options_.vendorId;
    // Incremented on each presentation, so a replug or mode switch gets a new number; the first
    // device gets 2.
    device.deviceNumber = ++deviceNumber_;
    // Minor 16 gives sdb1 the number 8:17 in the tree, the same one the mountinfo line carries.
    // Change them together.
    DeviceTree::Disk card { "sdb", "USBModem", "MMC Storage", 0, 8, 16, { "sdb1" } };
    if (storage_) {
        device.productId = options_.storageProductId;
        DeviceTree::Disk cd { "sr0", "USBModem", "CD-ROM", 5, 11, 0, {} };
        device.interfaces = { { 0, 0x08, "", { cd } }, { 1, 0x08, "", { card } } };
    } else {
        device.productId = options_.modemProductId;
        device.interfaces = { { 0, 0xff, "ttyUSB0", {} }, { 1, 0xff, "ttyUSB1", {} },
                              { 2, 0xff, "ttyUSB2", {} }, { 3, 0x08, "", { card } } };
        if (!sim_.plugged())
            sim_.plug();
        // The PPP port reaches the modem port, the AT port the command port.
        sim_.createModemPortLink((fs::path(options_.dir) / "dev" / "ttyUSB0").string());
        sim_.createLink((fs::path(options_.dir) / "dev" / "ttyUSB2").string());
        if (options_.modemManagerIgnores) {
            fs::create_directories(fs::path(options_.dir) / "udev");
            for (const char* tty : { "ttyUSB0", "ttyUSB1", "ttyUSB2" })
                writeAtomically(fs::path(options_.dir) / "udev" / tty, "E:ID_MM_DEVICE_IGNORE=1\n");
        }
    }
    // Added after the port links and udev files, so whoever reacts to the new device finds its
    // ttys ready.
    tree_.add(device);
    plugged_ = true;
    writeMountInfoLocked();
}

void DeviceDirectory::removeLocked()
{
    if (!plugged_)
        return;
    // The ports die with the device, before the system reports it gone.
    if (!storage_)
        sim_.unplug();
    // Cleared before the table is rewritten, so that the card's line drops out of it.
    plugged_ = false;
    std::error_code ec;
    fs::remove_all(fs::path(options_.dir) / "udev", ec);
    writeMountInfoLocked();
    tree_.remove(options_.usbId);
}

void DeviceDirectory::unplug()
{
    std::lock_guard lock(mutex_);
    removeLocked();
}

void DeviceDirectory::plug()
{
    std::lock_guard lock(mutex_);
    if (plugged_)
        return;
    // A plug starts over from the configured mode with the card mounted, whatever earlier switches
    // or unmounts left behind.
    storage_ = options_.storageMode;
    cardMounted_ = true;
    presentLocked();
}

bool DeviceDirectory::storageMode() const
{
    std::lock_guard lock(mutex_);
    return storage_;
}

bool DeviceDirectory::cardMounted() const
{
    std::lock_guard lock(mutex_);
    return cardMounted_ && plugged_;
}

void DeviceDirectory::setUnmountRefused(bool refused)
{
    std::lock_guard lock(mutex_);
    // Stays in force until set back to false; it is not used up by a refused request.
    unmountRefused_ = refused;
}

void DeviceDirectory::setEjectSwitches(bool switches)
{
    std::lock_guard lock(mutex_);
    ejectSwitches_ = switches;
}

int DeviceDirectory::mediaEjected() const
{
    std::lock_guard lock(mutex_);
    return mediaEjected_;
}

int DeviceDirectory::requestsServed() const
{
    std::lock_guard lock(mutex_);
    return served_;
}

int DeviceDirectory::serve(const std::string& request)
{
    std::lock_guard lock(mutex_);
    ++served_;
    // Splits at the first blank only, so a mount point such as "/x/media/USB CARD" arrives whole
    // in arg. Without a blank the whole line is the verb.
    const auto space = request.find(' ');
    const std::string verb = request.substr(0, space);
    const std::string arg = space == std::string::npos ? std::string() : request.substr(space + 1);
    if (verb == "modeswitch") {
        if (!plugged_ || !storage_ || arg != options_.usbId)
            return 1;
        // The device leaves and comes back as a modem, as after a real switch.
        tree_.remove(options_.usbId);
        // cardMounted_ is left alone, so a card mounted before the switch is listed again
        // afterwards.
        storage_ = false;
        presentLocked();
        return 0;
    }
    if (verb == "unmount") {
        if (!plugged_ || !cardMounted_ || arg != cardMountPoint())
            return 32; // not mounted
        if (unmountRefused_)
            return 16; // busy
        cardMounted_ = false;
        writeMountInfoLocked();
        return 0;
    }
    if (verb == "eject") {
        if (!plugged_ || arg != cardMountPoint())
            return 1;
        // A medium is ejected once its file system is unmounted, never under it.
        if (cardMounted_)
            return 16;
        // Counted in modem mode too, where nothing else happens. After a switch by this path the
        // card stays unmounted until the next plug.
        ++mediaEjected_;
        if (storage_ && ejectSwitches_) {
            tree_.remove(options_.usbId);
            storage_ = false;
            presentLocked();
        }
        return 0;
    }
    if (verb == "unplug" && arg.empty()) {
        removeLocked();
        return 0;
    }
    if (verb == "plug" && arg.empty()) {
        if (!plugged_) {
            storage_ = options_.storageMode;
            cardMounted_ = true;
            presentLocked();
        }
        return 0;
    }
    // An unknown verb, or "plug" or "unplug" with an argument.
    return 2;
}

void DeviceDirectory::watchRequests()
{
    const fs::path requests = fs::path(options_.dir) / "requests";
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is set before the first scan, so a request arriving between the two still raises
    // an event.
    if (fd < 0 || ::inotify_add_watch(fd, requests.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const auto serveWaiting = [&] {
        std::error_code ec;
        // Paths are collected first because serving deletes and creates files in the directory
        // being listed.
        std::vector<fs::path> waiting;
        for (const auto& entry : fs::directory_iterator(requests, ec))
            if (entry.path().extension() == ".req")
                waiting.push_back(entry.path());
        for (const fs::path& req : waiting) {
            std::string line;
            {
                std::ifstream in(req);
                std::getline(in, line);
            }
            // Removed before it is served, so a later scan doesn't run it again. For "k1.req" the
            // answer then appears as "k1.status".
            fs::remove(req, ec);
            const int status = serve(line);
            fs::path reply = req;
            reply.replace_extension(".status");
            writeAtomically(reply, std::to_string(status) + "\n");
        }
    };
    serveWaiting();
    for (;;) {
        // Rebuilt each round with revents at 0, so a poll interrupted by a signal falls through
        // both tests and waits again.
        pollfd fds[2] = { { stopFd_, POLLIN, 0 }, { fd, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & POLLIN) {
            char buffer[4096];
            // Event contents don't matter, since the scan finds the requests. Draining comes
            // first, so a file arriving during the scan wakes the next poll. The reply's own
            // rename also wakes it, and that scan finds nothing new.
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            serveWaiting();
        }
    }
    ::close(fd);
}

} // namespace modemsim
