/*
 * Serves a flat two-column table, marker image and account name, from rows computed beforehand.
 * rowsFor joins the two profile lists and decides the markers, reload swaps the result in, and the
 * view's queries read that stored copy. The image itself is set separately and applies to
 * whichever rows are marked.
 */
#include "editions/c/ProfileSheetModel.h"

#include "Shell/LocalizedText.h"

namespace zelmora {

ProfileSheetModel::ProfileSheetModel(QObject* parent)
    : QAbstractTableModel(parent), m_accountHeader(localizedText(QStringLiteral("IDS_DIALUP_ACCOUNT")))
{
}

QList<ProfileSheetModel::Row> ProfileSheetModel::rowsFor(const QList<APNInfo>& operators,
                                                         const QList<APNInfo>& users,
                                                         const QString& simDefaultName, bool userDefault)
{
    QList<Row> rows;
    rows.reserve(operators.size() + users.size());
    // An empty default marks nothing, even a profile whose own name is empty; two operators
    // sharing the default's name are both marked.
    for (const APNInfo& profile : operators)
        rows.append({ profile.strAccount, !simDefaultName.isEmpty() && profile.strAccount == simDefaultName });
    for (qsizetype i = 0; i < users.size(); ++i)
        rows.append({ users.at(i).strAccount, userDefault && i == 0 });
    return rows;
}

void ProfileSheetModel::reload(QList<Row> rows)
{
    // The swap sits between the two reset calls so that views forget their old indexes before
    // asking for the new rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ProfileSheetModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children, which keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ProfileSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ProfileSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    if (index.column() == 0 && role == Qt::DecorationRole)
        return row.isDefault ? QVariant(m_imageDefault) : QVariant();
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return row.account;
    return {};
}

QVariant ProfileSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 1 ? QVariant(m_accountHeader) : QVariant(QString());
}

Qt::ItemFlags ProfileSheetModel::flags(const QModelIndex& index) const
{
    // Selectable, never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zelmora
