#pragma once

// Parser for Localizable.strings string tables: UTF-8 text of entries
//     "KEY" = "value";
// with the escapes \" \\ \n \t inside quotes, and /* */ and // comments between entries.
// A malformed entry is reported with its line number and skipped; the rest is still read.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class StringTable {
public:
    struct Error {
        int line = 0; // 1-based
        QString message;
    };
    struct Result {
        QHash<QString, QString> entries;
        QList<Error> errors;
    };

    // A later entry with the same key replaces the earlier one.
    static Result parse(const QByteArray& utf8);
};
