/*
 * Starts a session bus daemon of its own for a test, reads the address it prints, and opens named
 * connections to it. If the daemon fails to start or prints no line in time, the address stays
 * empty.
 */
#include "support/PrivateDBus.h"

#include <QDeadlineTimer>

PrivateDBus::PrivateDBus()
{
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
    if (!m_daemon.waitForStarted(10000))
        return;
    // The address is its first line; a busy machine may take a while to print it.
    QDeadlineTimer deadline(30000);
    // A read can deliver part of a line, so the wait repeats until the line is whole, the process
    // ends or the 30 seconds run out.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running && !deadline.hasExpired())
        m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    if (m_daemon.canReadLine())
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateDBus::~PrivateDBus()
{
    // Connections close before the daemon stops, so they don't see their bus vanish.
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateDBus::connect(const QString& name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}
