#pragma once

// Matches contacts by number and by name over (name, number) pairs that a record source hands out
// afresh before every search, so each search sees the contacts as they are then. Names are wide strings of
// UTF-16 units, numbers UTF-8. Plain C++: the lookup service supplies the pairs.

#include "AT_Sublayer/Edition.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPBSearcher {
public:
    struct Record {
        std::wstring name;
        std::string number;
    };
    using RecordList = std::vector<Record>;
    // The pairs as they are now (null: none). A source may hand out the same list again while
    // nothing changed, so a search costs no conversion of every contact.
    using RecordSource = std::function<std::shared_ptr<const RecordList>()>;

    // Numbers this long or longer also match by their tail ("+4917..." and "017...").
    static constexpr std::size_t kTailMinLength = 7;

    // Edition B has no ambiguity check: searchContactName ignores its flag there.
    explicit CPBSearcher(Edition edition);

    void registGetRecordsCallBack(RecordSource source);

    // The name for number, empty when none: the first named record with exactly that number, else
    // (number of 7+ characters) the first record of 7+ characters tail-equal to it, even unnamed.
    // checkUnique: empty when two named records have the number or its name stands on two records.
    void searchContactName(const std::string& number, std::wstring& name, bool checkUnique);
    // Edition B's form: no ambiguity check, so a number two contacts share gives the first's name.
    void searchContactName(const std::string& number, std::wstring& name) { searchContactName(number, name, false); }
    // The number of the first record named exactly name that has a number, else empty.
    void searchContactNumber(const std::wstring& name, std::string& number);
    // The one name that number (exactly, else by its tail) stands for, provided that name stands on
    // no other number; else record = {"", number}.
    void searchUniqueIdentifier(const std::string& number, Record& record);
    // 0 when no record bears name, else 1 + the records bearing it whose number is neither equal
    // nor tail-equal to number.
    int checkNumberCountForName(const std::wstring& name, const std::string& number);

    // The shorter number equals the end of the longer one (equal numbers too).
    static bool isTailEqual(const std::string& a, const std::string& b);

private:
    bool refill();
    // checkNumberCountForName over the pairs already loaded.
    int countNumbersForName(const std::wstring& name, const std::string& number) const;
    static bool isLongTailEqual(const std::string& recordNumber, const std::string& query);

    RecordSource m_source;
    std::shared_ptr<const RecordList> m_snapshot;
    const RecordList* m_records = &kNoRecords;
    static const RecordList kNoRecords;
    bool m_hasUniquenessCheck;
};
