#pragma once

#include "Platform/DeviceLayer.h"
#include "Platform/ModemUsbIds.h"
#include "SystemUtility/USBNotification.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Notices when the modem is pulled out. Its watcher thread (USBNotification), started by the
// constructor, follows USB arrivals and removals; when a modem device it saw attached goes away it
// marks the detector unplugged (once, for good) and calls the removal callback on the watcher
// thread. The callback only sets flags (the port's cancel flag, the worker's state).
//
// No signal handler is installed: interrupt and terminate go through the program's quit path.
// Destroying the detector stops the watcher and joins its thread before anything it uses goes.
class USBDetector {
public:
    using Trace = std::function<void(const std::string&)>;

    explicit USBDetector(DeviceLayer& layer, ModemUsbIds ids = {}, Trace trace = {});
    ~USBDetector();
    USBDetector(const USBDetector&) = delete;
    USBDetector& operator=(const USBDetector&) = delete;

    void setDeviceRemoveSEL(std::function<void()> callback);
    bool unplugged() const { return m_unplugged.load(); }
    // Sets the mark; the first time, calls the removal callback.
    void markAsUnplugged();

    // Bounded wait until the watcher follows the devices already attached (tests, start-up).
    bool waitUntilArmed(std::chrono::milliseconds limit);
    // The number of modem devices being watched.
    int watchedDevices() const;
    // Watcher threads running in the process.
    static int runningWatchers();

private:
    std::atomic<bool> m_unplugged { false };
    std::mutex m_mutex;
    std::function<void()> m_removeCallback;
    std::unique_ptr<USBNotification> m_watcher;   // last: built after and stopped before the rest
};
