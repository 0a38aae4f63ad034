/*
 * Shows a SelectListModel through a one-column table whose delegate depends on the list's style.
 * Items, icons and disabled marks are changed in the model, which tells the view; the selection is
 * kept in the table's selection model and read back from there. Its change signal leads to
 * selectionChanged(), which repaints and then runs the owner's action, unless selectRowQuietly()
 * holds it back or the target is gone. Icons and marks belong to names, so rows with equal names
 * share them.
 */
#include "GUIUtility/SelectList.h"

#include "GUIUtility/ImageAndTextCell.h"
#include "GUIUtility/ImageAndTitleCell.h"
#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"
#include "SystemUtility/CNSLog.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {

// The table sits this far inside the list on every side.
constexpr int kInset = 2;
constexpr int kFontSize = 13;

} // namespace

SelectList::SelectList(QWidget* parent) : QWidget(parent)
{
    m_model = new SelectListModel(this);
    m_tableView = new CNSTableView(this);
    // Setting the model gives the table a new selection model, so this has to come before the
    // connection to selectionModel() below.
    m_tableView->setModel(m_model);
    m_textCell = new ImageAndTextCell(this);
    m_textCell->setEditable(false);
    m_textCell->setTruncationMode(TruncationMode::End);
    m_titleCell = new ImageAndTitleCell(this);
    m_titleCell->setEditable(false);
    m_titleCell->setTruncationMode(TruncationMode::End);
    m_textCell->setHighlightsWholeRow(true);
    m_titleCell->setHighlightsWholeRow(true);
    // The table does not own its delegate. Both cells are children of the list, so setListStly()
    // can swap them without deleting either.
    m_tableView->setItemDelegate(m_textCell);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setTransparentBackground(true);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    // Needs the model in place, because layoutTable() sizes column 0, which does not exist before
    // that.
    configTable();
}

QFont SelectList::userFont(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

void SelectList::configTable()
{
    QHeaderView* columns = m_tableView->horizontalHeader();
    columns->hide();
    columns->setSectionsMovable(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setStretchLastSection(false);
    QHeaderView* rows = m_tableView->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(static_cast<int>(m_rowHeight));
    m_tableView->setShowGrid(false);
    m_tableView->setWordWrap(false);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setAllowsEmptySelection(false);
    // Calling this again puts size 13 back over a font given by setFontSize() or setAllRowFont(),
    // while the row height comes from m_rowHeight and is kept.
    m_tableView->setFont(userFont(kFontSize));
    m_tableView->setAttribute(Qt::WA_MacShowFocusRect, false);
    layoutTable();
    m_blConfiged = true;
}

void SelectList::layoutTable()
{
    m_tableView->setGeometry(kInset, kInset, std::max(0, width() - 2 * kInset), std::max(0, height() - 2 * kInset));
    const int scroller = m_tableView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tableView);
    // Room for the scroll bar is held back whether or not it shows, so the column keeps its width
    // when the bar appears. In a list 200 wide with a bar of 16, the table is 196 wide and the
    // column 182.
    m_tableView->horizontalHeader()->resizeSection(0, std::max(0, width() - kInset - scroller));
}

void SelectList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTable();
}

void SelectList::setListStly(int stly)
{
    // The model needs the style as well: it decides which icons data() hands out and which rows
    // are titles.
    m_model->setStly(stly);
    if (stly == 1) {
        m_textCell->setDrawsBackground(false);
        m_tableView->setItemDelegate(m_textCell);
        m_tableView->setFont(userFont(kFontSize));
    } else if (stly == 2) {
        m_titleCell->setWraps(false);
        m_tableView->setItemDelegate(m_titleCell);
        m_tableView->setFont(userFont(kFontSize));
    }
    m_tableView->viewport()->update();
}

void SelectList::addListItem(const QString& name)
{
    m_model->appendItem(name);
}

void SelectList::addListItem(const QString& name, const QPixmap& icon)
{
    // Set before the row is added, so the row has its icon from the start. Rows already carrying
    // this name change too, and a null icon takes theirs away.
    m_model->setIcon(name, icon);
    m_model->appendItem(name);
}

void SelectList::addListTitleItem(const QString& name)
{
    // Having an icon in style 2 is what makes a row a title, so without an image nothing here
    // marks the name as one.
    if (m_titleBgImage.isNull())
        CNSLOG(CNSLog::Error, "ERROR: NO _titleBgImage!!");
    else
        m_model->setIcon(name, m_titleBgImage);
    m_model->appendItem(name);
}

void SelectList::insertListItem(const QString& name, int index)
{
    // The end position counts as valid: with three items, index 3 appends and 4 is refused.
    if (!m_model->insertItem(index, name))
        CNSLOG(CNSLog::Error, "insertListItem: index %d outside 0..%d, ignored", index,
               static_cast<int>(m_model->items().size()));
}

void SelectList::insertListItem(const QString& name, int index, const QPixmap& icon)
{
    // Checked before the icon is stored; otherwise a refused insertion would still change the icon
    // of existing rows with this name.
    if (index < 0 || index > m_model->items().size()) {
        insertListItem(name, index); // logs
        return;
    }
    m_model->setIcon(name, icon);
    m_model->insertItem(index, name);
}

void SelectList::removeItemByIndex(int index)
{
    if (!m_model->removeItemAt(index))
        CNSLOG(CNSLog::Error, "removeItemByIndex: index %d outside 0..%d, ignored", index,
               static_cast<int>(m_model->items().size()) - 1);
}

void SelectList::removeItemByItemName(const QString& name)
{
    m_model->removeItemsNamed(name);
}

void SelectList::setListItemByArray(const QStringList& names)
{
    // Replacing the items resets the model and loses the selection, so the row is read first. The
    // position is kept, not the name: if row 2 was selected, the third new name is selected
    // afterwards, without calling the action.
    const int selected = selectionIndex();
    m_model->setItems(names);
    selectRowQuietly(selected);
}

void SelectList::removeAllItem()
{
    m_model->clearAll();
    m_target = nullptr;
    // Must be cleared together with the pointer: a set flag with a null pointer means a destroyed
    // target and would block an action set later.
    m_hasTarget = false;
    m_actionItemSelectedChanged = nullptr;
}

void SelectList::reloadData()
{
    m_model->refresh();
}

void SelectList::selectItemByIndex(int index)
{
    // The range test is needed besides canSelectRow(), which answers yes for any row of an empty
    // list.
    if (index < 0 || index >= m_model->items().size() || !m_model->canSelectRow(index))
        return;
    m_tableView->selectionModel()->setCurrentIndex(m_model->index(index),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SelectList::selectItemByItemName(const QString& name)
{
    const qsizetype index = m_model->items().indexOf(name);
    if (index >= 0)
        selectItemByIndex(static_cast<int>(index));
}

int SelectList::selectionIndex() const
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString SelectList::selectionItemName() const
{
    const int row = selectionIndex();
    return row < 0 ? QString() : m_model->items().at(row);
}

void SelectList::setTarget(QObject* target)
{
    m_target = target;
    // The pointer turns null when the target is destroyed, which alone would look like having no
    // target. The flag tells them apart: without a target the action runs, with a destroyed one it
    // does not.
    m_hasTarget = target != nullptr;
}

void SelectList::setActionItemSelectedChanged(SelectionAction action)
{
    m_actionItemSelectedChanged = std::move(action);
}

void SelectList::enableItemByID(const QString& name, bool enable)
{
    if (enable) {
        m_model->setItemDisabled(name, false);
        return;
    }
    // Without a selection selectionItemName() is empty and would match an empty name, hence the
    // index test.
    const bool wasSelected = selectionIndex() >= 0 && selectionItemName() == name;
    m_model->setItemDisabled(name, true);
    if (!wasSelected)
        return;
    const QStringList& items = m_model->items();
    for (int row = 0; row < items.size(); ++row) {
        if (m_model->canSelectRow(row)) {
            // With A, B and C enabled and A selected, disabling A moves the selection to B. This
            // is an ordinary selection, so the action runs.
            selectItemByIndex(row);
            return;
        }
    }
    // Reached only when no row can be selected. The action can run here too, and then finds
    // selectionIndex() at -1.
    m_tableView->selectionModel()->clearSelection();
}

void SelectList::selectRowQuietly(int row)
{
    if (row < 0 || row >= m_model->items().size() || !m_model->canSelectRow(row))
        return;
    // The selection signal arrives during the call below, so the flag is needed only around it.
    // The repaint still takes place.
    m_quiet = true;
    selectItemByIndex(row);
    m_quiet = false;
}

void SelectList::selectionChanged()
{
    // The highlight spans the whole row, past the column, where the view repaints only the
    // column: the whole list is drawn again so the old row loses all of its highlight.
    m_tableView->viewport()->update();
    if (m_quiet || !m_actionItemSelectedChanged || (m_hasTarget && !m_target))
        return;
    m_actionItemSelectedChanged(this);
}

void SelectList::setTitleBgImage(const QPixmap& image)
{
    if (!image.isNull())
        m_titleBgImage = image;
}

void SelectList::setAllRowFont(const QFont& font)
{
    m_tableView->setFont(font);
}

void SelectList::setFontSize(int size)
{
    // Starts from the application font, so a family or weight given by setAllRowFont() is lost.
    // Choosing style 1 or 2 later returns to size 13.
    m_tableView->setFont(userFont(size));
}

void SelectList::setRowHight(qreal height)
{
    // The exact height is kept for rowHeight(), while the table gets whole pixels: 34.8 gives rows
    // of 34.
    m_rowHeight = height;
    m_tableView->verticalHeader()->setDefaultSectionSize(static_cast<int>(height));
}

void SelectList::setBackgroudColor(const QColor& colour)
{
    QPalette palette = m_tableView->palette();
    palette.setColor(QPalette::Base, colour);
    m_tableView->setPalette(palette);
}

QString SelectList::shownText(int row) const
{
    if (row < 0 || row >= m_model->items().size())
        return QString();
    const QModelIndex index = m_model->index(row);
    const QRect cell = m_tableView->visualRect(index);
    const QString& name = m_model->items().at(row);
    // The delegate in use is asked, so the text is shortened by the same cell that draws it.
    if (m_tableView->itemDelegate() == m_titleCell)
        return m_titleCell->shownText(name, m_tableView->font(), cell);
    const QPixmap image = m_textCell->imageFor(index);
    // The icon takes its size in logical pixels: an image 32 pixels wide with a device pixel ratio
    // of 2 counts as 16.
    return m_textCell->shownText(name, m_tableView->font(), cell,
                                 image.isNull() ? QSize() : image.deviceIndependentSize().toSize());
}
