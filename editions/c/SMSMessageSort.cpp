/*
 * Sorts a message list in place by shown name, text or date, in either direction. The three sort
 * functions differ only in the key and the comparison they give to one shared template, which
 * sorts keys paired with positions and then rebuilds the list. The separate comparison functions
 * apply the same ascending rules to two single values. No state is kept between calls.
 */
#include "editions/c/SMSMessageSort.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zelmora::SMSMessageSort {

bool msgListCompareFunctionForNumber(const QString& a, const QString& b)
{
    return QString::compare(a, b) < 0;
}

bool msgListCompareFunctionForContent(const MessageItem& a, const MessageItem& b)
{
    return QString::compare(a.getContent(), b.getContent()) < 0;
}

bool msgListCompareFunctionForTime(const MessageItem& a, const MessageItem& b)
{
    const QDateTime da = a.getDateTime();
    const QDateTime db = b.getDateTime();
    // Undated against dated gives true, the reverse gives false. Two undated records give false
    // both ways, so they count as equal.
    if (!da.isValid() || !db.isValid())
        return !da.isValid() && db.isValid(); // undated first: it is the oldest
    return da < db;
}

namespace {

// Sorts by a key computed once per record.
template <class Key, class Less>
void zSmsSort_byKey(QList<MessageItem>& list, bool ascending, Key key, Less less)
{
    using Value = decltype(key(std::declval<const MessageItem&>()));
    // Each key travels with its record's old position, so the sort moves small pairs and calls
    // nameOf no more than once per record.
    std::vector<std::pair<Value, qsizetype>> keyed;
    keyed.reserve(static_cast<size_t>(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        keyed.emplace_back(key(list.at(i)), i);
    // Descending swaps the arguments instead of reversing the result, which would also reverse
    // equal records. Keys A5, B5, C7 give C7, A5, B5.
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    else
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&less](const auto& a, const auto& b) { return less(b.first, a.first); });
    QList<MessageItem> sorted;
    sorted.reserve(list.size());
    for (const auto& entry : keyed)
        sorted.append(list.at(entry.second));
    list = std::move(sorted);
}

} // namespace

void sortByNumber(QList<MessageItem>& list, bool ascending, const NameOf& nameOf)
{
    zSmsSort_byKey(list, ascending, [&nameOf](const MessageItem& m) { return nameOf(m); },
                   &msgListCompareFunctionForNumber);
}

void sortByContent(QList<MessageItem>& list, bool ascending)
{
    zSmsSort_byKey(list, ascending, [](const MessageItem& m) { return m.getContent(); },
                   [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
}

void sortByTime(QList<MessageItem>& list, bool ascending)
{
    zSmsSort_byKey(list, ascending, [](const MessageItem& m) { return m.getDateTime(); },
                   [](const QDateTime& a, const QDateTime& b) {
                       // Puts undated records at the top when ascending and at the end when
                       // descending.
                       if (!a.isValid() || !b.isValid())
                           return !a.isValid() && b.isValid();
                       return a < b;
                   });
}

} // namespace zelmora::SMSMessageSort
