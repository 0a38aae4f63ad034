/*
 * Interleaves two lists, captions and figures, into one column of alternating rows. The row count
 * is fixed whatever the lists hold, so both setters only report changed data and a view keeps its
 * structure.
 */
#include "Module/Statistics/StatisticsSessionModel.h"

#include <QFont>

StatisticsSessionModel::StatisticsSessionModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatisticsSessionModel::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    reloadData();
}

void StatisticsSessionModel::setFigures(const QStringList& figures)
{
    m_figures = figures.mid(0, kFigures);
    reloadData();
}

void StatisticsSessionModel::reloadData()
{
    emit dataChanged(index(0, 0), index(2 * kFigures - 1, 0));
}

int StatisticsSessionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2 * kFigures;
}

int StatisticsSessionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant StatisticsSessionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= 2 * kFigures || index.column() != 0)
        return {};
    // Row 7, for example, gives k = 3 and an odd remainder, so it shows figure 3, whose caption is
    // on row 6.
    const int k = index.row() / 2;
    const bool caption = index.row() % 2 == 0;
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string past the end of a list, so short lists need no check.
        return caption ? m_captions.value(k) : m_figures.value(k);
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(13);
        font.setBold(caption);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags StatisticsSessionModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
