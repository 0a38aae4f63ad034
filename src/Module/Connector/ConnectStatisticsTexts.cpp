/*
 * Turns one statistics reply into display texts whose meaning lies in their position, so the order
 * of the returned list must stay fixed.
 */
#include "Module/Connector/ConnectStatisticsTexts.h"

#include "SystemUtility/ConvertUtilty.h"

namespace ConnectStatisticsTexts {

QStringList texts(const BLConnectStatistics& statistics, bool roaming, Edition edition)
{
    const std::uint64_t sent = roaming ? 0 : statistics.nSentBytes;
    const std::uint64_t received = roaming ? 0 : statistics.nReceivedBytes;
    // Saturates instead of wrapping: the test subtracts first, so it cannot overflow itself. With
    // received at 10, a sent count above UINT64_MAX - 10 gives UINT64_MAX.
    const std::uint64_t total = sent > UINT64_MAX - received ? UINT64_MAX : sent + received;
    const auto bytes = [edition](std::uint64_t value) { return ConvertUtilty::byte2String(value, edition) + QStringLiteral("B"); };
    const auto rate = [&bytes](std::uint64_t value) { return bytes(value) + QStringLiteral("/S"); };
    return { ConvertUtilty::secondToTimeFormat(statistics.nDurationSeconds),
             rate(statistics.nSentBPS),
             rate(statistics.nReceivedBPS),
             bytes(sent),
             bytes(received),
             bytes(total) };
}

} // namespace ConnectStatisticsTexts
