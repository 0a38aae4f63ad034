/*
 * Serves the per-day traffic table. Stored entries and today's running sums arrive through
 * separate setters, and each of them rebuilds all rows from both, so either can change without the
 * other being passed again. The rebuild is a model reset, which is also the signal the total
 * labels follow.
 */
#include "Module/Statistics/StatisticsDayModel.h"

// Looked up by section number in headerData(), so the order must be that of the columns.
const QStringList StatisticsDayModel::kColumnIdentifiers = {
    QStringLiteral("ID_STATISTICS_DATA_TABLE_COL_DATE"), QStringLiteral("ID_STATISTICS_DATA_TABLE_COL_SENT"),
    QStringLiteral("ID_STATISTICS_DATA_TABLE_COL_RECEIVED"), QStringLiteral("ID_STATISTICS_DATA_TABLE_COL_TOTAL")
};

StatisticsDayModel::StatisticsDayModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatisticsDayModel::setEntries(const QVariantList& entries)
{
    m_entries = entries;
    reloadData();
}

void StatisticsDayModel::setRunningSums(const QString& todayKey, quint64 upSum, quint64 downSum)
{
    m_todayKey = todayKey;
    m_upSum = upSum;
    m_downSum = downSum;
    reloadData();
}

void StatisticsDayModel::setColumnTitles(const QStringList& titles)
{
    m_titles = titles;
    // Only the header changes; the rows are not rebuilt and no reset is emitted.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void StatisticsDayModel::reloadData()
{
    // The number of rows may change, so the swap stands between begin and end, and views drop
    // their old indexes.
    beginResetModel();
    m_rows = StatisticsDayRows::rowsOf(m_entries, m_todayKey, m_upSum, m_downSum);
    endResetModel();
}

int StatisticsDayModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent answers 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StatisticsDayModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatisticsDayModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const StatisticsDayRow& row = m_rows[std::size_t(index.row())];
    // Amounts are right-aligned; the empty answer leaves the date at the view's default.
    if (role == Qt::TextAlignmentRole)
        return index.column() == DateColumn ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case DateColumn:
        return row.day;
    case SentColumn:
        return StatisticsDayRows::kbText(row.sentBytes);
    case ReceivedColumn:
        return StatisticsDayRows::kbText(row.receivedBytes);
    // The total is worked out from the row on each request.
    default:
        return StatisticsDayRows::kbText(row.totalBytes());
    }
}

QVariant StatisticsDayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section without a title gives an empty text, as before setColumnTitles() is called.
    if (role == Qt::DisplayRole)
        return m_titles.value(section);
    if (role == Qt::UserRole)
        return kColumnIdentifiers.value(section);
    return {};
}

Qt::ItemFlags StatisticsDayModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
