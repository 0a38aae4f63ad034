#pragma once

// The editor's recipients field: entries separated by ";", each a contact's name or a telephone
// number. Pure functions; the name lookup is passed in.

#include "AT_Sublayer/Edition.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace SMSRecipientField {

inline constexpr int kMaxRecipients = 100;

// Entries in the field; a last entry that is blank after trimming does not count.
int count(const QString& field);

// The field cut to its first max entries, each followed by ";"; nullopt when it holds no more
// than max.
std::optional<QString> capped(const QString& field, int max = kMaxRecipients);

// The field after picked names (already joined by ";") were added to it.
QString withPicked(const QString& field, const QString& names);

// The number of the first contact named name; the name itself when there is none (as the
// contacts service answers). Empty when no contacts are known yet.
using NumberByName = std::function<QString(const QString& name)>;

// The numbers of the entries in field order, duplicates kept: each trimmed entry's contact number
// when that is a telephone number, else the entry when it is one. nullopt when any entry is
// neither.
std::optional<QStringList> numbers(const QString& field, const NumberByName& numberByName, Edition edition);

} // namespace SMSRecipientField
