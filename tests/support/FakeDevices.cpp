/*
 * Stands in for devices and child processes: tests set lists and answers, and calls are logged.
 * Attach and detach update the USB list, then push an event into a queue and a byte into a pipe;
 * the byte makes the descriptor readable, and readEvents hands over the queue. Mutexes guard the
 * USB list and the queue, so a watcher can use them from its own thread; the other lists have no
 * lock.
 */
#include "support/FakeDevices.h"

#include <fcntl.h>
#include <unistd.h>

FakeUsbEventSource::FakeUsbEventSource()
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_pipe[0] = m_pipe[1] = -1;
}

FakeUsbEventSource::~FakeUsbEventSource()
{
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

std::vector<UsbEvent> FakeUsbEventSource::readEvents()
{
    // The pipe is emptied before the queue is taken. In the other order, a push landing in between
    // could lose its wake-up byte and leave its event waiting; this way the worst case is a
    // wake-up with no events.
    char buffer[256];
    while (::read(m_pipe[0], buffer, sizeof buffer) > 0) {
    }
    std::lock_guard lock(m_mutex);
    return std::exchange(m_events, {});
}

void FakeUsbEventSource::push(UsbEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    // The result can be ignored: a full pipe refuses the byte but is already readable.
    [[maybe_unused]] const ssize_t n = ::write(m_pipe[1], "e", 1);
}

int FakeProcessRunner::run(const QString& program, const QStringList& arguments, int)
{
    calls.push_back({ program, arguments });
    if (results.empty())
        return 0;
    const int r = results.front();
    results.pop_front();
    return r;
}

bool FakeProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    calls.push_back({ program, arguments });
    return true;
}

QList<DeviceLayer::UsbDevice> FakeDeviceLayer::usbDevices() const
{
    std::lock_guard lock(m_mutex);
    return m_usb;
}

bool FakeDeviceLayer::storageServices(QList<StorageService>& out) const
{
    if (listingFails)
        return false;
    out = storage;
    return true;
}

bool FakeDeviceLayer::switchToModemMode(const StorageService& service)
{
    switched.append(service.id);
    return switchSucceeds;
}

QString FakeDeviceLayer::volumePathOf(const QString& node) const
{
    for (const auto& m : mounts)
        if (m.first == node)
            return m.second;
    return {};
}

bool FakeDeviceLayer::eject(const QString& volumePath)
{
    ejected.append(volumePath);
    return unmountFake(volumePath);
}

bool FakeDeviceLayer::ejectMedium(const QString& volumePath)
{
    mediaEjected.append(volumePath);
    return unmountFake(volumePath);
}

bool FakeDeviceLayer::unmountFake(const QString& volumePath)
{
    if (!ejectSucceeds)
        return false;
    // Backwards, so removeAt doesn't shift entries still to be checked.
    for (qsizetype i = mounts.size() - 1; i >= 0; --i)
        if (mounts[i].second == volumePath)
            mounts.removeAt(i);
    return true;
}

std::unique_ptr<UsbEventSource> FakeDeviceLayer::openUsbEvents()
{
    auto source = std::make_unique<FakeUsbEventSource>();
    std::lock_guard lock(m_mutex);
    // The caller owns the source; this plain pointer is usable only while it lives.
    m_source = source.get();
    return source;
}

void FakeDeviceLayer::pushEvent(UsbEvent event)
{
    std::lock_guard lock(m_mutex);
    if (m_source)
        m_source->push(std::move(event));
}

void FakeDeviceLayer::attach(const UsbDevice& device)
{
    {
        // The lock ends before pushEvent, which takes the same non-recursive mutex. The device is
        // listed first, so a woken watcher finds it.
        std::lock_guard lock(m_mutex);
        m_usb.append(device);
    }
    pushEvent({ UsbEvent::Added, device.id });
}

void FakeDeviceLayer::detach(const QString& id)
{
    {
        std::lock_guard lock(m_mutex);
        for (qsizetype i = m_usb.size() - 1; i >= 0; --i)
            if (m_usb[i].id == id)
                m_usb.removeAt(i);
    }
    pushEvent({ UsbEvent::Removed, id });
}
