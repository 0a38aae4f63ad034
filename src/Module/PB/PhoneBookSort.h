#pragma once

#include "Module/PB/PBRecord.h"

// Orders a contact list in place by name or number. The comparison is on upper-case forms, plain
// (not localised); a missing record or value reads as empty, so the order stays a strict weak one.
// Stable: records that compare equal keep their order, so sorting twice by the same key is
// repeatable and a second key's order survives among equals.
class PhoneBookSort {
public:
    enum class Key { Name, Number };
    // Upper: the upper-case forms are compared; AsIs: the values as they are, case counting.
    enum class Form { Upper, AsIs };

    static void sortRecords(PBRecordList& records, Key key, bool descending)
    {
        sortRecords(records, key, descending, Form::Upper);
    }
    static void sortRecords(PBRecordList& records, Key key, bool descending, Form form);
    // The form compared: the upper-case text, empty for a missing record.
    static QString sortForm(const PBRecordPtr& record, Key key, Form form = Form::Upper);
};
