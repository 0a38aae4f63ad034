#pragma once

// The SMS indicator of the status strip: three reasons to show it (new unread messages, SIM store
// full, modem store full). With one reason its icon shows; with several the icons take turns on the
// main thread's scheduler (every 2 seconds in editions A and B, every second in C). Main thread only.

#include "Platform/Scheduler.h"

#include <array>
#include <functional>
#include <optional>

class SMSStatusIndicator {
public:
    static constexpr int NewMessages = 0;
    static constexpr int SimFull = 1;
    static constexpr int ModemFull = 2;
    static constexpr int None = -1;
    static constexpr int kRotationMs = 2000;

    // `show` shows the icon of a reason, or hides the indicator for None.
    SMSStatusIndicator(Scheduler& scheduler, std::function<void(int reason)> show, int rotationMs = kRotationMs);
    ~SMSStatusIndicator();
    SMSStatusIndicator(const SMSStatusIndicator&) = delete;
    SMSStatusIndicator& operator=(const SMSStatusIndicator&) = delete;

    void setFlag(int reason, bool on);
    bool flag(int reason) const;
    bool anyFlag() const;

    // Without a reason: stops the rotation and shows `reason` at once (None hides). With one: a
    // reason other than None is the next to show, and the rotation starts unless it runs; the icon
    // changes at the next tick.
    void setIndicator(int reason);
    // Sets the next reason to show without touching the rotation.
    void setCurrent(int reason) { m_current = reason; }
    int current() const { return m_current; }
    bool rotating() const { return m_timer.has_value(); }

    // Every reason cleared, the rotation stopped, nothing next; the caller hides the icon.
    void reset();

private:
    void tick();
    void stopRotation();

    Scheduler& m_scheduler;
    std::function<void(int)> m_show;
    int m_rotationMs;
    std::array<bool, 3> m_flags { false, false, false };
    int m_current = None;
    std::optional<Scheduler::TaskId> m_timer;
};
