#pragma once

// The items of a MenuTableView: one row per item, every column of a row shows the item.

#include <QAbstractTableModel>
#include <QStringList>

class MenuTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MenuTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QStringList& items() const { return m_menuList; }
    void setItems(const QStringList& items);
    int columnsCount() const { return m_nColCnt; }
    void setColumnsCount(int count); // below 1 counts as 1
    void reload();

private:
    QStringList m_menuList;
    int m_nColCnt = 1;
};
