/*
 * Applies the shared settings of a record list to a table and measures text for its column widths.
 * A page can write widestDate() in its own date format and pass the result to widthForText() to
 * size a date column.
 */
#include "GUIUtility/RecordListTable.h"

#include "GUIUtility/CNSTableView.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

namespace RecordListTable {

void setUp(CNSTableView* table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->horizontalHeader()->setSectionsMovable(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(false);
}

int widthForText(const QTableView* table, const QString& text)
{
    // A little air before the next column.
    const int margin = CNSTableView::cellTextMargin(table) + 6;
    // Measured with the font the table has at the time of the call, so a font set later needs a
    // new measurement.
    return QFontMetrics(table->font()).horizontalAdvance(text) + margin;
}

QDateTime widestDate()
{
    // Two-digit fields at their widest, in the local time the tables show.
    return QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58));
}

} // namespace RecordListTable
