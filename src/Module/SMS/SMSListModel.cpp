/*
 * Keeps the messages of several boxes and presents one of them to Qt's views as a four-column
 * table. Changes to the box on show are wrapped in Qt's begin/end calls or followed by
 * dataChanged, while row changes to a hidden box touch only its list, because the view has no rows
 * for it. When drawing, the view calls data, which fetches the record through itemAt and works out
 * its text, icon or colour on the spot. The index of the shown box changes only in showBox, after
 * a range check, so the other methods read that box unchecked.
 */
#include "Module/SMS/SMSListModel.h"

#include "Module/SMS/SMSDeleteRun.h"

#include <QColor>

#include <algorithm>

namespace {
const QString kSmsListModelLocalInbox = QStringLiteral("LOCAL_INBOX");
}

// At least one box is created even for a count of 0 or less, because shown() reads box 0 from the
// start.
SMSListModel::SMSListModel(int boxCount, TextOf names, TextOf date, QObject* parent)
    : QAbstractTableModel(parent), m_boxes(std::max(1, boxCount)), m_names(std::move(names)), m_date(std::move(date))
{
}

// ---- Boxes ------------------------------------------------------------------------------------------

const QList<MessageItem>* SMSListModel::box(int box) const
{
    return box >= 0 && box < boxCount() ? &m_boxes.at(box) : nullptr;
}

QList<MessageItem>* SMSListModel::mutableBox(int box)
{
    return box >= 0 && box < boxCount() ? &m_boxes[box] : nullptr;
}

void SMSListModel::showBox(int box)
{
    // The this-> is needed because the parameter hides the method of the same name.
    if (!this->box(box))
        return;
    beginResetModel();
    m_shown = box;
    endResetModel();
}

void SMSListModel::setBoxes(const QList<QList<MessageItem>>& boxes)
{
    beginResetModel();
    // value() yields an empty list past the end, so with 4 boxes and 2 lists given, boxes 2 and 3
    // become empty; surplus lists are ignored. The number of boxes stays as constructed.
    for (int i = 0; i < boxCount(); ++i)
        m_boxes[i] = boxes.value(i);
    endResetModel();
}

void SMSListModel::clearBoxes()
{
    setBoxes({});
}

void SMSListModel::insertRecord(int box, int row, const MessageItem& record)
{
    QList<MessageItem>* list = mutableBox(box);
    if (!list)
        return;
    // With 3 records, row -1 becomes 0 and row 9 becomes 3, which appends. The clamp comes first
    // because beginInsertRows must announce the row really used.
    row = std::clamp(row, 0, static_cast<int>(list->size()));
    if (box != m_shown) {
        list->insert(row, record);
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    list->insert(row, record);
    endInsertRows();
}

void SMSListModel::replaceRecord(int box, int row, const MessageItem& record)
{
    QList<MessageItem>* list = mutableBox(box);
    if (!list || row < 0 || row >= list->size())
        return;
    (*list)[row] = record;
    if (box == m_shown)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void SMSListModel::removeRecord(int box, int row)
{
    QList<MessageItem>* list = mutableBox(box);
    if (!list || row < 0 || row >= list->size())
        return;
    if (box != m_shown) {
        list->removeAt(row);
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    list->removeAt(row);
    endRemoveRows();
}

// Searches the boxes in number order and stops at the first match, so a record held by two boxes
// leaves only the lower-numbered one. The removal goes through removeRecord, which tells the view
// if that box is on show.
bool SMSListModel::removeFromAnyBox(const MessageItem& record)
{
    for (int box = 0; box < boxCount(); ++box) {
        const int row = rowOf(box, record);
        if (row >= 0) {
            removeRecord(box, row);
            return true;
        }
    }
    return false;
}

int SMSListModel::rowOf(int box, const MessageItem& record) const
{
    const QList<MessageItem>* list = this->box(box);
    return list ? SMSDeleteRun::indexOfRecord(*list, record) : -1;
}

void SMSListModel::sortShown(const Sorter& sorter)
{
    beginResetModel();
    // The sorter rearranges the list directly and reports no row moves, so the reset has to
    // enclose it; the view loses its selection.
    sorter(m_boxes[m_shown]);
    endResetModel();
}

// ---- Look -------------------------------------------------------------------------------------------

void SMSListModel::reload()
{
    beginResetModel();
    endResetModel();
}

void SMSListModel::setHeaders(const QStringList& headers)
{
    for (int i = 0; i < ColumnCount; ++i)
        m_headers[i] = headers.value(i);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void SMSListModel::setHeader(int column, const QString& header)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_headers[column] = header;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void SMSListModel::setIcons(const Icons& icons)
{
    m_icons = icons;
    refreshShown(ColumnIcon);
}

void SMSListModel::setUnreadColoured(bool coloured)
{
    // Emits nothing: rows already drawn keep their colour until a refresh or reset makes the view
    // ask again.
    m_unreadColoured = coloured;
}

void SMSListModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void SMSListModel::refreshShown(int column)
{
    // An empty box has no last row, and rowCount() - 1 would give an invalid index.
    if (rowCount() == 0)
        return;
    // A column outside 0 to 3, such as the default -1, widens the refresh to the whole row;
    // setIcons passes ColumnIcon and so redraws column 0 alone.
    const bool one = column >= 0 && column < ColumnCount;
    emit dataChanged(index(0, one ? column : 0), index(rowCount() - 1, one ? column : ColumnCount - 1));
}

MessageItem SMSListModel::itemAt(int row) const
{
    const QList<MessageItem>& list = shown();
    if (row < 0 || row >= list.size())
        return MessageItem();
    return list.at(row);
}

const QPixmap& SMSListModel::iconFor(const MessageItem& item) const
{
    const QString store = item.getStore();
    // The two tests differ for a tag that is neither read nor unread: modem and SIM records then
    // get the read icon, a local inbox record the unread one. A store matched by none of the
    // branches gets the computer's read icon.
    const bool unread = item.getReadTag() == SmsKeys::kTagUnread;
    if (store == SmsKeys::kStorageMe)
        return unread ? m_icons.meUnread : m_icons.meRead;
    if (store == SmsKeys::kStorageSim)
        return unread ? m_icons.simUnread : m_icons.simRead;
    if (store == kSmsListModelLocalInbox)
        return item.getReadTag() == SmsKeys::kTagRead ? m_icons.pcRead : m_icons.pcUnread;
    return m_icons.pcRead;
}

bool SMSListModel::showsDate(const MessageItem& item)
{
    return item.getStore() == SmsKeys::kStorageLocal || item.getBoxType() == SmsKeys::kBoxInbox;
}

int SMSListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown().size());
}

int SMSListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SMSListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which itemAt returns a null record, so it ends at the next
    // check.
    const MessageItem item = itemAt(index.row());
    if (item.isNull())
        return QVariant();
    if (role == Qt::ForegroundRole) {
        if (index.column() == ColumnIcon)
            return QVariant();
        // Colour is settled before the column switch, so it applies alike to the three text
        // columns.
        const bool blue = m_unreadColoured && item.getReadTag() == SmsKeys::kTagUnread;
        return QColor(blue ? Qt::blue : Qt::black);
    }
    switch (index.column()) {
    case ColumnIcon:
        if (role == Qt::DecorationRole) {
            const QPixmap& icon = iconFor(item);
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return QVariant();
    case ColumnFrom:
        return role == Qt::DisplayRole ? QVariant(m_names ? m_names(item) : item.getNumbers().join(u';')) : QVariant();
    case ColumnSubject:
        if (role != Qt::DisplayRole)
            return QVariant();
        // One line in the table; the viewer shows the whole text.
        return QString(item.getContent()).replace(u'\n', u' ').replace(u'\r', u' ');
    case ColumnDateTime:
        if (role != Qt::DisplayRole)
            return QVariant();
        // Either callback may be empty: without a date function the cell is blank, and without a
        // names function column 1 joins the numbers with ";".
        return showsDate(item) && m_date ? m_date(item) : QString();
    default:
        return QVariant();
    }
}

QVariant SMSListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return m_headers.at(section);
}

Qt::ItemFlags SMSListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
