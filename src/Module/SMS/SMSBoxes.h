#pragma once

// The five view lists of the SMS page and how they are rebuilt: from the computer's boxes and the
// modem's list, never by appending to what is shown, so a second list reply (or a message that
// arrived before the list) never duplicates a row. Pure: no widgets, no channel.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "Module/SMS/MessageItem.h"

#include <QList>
#include <QVariantList>

#include <optional>

class SMSStorage;

struct SMSBoxes {
    QList<MessageItem> inbox;
    QList<MessageItem> outbox;
    QList<MessageItem> sent;
    QList<MessageItem> drafts;
    QList<MessageItem> archive;

    // A modem list item as a record: "SIM" (1) or "ME" (2) store, box and tag from the status
    // (0 unread inbox, 1 read inbox, 2 stored unsent, 3 stored sent, other values the factory's
    // outbox/read). nullopt for any other store.
    static std::optional<MessageItem> fromListItem(Edition edition, const BLSmsListItem& item);
    // The convertible BLSmsListItem values of a list reply, in order; the rest are counted in
    // dropped (when given).
    static QList<MessageItem> fromListReply(Edition edition, const QVariantList& items, int* dropped = nullptr);

    // inbox: the modem's inbox records; outbox and sent: the store's records followed by the
    // modem's stored unsent and stored sent ones; drafts and archive: the store's. Each sorted
    // newest first. Without a store only the modem's records are listed.
    static SMSBoxes rebuild(const SMSStorage* store, const QList<MessageItem>& modem);

    // Newest first by "CREATE_TIME"; records of equal date keep their order, undated ones go last.
    static void sortNewestFirst(QList<MessageItem>& list);
};
