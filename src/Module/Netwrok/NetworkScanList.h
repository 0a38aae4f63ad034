#pragma once

// What the network module makes of an operator scan: the reply's entries, the operator name and
// the three texts of each table row, the selection request for an entry, and the duplicate filter.
// Pure functions, so the rules are tested without a modem or a window.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// One row of the operator table.
struct NetworkTableRow {
    QString strOperator;
    QString strService;
    QString strState;
};

namespace NetworkScanList {

// The configuration store's operator name for a numeric id ("46001"); empty when unknown.
using NameByNumeric = std::function<QString(const QString& numeric)>;

// The scan entries of a reply value (a list of BLNetworkListItem); anything else in the list is
// skipped. Empty when the value is absent, not a list or holds no entry.
std::vector<BLNetworkListItem> entriesOf(const QVariant& value);

// The store's name for the numeric id when it has one, else the long, the short, then the numeric
// name, the first that is not empty.
QString getOperator(const BLNetworkListItem& item, const NameByNumeric& nameByNumeric);

// One row per entry, in order: name, access technology and state as texts.
std::vector<NetworkTableRow> tableRows(const std::vector<BLNetworkListItem>& list, const NameByNumeric& nameByNumeric,
                                       Edition edition);

// The manual selection of that entry: by numeric id (format 2), else long name (0), else short
// name (1); none when the entry has no name at all.
std::optional<BLNetworkSet> selectionRequest(const BLNetworkListItem& item);
// The selection request for the table's row (none chosen when negative); a row past the list is
// logged and asks nothing.
std::optional<BLNetworkSet> selectionRequestAt(const std::vector<BLNetworkListItem>& list, int row);

// Keeps the first entry of each numeric id and drops the later ones with that id, except the
// forbidden ones (state 2).
std::vector<BLNetworkListItem> filterRepeatNetworkListItem(const std::vector<BLNetworkListItem>& list);

} // namespace NetworkScanList
