#pragma once

// The operator table of the Network page: three read-only columns (operator, service, state) over
// the rows of the last scan. The rows are replaced whole; each replacement is a model reset, so the
// view reloads and its selection goes.

#include "Module/Netwrok/NetworkScanList.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class NetworkTableModel : public QAbstractTableModel {
public:
    enum Column { ColumnOperator = 0, ColumnService = 1, ColumnState = 2, ColumnCount = 3 };

    explicit NetworkTableModel(QObject* parent = nullptr);

    void setRows(std::vector<NetworkTableRow> rows);
    const std::vector<NetworkTableRow>& rows() const { return m_rows; }
    void setHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<NetworkTableRow> m_rows;
    QStringList m_headers;
};
