/*
 * Turns the stored day entries of a period into byte rows and sums those rows column by column.
 * rowsOf adds the session's running sums to today's row itself, so totalsOf, which sees finished
 * rows only, counts them without knowing about the session.
 */
#include "Module/Statistics/StatisticsDayRows.h"

#include "Module/Statistics/TrafficStatics.h"

quint64 StatisticsDayRow::totalBytes() const
{
    return _TrafficStaticsItem::add(sentBytes, receivedBytes);
}

namespace StatisticsDayRows {

std::vector<StatisticsDayRow> rowsOf(const QVariantList& entries, const QString& todayKey, quint64 upSum,
                                     quint64 downSum)
{
    std::vector<StatisticsDayRow> rows;
    rows.reserve(std::size_t(entries.size()));
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        // An entry that is not a map converts to an empty one and drops out here, before first()
        // and firstKey(), which need at least one key.
        if (map.size() != 1)
            continue;
        const auto item = TrafficStatics::itemOfDayEntry(map.first());
        if (!item)
            continue;
        StatisticsDayRow row { map.firstKey(), item->sendBytes(), item->receiveBytes() };
        if (row.day == todayKey) {
            row.sentBytes = _TrafficStaticsItem::add(row.sentBytes, upSum);
            row.receivedBytes = _TrafficStaticsItem::add(row.receivedBytes, downSum);
        }
        rows.push_back(row);
    }
    return rows;
}

StatisticsTotals totalsOf(const std::vector<StatisticsDayRow>& rows)
{
    StatisticsTotals totals;
    for (const StatisticsDayRow& row : rows) {
        totals.sentBytes = _TrafficStaticsItem::add(totals.sentBytes, row.sentBytes);
        totals.receivedBytes = _TrafficStaticsItem::add(totals.receivedBytes, row.receivedBytes);
        totals.totalBytes = _TrafficStaticsItem::add(totals.totalBytes, row.totalBytes());
    }
    return totals;
}

QString kbText(quint64 bytes)
{
    // Truncation is per figure: two rows of 1536 bytes show 1 each, while their sum of 3072 shows
    // 3.
    return QString::number(bytes / 1024);
}

} // namespace StatisticsDayRows
