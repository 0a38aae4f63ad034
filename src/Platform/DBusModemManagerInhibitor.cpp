/*
 * Asks ModemManager over D-Bus to let go of one USB device, and later to take it back. The request
 * goes through a chain: is the daemon on the bus, which modems does it have, which of them sits on
 * the given device, and only then the call that inhibits it. Each step can end the chain with its
 * own result. The uid in that result is what must be passed to release. Calls block, each within a
 * limit from m_timeouts, and the mutex guards only the creation of the shared connection.
 */
#include "Platform/DBusModemManagerInhibitor.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>

namespace {

// Debug lines are off unless asked for (QT_LOGGING_RULES="cm.modemmanager.debug=true"): without
// ModemManager, the usual case, the program says nothing.
Q_LOGGING_CATEGORY(lcModemManager, "cm.modemmanager", QtInfoMsg)

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kPath = QStringLiteral("/org/freedesktop/ModemManager1");
const QString kModemInterface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// The answers that mean "not allowed": ModemManager's own (its authorisation policy) and the bus's.
const QString kRefusals[] = {
    QStringLiteral("org.freedesktop.ModemManager1.Error.Core.Unauthorized"),
    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
};

// All messages here are built through this function, so none of them can start a service by
// accident.
QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface, const QString& method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    // Asking must never start the daemon.
    message.setAutoStartService(false);
    return message;
}

QString errorText(const QDBusMessage& reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

// Turns an error reply into a result. The error name must equal one of the refusals exactly:
// AccessDenied from the bus gives Refused, while NoReply gives Failed. The uid stays unset, and
// inhibit adds it where it is needed.
ModemManagerInhibitor::Result failure(const QDBusMessage& reply)
{
    ModemManagerInhibitor::Result result;
    result.kind = ModemManagerInhibitor::Result::Failed;
    for (const QString& refusal : kRefusals)
        if (reply.errorName() == refusal)
            result.kind = ModemManagerInhibitor::Result::Refused;
    result.error = errorText(reply);
    return result;
}

} // namespace

// Leaves m_bus empty; the system bus is connected at the first call that needs it.
DBusModemManagerInhibitor::DBusModemManagerInhibitor() = default;

DBusModemManagerInhibitor::DBusModemManagerInhibitor(QDBusConnection bus, Timeouts timeouts)
    : m_bus(std::move(bus)), m_timeouts(timeouts)
{
}

// Returns a handle by value that shares the one underlying connection. The lock is released before
// any D-Bus call is made, so a slow daemon does not hold up another thread here.
QDBusConnection DBusModemManagerInhibitor::bus()
{
    std::lock_guard lock(m_mutex);
    // The choice is made once and kept, so the application object has to exist before the first
    // call. The placeholder name belongs to no open connection, so isConnected answers false and
    // the callers stop there.
    if (!m_bus) {
        // QtDBus's shared connections need the application object; without one, no bus.
        m_bus = QCoreApplication::instance() ? QDBusConnection::systemBus()
                                             : QDBusConnection(QStringLiteral("cm-no-application"));
    }
    return *m_bus;
}

// An error, a timeout, an empty reply and a plain false all count as not running, so inhibit goes
// no further.
bool DBusModemManagerInhibitor::daemonRunning(QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        qCDebug(lcModemManager) << "no system bus: ModemManager not asked";
        return false;
    }
    // Asked of the bus itself, bounded: the connection's interface helper waits the default 25 s.
    QDBusMessage ask = methodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kService;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, m_timeouts.lookupMs);
    const bool running = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toBool();
    if (!running)
        qCDebug(lcModemManager) << "ModemManager not on the bus" << reply.errorName();
    return running;
}

std::optional<QList<DBusModemManagerInhibitor::ModemObject>>
DBusModemManagerInhibitor::modemsOf(const QDBusMessage& reply)
{
    // The signature is a map from object path to a map from interface name to its properties. It
    // is checked first because the reading below relies on exactly this shape. nullopt means an
    // unreadable answer, while an empty list means that there are no modems.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{oa{sa{sv}}}")
        || reply.arguments().size() != 1)
        return std::nullopt;
    const QDBusArgument objects = reply.arguments().constFirst().value<QDBusArgument>();
    QList<ModemObject> modems;
    // The reader is a cursor moving forward through nested maps, so each begin needs its matching
    // end, in this order.
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        objects >> path;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            // The properties are read for unwanted interfaces too, since the cursor has to move
            // past them.
            objects >> interface >> properties;
            objects.endMapEntry();
            // Objects without the modem interface are dropped. A missing Device property becomes
            // an empty string, which deviceMatching skips.
            if (interface == kModemInterface)
                modems.append({ path.path(), properties.value(QStringLiteral("Device")).toString() });
        }
        objects.endMap();
        objects.endMapEntry();
    }
    objects.endMap();
    return modems;
}

// Returns the daemon's own spelling of the device, not the caller's, because that string is sent
// back to it as the uid. If the modem reports /sys/devices/pci0000:00/usb1/1-2 and the caller asks
// for /sys/bus/usb/devices/1-2, a link to it, the first form is returned. Empty means no match.
QString DBusModemManagerInhibitor::deviceMatching(const QList<ModemObject>& modems, const QString& usbDevicePath)
{
    if (usbDevicePath.isEmpty())
        return {};
    // Empty when the path does not exist. The test for that in the loop keeps two vanished paths
    // from comparing as equal.
    const QString canonical = QFileInfo(usbDevicePath).canonicalFilePath();
    for (const ModemObject& modem : modems) {
        if (modem.device.isEmpty())
            continue;
        if (modem.device == usbDevicePath)
            return modem.device;
        // The same sysfs folder may be named through /sys/bus/usb/devices or /sys/devices.
        if (!canonical.isEmpty() && QFileInfo(modem.device).canonicalFilePath() == canonical)
            return modem.device;
    }
    return {};
}

// Can block for up to two lookup limits plus the inhibit limit. ModemManager ties an inhibition to
// the bus client that asked for it, so the connection has to stay open while the device is in use.
ModemManagerInhibitor::Result DBusModemManagerInhibitor::inhibit(const QString& usbDevicePath)
{
    QDBusConnection connection = bus();
    // Without a daemon there is nothing to inhibit, so the default result goes back with no uid to
    // release.
    if (!daemonRunning(connection))
        return {};

    const QDBusMessage listed =
        connection.call(methodCall(kService, kPath, kObjectManager, QStringLiteral("GetManagedObjects")), QDBus::Block,
                        m_timeouts.lookupMs);
    if (listed.type() != QDBusMessage::ReplyMessage)
        return failure(listed);
    const std::optional<QList<ModemObject>> modems = modemsOf(listed);
    if (!modems) {
        Result result;
        result.kind = Result::Failed;
        result.error = QStringLiteral("unexpected object list of signature ") + listed.signature();
        return result;
    }
    Result result;
    result.uid = deviceMatching(*modems, usbDevicePath);
    // The daemon runs but has no modem on this device, so no inhibit call is sent.
    if (result.uid.isEmpty()) {
        result.kind = Result::NotManaged;
        return result;
    }

    // The same string serves as bus name and as interface name, hence kService twice.
    QDBusMessage ask = methodCall(kService, kPath, kService, QStringLiteral("InhibitDevice"));
    ask << result.uid << true;
    const QDBusMessage reply = connection.call(ask, QDBus::Block, m_timeouts.inhibitMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // A refusal leaves the uid empty. After a timeout it is filled in although the kind is
        // Failed, so the caller can still release a device the daemon may have let go late.
        Result failed = failure(reply);
        // Not answered in time is not "no": the daemon may still let go after we stopped waiting.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
            || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            failed.uid = result.uid;
        return failed;
    }
    result.kind = Result::Inhibited;
    return result;
}

// Takes the uid that inhibit returned, not the USB path. An empty answer means success, otherwise
// it is the error text.
QString DBusModemManagerInhibitor::release(const QString& uid)
{
    // This must be the connection that inhibited the device, which the cached m_bus provides.
    QDBusConnection connection = bus();
    if (!connection.isConnected())
        return QStringLiteral("not connected to the bus");
    QDBusMessage ask = methodCall(kService, kPath, kService, QStringLiteral("InhibitDevice"));
    ask << uid << false;
    const QDBusMessage reply = connection.call(ask, QDBus::Block, m_timeouts.releaseMs);
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : errorText(reply);
}
