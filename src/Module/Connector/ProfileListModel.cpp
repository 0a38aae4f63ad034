/*
 * Presents two profile lists as one flat column, operators first and users after them. Row lookups
 * share the operator count as the boundary, so display, store index and profile access agree on
 * which list a row belongs to.
 */
#include "Module/Connector/ProfileListModel.h"

#include "SystemUtility/AppConfig.h"

void ProfileListModel::setProfiles(std::optional<QList<APNInfo>> operators, QList<APNInfo> users)
{
    beginResetModel();
    m_operators = std::move(operators);
    m_users = std::move(users);
    endResetModel();
}

int ProfileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : operatorCount() + int(m_users.size());
}

QVariant ProfileListModel::data(const QModelIndex& index, int role) const
{
    const APNInfo* profile = index.isValid() ? profileAt(index.row()) : nullptr;
    if (!profile || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return profile->strAccount;
}

Qt::ItemFlags ProfileListModel::flags(const QModelIndex& index) const
{
    // Names are edited in the editor page, never in the cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

int ProfileListModel::storeIndexOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    if (isOperatorRow(row))
        return AppConfig::kIMSIListBase + row;
    // With 3 operators, row 1 gives kIMSIListBase + 1 and row 4 gives user index 1.
    return row - operatorCount();
}

const APNInfo* ProfileListModel::profileAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    // An operator row implies a non-empty operator list, so the optional can be dereferenced. The
    // returned pointer refers into the model's own lists; do not keep it across setProfiles.
    if (isOperatorRow(row))
        return &(*m_operators)[row];
    return &m_users[row - operatorCount()];
}

QList<APNInfo> ProfileListModel::allProfiles() const
{
    QList<APNInfo> all = m_operators.value_or(QList<APNInfo>());
    all += m_users;
    return all;
}

QVariant ProfileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headerText;
    return {};
}

void ProfileListModel::setHeaderText(const QString& text)
{
    m_headerText = text;
    // Attached views refetch the header text only when told that it changed.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}
