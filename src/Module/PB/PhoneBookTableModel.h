#pragma once

#include "Module/PB/PBRecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QStringList>

// The contacts table: icon, name and number columns over the list on show. The model holds its
// rows (the records and the texts it last showed of them). A new list (another store, the search
// results, a sort) comes in through setRecords, a reset; a change of the list it shows comes in
// through sync, which tells the view only the rows that were inserted, removed or changed, so an
// add, edit or delete in a long list never rebuilds the whole view. Cells are read-only plain text.
class PhoneBookTableModel : public QAbstractTableModel {
public:
    enum Column { ColumnIcon = 0, ColumnName = 1, ColumnNumber = 2, ColumnCount = 3 };

    explicit PhoneBookTableModel(QObject* parent = nullptr);

    // Shows another list: one reset.
    void setRecords(const PBRecordList& records);
    // Follows a change of the list on show: rows inserted, rows removed and records whose texts
    // changed are signalled row by row; a list that is not the old one with such changes (another
    // order, say) resets.
    void sync(const PBRecordList& records);
    const PBRecordList& records() const { return m_records; }

    void setHeaders(const QStringList& headers);
    // The images of stores 0, 1 and 2.
    void setStoreImages(const QPixmap& sim, const QPixmap& me, const QPixmap& local);
    // The record at a row; null beyond the rows.
    PBRecordPtr recordAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // What a row showed: a record edited in place is found by comparing with it.
    struct Shown {
        QString name;
        QString number;
        int store = -1;
        bool operator==(const Shown&) const = default;
    };
    static Shown shownOf(const PBRecordPtr& record);
    bool syncRemovals(const PBRecordList& records);
    bool syncInsertions(const PBRecordList& records);
    void signalChangedRows();

    PBRecordList m_records;
    QList<Shown> m_shown;
    QStringList m_headers;
    QPixmap m_storeImages[3];
};
