#pragma once

#include "Platform/ModemManagerInhibitor.h"

#include <QDBusConnection>
#include <QList>

#include <mutex>
#include <optional>

class QDBusMessage;

// ModemManager's InhibitDevice over QtDBus. Production talks to the system bus, connected on the
// first call (on the worker thread, not at program start); tests hand it their private bus. Calls
// block the calling thread without running its event loop, each within its own bound, and never
// start ModemManager through bus activation.
class DBusModemManagerInhibitor : public ModemManagerInhibitor {
public:
    // How long each call waits for its answer.
    struct Timeouts {
        int lookupMs;  // the bus daemon, the object list
        int inhibitMs; // ModemManager closes the modem's ports before it answers
        int releaseMs; // also run at quit, which waits for it
    };
    static constexpr Timeouts kTimeouts { 2000, 5000, 1000 };

    // The system bus.
    DBusModemManagerInhibitor();
    explicit DBusModemManagerInhibitor(QDBusConnection bus, Timeouts timeouts = kTimeouts);

    Result inhibit(const QString& usbDevicePath) override;
    QString release(const QString& uid) override;

    // A modem object as GetManagedObjects lists it.
    struct ModemObject {
        QString path;
        QString device; // its "Device" property; empty when it has none
    };
    // The modems of a GetManagedObjects answer; nullopt when the answer has another shape.
    static std::optional<QList<ModemObject>> modemsOf(const QDBusMessage& reply);
    // The "Device" among the modems that names the USB device at that sysfs path (also through
    // links); empty when none does.
    static QString deviceMatching(const QList<ModemObject>& modems, const QString& usbDevicePath);

private:
    QDBusConnection bus();
    bool daemonRunning(QDBusConnection& bus);

    std::mutex m_mutex;
    std::optional<QDBusConnection> m_bus;
    Timeouts m_timeouts = kTimeouts;
};
