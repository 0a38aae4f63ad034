/*
 * Keeps one delayed request pending in a timer slot that the caller owns, and checks the modem's
 * answers before their values are used. arm and cancel keep the slot in step with the scheduler:
 * it holds an id just while a task is waiting. The answer checks share no state and can run in any
 * order.
 */
#include "Module/Netwrok/NetworkPoll.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "SystemUtility/CNSLog.h"

#include <utility>

namespace NetworkPoll {

void arm(Scheduler& scheduler, std::optional<Scheduler::TaskId>& timer, int ms, std::function<void()> ask)
{
    // Without this, the older task would still run and its id would be lost, so nothing could
    // cancel it.
    cancel(scheduler, timer);
    timer = scheduler.postAfter(ms, [&timer, ask = std::move(ask)] {
        // Cleared before ask runs, so ask may arm the next request in the same slot; clearing
        // afterwards would wipe the new id.
        timer.reset();
        ask();
    });
}

void cancel(Scheduler& scheduler, std::optional<Scheduler::TaskId>& timer)
{
    if (timer)
        scheduler.cancel(*timer);
    timer.reset();
}

bool initSucceeded(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error == WorkResult::Success)
        return true;
    CNSLOG(CNSLog::Error, "network initialisation failed: %d", error);
    return false;
}

std::optional<int> modeCode(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    bool isNumber = false;
    const int mode = WorkNotification::GetValueObject(reply).toInt(&isNumber);
    // The logged code can be Success here: then the value was not a number.
    if (error != WorkResult::Success || !isNumber) {
        CNSLOG(CNSLog::Error, "network mode read failed: %d", error);
        return std::nullopt;
    }
    return mode;
}

std::optional<BLNetworkInfo> info(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const QVariant value = WorkNotification::GetValueObject(reply);
    // The type has to match exactly, with no conversion, unlike modeCode, where toInt also takes a
    // numeric text.
    if (error != WorkResult::Success || value.metaType() != QMetaType::fromType<BLNetworkInfo>()) {
        CNSLOG(CNSLog::Error, "network information read failed: %d", error);
        return std::nullopt;
    }
    return value.value<BLNetworkInfo>();
}

void logInfo(const BLNetworkInfo& info, const QString& operatorName)
{
    CNSLOG(CNSLog::ForTest, "RSSI: %d  numRoamState: %d  numBearer: %d strOperatorName:%s", info.nRssi,
           info.nRoamState, info.nBearer, qUtf8Printable(operatorName));
}

} // namespace NetworkPoll
