#pragma once

// The SMS table and the boxes behind it: the model holds every box's records (the one list each
// box has on the page) and shows one box at a time. Changes to a box are row-level: an insert,
// a changed row or a removal reaches the view as that, so an arriving message costs one row, not
// a rebuilt table. Showing another box, or replacing every box (the list load), resets.
//
// Columns: icon, names, text and date. Names and dates are computed when a row is drawn, never for
// the whole box. In the inbox, the text columns of unread records are blue. Cells are read-only
// plain text. Records are MessageItem handles: a change made through a record (read flag, numbers)
// is in the box already; refreshRow/refreshShown tell the view.

#include "Module/SMS/MessageItem.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>

class SMSListModel : public QAbstractTableModel {
public:
    enum Column { ColumnIcon = 0, ColumnFrom = 1, ColumnSubject = 2, ColumnDateTime = 3, ColumnCount = 4 };
    using TextOf = std::function<QString(const MessageItem&)>;
    using Sorter = std::function<void(QList<MessageItem>&)>;

    struct Icons {
        QPixmap simRead, simUnread, meRead, meUnread, pcRead, pcUnread;
    };

    // boxCount boxes, numbered from 0, all empty; box 0 on show. names: the text of column 1;
    // date: the date text of a record that shows one.
    SMSListModel(int boxCount, TextOf names, TextOf date, QObject* parent = nullptr);

    // ---- Boxes ----
    int boxCount() const { return static_cast<int>(m_boxes.size()); }
    // A box's records; null for a number that names no box.
    const QList<MessageItem>* box(int box) const;
    int shownBox() const { return m_shown; }
    // The records on show.
    const QList<MessageItem>& shown() const { return m_boxes.at(m_shown); }
    // Shows another box (a reset); a number that names no box changes nothing.
    void showBox(int box);
    // Every box at once, in box order (missing ones empty): a reset.
    void setBoxes(const QList<QList<MessageItem>>& boxes);
    // Empties every box: a reset.
    void clearBoxes();
    // Row-level changes; a box that is not on show changes silently. Out-of-range rows are
    // clamped (insert) or ignored (replace, remove).
    void insertRecord(int box, int row, const MessageItem& record);
    void prependRecord(int box, const MessageItem& record) { insertRecord(box, 0, record); }
    void replaceRecord(int box, int row, const MessageItem& record);
    void removeRecord(int box, int row);
    // Takes record out of whichever box holds it (see SMSDeleteRun::indexOfRecord); false when none.
    bool removeFromAnyBox(const MessageItem& record);
    // Where record stands in a box; -1 when it is not there.
    int rowOf(int box, const MessageItem& record) const;
    // Reorders the box on show: a reset, like a box switch.
    void sortShown(const Sorter& sorter);

    // ---- Look ----
    // A full reset of the view over the same records.
    void reload();
    void setHeaders(const QStringList& headers);
    void setHeader(int column, const QString& header);
    void setIcons(const Icons& icons);
    // Unread records drawn blue (the inbox).
    void setUnreadColoured(bool coloured);
    bool unreadColoured() const { return m_unreadColoured; }
    // The row's cells changed (a record read).
    void refreshRow(int row);
    // Every shown row's cells may have changed (names followed the contacts, a run changed
    // records in place): the view redraws, selection and scroll stay.
    void refreshShown(int column = -1);
    // The record at a row of the box on show; a null record beyond it.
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
    QList<MessageItem>* mutableBox(int box);

    QList<QList<MessageItem>> m_boxes;
    int m_shown = 0;
    TextOf m_names;
    TextOf m_date;
    QStringList m_headers { QString(), QString(), QString(), QString() };
    Icons m_icons;
    bool m_unreadColoured = true;
};
