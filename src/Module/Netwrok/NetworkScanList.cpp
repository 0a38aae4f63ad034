/*
 * Carries an operator scan from the raw reply to table texts and on to a selection request.
 * entriesOf unpacks the reply, filterRepeatNetworkListItem can thin the list, tableRows turns it
 * into texts, and selectionRequestAt turns a chosen row back into a request. Rows are tied to
 * entries by position alone, so the list used for the request has to be the one the table was
 * filled from.
 */
#include "Module/Netwrok/NetworkScanList.h"

#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QVariantList>

namespace NetworkScanList {

namespace {

constexpr int kMaskAll = 0xF;
constexpr int kManualSelection = 1;
constexpr int kFormatLong = 0;
constexpr int kFormatShort = 1;
constexpr int kFormatNumeric = 2;
constexpr int kStateForbidden = 2;

} // namespace

std::vector<BLNetworkListItem> entriesOf(const QVariant& value)
{
    std::vector<BLNetworkListItem> entries;
    // Checked by exact type, since toList would also convert other containers such as a string
    // list.
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return entries;
    for (const QVariant& entry : value.toList()) {
        if (entry.metaType() == QMetaType::fromType<BLNetworkListItem>())
            entries.push_back(entry.value<BLNetworkListItem>());
    }
    return entries;
}

QString getOperator(const BLNetworkListItem& item, const NameByNumeric& nameByNumeric)
{
    if (!item.strNumericAlpha.isEmpty() && nameByNumeric) {
        const QString stored = nameByNumeric(item.strNumericAlpha);
        if (!stored.isEmpty())
            return stored;
    }
    // Reached when the id is empty, the callback is null or the store has no name for the id.
    for (const QString* name : { &item.strLongAlpha, &item.strShortAlpha }) {
        if (!name->isEmpty())
            return *name;
    }
    // A null text becomes an empty one, so the result is never null here.
    return item.strNumericAlpha.isNull() ? QStringLiteral("") : item.strNumericAlpha;
}

std::vector<NetworkTableRow> tableRows(const std::vector<BLNetworkListItem>& list, const NameByNumeric& nameByNumeric,
                                       Edition edition)
{
    std::vector<NetworkTableRow> rows;
    rows.reserve(list.size());
    for (const BLNetworkListItem& item : list) {
        // The edition affects the state text alone.
        rows.push_back({ getOperator(item, nameByNumeric), ConvertUtilty::NetworkServiceToString(item.nAcT),
                         ConvertUtilty::NetworkStateToString(item.nState, edition) });
    }
    return rows;
}

std::optional<BLNetworkSet> selectionRequest(const BLNetworkListItem& item)
{
    // The id comes first here but last among the entry's own names in getOperator, so a row may
    // show the long name while its request carries "46001" with format 2. The names are references
    // into item and are valid only during this call.
    const struct {
        const QString& name;
        int format;
    } choices[] = { { item.strNumericAlpha, kFormatNumeric },
                    { item.strLongAlpha, kFormatLong },
                    { item.strShortAlpha, kFormatShort } };
    for (const auto& choice : choices) {
        if (!choice.name.isEmpty())
            return BLNetworkSet { kMaskAll, kManualSelection, choice.format, choice.name, item.nAcT };
    }
    return std::nullopt;
}

std::optional<BLNetworkSet> selectionRequestAt(const std::vector<BLNetworkListItem>& list, int row)
{
    // No row chosen is an ordinary case, so it is not logged.
    if (row < 0)
        return std::nullopt;
    if (row >= static_cast<int>(list.size())) {
        CNSLOG(CNSLog::Error, "Wrong index select! index is %d", row);
        return std::nullopt;
    }
    return selectionRequest(list[static_cast<std::size_t>(row)]);
}

std::vector<BLNetworkListItem> filterRepeatNetworkListItem(const std::vector<BLNetworkListItem>& list)
{
    std::vector<bool> marked(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An entry already marked has the id of an earlier kept one, which has marked the later
        // repeats too.
        if (marked[i])
            continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            // Only the later entry's state counts. With states 2, 1, 2 under one id, the first and
            // third stay and the second goes. Empty ids compare equal as well.
            if (list[j].strNumericAlpha == list[i].strNumericAlpha && list[j].nState != kStateForbidden)
                marked[j] = true;
        }
    }
    std::vector<BLNetworkListItem> kept;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!marked[i])
            kept.push_back(list[i]);
    }
    return kept;
}

} // namespace NetworkScanList
