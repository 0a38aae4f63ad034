#pragma once

// The period table: one row per day entry of the last Display, columns day, KB sent, KB received
// and KB total; today's row includes the running sums of the session. Every change of the rows or
// of the sums resets the model, so whoever shows totals follows the model, not the rows a view
// happened to draw.

#include "Module/Statistics/StatisticsDayRows.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

class StatisticsDayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, SentColumn, ReceivedColumn, TotalColumn, ColumnCount };
    static const QStringList kColumnIdentifiers; // "ID_STATISTICS_DATA_TABLE_COL_DATE", ...

    explicit StatisticsDayModel(QObject* parent = nullptr);

    void setEntries(const QVariantList& entries);
    void setRunningSums(const QString& todayKey, quint64 upSum, quint64 downSum);
    void setColumnTitles(const QStringList& titles);
    // Rebuilds the rows (the table's reloadData).
    void reloadData();

    const std::vector<StatisticsDayRow>& rows() const { return m_rows; }
    StatisticsTotals totals() const { return StatisticsDayRows::totalsOf(m_rows); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariantList m_entries;
    QString m_todayKey;
    quint64 m_upSum = 0;
    quint64 m_downSum = 0;
    QStringList m_titles;
    std::vector<StatisticsDayRow> m_rows;
};
