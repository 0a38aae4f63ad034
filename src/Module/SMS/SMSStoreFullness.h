#pragma once

// What a new storage state of the modem's message stores tells the rest of the program: a store
// that was full and has room again, and each store that is full. Pure.

#include "Core/BusinessMessageParam.h"

#include <QList>
#include <QString>

#include <optional>

namespace SMSStoreFullness {

// A store is full when it holds something and every slot is taken.
bool full(int used, int total);

struct Notice {
    QString name;    // "SMS_STORE_FULL" or "SMS_STORE_UNFULL"
    QString storage; // "SIM" or "ME"
    bool operator==(const Notice&) const = default;
};

// In order: "UNFULL" for each store full before (previous) and no longer, then "FULL" for each full
// store. Without a previous state nothing is "UNFULL".
QList<Notice> notices(const std::optional<BLSmsStorageState>& previous, const BLSmsStorageState& state);

} // namespace SMSStoreFullness
