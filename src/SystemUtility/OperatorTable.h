#pragma once

// The two operator tables shipped in the bundle, "PredefinedProfile" and "PLMN": UTF-16 text
// (byte-order mark honoured, big-endian without one), lines separated by "\r\n", fields by "\t".

#include "AT_Sublayer/Edition.h"
#include "SystemUtility/APNInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Bundle;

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
    // The decoded text of a bundle table; empty (logged) when it is missing or not UTF-16.
    static QString readTable(const Bundle& bundle, const QString& name);
    // Lines of fewer fields than the edition's lines have are skipped (and reported), as is the
    // empty piece after the last "\r\n". Fields: 0 account, 1 MCC+MNC, 2 dial number, 3 user
    // name, 4 password, 5 APN, 6 authentication type, 7 SPN, then in editions A and B 8 unused,
    // 9 DNS 1, 10 DNS 2 (11 fields; edition C's lines have 8). Edition C leaves out the profile
    // "Drovanse Rororiz Entreprises VPN".
    static Parsed<APNInfo> parseProfiles(const QString& text, Edition edition);
    // A line of exactly two fields is an entry; any other line is reported and keeps an invalid slot.
    static Parsed<PlmnEntry> parsePlmn(const QString& text);

    // Leading integer of text, as the file's number fields are read: blanks, a sign, digits;
    // 0 when there are none, clamped to the int range.
    static int leadingInt(const QString& text);
};
