#pragma once

#include <functional>

// Tells the program that the computer is about to sleep and that it woke up. Callbacks run on
// the thread that owns the watcher (the main thread).
class SleepWatcher {
public:
    using Callback = std::function<void()>;

    virtual ~SleepWatcher() = default;
    virtual void setHandlers(Callback willSleep, Callback didWake) = 0;
};

// A watcher tests drive by hand.
class FakeSleepWatcher : public SleepWatcher {
public:
    void setHandlers(Callback willSleep, Callback didWake) override
    {
        m_willSleep = std::move(willSleep);
        m_didWake = std::move(didWake);
    }
    void sleep() const
    {
        if (m_willSleep)
            m_willSleep();
    }
    void wake() const
    {
        if (m_didWake)
            m_didWake();
    }

private:
    Callback m_willSleep;
    Callback m_didWake;
};
