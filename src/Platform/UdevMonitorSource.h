#pragma once

#include "Platform/UsbEventSource.h"

#include <memory>

struct udev;
struct udev_monitor;

// USB device arrivals and removals from udev.
class UdevMonitorSource : public UsbEventSource {
public:
    // Null when udev cannot be reached.
    static std::unique_ptr<UdevMonitorSource> open();
    ~UdevMonitorSource() override;

    int fd() const override;
    std::vector<UsbEvent> readEvents() override;

private:
    UdevMonitorSource(udev* u, udev_monitor* m) : m_udev(u), m_monitor(m) {}
    udev* m_udev;
    udev_monitor* m_monitor;
};
