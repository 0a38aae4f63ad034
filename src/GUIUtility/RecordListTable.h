#pragma once

// The record lists of the module pages (messages, contacts) share one look and behaviour: whole
// rows picked (several at once), nothing edited in place, one line per row of fixed height, no row
// numbers, fixed columns with the last one taking the rest, and the order the page gives.

class CNSTableView;
class QDateTime;
class QString;
class QTableView;

namespace RecordListTable {

void setUp(CNSTableView* table);

// The column width that shows the text whole in the table's font, margins included.
int widthForText(const QTableView* table, const QString& text);
// A date and time whose written form is as wide as any: for sizing a date column to the edition's
// own date format.
QDateTime widestDate();

} // namespace RecordListTable
