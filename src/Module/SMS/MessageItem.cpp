/*
 * Creates, copies and reads message records kept as a shared dictionary under the SmsKeys names.
 * The factories either fill a new dictionary with defaults or wrap one that exists; field access
 * then runs through value and set, which let a record without a dictionary read as empty and
 * ignore writes. Because handles share the dictionary, a setter changes what every copy of the
 * handle sees, and copyMe is the way to separate them. The part count is stored and read only
 * where the edition's profile asks for it.
 */
#include "Module/SMS/MessageItem.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/CStringUtility.h"

MessageItem::Profile MessageItem::profileFor(Edition edition)
{
    Profile profile;
    profile.segment = edition == Edition::A;
    return profile;
}

static int messageItem_segmentsOf(const QString& text, Edition edition)
{
    // Both the pointer and size() work in UTF-16 units, so they agree on the length; an emoji
    // outside the basic plane counts as two.
    return GetMessageInfo(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), edition).parts;
}

MessageItem MessageItem::createMessageItem(Edition edition, const QStringList* numbers, const QString& content,
                                           const QString& readTag, const QString& storage, const QDateTime& time,
                                           int msgRef, const QString& boxType)
{
    auto dict = std::make_shared<QVariantMap>();
    QVariantList numberList;
    // A null pointer and an empty list both store an empty list here, whereas setNumbers stores
    // one empty string.
    if (numbers) {
        for (const QString& number : *numbers)
            numberList.append(number);
    }
    // Property lists keep whole seconds: a record read back must equal the one written.
    QDateTime when = time.isValid() ? time : QDateTime::currentDateTimeUtc();
    // Converted before the time is cut, so the hour, minute and second taken below are those of
    // UTC. 10:15:30.750 is stored as 10:15:30.
    when = when.toUTC();
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    dict->insert(SmsKeys::kNumbers, numberList);
    dict->insert(SmsKeys::kContent, content);
    // The test is for null, not for empty: an empty but non-null tag is stored as given. Storage
    // and box type follow the same rule.
    dict->insert(SmsKeys::kTag, readTag.isNull() ? SmsKeys::kTagRead : readTag);
    dict->insert(SmsKeys::kStorage, storage.isNull() ? SmsKeys::kStorageLocal : storage);
    dict->insert(SmsKeys::kCreateTime, when);
    dict->insert(SmsKeys::kMsgRef, qlonglong(msgRef));
    dict->insert(SmsKeys::kBox, boxType.isNull() ? SmsKeys::kBoxOutbox : boxType);
    if (profileFor(edition).segment)
        dict->insert(SmsKeys::kSegment, qlonglong(messageItem_segmentsOf(content, edition)));
    return MessageItem(edition, std::move(dict));
}

MessageItem MessageItem::createMessageItemByNumbers(Edition edition, const QStringList& numbers, const QString& content)
{
    // The invalid QDateTime stands for the current time.
    return createMessageItem(edition, &numbers, content, SmsKeys::kTagRead, SmsKeys::kStorageLocal, QDateTime(), 0,
                             SmsKeys::kBoxOutbox);
}

MessageItem MessageItem::initWithDictionary(Edition edition, std::shared_ptr<QVariantMap> dictionary)
{
    return MessageItem(edition, std::move(dictionary));
}

MessageItem MessageItem::copyMe() const
{
    if (!m_dict)
        return MessageItem();
    // The map is copied by value into a new shared pointer. Qt shares the data until one side
    // writes, so the copy is cheap and later changes stay apart.
    return MessageItem(m_edition, std::make_shared<QVariantMap>(*m_dict));
}

QVariant MessageItem::value(const QString& key) const
{
    return m_dict ? m_dict->value(key) : QVariant();
}

void MessageItem::set(const QString& key, const QVariant& value)
{
    if (m_dict)
        m_dict->insert(key, value);
}

QStringList MessageItem::getNumbers() const
{
    QStringList numbers;
    // The order and the number of entries are kept, blank ones included.
    for (const QVariant& number : value(SmsKeys::kNumbers).toList())
        numbers.append(PropertyList::storableString(number));
    return numbers;
}

QString MessageItem::getContent() const { return PropertyList::storableString(value(SmsKeys::kContent)); }
QString MessageItem::getReadTag() const { return PropertyList::storableString(value(SmsKeys::kTag)); }
QString MessageItem::getStore() const { return PropertyList::storableString(value(SmsKeys::kStorage)); }
QDateTime MessageItem::getDateTime() const { return value(SmsKeys::kCreateTime).toDateTime(); }
int MessageItem::getMessageRef() const { return value(SmsKeys::kMsgRef).toInt(); }
QString MessageItem::getBoxType() const { return PropertyList::storableString(value(SmsKeys::kBox)); }

int MessageItem::getSegment() const
{
    // The edition is asked first, so a count that happens to lie in a wrapped dictionary is
    // ignored where the profile keeps none.
    if (!profileFor(m_edition).segment)
        return 1;
    const QVariant segment = value(SmsKeys::kSegment);
    // Only a missing entry becomes 1; a stored 0 comes back as 0.
    return segment.isValid() ? segment.toInt() : 1;
}

QString MessageItem::getFristNumber() const
{
    const QStringList numbers = getNumbers();
    return numbers.isEmpty() ? QString() : numbers.first();
}

void MessageItem::setNumbers(const QStringList& numbers)
{
    QVariantList list;
    for (const QString& number : numbers)
        list.append(number);
    // getNumbers on such a record therefore returns one entry, not none.
    if (list.isEmpty())
        list.append(QString());
    set(SmsKeys::kNumbers, list);
}

// The part count is not worked out again here; in edition A it keeps its old value until
// setSegment is called.
void MessageItem::setContent(const QString& content) { set(SmsKeys::kContent, content); }
void MessageItem::setReadTag(const QString& tag) { set(SmsKeys::kTag, tag); }
void MessageItem::setStore(const QString& storage) { set(SmsKeys::kStorage, storage); }
void MessageItem::setDateTime(const QDateTime& time) { set(SmsKeys::kCreateTime, time); }
void MessageItem::setBoxType(const QString& box) { set(SmsKeys::kBox, box); }
void MessageItem::setMessageRef(int ref) { set(SmsKeys::kMsgRef, qlonglong(ref)); }

void MessageItem::setSegment(int segment)
{
    if (profileFor(m_edition).segment)
        set(SmsKeys::kSegment, qlonglong(segment));
}
