#include "GUIUtility/CNSTableView.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

CNSTableView::CNSTableView(QWidget* parent) : QTableView(parent)
{
}

void CNSTableView::setInitMenuTarget(QObject* target, InitMenuSelector selector)
{
    m_initMenuTarget = target;
    m_hasInitMenuTarget = target != nullptr;
    m_initMenuSelector = std::move(selector);
}

void CNSTableView::setTransparentBackground(bool transparent)
{
    m_blTransparentBackground = transparent;
    viewport()->setAutoFillBackground(!transparent);
    setAutoFillBackground(false);
    viewport()->update();
}

void CNSTableView::setMenu(QMenu* menu)
{
    m_menu = menu;
}

QMenu* CNSTableView::menuForEvent(const QContextMenuEvent* event)
{
    if (!event || event->reason() != QContextMenuEvent::Mouse)
        return nullptr;
    const bool targetAlive = !m_hasInitMenuTarget || m_initMenuTarget;
    if (m_initMenuSelector && targetAlive && m_initMenuSelector() != 0)
        return nullptr;
    return m_menu;
}

void CNSTableView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (QMenu* menu = menuForEvent(event))
        menu->popup(event->globalPos());
}

bool CNSTableView::canBeSelected(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = index.flags();
    return index.isValid() && (flags & Qt::ItemIsSelectable) && (flags & Qt::ItemIsEnabled);
}

QItemSelectionModel::SelectionFlags CNSTableView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    if (m_allowsEmptySelection || !selectionModel() || !selectionModel()->hasSelection())
        return command;
    if (!canBeSelected(index))
        return QItemSelectionModel::NoUpdate;
    const bool dropsSelected = command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
    if (!dropsSelected || !selectionModel()->isSelected(index))
        return command;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const bool onlyThisRow = std::all_of(selected.cbegin(), selected.cend(),
                                         [&](const QModelIndex& other) { return other.row() == index.row(); });
    return onlyThisRow ? QItemSelectionModel::NoUpdate : command;
}
