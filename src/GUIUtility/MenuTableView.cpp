/*
 * Shows a list of strings in a read-only table and runs one stored action when a row is
 * double-clicked with the left button. Items and column count live in the model this view creates;
 * the view keeps the container and the callbacks. The action gets no argument, so it must find the
 * chosen row itself, for example from the selection.
 */
#include "GUIUtility/MenuTableView.h"

#include <QMouseEvent>

MenuTableView::MenuTableView(QWidget* parent) : QTableView(parent)
{
    m_model = new MenuTableModel(this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool MenuTableView::setObject(QObject* container, const QStringList& items, Callback showCallback, int columnsCount)
{
    // The item action is left as it was; only the overload with three arguments replaces it.
    m_container = container;
    m_callBack = std::move(showCallback);
    m_model->setColumnsCount(columnsCount);
    m_model->setItems(items);
    return true;
}

bool MenuTableView::setObject(QObject* container, const QStringList& items, Callback itemAction)
{
    m_itemAction = std::move(itemAction);
    // An empty callback clears any earlier show callback, and the table returns to one column.
    return setObject(container, items, Callback(), 1);
}

void MenuTableView::replaceListArray(const QStringList& items)
{
    // Container, callbacks and column count stay in force for the new items.
    m_model->setItems(items);
}

bool MenuTableView::replaceItemAction(Callback itemAction)
{
    m_itemAction = std::move(itemAction);
    return true;
}

void MenuTableView::replaceItemCallBack(Callback showCallback)
{
    m_callBack = std::move(showCallback);
}

void MenuTableView::registShowMethodForTableView(Callback showCallback)
{
    m_callBack = std::move(showCallback);
}

void MenuTableView::replaceMenuLstCountCallBack(CountCallback countCallback)
{
    m_cntCallBack = std::move(countCallback);
}

void MenuTableView::setColumnsCount(int count)
{
    m_model->setColumnsCount(count);
}

void MenuTableView::updateMenu()
{
    m_model->reload();
}

void MenuTableView::customDoubleAction(int row)
{
    // Below the rows there is no item to act on.
    if (row < 0 || row >= m_model->items().size())
        return;
    // Without a container the double click does nothing, even when an action is set.
    if (m_container && m_itemAction)
        m_itemAction();
}

void MenuTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first and emits doubleClicked, whose handlers may change the items; the
    // row is looked up afterwards, and is -1 over empty space.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        customDoubleAction(indexAt(event->position().toPoint()).row());
}
