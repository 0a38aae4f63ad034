#pragma once

#include "Module/PB/PBRecord.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>

#include <functional>

// The contacts table: icon, name and number columns over the list on show, which the page names
// through a getter (the current store's list, or the search results). The model keeps no copy:
// the page calls reload() after it changed or switched the list, and the view follows with a reset.
// Cells are read-only plain text.
class PhoneBookTableModel : public QAbstractTableModel {
public:
    enum Column { ColumnIcon = 0, ColumnName = 1, ColumnNumber = 2, ColumnCount = 3 };
    using ListGetter = std::function<const PBRecordList&()>;

    PhoneBookTableModel(ListGetter list, QObject* parent = nullptr);

    void reload();
    void setHeaders(const QStringList& headers);
    // The images of stores 0, 1 and 2.
    void setStoreImages(const QPixmap& sim, const QPixmap& me, const QPixmap& local);
    // The record at a row of the list on show; null beyond it.
    PBRecordPtr recordAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ListGetter m_list;
    QStringList m_headers;
    QPixmap m_storeImages[3];
};
