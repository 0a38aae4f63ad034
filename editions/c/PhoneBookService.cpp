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
    if (query.isEmpty() || number.isEmpty())
        return false;
    return number.endsWith(query) || query.endsWith(number);
}

} // namespace

PhoneBookService::PhoneBookService()
    : m_exact(std::make_unique<::PhoneBookService>(Edition::C))
{
}

PhoneBookService::~PhoneBookService() = default;

void PhoneBookService::setSimList(std::shared_ptr<PhoneBookLists> lists)
{
    m_lists = lists;
    m_exact->setSimList(std::move(lists));
}

void PhoneBookService::setSelectWindow(PhoneBookSelectWindow* picker)
{
    m_winSelect = picker;
}

PhoneBookSelectWindow* PhoneBookService::selectWindow() const
{
    return m_winSelect;
}

void PhoneBookService::showSelectWindow(QWidget* over, SelectedCallback onSelected)
{
    if (m_winSelect)
        m_winSelect->showMeFor(over, std::move(onSelected));
}

const PBRecordList* PhoneBookService::getPhoenBookListByStore(int store) const
{
    return m_exact->getPhoenBookListByStore(store);
}

void PhoneBookService::addMatchingNameByStore(int store, const QString& name, QStringList& matches) const
{
    m_exact->addMatchingNameByStore(store, name, matches);
}

void PhoneBookService::addMatchingNumberByStore(int store, const QString& number, QStringList& matches) const
{
    if (!number.isEmpty())
        m_exact->addMatchingNumberByStore(store, number, matches);
}

std::optional<QStringList> PhoneBookService::findNumberByName(const QString& name) const
{
    return m_exact->findNumberByName(name);
}

std::optional<QStringList> PhoneBookService::findNameByNumber(const QString& number) const
{
    if (number.isEmpty())
        return std::nullopt;
    return m_exact->findNameByNumber(number);
}

bool PhoneBookService::isUniquePBField(const QString& key, const QString& value) const
{
    return m_exact->isUniquePBField(key, value);
}

QString PhoneBookService::findFristRecordNameByNumber(const QString& number) const
{
    const std::optional<QStringList> names = findNameByNumber(number);
    return names ? names->constFirst() : QString();
}

QString PhoneBookService::findFristRecordNumberByName(const QString& name) const
{
    const std::optional<QStringList> numbers = findNumberByName(name.trimmed());
    return numbers ? numbers->constFirst() : QString();
}

QString PhoneBookService::fuzzyQueryNameByNumber(const QString& number, bool equalGetFrist) const
{
    if (!m_lists || number.isEmpty())
        return {};
    QString result;
    int bestDistance = kFuzzyStartDistance;
    for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store) {
        for (const PBRecordPtr& record : m_lists->byStore(store)) {
            if (!record)
                continue;
            const QString recordNumber = record->number();
            if (!zPbServiceRelated(number, recordNumber))
                continue;
            if (recordNumber.size() == number.size()) {
                result = record->name();
                // A shared name cannot tell the contacts apart.
                if (!isUniquePBField(kZPbServiceName, result))
                    return {};
                if (equalGetFrist)
                    return result;
            }
            if (number.size() <= kFuzzyShortQuery)
                return result;
            const int distance = static_cast<int>(std::abs(recordNumber.size() - number.size()));
            if (recordNumber.size() >= kFuzzyShortQuery + 1 && distance < bestDistance) {
                result = record->name();
                bestDistance = distance;
            }
        }
    }
    return result;
}

} // namespace zelmora
