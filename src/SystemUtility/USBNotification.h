#pragma once

#include "Platform/DeviceLayer.h"
#include "Platform/ModemUsbIds.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// The USB watcher thread: follows arrivals and removals of the modem's USB devices (vendor and
// modem product) and calls onRemoved, on its own thread, when a device it watched goes away.
// Started by the constructor; the destructor stops it and joins the thread.
class USBNotification {
public:
    using Trace = std::function<void(const std::string&)>;

    USBNotification(DeviceLayer& layer, ModemUsbIds ids, std::function<void()> onRemoved, Trace trace);
    ~USBNotification();
    USBNotification(const USBNotification&) = delete;
    USBNotification& operator=(const USBNotification&) = delete;

    bool waitUntilArmed(std::chrono::milliseconds limit);
    int watchedDevices() const;
    static int runningWatchers();

private:
    void run();
    void deviceAdded(const QString& usbId);
    void deviceRemoved(const QString& usbId);
    void trace(const std::string& text) const;

    DeviceLayer& m_layer;
    ModemUsbIds m_ids;
    std::function<void()> m_onRemoved;
    Trace m_trace;
    int m_stopFd = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_armedChanged;
    bool m_armed = false;
    bool m_failed = false;
    std::map<QString, std::uint32_t> m_devices; // watched modem devices and their location

    std::thread m_thread;
};
