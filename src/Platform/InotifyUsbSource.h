#pragma once

#include "Platform/UsbEventSource.h"

#include <memory>

// USB arrivals and removals seen as entries appearing in and leaving a sysfs-shaped
// "bus/usb/devices" folder (modemsim's device folder).
class InotifyUsbSource : public UsbEventSource {
public:
    // Null when the folder cannot be watched.
    static std::unique_ptr<InotifyUsbSource> open(const QString& busFolder);
    ~InotifyUsbSource() override;

    int fd() const override { return m_fd; }
    std::vector<UsbEvent> readEvents() override;

private:
    explicit InotifyUsbSource(int fd) : m_fd(fd) {}
    int m_fd;
};
