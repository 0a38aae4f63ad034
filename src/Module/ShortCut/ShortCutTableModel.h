#pragma once

// The shortcut table: always eight rows, one per slot, never editable. Column 0 the slot's name
// (or "Blank"), column 1 the row number from 1, column 2 the slot's picture at 20 x 20. It shows a
// copy of the controller's store, replaced whole by `setStore`.

#include <QAbstractTableModel>
#include <QVariantMap>

class ShortCutTableModel : public QAbstractTableModel {
public:
    enum Column { NameColumn = 0, NumberColumn = 1, ImageColumn = 2, ColumnCount = 3 };
    static constexpr int kImageSide = 20;

    explicit ShortCutTableModel(QObject* parent = nullptr);

    void setStore(const QVariantMap& store);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariantMap m_store;
};
