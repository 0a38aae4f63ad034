#pragma once

// The validity codes of sent messages: the settings page's pop-up row, the stored "SMS_VP" and the
// period record the SMS layer turns into TP-VP. Pure.

#include "Core/BusinessMessageParam.h"

#include <QStringList>

namespace SMSValidityCodes {

inline constexpr int kLongest = 0; // "IDS_DEFAULT": the longest relative period
inline constexpr int kSixHours = 1;
inline constexpr int kOneDay = 2;
inline constexpr int kOneWeek = 3;
inline constexpr int kCount = 4;

// The code in effect for a stored value: 0-3 as stored, anything else the week.
int effectiveCode(int stored);

// The period record of a code (after effectiveCode).
BLSmsValidPeriod periodForCode(int code);

// The pop-up's row keys, row = code.
QStringList rowKeys();

} // namespace SMSValidityCodes
