#pragma once

#include "Platform/SleepWatcher.h"

#include <QDBusConnection>
#include <QObject>

// Sleep and wake from logind's PrepareForSleep signal on the system bus. Without a system bus
// or logind there are no events; that is logged once.
class LogindSleepWatcher : public QObject, public SleepWatcher {
    Q_OBJECT
public:
    explicit LogindSleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    void setHandlers(Callback willSleep, Callback didWake) override;
    // True when the signal is subscribed.
    bool listening() const { return m_listening; }

private slots:
    void prepareForSleep(bool goingToSleep);

private:
    Callback m_willSleep;
    Callback m_didWake;
    bool m_listening = false;
};
