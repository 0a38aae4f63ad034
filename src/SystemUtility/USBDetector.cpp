/*
 * Turns the watcher's removal report into a lasting flag and a single callback.
 */
#include "SystemUtility/USBDetector.h"

USBDetector::USBDetector(DeviceLayer& layer, ModemUsbIds ids, Trace trace)
{
    // Built in the body, when the flag, mutex and callback already exist, since the new thread may
    // report a removal at once.
    m_watcher = std::make_unique<USBNotification>(layer, std::move(ids), [this] { markAsUnplugged(); },
                                                  std::move(trace));
}

USBDetector::~USBDetector()
{
    // Joins the watcher thread before the callback and the flag go.
    m_watcher.reset();
}

void USBDetector::setDeviceRemoveSEL(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    m_removeCallback = std::move(callback);
}

void USBDetector::markAsUnplugged()
{
    // The exchange lets one caller through even if two threads arrive together. A callback set
    // after that is not called.
    if (m_unplugged.exchange(true))
        return;
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that it runs without the lock; otherwise a callback that calls
        // setDeviceRemoveSEL would deadlock.
        callback = m_removeCallback;
    }
    if (callback)
        callback();
}

bool USBDetector::waitUntilArmed(std::chrono::milliseconds limit)
{
    return m_watcher->waitUntilArmed(limit);
}

int USBDetector::watchedDevices() const
{
    return m_watcher->watchedDevices();
}

int USBDetector::runningWatchers()
{
    return USBNotification::runningWatchers();
}
