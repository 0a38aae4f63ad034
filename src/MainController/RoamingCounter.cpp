/*
 * Turns each roaming value into an image flag and a status change.
 */
#include "MainController/RoamingCounter.h"

RoamingCounter& RoamingCounter::process()
{
    static RoamingCounter counter;
    return counter;
}

RoamingCounter::Outcome RoamingCounter::report(int roamState)
{
    switch (roamState) {
    case 1:
        return { true, StatusChange::None };
    case 2:
    case 3:
    case 4: {
        // First report: before is 0, so nothing changes. Second: before is 1, so the count
        // restarts and the text changes.
        const int before = m_count++;
        if (before < 1)
            return { false, StatusChange::None };
        m_count = 0;
        return { false, roamState == 3 ? StatusChange::NoService : StatusChange::Empty };
    }
    default:
        return { false, StatusChange::None };
    }
}
