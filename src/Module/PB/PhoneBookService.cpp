/*
 * Answers contact lookups in two ways. The exact lookups walk the three stores of m_lists record
 * by record, while the tolerant ones go through m_pbSearcher, which pulls its name and number
 * pairs from initRecordList through the callback that setSimList installs. setSimList therefore
 * comes before any lookup that is meant to find something: without lists the exact lookups match
 * nothing and the searcher has no callback from here. The converted pairs are cached in mutable
 * members, so even the const lookups can update state.
 */
#include "Module/PB/PhoneBookService.h"

#include "Module/PB/PhoneBookSelectWindow.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/ConvertUtilty.h"

#include <algorithm>
#include <utility>

namespace {

const QString kPbServiceName = QStringLiteral("PB_NAME");
const QString kPbServiceNumber = QStringLiteral("PB_NUMBER");

std::string pbServiceUtf8(const QString& text)
{
    return text.toStdString(); // UTF-8
}

} // namespace

PhoneBookService::PhoneBookService(Edition edition)
    : m_pbSearcher(std::make_unique<CPBSearcher>(edition))
{
}

PhoneBookService::~PhoneBookService() = default;

void PhoneBookService::setSimList(std::shared_ptr<PhoneBookLists> lists)
{
    m_lists = std::move(lists);
    // Without pairs, initRecordList converts again on its next call, even if the new lists happen
    // to hold the same records.
    m_pairs.reset();
    m_pairsFrom.clear();
    // The callback can hold a bare this: the searcher belongs to this object through a unique_ptr,
    // and the service cannot be copied.
    m_pbSearcher->registGetRecordsCallBack([this] { return initRecordList(); });
}

void PhoneBookService::setSelectWindow(PhoneBookSelectWindow* picker)
{
    m_winSelect = picker;
}

PhoneBookSelectWindow* PhoneBookService::selectWindow() const
{
    return m_winSelect;
}

void PhoneBookService::showSelectWindow(QWidget* window, SelectedCallback onSelected)
{
    if (m_winSelect)
        m_winSelect->showMeFor(window, std::move(onSelected));
}

const PBRecordList* PhoneBookService::getPhoenBookListByStore(int store) const
{
    if (!m_lists || store < PBRecord::kStoreSim || store > PBRecord::kStoreLocal)
        return nullptr;
    // The pointer leads into m_lists, so callers use it at once and do not keep it across a
    // setSimList.
    return &m_lists->byStore(store);
}

void PhoneBookService::addMatchingNameByStore(int store, const QString& name, QStringList& matches) const
{
    const PBRecordList* records = getPhoenBookListByStore(store);
    if (!records)
        return;
    for (const PBRecordPtr& record : *records) {
        // Only the stored name is trimmed. A stored " Ann " matches "Ann", but asking for " Ann"
        // matches nothing, so the caller trims its own text.
        if (record && record->name().trimmed() == name)
            matches.append(record->number());
    }
}

void PhoneBookService::addMatchingNumberByStore(int store, const QString& number, QStringList& matches) const
{
    const PBRecordList* records = getPhoenBookListByStore(store);
    if (!records)
        return;
    for (const PBRecordPtr& record : *records) {
        // Compared character by character: "+4917" does not match "004917" here. Matching across
        // prefixes is left to the searcher.
        if (record && record->number() == number)
            matches.append(record->name());
    }
}

// Matches are collected, not merged: a name held by both the SIM and the modem yields two entries,
// the SIM's first.
std::optional<QStringList> PhoneBookService::findNumberByName(const QString& name) const
{
    QStringList matches;
    for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store)
        addMatchingNameByStore(store, name, matches);
    return matches.isEmpty() ? std::nullopt : std::optional<QStringList>(matches);
}

std::optional<QStringList> PhoneBookService::findNameByNumber(const QString& number) const
{
    QStringList matches;
    for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store)
        addMatchingNumberByStore(store, number, matches);
    return matches.isEmpty() ? std::nullopt : std::optional<QStringList>(matches);
}

bool PhoneBookService::isUniquePBField(const QString& key, const QString& value) const
{
    // A null value is refused, while an empty but non-null one is looked for like any other text.
    if (key.isEmpty() || value.isNull())
        return false;
    int found = 0;
    for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store) {
        const PBRecordList* records = getPhoenBookListByStore(store);
        // A store that cannot be read leaves the question open, so the answer is no.
        if (!records)
            return false;
        for (const PBRecordPtr& record : *records) {
            if (!record)
                continue;
            const QVariant field = record->fields().value(key);
            // Values of another type are not counted, even if they would convert to the same text.
            // The count rises only on a match, and the second match (found becomes 2) ends the
            // search early.
            if (field.typeId() == QMetaType::QString && field.toString() == value && ++found > 1)
                return false;
        }
    }
    return found == 1;
}

QString PhoneBookService::findFristRecordNameByNumber(const QString& number) const
{
    std::wstring name;
    // The false switches the ambiguity check off, so a number shared by several contacts still
    // gets a name.
    m_pbSearcher->searchContactName(pbServiceUtf8(number), name, false);
    return name.empty() ? number : ConvertUtilty::wcStringtoNstring(name.c_str());
}

QString PhoneBookService::fuzzyQueryNameByNumber(const QString& number, bool equalGetFirst,
                                                 bool isQueryAllItem) const
{
    Q_UNUSED(equalGetFirst);
    std::wstring name;
    m_pbSearcher->searchContactName(pbServiceUtf8(number), name, isQueryAllItem);
    // Unlike findFristRecordNameByNumber, this does not fall back to the number: an empty result
    // tells the caller that no name was found.
    return ConvertUtilty::wcStringtoNstring(name.c_str());
}

QString PhoneBookService::fuzzyQueryNameByNumber(const QString& number, bool equalGetFirst) const
{
    Q_UNUSED(equalGetFirst);
    std::wstring name;
    m_pbSearcher->searchContactName(pbServiceUtf8(number), name);
    return ConvertUtilty::wcStringtoNstring(name.c_str());
}

QString PhoneBookService::findFristRecordNumberByName(const QString& name) const
{
    std::string number;
    m_pbSearcher->searchContactNumber(ConvertUtilty::NSStringToWCharString(name), number);
    return number.empty() ? name : QString::fromStdString(number);
}

std::shared_ptr<const CPBSearcher::RecordList> PhoneBookService::initRecordList() const
{
    if (!m_lists)
        return nullptr;
    const PBRecordList& all = m_lists->all;
    // Comparing pointers shares nothing with the page's list: the page may change it at will.
    const bool sameRecords = all.size() == m_pairsFrom.size()
        && std::equal(all.cbegin(), all.cend(), m_pairsFrom.cbegin(),
                      [](const PBRecordPtr& a, const PBRecordPtr& b) { return a.get() == b.get(); });
    // The pointers reveal records added, removed or reordered; the revision reveals a record
    // edited in place, which keeps its pointer. Both must agree before the old pairs are reused.
    if (m_pairs && sameRecords && m_pairsRevision == PBRecord::revision())
        return m_pairs;

    // A new list is built instead of refilling the old one, because a caller may still hold the
    // list returned earlier.
    auto pairs = std::make_shared<CPBSearcher::RecordList>();
    pairs->reserve(static_cast<std::size_t>(all.size()));
    for (const PBRecordPtr& record : all) {
        if (!record)
            continue;
        const QVariantMap& fields = record->fields();
        const auto name = fields.constFind(kPbServiceName);
        const auto number = fields.constFind(kPbServiceNumber);
        // A record needs both keys to be listed. A key with an empty value is enough.
        if (name == fields.constEnd() || number == fields.constEnd())
            continue;
        pairs->push_back({ ConvertUtilty::NSStringToWCharString(PropertyList::storableString(*name)),
                           pbServiceUtf8(PropertyList::storableString(*number)) });
    }
    // Records and revision are stored together with the pairs made from them; updating one without
    // the others would make the next comparison accept stale pairs.
    m_pairsFrom = all;
    m_pairsRevision = PBRecord::revision();
    m_pairs = std::move(pairs);
    return m_pairs;
}
