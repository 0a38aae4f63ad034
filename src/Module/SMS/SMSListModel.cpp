#include "Module/SMS/SMSListModel.h"

#include <QColor>

namespace {
const QString kSmsListModelLocalInbox = QStringLiteral("LOCAL_INBOX");
}

SMSListModel::SMSListModel(ListGetter list, TextOf names, TextOf date, QObject* parent)
    : QAbstractTableModel(parent), m_list(std::move(list)), m_names(std::move(names)), m_date(std::move(date))
{
}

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
    if (rowCount() > 0)
        emit dataChanged(index(0, ColumnIcon), index(rowCount() - 1, ColumnIcon), { Qt::DecorationRole });
}

void SMSListModel::setUnreadColoured(bool coloured)
{
    m_unreadColoured = coloured;
}

void SMSListModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

MessageItem SMSListModel::itemAt(int row) const
{
    const QList<MessageItem>& list = m_list();
    if (row < 0 || row >= list.size())
        return MessageItem();
    return list.at(row);
}

const QPixmap& SMSListModel::iconFor(const MessageItem& item) const
{
    const QString store = item.getStore();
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
    return parent.isValid() ? 0 : static_cast<int>(m_list().size());
}

int SMSListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SMSListModel::data(const QModelIndex& index, int role) const
{
    const MessageItem item = itemAt(index.row());
    if (item.isNull())
        return QVariant();
    if (role == Qt::ForegroundRole) {
        if (index.column() == ColumnIcon)
            return QVariant();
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
