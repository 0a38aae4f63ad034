#pragma once

// Column sorting of Zelmora's SMS table: by the names shown, by text or by date, ascending or
// descending, stable (records that compare equal keep their order). Each comparison is a strict
// weak order; an undated record counts as the oldest. Pure.

#include "Module/SMS/MessageItem.h"

#include <QList>
#include <QString>

#include <functional>

namespace zelmora::SMSMessageSort {

using NameOf = std::function<QString(const MessageItem&)>;

// Strict "a before b" in ascending order.
bool msgListCompareFunctionForNumber(const QString& a, const QString& b);
bool msgListCompareFunctionForContent(const MessageItem& a, const MessageItem& b);
bool msgListCompareFunctionForTime(const MessageItem& a, const MessageItem& b);

// By the display names (nameOf is asked once per record).
void sortByNumber(QList<MessageItem>& list, bool ascending, const NameOf& nameOf);
void sortByContent(QList<MessageItem>& list, bool ascending);
void sortByTime(QList<MessageItem>& list, bool ascending);

} // namespace zelmora::SMSMessageSort
