#pragma once

// The two operator tables shipped in the bundle, "PredefinedProfile" and "PLMN": UTF-16 text
// (byte-order mark honoured, big-endian without one), lines separated by "\r\n", fields by "\t".

#include "SystemUtility/APNInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

class OperatorTable {
public:
    struct PlmnEntry {
        QString mccmnc;
        QString name;
        bool valid = false; // a malformed line keeps its slot but never matches
    };

    template <typename T>
    struct Parsed {
        QList<T> entries;
        QList<int> badLines; // indexes from 0 of lines that were malformed
    };

    // Text of the table bytes; null when they are not UTF-16 (odd length).
    static QString decode(const QByteArray& bytes);
    // Lines of fewer than 11 fields are skipped (and reported), as is the empty piece after the
    // last "\r\n". Fields: 0 account, 1 MCC+MNC, 2 dial number, 3 user name, 4 password, 5 APN,
    // 6 authentication type, 7 SPN, 8 unused, 9 DNS 1, 10 DNS 2.
    static Parsed<APNInfo> parseProfiles(const QString& text);
    // A line of exactly two fields is an entry; any other line is reported and keeps an invalid slot.
    static Parsed<PlmnEntry> parsePlmn(const QString& text);

    // Leading integer of text, as the file's number fields are read: blanks, a sign, digits;
    // 0 when there are none, clamped to the int range.
    static int leadingInt(const QString& text);
};
