#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A dbus-daemon of the test's own (session configuration), so that tests can offer and call
// services nobody else sees. Stopped when destroyed.
class PrivateDBus {
public:
    PrivateDBus();  // starts it and waits, bounded, for its address
    ~PrivateDBus(); // disconnects what connect() made, then stops it
    PrivateDBus(const PrivateDBus&) = delete;
    PrivateDBus& operator=(const PrivateDBus&) = delete;

    // Empty when the daemon did not start.
    const QString& address() const { return m_address; }
    // A new connection to it under that name (unique within the process).
    QDBusConnection connect(const QString& name);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
