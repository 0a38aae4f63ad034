/*
 * Answers name and number lookups for the SMS pages by narrowing the shared service: empty numbers
 * are turned away before the base is asked, and list answers are cut to their first entry. The
 * fuzzy lookup walks the SIM, modem and computer lists itself and compares number endings.
 */
#include "editions/c/PhoneBookService.h"

#include "Module/PB/PhoneBookService.h"
#include "editions/c/PhoneBookSelectWindow.h"

#include <cstdlib>
#include <utility>

namespace zelmora {

namespace {

const QString kZPbServiceName = QStringLiteral("PB_NAME");

// Either number ends with the other; a missing number relates to nothing.
bool zPbServiceRelated(const QString& query, const QString& number)
{
    // endsWith is true for an empty argument, so without this test a record lacking a number would
    // relate to every query.
    if (query.isEmpty() || number.isEmpty())
        return false;
    return number.endsWith(query) || query.endsWith(number);
}

} // namespace

PhoneBookService::PhoneBookService() : ::PhoneBookService(Edition::C) {}

void PhoneBookService::setSelectWindow(PhoneBookSelectWindow* picker)
{
    ::PhoneBookService::setSelectWindow(picker);
}

PhoneBookSelectWindow* PhoneBookService::selectWindow() const
{
    // Only edition C's picker is ever set here.
    return static_cast<PhoneBookSelectWindow*>(::PhoneBookService::selectWindow());
}

void PhoneBookService::addMatchingNumberByStore(int store, const QString& number, QStringList& matches) const
{
    if (!number.isEmpty())
        ::PhoneBookService::addMatchingNumberByStore(store, number, matches);
}

std::optional<QStringList> PhoneBookService::findNameByNumber(const QString& number) const
{
    if (number.isEmpty())
        return std::nullopt;
    return ::PhoneBookService::findNameByNumber(number);
}

QString PhoneBookService::findFristRecordNameByNumber(const QString& number) const
{
    const std::optional<QStringList> names = findNameByNumber(number);
    // constFirst needs a non-empty list, so this relies on findNameByNumber giving nullopt rather
    // than an empty list when nothing matches.
    return names ? names->constFirst() : QString();
}

QString PhoneBookService::findFristRecordNumberByName(const QString& name) const
{
    const std::optional<QStringList> numbers = findNumberByName(name.trimmed());
    return numbers ? numbers->constFirst() : QString();
}

QString PhoneBookService::fuzzyQueryNameByNumber(const QString& number, bool equalGetFrist) const
{
    if (number.isEmpty())
        return {};
    QString result;
    int bestDistance = kFuzzyStartDistance;
    for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store) {
        const PBRecordList* records = getPhoenBookListByStore(store);
        if (!records)
            return {};
        for (const PBRecordPtr& record : *records) {
            if (!record)
                continue;
            const QString recordNumber = record->number();
            if (!zPbServiceRelated(number, recordNumber))
                continue;
            // Related numbers of equal length are the same string, so this is the exact match.
            if (recordNumber.size() == number.size()) {
                result = record->name();
                // A shared name cannot tell the contacts apart.
                if (!isUniquePBField(kZPbServiceName, result))
                    return {};
                if (equalGetFrist)
                    return result;
            }
            // A short query has a name here only when this record was exact: 12345 met first by
            // 9912345 ends with an empty result.
            if (number.size() <= kFuzzyShortQuery)
                return result;
            const int distance = static_cast<int>(std::abs(recordNumber.size() - number.size()));
            // The closest length wins and the earlier record keeps a tie: for 1234567890,
            // +861234567890 is 3 away and is taken, then 01234567890 at 1 away replaces it.
            if (recordNumber.size() >= kFuzzyShortQuery + 1 && distance < bestDistance) {
                result = record->name();
                bestDistance = distance;
            }
        }
    }
    return result;
}

} // namespace zelmora
