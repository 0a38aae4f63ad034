/*
 * Serves a flat string list as a table, repeating each string across its row; each change is
 * announced as a full model reset, so attached views re-read everything and lose their selection.
 */
#include "GUIUtility/MenuTableModel.h"

#include <algorithm>

MenuTableModel::MenuTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

int MenuTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : static_cast<int>(m_menuList.size());
}

int MenuTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nColCnt;
}

QVariant MenuTableModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also refuses indexes of another model or outside the present rows and columns.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    return m_menuList.value(index.row());
}

void MenuTableModel::setItems(const QStringList& items)
{
    beginResetModel();
    m_menuList = items;
    endResetModel();
}

void MenuTableModel::setColumnsCount(int count)
{
    beginResetModel();
    m_nColCnt = std::max(1, count);
    endResetModel();
}

void MenuTableModel::reload()
{
    beginResetModel();
    endResetModel();
}
