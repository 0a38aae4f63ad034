/*
 * Keeps one apply as three bit sets, touched, pending and failed, with one bit per setting.
 * begin() opens the run, sent() and settled() fill it, and end() says that no more requests
 * follow. The alert key comes from end() or from the last answered() after it, when nothing is
 * pending.
 */
#include "Module/SMS/SMSSettingApplyRun.h"

bool SMSSettingApplyRun::begin()
{
    if (m_running)
        return false;
    reset();
    m_running = true;
    return true;
}

void SMSSettingApplyRun::sent(Setting setting)
{
    if (!m_running)
        return;
    m_touched |= bit(setting);
    m_pending |= bit(setting);
}

void SMSSettingApplyRun::settled(Setting setting, bool ok)
{
    if (!m_running)
        return;
    m_touched |= bit(setting);
    m_pending &= ~bit(setting);
    if (!ok)
        m_failed |= bit(setting);
}

std::optional<QString> SMSSettingApplyRun::end()
{
    if (!m_running)
        return std::nullopt;
    m_ended = true;
    return finishIfDone();
}

std::optional<QString> SMSSettingApplyRun::answered(Setting setting, bool ok)
{
    if (!waitsFor(setting))
        return std::nullopt;
    settled(setting, ok);
    // An answer before end() is only booked, since more requests may follow.
    return m_ended ? finishIfDone() : std::nullopt;
}

bool SMSSettingApplyRun::waitsFor(Setting setting) const
{
    return m_running && (m_pending & bit(setting)) != 0;
}

void SMSSettingApplyRun::reset()
{
    *this = SMSSettingApplyRun();
}

std::optional<QString> SMSSettingApplyRun::finishIfDone()
{
    if (m_pending != 0)
        return std::nullopt;
    // Copied out because reset() clears the sets; the run is already over when the caller gets its
    // key.
    const int touched = m_touched;
    const int failed = m_failed;
    reset();
    if (touched == 0)
        return std::nullopt;
    if (failed == 0)
        return kAllAppliedKey;
    // The centre's own text only when it alone failed: other failures need the general one.
    if (failed == bit(Setting::ServiceCentre))
        return kServiceCentreFailedKey;
    // A failed centre (1) and a failed validity period (2) make 3, which is not the centre's bit
    // alone.
    return kOtherFailedKey;
}
