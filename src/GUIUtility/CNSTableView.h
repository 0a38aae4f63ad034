#pragma once

// The table view of the SMS and contacts pages and of the lists: a transparent mode that shows the
// parent through it, and a context menu that the owner prepares, or suppresses, just before it
// shows. Only a mouse request opens the menu; the menu pops up without blocking.

#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <functional>

class QContextMenuEvent;

class CNSTableView : public QTableView {
    Q_OBJECT
public:
    // Asked before the menu shows; a non-zero answer shows no menu.
    using InitMenuSelector = std::function<int()>;

    explicit CNSTableView(QWidget* parent = nullptr);

    // The callback runs only while the target (not owned) exists; a null target: always.
    void setInitMenuTarget(QObject* target, InitMenuSelector selector);

    // Transparent: neither the table nor its scroll area fill a background.
    void setTransparentBackground(bool transparent);
    bool transparentBackground() const { return m_blTransparentBackground; }

    // The table's menu (not owned).
    void setMenu(QMenu* menu);
    QMenu* menu() const { return m_menu; }

    // The menu for a context request: none unless it came from the mouse, none when the callback
    // answers non-zero, else the table's menu.
    QMenu* menuForEvent(const QContextMenuEvent* event);

    // Without empty selection a click on empty space, on a row that cannot be selected or on the
    // only selected row with Ctrl keeps the selection as it is.
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }

    // The cell's whole text when its column shows it cut and the model has no tool tip of its
    // own; empty otherwise. Shown as plain text when the pointer rests on the cell.
    QString cutTextToolTip(const QModelIndex& index) const;
    // The item delegate's text margins, both sides together, in a view's style.
    static int cellTextMargin(const QWidget* view);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool canBeSelected(const QModelIndex& index) const;

    QPointer<QObject> m_initMenuTarget;
    bool m_hasInitMenuTarget = false;
    InitMenuSelector m_initMenuSelector;
    bool m_blTransparentBackground = false;
    QPointer<QMenu> m_menu;
    bool m_allowsEmptySelection = true;
};
