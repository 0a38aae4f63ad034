/*
 * Reads and writes one contact through a QVariantMap, with no separate members for name, number,
 * store and index. Getters turn the stored values into text or integers; setters change the map
 * and raise a counter shared by all records, which tells readers of revision() that something they
 * derived may be stale.
 */
#include "Module/PB/PBRecord.h"

#include "Platform/PropertyList.h"

#include <utility>

namespace {

const QString kPbRecordName = QStringLiteral("PB_NAME");
const QString kPbRecordNumber = QStringLiteral("PB_NUMBER");
const QString kPbRecordStore = QStringLiteral("PB_STORE");
const QString kPbRecordIndex = QStringLiteral("PB_INDEX");

// A file may carry the number as text or as a number; anything else reads as absent.
std::optional<int> pbRecordIntOf(const QVariantMap& fields, const QString& key)
{
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return std::nullopt;
    bool ok = false;
    // Text that is no integer clears ok, so "7" gives 7 while "abc" gives nullopt instead of 0.
    const int value = found->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

quint64 PBRecord::s_revision = 0;

PBRecord::PBRecord(QVariantMap fields)
    : m_fields(std::move(fields))
{
}

PBRecord& PBRecord::operator=(const PBRecord& other)
{
    m_fields = other.m_fields;
    // Assignment changes an existing record, so it counts; constructing a copy leaves the counter
    // alone.
    ++s_revision;
    return *this;
}

std::shared_ptr<PBRecord> PBRecord::create(const QString& name, const QString& number, int store,
                                           std::optional<int> index)
{
    // Filled through the four setters, so one new record raises the revision by four.
    auto record = std::make_shared<PBRecord>();
    record->setName(name);
    record->setNumber(number);
    record->setStore(store);
    record->setIndex(index);
    return record;
}

QString PBRecord::name() const
{
    return PropertyList::storableString(m_fields.value(kPbRecordName));
}

QString PBRecord::number() const
{
    return PropertyList::storableString(m_fields.value(kPbRecordNumber));
}

int PBRecord::store() const
{
    return pbRecordIntOf(m_fields, kPbRecordStore).value_or(-1);
}

std::optional<int> PBRecord::index() const
{
    return pbRecordIntOf(m_fields, kPbRecordIndex);
}

void PBRecord::setName(const QString& name)
{
    ++s_revision;
    m_fields.insert(kPbRecordName, name);
}

void PBRecord::setNumber(const QString& number)
{
    ++s_revision;
    m_fields.insert(kPbRecordNumber, number);
}

void PBRecord::setStore(int store)
{
    ++s_revision;
    m_fields.insert(kPbRecordStore, store);
}

void PBRecord::setIndex(std::optional<int> index)
{
    ++s_revision;
    // No index is kept as a missing key, not as 0, so index() gives nullopt again after a save and
    // load.
    if (index)
        m_fields.insert(kPbRecordIndex, *index);
    else
        m_fields.remove(kPbRecordIndex);
}
