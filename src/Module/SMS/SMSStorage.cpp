/*
 * Keeps the computer's message boxes as lists in memory and mirrors them to one property-list
 * file. init or initByIMSI chooses the path and loads; the add and remove calls edit a list and
 * then go through saveMessageData, which writes all boxes over a copy of the last known file
 * contents. The boxes() table ties each id to its file key and list, so lookup, loading and saving
 * cover the same boxes. A file found unusable leaves the lists empty and can make the store
 * read-only until the next load.
 */
#include "Module/SMS/SMSStorage.h"

#include "Platform/PropertyList.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSmsStorage, "cm.sms.storage")

static const QString kSmsStorageLocalName = QStringLiteral("LocalSMS.plist");

SMSStorage::Profile SMSStorage::profileFor(Edition edition)
{
    Profile profile;
    profile.archive = edition != Edition::C;
    profile.imsi = edition != Edition::C;
    return profile;
}

SMSStorage::SMSStorage(Edition edition, QString folder)
    : m_edition(edition), m_profile(profileFor(edition)), m_folder(std::move(folder))
{
}

std::span<const SMSStorage::Box> SMSStorage::boxes() const
{
    // Load order: sent, outbox, drafts, then the archive, which edition C has not.
    static const Box kAll[] = {
        { SmsKeys::kBoxSent, QStringLiteral("SENDBOX"), &SMSStorage::m_sendBox },
        { SmsKeys::kBoxOutbox, QStringLiteral("OUTBOX"), &SMSStorage::m_outBox },
        { SmsKeys::kBoxDraft, QStringLiteral("DRAFT"), &SMSStorage::m_draftBox },
        { SmsKeys::kBoxArchive, QStringLiteral("ACHIEVEBOX"), &SMSStorage::m_archiveBox },
    };
    // The archive stands last in the table, so a count of 3 drops it and nothing else.
    return std::span<const Box>(kAll, m_profile.archive ? 4 : 3);
}

const SMSStorage::Box* SMSStorage::boxFor(const QString& boxType) const
{
    for (const Box& box : boxes()) {
        if (box.id == boxType)
            return &box;
    }
    return nullptr;
}

QList<MessageItem>* SMSStorage::listFor(const QString& boxType)
{
    const Box* box = boxFor(boxType);
    return box ? &(this->*(box->list)) : nullptr;
}

const QList<MessageItem>* SMSStorage::getMessageListByBoxType(const QString& boxType) const
{
    const Box* box = boxFor(boxType);
    return box ? &(this->*(box->list)) : nullptr;
}

std::optional<QVariantList> SMSStorage::getMessageDictListByBoxType(const QString& boxType) const
{
    const QList<MessageItem>* list = getMessageListByBoxType(boxType);
    if (!list)
        return std::nullopt;
    QVariantList dicts;
    for (const MessageItem& item : *list)
        dicts.append(*item.getMessageDictionary());
    return dicts;
}

void SMSStorage::init()
{
    m_path = QDir(m_folder).filePath(kSmsStorageLocalName);
    loadSMS();
}

void SMSStorage::initByIMSI(const QString& imsi)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    // Cleared first, so a text that is refused below falls back to the common file and does not
    // keep the previous SIM's.
    m_imsi.clear();
    if (m_profile.imsi && digits.match(imsi).hasMatch())
        m_imsi = imsi;
    else if (m_profile.imsi && !imsi.isEmpty())
        qCWarning(lcSmsStorage, "not an IMSI, using the common file: %s", qPrintable(imsi.left(40)));
    init();
}

void SMSStorage::resetLists()
{
    m_outBox.clear();
    m_sendBox.clear();
    m_draftBox.clear();
    m_archiveBox.clear();
}

void SMSStorage::fail(const QString& why, bool readOnly)
{
    m_loadProblem = why;
    m_readOnly = readOnly;
}

void SMSStorage::loadSMS()
{
    // init has already set the common path, and a kept IMSI replaces it here; the path must
    // therefore be set before the load.
    if (!m_imsi.isEmpty())
        m_path = QDir(m_folder).filePath(QStringLiteral("SMSInBox_%1").arg(m_imsi));
    // Everything from the previous load goes before the read, so each early return below leaves
    // empty boxes, not another SIM's messages.
    resetLists();
    m_fileData.clear();
    m_readOnly = false;
    m_loadProblem.reset();

    const PropertyList::ReadResult read = PropertyList::readFile(m_path, QMetaType::QVariantMap);
    if (!read.ok()) {
        // Only an Unreadable result is reported. With any other failed status the boxes are empty,
        // the store stays writable and the next save writes to m_path.
        if (read.status == PropertyList::ReadResult::Status::Unreadable) {
            qCWarning(lcSmsStorage, "messages file unusable: %s", qPrintable(read.error));
            fail(read.error, !read.writable());
        }
        return;
    }
    QVariantMap data = read.value.toMap();
    // Every box must be an array of dictionaries; a file that is not is set aside whole, like
    // one that does not parse, so that nothing in it is lost by the next write.
    for (const Box& box : boxes()) {
        const auto it = data.constFind(box.fileKey);
        // A missing key is accepted: data.value() yields an empty list for it when the boxes are
        // filled below.
        if (it == data.constEnd())
            continue;
        bool shaped = it->typeId() == QMetaType::QVariantList;
        if (shaped) {
            for (const QVariant& entry : it->toList())
                shaped = shaped && entry.typeId() == QMetaType::QVariantMap;
        }
        if (!shaped) {
            const QString why = QStringLiteral("\"%1\" is not a list of messages").arg(box.fileKey);
            const QString moved = PropertyList::moveAside(m_path, why);
            // An empty result means the file is still in its place, so the store turns read-only
            // and the next save cannot overwrite it.
            fail(why, moved.isEmpty());
            return;
        }
    }
    // Reached only when every box passed, so no list is filled from a file that is then rejected,
    // and m_fileData stays empty for such a file.
    m_fileData = data;
    for (const Box& box : boxes()) {
        QList<MessageItem>& list = this->*(box.list);
        for (const QVariant& entry : data.value(box.fileKey).toList())
            list.append(MessageItem::initWithDictionary(m_edition, std::make_shared<QVariantMap>(entry.toMap())));
    }
}

std::optional<QString> SMSStorage::takeLoadProblem()
{
    std::optional<QString> problem = std::move(m_loadProblem);
    // Moving out of an optional leaves it engaged, so this reset is what makes the next call
    // return nullopt.
    m_loadProblem.reset();
    return problem;
}

int SMSStorage::saveMessageItem(const MessageItem& item)
{
    QList<MessageItem>* list = listFor(item.getBoxType());
    if (!list || item.isNull())
        return NoSuchBox;
    const bool present = std::any_of(list->cbegin(), list->cend(),
                                     [&](const MessageItem& stored) { return stored.sameRecord(item); });
    if (!present)
        list->append(item);
    // Runs even when the record was already there, so a repeated add also writes changes left in
    // memory by an earlier NotSaved.
    return saveMessageData();
}

int SMSStorage::saveMessageItems(const QList<MessageItem>& items)
{
    // All items are checked before the first append: a bad one leaves no partial change, and the
    // loop below can use listFor without a null test.
    for (const MessageItem& item : items)
        if (item.isNull() || !listFor(item.getBoxType()))
            return NoSuchBox;
    for (const MessageItem& item : items) {
        QList<MessageItem>* list = listFor(item.getBoxType());
        // Searches the list as it grows, so a record that occurs twice in items is added once.
        const bool present = std::any_of(list->cbegin(), list->cend(),
                                         [&](const MessageItem& stored) { return stored.sameRecord(item); });
        if (!present)
            list->append(item);
    }
    return saveMessageData();
}

int SMSStorage::deletMessageItem(const MessageItem& item)
{
    QList<MessageItem>* list = listFor(item.getBoxType());
    if (!list || item.isNull())
        return NoSuchBox;
    // With no match find_if returns cend(), so the distance equals size(), which the next test
    // takes as absent.
    const qsizetype at = std::find_if(list->cbegin(), list->cend(),
                                      [&](const MessageItem& stored) { return stored.sameRecord(item); })
                         - list->cbegin();
    if (at == list->size())
        return Saved;
    list->removeAt(at);
    return saveMessageData();
}

int SMSStorage::deletMessageItems(const QList<MessageItem>& items)
{
    for (const MessageItem& item : items)
        if (item.isNull() || !listFor(item.getBoxType()))
            return NoSuchBox;
    bool removed = false;
    // removeIf stands to the left of || so that it runs for every item; with removed first, the
    // deletions after the first hit would be skipped.
    for (const MessageItem& item : items)
        removed = listFor(item.getBoxType())->removeIf([&](const MessageItem& stored) { return stored.sameRecord(item); }) > 0
                  || removed;
    return removed ? saveMessageData() : Saved;
}

int SMSStorage::saveMessageData()
{
    if (m_readOnly) {
        qCWarning(lcSmsStorage, "message save Error!! %s is read-only this session", qPrintable(m_path));
        return NotSaved;
    }
    // Starting from the file's own map carries over keys without a box here, such as "ACHIEVEBOX"
    // in edition C; the loop replaces only the keys of boxes().
    QVariantMap data = m_fileData;
    for (const Box& box : boxes()) {
        QVariantList dicts;
        for (const MessageItem& item : this->*(box.list))
            dicts.append(*item.getMessageDictionary());
        data.insert(box.fileKey, dicts);
    }
    QString error;
    if (!PropertyList::writeFile(m_path, data, &error)) {
        qCCritical(lcSmsStorage, "message save Error!! %s: %s", qPrintable(m_path), qPrintable(error));
        return NotSaved;
    }
    // Updated only after a good write, so it keeps matching what the file holds.
    m_fileData = data;
    return Saved;
}
