/*
 * Checks phone numbers against a fixed alphabet and measures or shortens names by their encoded
 * size, without keeping any state between calls.
 */
#include "Module/PB/PhoneBookTextRules.h"

#include "SystemUtility/CStringUtility.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QByteArray>

#include <string>

bool PhoneBookTextRules::isTelNumber(const QString& number)
{
    const QByteArray bytes = number.toUtf8();
    if (bytes.size() > 40)
        return false;
    static const QByteArray allowed("#pPtTwW+*");
    // Every byte of a non-ASCII character lies outside the allowed set, so full-width digits, for
    // example, are refused.
    for (const char c : bytes) {
        if ((c >= '0' && c <= '9') || allowed.contains(c))
            continue;
        return false;
    }
    return true;
}

int PhoneBookTextRules::nameBytes(const QString& name)
{
    const std::wstring wide = ConvertUtilty::NSStringToWCharString(name);
    return ParseContactNameConvert(wide.c_str(), static_cast<int>(wide.size()));
}

QString PhoneBookTextRules::cutName(const QString& name, int limit)
{
    if (nameFits(name, limit))
        return name;
    // Shrinks one whole character at a time: a surrogate pair goes as one.
    qsizetype length = name.size();
    while (length > 0) {
        --length;
        if (length > 0 && name.at(length).isLowSurrogate() && name.at(length - 1).isHighSurrogate())
            --length;
        // Each prefix is measured anew. For "A" plus an emoji (3 units), the first step drops both
        // surrogates and tries "A". The loop ends at the empty prefix at the latest.
        const QString prefix = name.left(length);
        if (nameFits(prefix, limit))
            return prefix;
    }
    return QString();
}
