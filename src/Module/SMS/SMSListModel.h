#pragma once

// The SMS table: icon, names, text and date columns over the view list on show, which the page
// names through a getter. Names and dates are computed when a row is drawn, never for the whole
// list. In the inbox, the text columns of unread records are blue. Cells are read-only plain text.

#include "Module/SMS/MessageItem.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>

class SMSListModel : public QAbstractTableModel {
public:
    enum Column { ColumnIcon = 0, ColumnFrom = 1, ColumnSubject = 2, ColumnDateTime = 3, ColumnCount = 4 };
    using ListGetter = std::function<const QList<MessageItem>&()>;
    using TextOf = std::function<QString(const MessageItem&)>;

    struct Icons {
        QPixmap simRead, simUnread, meRead, meUnread, pcRead, pcUnread;
    };

    // names: the text of column 1; date: the date text of a record that shows one.
    SMSListModel(ListGetter list, TextOf names, TextOf date, QObject* parent = nullptr);

    void reload();
    void setHeaders(const QStringList& headers);
    void setHeader(int column, const QString& header);
    void setIcons(const Icons& icons);
    // Unread records drawn blue (the inbox).
    void setUnreadColoured(bool coloured);
    bool unreadColoured() const { return m_unreadColoured; }
    // The row's cells changed (a record read).
    void refreshRow(int row);
    // The record at a row of the list on show; a null record beyond it.
    MessageItem itemAt(int row) const;
    // Which icon a record gets.
    const QPixmap& iconFor(const MessageItem& item) const;
    // Whether column 3 shows a date: computer records and inbox records.
    static bool showsDate(const MessageItem& item);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ListGetter m_list;
    TextOf m_names;
    TextOf m_date;
    QStringList m_headers { QString(), QString(), QString(), QString() };
    Icons m_icons;
    bool m_unreadColoured = true;
};
