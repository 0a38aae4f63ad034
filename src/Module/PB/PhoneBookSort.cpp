/*
 * Sorts by pairing each record with its comparison text, ordering the pairs, and writing the
 * records back into the same list.
 */
#include "Module/PB/PhoneBookSort.h"

#include <algorithm>
#include <vector>

QString PhoneBookSort::sortForm(const PBRecordPtr& record, Key key, Form form)
{
    if (!record)
        return QString();
    const QString value = key == Key::Name ? record->name() : record->number();
    return form == Form::Upper ? value.toUpper() : value;
}

void PhoneBookSort::sortRecords(PBRecordList& records, Key key, bool descending, Form form)
{
    // Each form is made once, not on every comparison.
    std::vector<std::pair<QString, PBRecordPtr>> keyed;
    keyed.reserve(static_cast<std::size_t>(records.size()));
    for (const PBRecordPtr& record : records)
        keyed.emplace_back(sortForm(record, key, form), record);
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        const int order = QString::compare(a.first, b.first, Qt::CaseSensitive);
        // Descending flips the test instead of reversing the result, so equal records keep their
        // order both ways. Missing records, having empty text, come first ascending and last
        // descending.
        return descending ? order > 0 : order < 0;
    });
    // The pairs hold their own references, so overwriting a slot loses no record.
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i] = keyed[static_cast<std::size_t>(i)].second;
}
