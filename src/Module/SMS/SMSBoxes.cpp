/*
 * Turns the modem's list reply into records and merges them with the computer's stored messages
 * into sorted lists. A reply goes through fromListReply, which converts its items with
 * fromListItem and counts those it can't use; the records then go to rebuild together with the
 * store. rebuild starts from empty lists on every call, so its result can replace the shown boxes
 * as a whole.
 */
#include "Module/SMS/SMSBoxes.h"

#include "Module/SMS/SMSStorage.h"
#include "SystemUtility/CNSLog.h"

#include <algorithm>

std::optional<MessageItem> SMSBoxes::fromListItem(Edition edition, const BLSmsListItem& item)
{
    QString storage;
    switch (item.nStoreIn) {
    case 1:
        storage = SmsKeys::kStorageSim;
        break;
    case 2:
        storage = SmsKeys::kStorageMe;
        break;
    default:
        CNSLOG(CNSLog::Error, "Error stroe = %d", item.nStoreIn);
        return std::nullopt;
    }
    // Unset (null) box and tag take the factory's defaults.
    QString box;
    QString tag;
    switch (item.nTag) {
    case 0:
        box = SmsKeys::kBoxInbox;
        tag = SmsKeys::kTagUnread;
        break;
    case 1:
        box = SmsKeys::kBoxInbox;
        tag = SmsKeys::kTagRead;
        break;
    case 2:
        box = SmsKeys::kBoxOutbox;
        tag = SmsKeys::kTagRead;
        break;
    case 3:
        box = SmsKeys::kBoxSent;
        tag = SmsKeys::kTagRead;
        break;
    default:
        break;
    }
    const QStringList numbers { item.strAddress };
    MessageItem record = MessageItem::createMessageItem(edition, &numbers, item.strContent, tag, storage, item.dateTime,
                                                        item.nRef, box);
    record.setSegment(item.nTotalPacket); // ignored by the editions without a part count
    return record;
}

QList<MessageItem> SMSBoxes::fromListReply(Edition edition, const QVariantList& items, int* dropped)
{
    QList<MessageItem> records;
    int skipped = 0;
    for (const QVariant& value : items) {
        // The type is checked first because value() on a foreign type would answer a default-made
        // item instead of failing.
        if (value.metaType() != QMetaType::fromType<BLSmsListItem>()) {
            ++skipped;
            continue;
        }
        if (auto record = fromListItem(edition, value.value<BLSmsListItem>()))
            records.append(*record);
        else
            ++skipped;
    }
    if (dropped)
        *dropped = skipped;
    return records;
}

SMSBoxes SMSBoxes::rebuild(const SMSStorage* store, const QList<MessageItem>& modem)
{
    SMSBoxes boxes;
    if (store) {
        boxes.outbox = store->getOutBoxList();
        boxes.sent = store->getSendBoxList();
        boxes.drafts = store->getDarftList();
        boxes.archive = store->getAchieveBoxList();
    }
    // Sorted in by the record's box, not the modem's status, so an item of unknown status goes
    // where the factory put it. A record of any other box is listed nowhere.
    for (const MessageItem& record : modem) {
        const QString box = record.getBoxType();
        if (box == SmsKeys::kBoxInbox)
            boxes.inbox.append(record);
        else if (box == SmsKeys::kBoxOutbox)
            boxes.outbox.append(record);
        else if (box == SmsKeys::kBoxSent)
            boxes.sent.append(record);
    }
    // The sort is stable and the modem's records were appended last, so at equal dates the store's
    // come first.
    for (QList<MessageItem>* list : { &boxes.inbox, &boxes.outbox, &boxes.sent, &boxes.drafts, &boxes.archive })
        sortNewestFirst(*list);
    return boxes;
}

void SMSBoxes::sortNewestFirst(QList<MessageItem>& list)
{
    // A strict order (undated after every dated record), so the sort is defined for any data.
    std::stable_sort(list.begin(), list.end(), [](const MessageItem& a, const MessageItem& b) {
        const QDateTime da = a.getDateTime();
        const QDateTime db = b.getDateTime();
        // With a date missing, a goes first only if it alone is dated; two undated records compare
        // as equal.
        if (!da.isValid() || !db.isValid())
            return da.isValid() && !db.isValid();
        return da > db;
    });
}
