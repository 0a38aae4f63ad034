#pragma once

// The current session table: 12 rows in one column, caption k on row 2k (bold) and figure k on
// row 2k + 1 (plain), 13-pixel system font; no row can be selected.

#include <QAbstractTableModel>
#include <QStringList>

class StatisticsSessionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFigures = 6;
    explicit StatisticsSessionModel(QObject* parent = nullptr);

    void setCaptions(const QStringList& captions);
    // Missing figures show empty; extra ones are ignored.
    void setFigures(const QStringList& figures);
    const QStringList& figures() const { return m_figures; }
    // Repaints every row (the table's reloadData).
    void reloadData();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_captions;
    QStringList m_figures;
};
