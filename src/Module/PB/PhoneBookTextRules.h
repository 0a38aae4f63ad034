#pragma once

#include <QString>

// The contact text rules of the page, pure so they are tested without a window.
class PhoneBookTextRules {
public:
    // A number the computer store accepts: at most 40 bytes of UTF-8, each a digit or one of
    // "#pPtTwW+*". The empty number passes (the edit sheet asks for one itself).
    static bool isTelNumber(const QString& number);
    // Bytes the name needs as a SIM alpha identifier.
    static int nameBytes(const QString& name);
    static bool nameFits(const QString& name, int limit) { return nameBytes(name) <= limit; }
    // The longest prefix, of whole characters, whose size fits the limit (empty for a limit <= 0).
    static QString cutName(const QString& name, int limit);
};
