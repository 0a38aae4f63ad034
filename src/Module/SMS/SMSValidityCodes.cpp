/*
 * Maps validity codes to period records and pop-up text keys; codes outside 0 to 3 are replaced
 * first, so -1 or 7 gives one week.
 */
#include "Module/SMS/SMSValidityCodes.h"

namespace SMSValidityCodes {

int effectiveCode(int stored)
{
    return stored >= kLongest && stored < kCount ? stored : kOneWeek;
}

BLSmsValidPeriod periodForCode(int code)
{
    BLSmsValidPeriod period;
    switch (effectiveCode(code)) {
    case kLongest:
        period.bWeek = 255;
        break;
    case kSixHours:
        period.bHour = 6;
        break;
    case kOneDay:
        period.bDay = 1;
        break;
    // Only kOneWeek arrives here, since effectiveCode lets no other value through.
    default:
        period.bWeek = 1;
        break;
    }
    return period;
}

QStringList rowKeys()
{
    return { QStringLiteral("IDS_DEFAULT"), QStringLiteral("IDS_6_HOURS"), QStringLiteral("IDS_ONE_DAY"),
             QStringLiteral("IDS_ONE_WEEK") };
}

} // namespace SMSValidityCodes
