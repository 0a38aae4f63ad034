/*
 * Extends a table view with a context menu for the mouse, an optional rule that keeps user input
 * from emptying the selection, and tool tips for text its cell cuts off. Each part sits on a Qt
 * hook: contextMenuEvent asks menuForEvent, selectionCommand corrects the base class's answer, and
 * viewportEvent asks cutTextToolTip. Whatever these do not handle goes on to QTableView, apart
 * from context menu events, which end here.
 */
#include "GUIUtility/CNSTableView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QStyle>
#include <QToolTip>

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
    // The area behind the cells belongs to the viewport, so the fill is switched there; the view's
    // own fill stays off either way.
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
    // A target that has died silences the selector but not the menu, which is then offered without
    // asking.
    const bool targetAlive = !m_hasInitMenuTarget || m_initMenuTarget;
    // The selector runs before each menu is shown and can hold it back by answering anything but
    // 0.
    if (m_initMenuSelector && targetAlive && m_initMenuSelector() != 0)
        return nullptr;
    return m_menu;
}

void CNSTableView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even when no menu follows, so that the event does not travel on to the parent
    // widget.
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
    // With nothing selected there is nothing to keep, so the usual command stands.
    if (m_allowsEmptySelection || !selectionModel() || !selectionModel()->hasSelection())
        return command;
    // A click beside the rows or on a disabled cell would otherwise clear the selection.
    if (!canBeSelected(index))
        return QItemSelectionModel::NoUpdate;
    const bool dropsSelected = command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
    if (!dropsSelected || !selectionModel()->isSelected(index))
        return command;
    // One selected row yields an index per column, so rows are compared, not the number of
    // indexes. With row selection, Ctrl-clicking row 2 changes nothing while it is the only one,
    // but deselects it when row 5 is selected too.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const bool onlyThisRow = std::all_of(selected.cbegin(), selected.cend(),
                                         [&](const QModelIndex& other) { return other.row() == index.row(); });
    return onlyThisRow ? QItemSelectionModel::NoUpdate : command;
}

int CNSTableView::cellTextMargin(const QWidget* view)
{
    // Qt's item drawing leaves the focus frame margin plus one pixel on both sides of the text: a
    // margin of 2 gives 2 * (2 + 1) = 6.
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

QString CNSTableView::cutTextToolTip(const QModelIndex& index) const
{
    // A tool tip from the model wins: the empty answer here lets the base class show it.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return QString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    // Less the text margins and the room an icon takes.
    int room = visualRect(index).width() - cellTextMargin(this);
    if (index.data(Qt::DecorationRole).isValid())
        room -= iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    // The text is measured in the cell's own font when the model gives one, since a bold text
    // needs more room than the view's font suggests.
    QFont cellFont = font();
    if (const QVariant own = index.data(Qt::FontRole); own.canConvert<QFont>())
        cellFont = own.value<QFont>();
    // In a 100 pixel cell with 6 pixels of margin and a 16 pixel icon, 78 remain: a text of 80
    // pixels gets a tip, one of 78 does not.
    return QFontMetrics(cellFont).horizontalAdvance(text) > room ? text : QString();
}

bool CNSTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString whole = cutTextToolTip(index);
        if (!whole.isEmpty()) {
            // Outside text (names, message texts): never read as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(whole, Qt::WhiteSpaceNoWrap),
                               viewport(), visualRect(index));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}
