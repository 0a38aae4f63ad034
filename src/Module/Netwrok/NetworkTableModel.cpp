/*
 * Serves the scan's rows and the header texts to a Qt table view. setRows and setHeaders replace
 * the stored data and signal the change, after which the view asks again through the const
 * overrides. Rows and headers are independent, so they can be set in either order.
 */
#include "Module/Netwrok/NetworkTableModel.h"

NetworkTableModel::NetworkTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void NetworkTableModel::setRows(std::vector<NetworkTableRow> rows)
{
    // The rows may change only between begin and end, or views would keep indexes into the old
    // rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void NetworkTableModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int NetworkTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: Qt expects no children below a valid index.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int NetworkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NetworkTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const NetworkTableRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case ColumnOperator: return row.strOperator;
    case ColumnService: return row.strService;
    case ColumnState: return row.strState;
    default: return QStringLiteral("");
    }
}

QVariant NetworkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section without a header text falls back to Qt's number: with two headers set, section 2
    // shows 3.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers.at(section);
}

Qt::ItemFlags NetworkTableModel::flags(const QModelIndex& index) const
{
    // Selectable, never editable.
    return index.isValid() ? (Qt::ItemIsSelectable | Qt::ItemIsEnabled) : Qt::NoItemFlags;
}
