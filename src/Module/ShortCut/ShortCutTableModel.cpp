/*
 * Turns the slot dictionary into cell contents on request: `data` looks up the row's slot on each
 * call and leaves text and picture to the slot and image helpers. No cell is prepared in advance,
 * so `setStore` has only to swap the map and announce a reset.
 */
#include "Module/ShortCut/ShortCutTableModel.h"

#include "Shell/LocalizedText.h"
#include "Module/ShortCut/ShortCutImages.h"
#include "Module/ShortCut/ShortCutSlots.h"

ShortCutTableModel::ShortCutTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ShortCutTableModel::setStore(const QVariantMap& store)
{
    // A reset makes attached views drop their selection and current cell, so a caller that wants a
    // row selected has to select it again afterwards.
    beginResetModel();
    m_store = store;
    endResetModel();
}

int ShortCutTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children; only the invalid root index has rows.
    return parent.isValid() ? 0 : ShortCutSlots::kSlotCount;
}

int ShortCutTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ShortCutTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= ShortCutSlots::kSlotCount)
        return {};
    // An empty slot gives an empty dictionary here, which the helpers turn into "Blank" and the
    // empty picture.
    const QVariantMap slot = ShortCutSlots::slotAt(m_store, index.row());
    // Answered before the switch, so it holds for every column.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    switch (index.column()) {
    case NameColumn:
        return role == Qt::DisplayRole ? QVariant(ShortCutSlots::nameOf(slot)) : QVariant();
    case NumberColumn:
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    case ImageColumn:
        if (role == Qt::DecorationRole)
            return ShortCutImages::forSlot(slot, QSize(kImageSide, kImageSide));
        return {};
    default:
        return {};
    }
}

QVariant ShortCutTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return localizedText(QStringLiteral("IDS_SHORTCUT_NAME"));
    case NumberColumn:
        return localizedText(QStringLiteral("IDS_SHORTCUT_NUMBER"));
    case ImageColumn:
        return localizedText(QStringLiteral("IDS_SHORTCUT_IMAGE"));
    default:
        return {};
    }
}

Qt::ItemFlags ShortCutTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
