/*
 * Delivers USB arrivals and removals from a libudev monitor. open() hands out a source only once
 * the monitor is receiving; the caller then polls fd() and calls readEvents() to empty the queue
 * behind it.
 */
#include "Platform/UdevMonitorSource.h"

#include <libudev.h>

#include <cstring>

std::unique_ptr<UdevMonitorSource> UdevMonitorSource::open()
{
    udev* u = udev_new();
    if (!u)
        return nullptr;
    udev_monitor* m = udev_monitor_new_from_netlink(u, "udev");
    // The filter is set before receiving starts, so no unfiltered event gets queued; "usb_device"
    // leaves out the interfaces.
    if (!m || udev_monitor_filter_add_match_subsystem_devtype(m, "usb", "usb_device") < 0
        || udev_monitor_enable_receiving(m) < 0) {
        if (m)
            udev_monitor_unref(m);
        udev_unref(u);
        return nullptr;
    }
    // The new object takes over both references, which its destructor releases.
    return std::unique_ptr<UdevMonitorSource>(new UdevMonitorSource(u, m));
}

UdevMonitorSource::~UdevMonitorSource()
{
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

int UdevMonitorSource::fd() const
{
    return udev_monitor_get_fd(m_monitor);
}

std::vector<UsbEvent> UdevMonitorSource::readEvents()
{
    std::vector<UsbEvent> events;
    // The monitor's socket does not block: drain what waits.
    while (udev_device* d = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(d);
        const char* name = udev_device_get_sysname(d);
        if (action && name) {
            // Other actions, such as "change", yield no event, but their device is still released
            // below.
            if (std::strcmp(action, "add") == 0)
                events.push_back({ UsbEvent::Added, QString::fromUtf8(name) });
            else if (std::strcmp(action, "remove") == 0)
                events.push_back({ UsbEvent::Removed, QString::fromUtf8(name) });
        }
        udev_device_unref(d);
    }
    return events;
}
