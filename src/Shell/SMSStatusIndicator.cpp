/*
 * Keeps three flags and a cursor, m_current, that a repeating task moves round them. Callers set
 * the flags first and then call setIndicator, which looks at them to decide between showing at
 * once and starting the rotation.
 */
#include "Shell/SMSStatusIndicator.h"

SMSStatusIndicator::SMSStatusIndicator(Scheduler& scheduler, std::function<void(int reason)> show, int rotationMs)
    : m_scheduler(scheduler), m_show(std::move(show)), m_rotationMs(rotationMs)
{
}

SMSStatusIndicator::~SMSStatusIndicator()
{
    // The pending task captures this, so it must not outlive the object.
    stopRotation();
}

void SMSStatusIndicator::setFlag(int reason, bool on)
{
    if (reason >= 0 && reason < static_cast<int>(m_flags.size()))
        m_flags[static_cast<std::size_t>(reason)] = on;
}

bool SMSStatusIndicator::flag(int reason) const
{
    return reason >= 0 && reason < static_cast<int>(m_flags.size()) && m_flags[static_cast<std::size_t>(reason)];
}

bool SMSStatusIndicator::anyFlag() const
{
    return m_flags[0] || m_flags[1] || m_flags[2];
}

void SMSStatusIndicator::setIndicator(int reason)
{
    if (!anyFlag()) {
        stopRotation();
        m_show(reason);
        return;
    }
    if (reason != None)
        m_current = reason;
    if (!m_timer)
        m_timer = m_scheduler.postAfter(m_rotationMs, [this] { tick(); });
}

void SMSStatusIndicator::tick()
{
    // Repeating: the next tick is armed before this one shows anything.
    m_timer = m_scheduler.postAfter(m_rotationMs, [this] { tick(); });
    if (m_current < 0 || m_current > 2 || !anyFlag())
        return;
    // Ends because anyFlag() held above. With flags 0 and 2 set and m_current 1, it steps to 2,
    // shows 2 and leaves 0 for the next tick.
    while (!flag(m_current))
        m_current = (m_current + 1) % 3;
    const int shown = m_current;
    m_current = (m_current + 1) % 3;
    m_show(shown);
}

void SMSStatusIndicator::stopRotation()
{
    if (m_timer) {
        m_scheduler.cancel(*m_timer);
        m_timer.reset();
    }
}

void SMSStatusIndicator::reset()
{
    stopRotation();
    m_flags = { false, false, false };
    m_current = None;
}
