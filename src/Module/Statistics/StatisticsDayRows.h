#pragma once

// The period table's rows, pure: one row per stored day entry with its sent and received bytes
// (home and roaming together), today's row plus the running sums of the session, and the totals
// over all rows. Bytes are unsigned 64-bit; sums saturate.

#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <vector>

struct StatisticsDayRow {
    QString day; // the day key as stored
    quint64 sentBytes = 0;
    quint64 receivedBytes = 0;
    quint64 totalBytes() const;
    friend bool operator==(const StatisticsDayRow&, const StatisticsDayRow&) = default;
};

struct StatisticsTotals {
    quint64 sentBytes = 0;
    quint64 receivedBytes = 0;
    quint64 totalBytes = 0;
    friend bool operator==(const StatisticsTotals&, const StatisticsTotals&) = default;
};

namespace StatisticsDayRows {

// entries: one-entry maps {day key: day dictionary} as the traffic store answers a period. An
// entry that is not of that shape is left out; a counter that cannot be read counts 0. The row
// whose key is todayKey gets the running sums added.
std::vector<StatisticsDayRow> rowsOf(const QVariantList& entries, const QString& todayKey, quint64 upSum,
                                     quint64 downSum);
StatisticsTotals totalsOf(const std::vector<StatisticsDayRow>& rows);
// Whole kilobytes (truncated) as a decimal number.
QString kbText(quint64 bytes);

} // namespace StatisticsDayRows
