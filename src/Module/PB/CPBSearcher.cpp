/*
 * Finds contacts by exact number first and by number tail second, or by exact name, over a list
 * fetched anew for each search. The public searches call refill and then scan m_records in list
 * order, so the order of the source decides which contact wins. Results go into the caller's
 * output arguments, which are cleared first, so an early return leaves them empty. A refill
 * replaces the shared snapshot, so one object must not run two searches at once.
 */
#include "Module/PB/CPBSearcher.h"

#include <algorithm>
#include <utility>

const CPBSearcher::RecordList CPBSearcher::kNoRecords;

CPBSearcher::CPBSearcher(Edition edition)
    : m_hasUniquenessCheck(edition != Edition::B)
{
}

void CPBSearcher::registGetRecordsCallBack(RecordSource source)
{
    m_source = std::move(source);
}

bool CPBSearcher::refill()
{
    if (!m_source)
        return false;
    m_snapshot = m_source();
    // m_snapshot keeps the list alive while m_records points into it; a null list is replaced by
    // the empty one, so the scans need no null check.
    m_records = m_snapshot ? m_snapshot.get() : &kNoRecords;
    return true;
}

bool CPBSearcher::isTailEqual(const std::string& a, const std::string& b)
{
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    // The whole shorter number has to match, a leading 0 included: "1701234567" ends
    // "+491701234567", "01701234567" does not. An empty string matches everything, which the
    // minimum length in isLongTailEqual rules out.
    return longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0;
}

bool CPBSearcher::isLongTailEqual(const std::string& recordNumber, const std::string& query)
{
    return recordNumber.size() >= kTailMinLength && query.size() >= kTailMinLength
        && isTailEqual(recordNumber, query);
}

void CPBSearcher::searchContactName(const std::string& number, std::wstring& name, bool checkUnique)
{
    name.clear();
    // A hidden sender has no number: it is nobody's, not the first name-only contact's.
    if (number.empty() || !refill())
        return;

    // This check looks at exact matches alone; a name found later by tail is not tested for
    // uniqueness.
    if (checkUnique && m_hasUniquenessCheck) {
        int matched = 0;
        int bearers = 0;
        for (const Record& record : *m_records) {
            if (record.number != number || record.name.empty())
                continue;
            ++matched;
            // The record counts itself, so a unique name gives 1. If "Li" stands on two records
            // and one has the number, matched is 1 but bearers is 2, and the result stays empty.
            bearers += static_cast<int>(std::count_if(m_records->begin(), m_records->end(),
                [&](const Record& other) { return other.name == record.name; }));
            if (matched > 1 || bearers > 1)
                return;
        }
    }

    for (const Record& record : *m_records) {
        if (record.number == number && !record.name.empty()) {
            name = record.name;
            return;
        }
    }
    // A short number such as "10086" (5 characters) matches exactly or not at all.
    if (number.size() < kTailMinLength)
        return;
    for (const Record& record : *m_records) {
        if (isLongTailEqual(record.number, number)) {
            name = record.name;
            return;
        }
    }
}

void CPBSearcher::searchContactNumber(const std::wstring& name, std::string& number)
{
    number.clear();
    if (name.empty() || !refill())
        return;
    for (const Record& record : *m_records) {
        // A namesake without a number is passed over, so a later one can still answer.
        if (record.name == name && !record.number.empty()) {
            number = record.number;
            return;
        }
    }
}

void CPBSearcher::searchUniqueIdentifier(const std::string& number, Record& record)
{
    record.number.clear();
    record.name.clear();
    // With no source both fields stay empty, unlike a search without a match, which returns the
    // number.
    if (!refill())
        return;

    std::vector<std::wstring> names;
    // Keeps distinct names, so several records of one name count as one candidate.
    const auto collect = [&names](const std::wstring& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const Record& candidate : *m_records) {
        if (candidate.number == number)
            collect(candidate.name);
    }
    // A count of 1 means that the name's records all carry this number or a tail-equal one.
    // Success fills the name and leaves the number empty, so the caller gets one or the other.
    if (names.size() == 1 && countNumbersForName(names.front(), number) == 1) {
        record.name = names.front();
        return;
    }
    if (number.size() >= kTailMinLength) {
        // The exact pass's names stay collected: a second name here makes the number ambiguous.
        for (const Record& candidate : *m_records) {
            if (isLongTailEqual(candidate.number, number))
                collect(candidate.name);
        }
        if (names.size() == 1 && countNumbersForName(names.front(), number) == 1) {
            record.name = names.front();
            return;
        }
    }
    record.number = number;
}

int CPBSearcher::checkNumberCountForName(const std::wstring& name, const std::string& number)
{
    if (!refill())
        return 0;
    return countNumbersForName(name, number);
}

// Does not refill, so both passes of searchUniqueIdentifier and their counts see the same
// contacts; callers must have refilled first.
int CPBSearcher::countNumbersForName(const std::wstring& name, const std::string& number) const
{
    int bearers = 0;
    int otherNumbers = 0;
    for (const Record& record : *m_records) {
        if (record.name != name)
            continue;
        ++bearers;
        if (record.number != number && !isLongTailEqual(record.number, number))
            ++otherNumbers;
    }
    // For "1234567", a name on "1234567", "+861234567" and "7654321" gives 1 + 1 = 2. A name found
    // only on one unrelated number also gives 2.
    return bearers == 0 ? 0 : 1 + otherNumbers;
}
