/*
 * Runs a thread that waits on two descriptors: an eventfd that tells it to stop and the source of
 * USB events. It first records the matching devices already attached, reports itself armed, and
 * then handles arrivals and removals until it is stopped or polling fails. m_mutex guards the
 * device map and the armed and failed flags, which other threads read.
 */
#include "SystemUtility/USBNotification.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<int> g_runningWatchers { 0 };

std::string format(const char* fmt, unsigned long a, unsigned long b = 0)
{
    // Text beyond 159 characters is cut off. A format with a single conversion ignores b.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, fmt, a, b);
    return buffer;
}

// A location identifier like the bus topology gives: "1-2.4" -> 0x01240000.
std::uint32_t locationOf(const QString& usbId)
{
    std::uint32_t location = 0;
    // The first digit takes the top four bits and each later one the next four down, so "3-1"
    // gives 0x31000000. After eight digits the shift is negative and the rest are skipped.
    int shift = 28;
    for (const QChar c : usbId) {
        if (!c.isDigit() || shift < 0)
            continue;
        location |= static_cast<std::uint32_t>(c.digitValue() & 0xf) << shift;
        shift -= 4;
    }
    return location;
}

} // namespace

USBNotification::USBNotification(DeviceLayer& layer, ModemUsbIds ids, std::function<void()> onRemoved, Trace trace)
    : m_layer(layer), m_ids(std::move(ids)), m_onRemoved(std::move(onRemoved)), m_trace(std::move(trace))
{
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Counted before the thread starts, so its own decrement cannot come first.
    g_runningWatchers.fetch_add(1);
    m_thread = std::thread([this] {
        run();
        g_runningWatchers.fetch_sub(1);
    });
}

USBNotification::~USBNotification()
{
    const std::uint64_t one = 1;
    // The loop does not read the eventfd, so it stays readable and the stop is seen even when
    // written before poll begins. The join means the destructor must not run on the watcher
    // thread, for example from onRemoved.
    [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
    ::close(m_stopFd);
}

bool USBNotification::waitUntilArmed(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // A failed start also ends the wait, which then answers false without using up the limit.
    return m_armedChanged.wait_for(lock, limit, [this] { return m_armed || m_failed; }) && m_armed;
}

int USBNotification::watchedDevices() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_devices.size());
}

int USBNotification::runningWatchers()
{
    return g_runningWatchers.load();
}

void USBNotification::trace(const std::string& text) const
{
    // Called on the watcher thread, so a given trace function must be able to run there.
    if (m_trace)
        m_trace(text);
    else
        std::fputs(text.c_str(), stdout);
}

void USBNotification::run()
{
    // Listen before looking, so a device that comes between the two is not missed.
    std::unique_ptr<UsbEventSource> events = m_layer.openUsbEvents();
    if (!events || m_stopFd < 0) {
        trace("Can't create a USB matching dictionary\n");
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_armedChanged.notify_all();
        return;
    }
    trace(format("Looking for devices matching vendor ID=%ld and product ID=%ld\n", m_ids.vendorId,
                 m_ids.modemProductId));
    // A device that arrives during this scan may also come as an event; deviceAdded ignores the
    // second report.
    for (const DeviceLayer::UsbDevice& d : m_layer.usbDevices())
        deviceAdded(d.id);
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a waiter cannot miss the change between its test and its sleep.
        m_armed = true;
        m_armedChanged.notify_all();
    }
    trace("Starting run loop.\n");

    for (;;) {
        pollfd fds[2] = { { m_stopFd, POLLIN, 0 }, { events->fd(), POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            // A signal only interrupted the wait, so polling starts again.
            if (errno == EINTR)
                continue;
            break;
        }
        // Checked before the USB events, so a stop request goes ahead of events still waiting.
        if (fds[0].revents & POLLIN)
            break;
        // Such a state would make poll return at once each time, and the loop would spin.
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
        if (fds[1].revents & POLLIN)
            for (const UsbEvent& e : events->readEvents()) {
                if (e.action == UsbEvent::Added)
                    deviceAdded(e.usbId);
                else
                    deviceRemoved(e.usbId);
            }
    }
}

void USBNotification::deviceAdded(const QString& usbId)
{
    // An event brings only the ID, so vendor and product are looked up in the current device list.
    // A device that has already gone again is not found and not recorded.
    for (const DeviceLayer::UsbDevice& d : m_layer.usbDevices()) {
        if (d.id != usbId || d.vendorId != m_ids.vendorId || d.productId != m_ids.modemProductId)
            continue;
        const std::uint32_t location = locationOf(usbId);
        {
            std::lock_guard lock(m_mutex);
            if (m_devices.count(usbId))
                return;
            m_devices[usbId] = location;
        }
        trace(format("Device 0x%08lx added.\n", location));
        trace(format("Location ID: 0x%lx\n", location));
        return;
    }
}

void USBNotification::deviceRemoved(const QString& usbId)
{
    std::uint32_t location = 0;
    {
        // A removed device can no longer be looked up by vendor and product, so its place in
        // m_devices decides whether it was a watched one.
        std::lock_guard lock(m_mutex);
        const auto it = m_devices.find(usbId);
        if (it == m_devices.end())
            return; // another device
        location = it->second;
        m_devices.erase(it);
    }
    trace(format("Device 0x%08lx removed.\n", location));
    trace(format("It was at location: 0x%lx\n", location));
    // Called after the lock is released, so the callback may use watchedDevices without deadlock.
    if (m_onRemoved)
        m_onRemoved();
}
