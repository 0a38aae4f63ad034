#pragma once

#include "Core/WorkNotification.h"
#include "Platform/Scheduler.h"

#include <QVariantMap>

// Edition C's start-up until its own main window exists: drives the worker channel as a window
// would (start-up, retries, unplug, sleep and wake) and tells the console what happens.
class ConsoleStartup {
public:
    explicit ConsoleStartup(Scheduler& mainThread) : m_mainThread(mainThread) {}

    // Registers for the replies and reports, then asks for the start-up.
    void attach(WorkNotification& channel);

private:
    void initialised(const QVariantMap& reply);
    void retryAfter(int ms);
    void send(const QString& name);

    Scheduler& m_mainThread;
    WorkNotification* m_channel = nullptr;
    bool m_reset = false;
    bool m_sleeping = false;
};
