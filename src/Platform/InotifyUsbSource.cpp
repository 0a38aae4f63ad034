/*
 * Turns inotify notices about one folder into USB added and removed events named after the
 * entries. The factory hands over a descriptor only once the watch is in place, and the object
 * then owns it until destruction. Reading drains what is queued and returns without waiting.
 */
#include "Platform/InotifyUsbSource.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

std::unique_ptr<InotifyUsbSource> InotifyUsbSource::open(const QString& busFolder)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::inotify_add_watch(fd, QFile::encodeName(busFolder).constData(),
                            IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<InotifyUsbSource>(new InotifyUsbSource(fd));
}

InotifyUsbSource::~InotifyUsbSource()
{
    ::close(m_fd);
}

std::vector<UsbEvent> InotifyUsbSource::readEvents()
{
    std::vector<UsbEvent> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an empty queue makes read fail and ends the loop
        // instead of hanging the caller.
        if (n <= 0)
            break;
        for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + off);
            // Advance before the checks below, so that a skipped record cannot stall the loop; len
            // counts the name with its padding.
            off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len == 0 || off > n)
                continue;
            const QString name = QString::fromUtf8(e->name);
            if (e->mask & (IN_CREATE | IN_MOVED_TO))
                events.push_back({ UsbEvent::Added, name });
            else if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                events.push_back({ UsbEvent::Removed, name });
        }
    }
    return events;
}
