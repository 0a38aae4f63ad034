/*
 * Keeps the rows as plain names and looks up icons and disabled marks by name when a view asks.
 * Insertions and removals are announced row by row, and replacing or clearing the list as a reset.
 * A change of icon, mark or style is announced for all rows, since a name can stand in several.
 * canSelectRow() holds the selection rule, and flags() passes it on to the views.
 */
#include "GUIUtility/SelectListModel.h"

#include <QGuiApplication>
#include <QPalette>

SelectListModel::SelectListModel(QObject* parent) : QAbstractListModel(parent)
{
}

int SelectListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_arrayItems.size());
}

QVariant SelectListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QString& name = m_arrayItems.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return name;
    case Qt::ToolTipRole:
        // Shown as rich text: escaped, and kept on one line.
        return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(name.toHtmlEscaped());
    case Qt::ForegroundRole:
        // A title is a heading, not a disabled item: its text keeps the normal colour.
        if (isTitleRow(index.row()))
            return QGuiApplication::palette().brush(QPalette::Active, QPalette::Text);
        return QVariant();
    case Qt::DecorationRole:
        if (m_stly == 1 || m_stly == 2)
            return icon(name);
        return QVariant();
    default:
        return QVariant();
    }
}

bool SelectListModel::canSelectRow(int row) const
{
    // An empty list answers yes for any row, so callers that go on to use the row must check its
    // range themselves.
    if (m_arrayItems.isEmpty())
        return true;
    if (row < 0 || row >= m_arrayItems.size())
        return false;
    const QString& name = m_arrayItems.at(row);
    if (isItemDisabled(name))
        return false;
    // The same row with an icon can be selected in style 1 but is a title in style 2.
    return m_stly != 2 || !hasIcon(name);
}

Qt::ItemFlags SelectListModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // A row the user cannot select is not enabled either: clicks and arrow keys pass it by.
    if (!canSelectRow(index.row()))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool SelectListModel::isTitleRow(int row) const
{
    if (m_stly != 2 || row < 0 || row >= m_arrayItems.size())
        return false;
    const QString& name = m_arrayItems.at(row);
    // A disabled row with an icon is not treated as a title, so data() gives it no normal text
    // colour, although canSelectRow() refuses both kinds.
    return hasIcon(name) && !isItemDisabled(name);
}

void SelectListModel::setStly(int stly)
{
    m_stly = stly;
    rowsChanged();
}

void SelectListModel::appendItem(const QString& name)
{
    insertItem(static_cast<int>(m_arrayItems.size()), name);
}

bool SelectListModel::insertItem(int index, const QString& name)
{
    if (index < 0 || index > m_arrayItems.size())
        return false;
    beginInsertRows(QModelIndex(), index, index);
    m_arrayItems.insert(index, name);
    endInsertRows();
    return true;
}

bool SelectListModel::removeItemAt(int index)
{
    if (index < 0 || index >= m_arrayItems.size())
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    m_arrayItems.removeAt(index);
    endRemoveRows();
    return true;
}

void SelectListModel::removeItemsNamed(const QString& name)
{
    // Goes from the end so that a removal does not shift rows still to be visited: for A, B, A it
    // removes row 2, then row 0. The name's icon and mark stay and apply again if the name
    // returns.
    for (int row = static_cast<int>(m_arrayItems.size()) - 1; row >= 0; --row)
        if (m_arrayItems.at(row) == name)
            removeItemAt(row);
}

void SelectListModel::setItems(const QStringList& names)
{
    // Icons and disabled marks are kept, so new items with known names take them over.
    beginResetModel();
    m_arrayItems = names;
    endResetModel();
}

void SelectListModel::clearAll()
{
    // All three are emptied within one reset, so views do not read names without their icons or
    // marks in between.
    beginResetModel();
    m_arrayItems.clear();
    m_dictItemImage.clear();
    m_dictDisableItem.clear();
    endResetModel();
}

void SelectListModel::setIcon(const QString& name, const QPixmap& icon)
{
    // Removed rather than stored as null, because hasIcon() only tests for an entry and a null one
    // would still make a title in style 2.
    if (icon.isNull())
        m_dictItemImage.remove(name);
    else
        m_dictItemImage.insert(name, icon);
    rowsChanged();
}

void SelectListModel::setItemDisabled(const QString& name, bool disabled)
{
    if (disabled)
        m_dictDisableItem.insert(name);
    else
        m_dictDisableItem.remove(name);
    rowsChanged();
}

void SelectListModel::refresh()
{
    rowsChanged();
}

void SelectListModel::rowsChanged()
{
    // An empty list has no first or last index to report.
    if (!m_arrayItems.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_arrayItems.size()) - 1));
}
