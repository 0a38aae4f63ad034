#pragma once

// The record lists of the module pages (messages, contacts) share one look and behaviour: whole
// rows picked (several at once), nothing edited in place, one line per row of fixed height, no row
// numbers, fixed columns with the last one taking the rest, and the order the page gives.

class CNSTableView;

namespace RecordListTable {

void setUp(CNSTableView* table);

} // namespace RecordListTable
