#pragma once

// A table of items whose double click runs the container's item action. The show and count
// callbacks are kept for the container; the table does not call them.

#include "GUIUtility/MenuTableModel.h"

#include <QPointer>
#include <QTableView>

#include <functional>

class MenuTableView : public QTableView {
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    using CountCallback = std::function<int()>;

    explicit MenuTableView(QWidget* parent = nullptr);

    // Container (not owned), items, show callback and column count. Answers true.
    bool setObject(QObject* container, const QStringList& items, Callback showCallback, int columnsCount);
    // Container, items and the double-click action; no show callback, one column. Answers true.
    bool setObject(QObject* container, const QStringList& items, Callback itemAction);

    void replaceListArray(const QStringList& items);
    bool replaceItemAction(Callback itemAction);
    void replaceItemCallBack(Callback showCallback);
    void registShowMethodForTableView(Callback showCallback);
    void replaceMenuLstCountCallBack(CountCallback countCallback);
    void setColumnsCount(int count);
    // Only kept.
    void setWindow(QWidget* window) { m_win = window; }
    void updateMenu();

    // A double click on row `row` (-1: below the rows) runs the item action on an item only.
    void customDoubleAction(int row);

    // Nothing to do on these events.
    void windowDidBecomeKey() {}
    void tableViewSelectionDidChange() {}

    const QStringList& menuList() const { return m_model->items(); }
    QObject* container() const { return m_container; }
    QWidget* win() const { return m_win; }
    const Callback& showCallback() const { return m_callBack; }
    const CountCallback& countCallback() const { return m_cntCallBack; }
    int columnsCount() const { return m_model->columnsCount(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    MenuTableModel* m_model = nullptr;
    QPointer<QObject> m_container;
    Callback m_callBack;
    CountCallback m_cntCallBack;
    Callback m_itemAction;
    QPointer<QWidget> m_win;
};
