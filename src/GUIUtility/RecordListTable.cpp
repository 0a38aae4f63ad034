#include "GUIUtility/RecordListTable.h"

#include "GUIUtility/CNSTableView.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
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
    // The delegate's text margins on both sides, and a little air before the next column.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 6;
    return QFontMetrics(table->font()).horizontalAdvance(text) + margin;
}

QDateTime widestDate()
{
    // Two-digit fields at their widest, in the local time the tables show.
    return QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58));
}

} // namespace RecordListTable
