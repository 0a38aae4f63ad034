/*
 * Applies one fullness test to the old and new state of the SIM and ME stores and lists the
 * notices that follow.
 */
#include "Module/SMS/SMSStoreFullness.h"

#include "Shell/ModuleNotificationNames.h"
#include "Module/SMS/MessageItem.h"

namespace SMSStoreFullness {

bool full(int used, int total)
{
    // 20 used of 20 is full and 19 of 20 is not; the first test keeps a store reported as 0 of 0
    // from counting as full.
    return used >= 1 && used == total;
}

QList<Notice> notices(const std::optional<BLSmsStorageState>& previous, const BLSmsStorageState& state)
{
    QList<Notice> result;
    if (previous) {
        if (full(previous->nSimUsed, previous->nSimTotal) && !full(state.nSimUsed, state.nSimTotal))
            result.append({ ModuleNotification::SMS_STORE_UNFULL, SmsKeys::kStorageSim });
        if (full(previous->nMeUsed, previous->nMeTotal) && !full(state.nMeUsed, state.nMeTotal))
            result.append({ ModuleNotification::SMS_STORE_UNFULL, SmsKeys::kStorageMe });
    }
    // The previous state plays no part here, so a store that stays full gives a notice on every
    // call.
    if (full(state.nSimUsed, state.nSimTotal))
        result.append({ ModuleNotification::SMS_STORE_FULL, SmsKeys::kStorageSim });
    if (full(state.nMeUsed, state.nMeTotal))
        result.append({ ModuleNotification::SMS_STORE_FULL, SmsKeys::kStorageMe });
    return result;
}

} // namespace SMSStoreFullness
