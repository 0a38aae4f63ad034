/*
 * Forwards logind's PrepareForSleep signal to two callbacks. The subscription is made once, in the
 * constructor, and the handlers may be set later; a signal that arrives before then is dropped.
 */
#include "Platform/LogindSleepWatcher.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSleep, "cm.sleep")

} // namespace

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection bus, QObject* parent) : QObject(parent)
{
    if (bus.isConnected()) {
        m_listening = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                  QStringLiteral("org.freedesktop.login1.Manager"),
                                  QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    }
    if (!m_listening)
        qCInfo(lcSleep) << "no system bus or logind: sleep and wake are not reported";
}

void LogindSleepWatcher::setHandlers(Callback willSleep, Callback didWake)
{
    m_willSleep = std::move(willSleep);
    m_didWake = std::move(didWake);
}

void LogindSleepWatcher::prepareForSleep(bool goingToSleep)
{
    // The signal carries true before the machine sleeps and false after it wakes, so one slot
    // serves both handlers.
    const Callback& callback = goingToSleep ? m_willSleep : m_didWake;
    if (callback)
        callback();
}
