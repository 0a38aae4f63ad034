#pragma once

// What every edition's network module does the same way with its poll and the modem's answers:
// one pending information request at a time, and the checks on each answer before it is used.
// A failed answer is logged here and comes back empty; the caller decides whether to retry.

#include "Core/BusinessMessageParam.h"
#include "Platform/Scheduler.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace NetworkPoll {

// Cancels the pending request in `timer`, then arms `ask` after `ms`; `timer` is empty again
// when `ask` runs. `timer` must outlive the scheduled task or be cancelled first.
void arm(Scheduler& scheduler, std::optional<Scheduler::TaskId>& timer, int ms, std::function<void()> ask);
void cancel(Scheduler& scheduler, std::optional<Scheduler::TaskId>& timer);

// Whether the start-up answer ("MESSAGE_NETWORK_INIT") succeeded.
bool initSucceeded(const QVariantMap& reply);
// The mode code of a mode answer; empty when the read failed or the value is not a number.
std::optional<int> modeCode(const QVariantMap& reply);
// The information of an information answer; empty when the read failed or the value is not one.
std::optional<BLNetworkInfo> info(const QVariantMap& reply);
// The test log's line for each information broadcast.
void logInfo(const BLNetworkInfo& info, const QString& operatorName);

} // namespace NetworkPoll
