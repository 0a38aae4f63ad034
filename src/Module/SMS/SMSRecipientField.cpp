/*
 * Parses and edits the semicolon-separated recipients text without keeping any state. Splitting
 * keeps blank entries, so the functions differ in how they treat them: count drops only a trailing
 * one, numbers skips them all.
 */
#include "Module/SMS/SMSRecipientField.h"

#include "Module/PB/PhoneBookNotificationNames.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QVariant>

namespace SMSRecipientField {

int count(const QString& field)
{
    if (field.isEmpty())
        return 0;
    const QStringList entries = field.split(u';');
    // "a;b;" splits into three parts and counts 2, while "a;;b" counts 3 because the blank is not
    // last.
    const bool lastBlank = entries.last().trimmed().isEmpty();
    return static_cast<int>(entries.size()) - (lastBlank ? 1 : 0);
}

std::optional<QString> capped(const QString& field, int max)
{
    if (count(field) <= max)
        return std::nullopt;
    const QStringList entries = field.split(u';');
    QString result;
    // A count above max guarantees at least that many entries, so at(i) stays in range. With max
    // 2, "a;b;c" becomes "a;b;".
    for (int i = 0; i < max; ++i)
        result += entries.at(i) + u';';
    return result;
}

QStringList pickedNumbers(const QVariantMap& userInfo)
{
    QStringList numbers;
    for (const QVariant& contact : userInfo.value(PhoneBookNotification::KEY_VALUE_OBJECT).toList())
        numbers << contact.toMap().value(QStringLiteral("PB_NUMBER")).toString();
    return numbers;
}

QString withPicked(const QString& field, const QString& names)
{
    if (field.isEmpty() || field.endsWith(u';'))
        return field + names;
    return field + u';' + names;
}

std::optional<QStringList> numbers(const QString& field, const NumberByName& numberByName, Edition edition,
                                   ContactNumber rule)
{
    QStringList result;
    for (const QString& raw : field.split(u';')) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        // With no lookup the contact number is empty, so the entry must itself be a telephone
        // number. One entry that fails both tests rejects the whole field, whereas an empty field
        // gives an empty list.
        const QString contactNumber = numberByName ? numberByName(entry) : QString();
        const bool contactCounts = rule == ContactNumber::NonEmpty
            ? !contactNumber.isEmpty()
            : ConvertUtilty::isTelNumerString(contactNumber, edition);
        if (contactCounts)
            result << contactNumber;
        else if (ConvertUtilty::isTelNumerString(entry, edition))
            result << entry;
        else
            return std::nullopt;
    }
    return result;
}

} // namespace SMSRecipientField
