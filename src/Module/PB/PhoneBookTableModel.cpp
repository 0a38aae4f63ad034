#include "Module/PB/PhoneBookTableModel.h"

PhoneBookTableModel::PhoneBookTableModel(ListGetter list, QObject* parent)
    : QAbstractTableModel(parent), m_list(std::move(list))
{
}

void PhoneBookTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void PhoneBookTableModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void PhoneBookTableModel::setStoreImages(const QPixmap& sim, const QPixmap& me, const QPixmap& local)
{
    m_storeImages[0] = sim;
    m_storeImages[1] = me;
    m_storeImages[2] = local;
    if (rowCount() > 0)
        emit dataChanged(index(0, ColumnIcon), index(rowCount() - 1, ColumnIcon), { Qt::DecorationRole });
}

PBRecordPtr PhoneBookTableModel::recordAt(int row) const
{
    const PBRecordList& list = m_list();
    if (row < 0 || row >= list.size())
        return nullptr;
    return list.at(row);
}

int PhoneBookTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list().size());
}

int PhoneBookTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PhoneBookTableModel::data(const QModelIndex& index, int role) const
{
    const PBRecordPtr record = recordAt(index.row());
    if (!record)
        return QVariant();
    switch (index.column()) {
    case ColumnIcon:
        if (role == Qt::DecorationRole) {
            const int store = record->store();
            if (store >= 0 && store <= 2 && !m_storeImages[store].isNull())
                return m_storeImages[store];
        }
        return QVariant();
    case ColumnName:
        return role == Qt::DisplayRole ? QVariant(record->name()) : QVariant();
    case ColumnNumber:
        return role == Qt::DisplayRole ? QVariant(record->number()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant PhoneBookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == ColumnIcon)
        return QString();
    return section < m_headers.size() ? QVariant(m_headers.at(section)) : QVariant();
}

Qt::ItemFlags PhoneBookTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
