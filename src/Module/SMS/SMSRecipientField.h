#pragma once

// The editor's recipients field: entries separated by ";", each a contact's name or a telephone
// number. Pure functions; the name lookup is passed in.

#include "AT_Sublayer/Edition.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace SMSRecipientField {

inline constexpr int kMaxRecipients = 100;

// Entries in the field; a last entry that is blank after trimming does not count.
int count(const QString& field);

// The field cut to its first max entries, each followed by ";"; nullopt when it holds no more
// than max.
std::optional<QString> capped(const QString& field, int max = kMaxRecipients);

// The "PB_NUMBER" of each contact a contacts notification carries ("KEY_VALUE_OBJECT"), in order.
QStringList pickedNumbers(const QVariantMap& userInfo);

// The field after picked names (already joined by ";") were added to it.
QString withPicked(const QString& field, const QString& names);

// The number of the first contact named name; the name itself when there is none (as the
// contacts service answers). Empty when no contacts are known yet.
using NumberByName = std::function<QString(const QString& name)>;

// What a contact's number must be to stand for its entry.
enum class ContactNumber {
    TelNumber, // a telephone number (a lookup that answers the name itself then falls through)
    NonEmpty,  // anything the lookup found, as it is
};

// The numbers of the entries in field order, duplicates kept: each trimmed entry's contact number
// when it passes rule, else the entry when it is a telephone number. nullopt when any entry is
// neither.
std::optional<QStringList> numbers(const QString& field, const NumberByName& numberByName, Edition edition,
                                   ContactNumber rule);

} // namespace SMSRecipientField
