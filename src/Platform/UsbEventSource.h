#pragma once

#include <QString>

#include <vector>

// Arrivals and removals of USB devices, read on the watcher thread.
struct UsbEvent {
    enum Action { Added, Removed };
    Action action;
    QString usbId;   // sysfs name of the device: "1-2"
};

class UsbEventSource {
public:
    virtual ~UsbEventSource() = default;
    // Readable when events wait; poll it.
    virtual int fd() const = 0;
    // The events that wait (none when the fd was not readable).
    virtual std::vector<UsbEvent> readEvents() = 0;
};
