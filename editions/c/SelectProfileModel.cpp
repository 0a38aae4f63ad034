/*
 * Feeds a two-column table from a list of profiles held by value: reload swaps the whole list, and
 * the view then pulls counts, texts and flags from it through the overrides.
 */
#include "editions/c/SelectProfileModel.h"

#include "Shell/LocalizedText.h"

namespace zelmora {

// The header texts are looked up once here, so an existing model keeps them for its lifetime.
SelectProfileModel::SelectProfileModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_nameHeader(localizedText(QStringLiteral("IDS_DIALUPSETDLG_ID_STATIC_DIALUPNAME")))
    , m_apnHeader(localizedText(QStringLiteral("IDS_DIALUPSETDLG_ID_STATIC_APN")))
{
}

void SelectProfileModel::reload(QList<APNInfo> profiles)
{
    beginResetModel();
    m_profiles = std::move(profiles);
    endResetModel();
}

int SelectProfileModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_profiles.size());
}

int SelectProfileModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SelectProfileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_profiles.size()
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const APNInfo& profile = m_profiles.at(index.row());
    // Column 0 gives the account name, the other one the APN.
    return index.column() == 0 ? profile.strAccount : profile.strApn;
}

QVariant SelectProfileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? m_nameHeader : m_apnHeader;
}

Qt::ItemFlags SelectProfileModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zelmora
