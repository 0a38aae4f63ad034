// The message store side of CSmsUtility: listing into its SmsListTable, deleting, re-marking,
// copying and moving.
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "AT_Sublayer/Utilities/Sms/SmsListReply.h"
#include "AT_Sublayer/Utilities/Sms/SmsReply.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace {


// Every store but the SIM maps to the modem memory, the computer store included, so callers must
// rule that one out before they ask for an id.
int storageIdOf(int store)
{
    return store == kSmsStoreSim ? kStorageSm : kStorageMe;
}

// The message kind is tested first because tDeliver is only meaningful for a received message; for
// other kinds the coding byte is not looked at.
bool isDeliver8Bit(const TMessageListItem& item)
{
    const TTpduData& t = item.tItem.tPdu.tTpdu;
    return t.nType == kSmsKindDeliver && SmsCodec::DecodeDcsAlphabet(t.tDeliver.bDcs) == SmsCodec::kAlphabet8Bit;
}

} // namespace

// Accepts just the two modem stores. The computer store has no storage to select and is refused
// before any command goes out.
int CSmsUtility::SelectStorageOf(int store)
{
    if (store != kSmsStoreSim && store != kSmsStoreMe)
        return AtResult::Failure;
    return SetMemoryOfReadAndDeleted(storageIdOf(store));
}

// Deletes one message of the SIM, the modem memory or the computer store. The read/delete storage
// is selected first and must be confirmed, so an index never hits another store's message.
int CSmsUtility::DeleteInStore(int store, int index)
{
    // The computer store is reached through the registered callback, with the IMSI telling it
    // whose messages are meant. No modem storage is involved, so nothing is selected.
    if (store == kSmsStorePc) {
        if (!m_pcDelete)
            return AtResult::Failure;
        return m_pcDelete(m_pcCtx, m_imsi.c_str(), index);
    }
    int result = SelectStorageOf(store);
    if (result != AtResult::Success)
        return result;
    // The delete command carries only an index and acts on whatever storage was selected last,
    // which is why the selection above has to succeed first.
    return DeletePacket(index);
}

// Fetches one stored part from whichever store holds it, so that MoveSMS need not care about the
// source. The modem can be asked for a single index; the computer store is only available as a
// whole list, which is searched for the index. An index that is not in the list gives Failure.
int CSmsUtility::ReadPart(int store, int index, TMessageListItem& item)
{
    if (store == kSmsStorePc) {
        std::vector<TMessageListBaseItem> all;
        int result = GetMessageListPC(all);
        if (result != AtResult::Success)
            return result;
        for (const TMessageListBaseItem& base : all) {
            if (base.nIndex == index) {
                item = { kSmsStorePc, base };
                return AtResult::Success;
            }
        }
        return AtResult::Failure;
    }
    if (store != kSmsStoreSim && store != kSmsStoreMe)
        return AtResult::Failure;
    return ReadMessageItem(storageIdOf(store), index, item);
}

// ---- Copies --------------------------------------------------------------------------------------

int CSmsUtility::CopyToStore(TMessageListItem& item, int storageId, int status, std::optional<int> recordedStatus)
{
    // The write storage must really be the target before anything is written.
    int result = SetMemoryOfWrite(storageId);
    if (result != AtResult::Success)
        return result;
    AtResponse reply;
    char cmd[48];
    // The length comes from the item and not from the size of the line, because the modem's count
    // leaves out the service-centre part that strPdu starts with. With nPduLen 23 and status 0 the
    // command is "AT+CMGW=23,0".
    std::snprintf(cmd, sizeof cmd, "AT+CMGW=%d,%d\r", item.tItem.nPduLen, status);
    // The stored line already begins with its service-centre part.
    result = SubmitThroughPrompt(cmd, item.tItem.strPdu, "+CMGW: ", 10000, reply);
    if (result != AtResult::Success)
        return result;
    // The index in the reply is the only handle on the new copy. Without it the copy could be
    // neither listed nor deleted later, so a reply lacking it counts as a failure.
    int index = 0;
    if (!SmsReply::ParseWrittenIndex(reply, index))
        return AtResult::Failure;
    // The item changes only from here on, so after a failed call it still describes the message it
    // was read from. On success it describes the new copy, which lets callers undo the write
    // through its index.
    item.tItem.nIndex = index;
    // The two statuses differ for Edition B copies to the SIM: the command carries "read" while
    // the item keeps "unread".
    item.tItem.nStatus = recordedStatus.value_or(status);
    item.nStoreIn = storageId == kStorageSm ? kSmsStoreSim : kSmsStoreMe;
    return AtResult::Success;
}

int CSmsUtility::CopySMSToSIM(TMessageListItem& item, bool unread)
{
    // Edition B stores every copy as read and records the item as unread (0), whatever it was.
    if (m_edition == Edition::B)
        return CopyToStore(item, kStorageSm, kSmsTagReceivedRead, kSmsTagReceivedUnread);
    return CopyToStore(item, kStorageSm, unread ? kSmsTagReceivedUnread : kSmsTagReceivedRead);
}

// Writing copies into the modem memory is an Edition A feature; the other editions get Failure
// before any command is sent.
int CSmsUtility::CopySMSToME(TMessageListItem& item, bool unread)
{
    if (m_edition != Edition::A)
        return AtResult::Failure;
    return CopyToStore(item, kStorageMe, unread ? kSmsTagReceivedUnread : kSmsTagReceivedRead);
}

// Reading marked an unread message read: store an unread copy, and only once the modem has
// given it an index delete the original. On any failure the original stays where it is.
int CSmsUtility::RewriteUnread(TMessageListItem& item)
{
    // The write goes through a second item because CopyToStore overwrites the index, and the old
    // index is still needed to delete the original.
    TMessageListItem copy = item;
    int result = CopyToStore(copy, storageIdOf(item.nStoreIn), kSmsTagReceivedUnread);
    if (result != AtResult::Success) {
        Log("could not re-mark message " + std::to_string(item.tItem.nIndex) + " unread; kept as it is");
        return result;
    }
    result = DeleteInStore(item.nStoreIn, item.tItem.nIndex);
    if (result != AtResult::Success) {
        // Two copies now: take the new one back rather than list the message twice.
        DeleteInStore(copy.nStoreIn, copy.tItem.nIndex);
        return result;
    }
    // From now on the caller's item carries the index of the unread copy, since the message at the
    // old index no longer exists.
    item = copy;
    return AtResult::Success;
}

// ---- Listing -------------------------------------------------------------------------------------

int CSmsUtility::GetMessageList(int mask, int stat, std::vector<TMessageListItem>& list)
{
    // The mask picks the stores: 1 is the SIM, 2 the modem memory, 4 the computer store. The
    // result holds them in that order. An error of a modem command or of the computer store ends
    // the listing, while a single unreadable message is merely skipped.
    list.clear();
    if (mask & 3) {
        int pdu = 0;
        int result = GetMessageFormat(pdu);
        if (result != AtResult::Success)
            return result;
        // The replies are decoded as PDUs, so in text mode the modem stores are left out without
        // an error. A mask of 7 becomes 4 and the computer store can still be listed.
        if (pdu != 1)
            mask &= ~3;
    }
    // Modem memory items are held back until both listings have been read, and are then offered
    // for moving one by one.
    std::vector<TMessageListItem> meItems;
    for (int store : { kSmsStoreSim, kSmsStoreMe }) {
        if (!(mask & (store == kSmsStoreSim ? 1 : 2)))
            continue;
        // The listing command names no store; it reports the read/delete storage, which therefore
        // has to be switched on each pass.
        int result = SetMemoryOfReadAndDeleted(storageIdOf(store));
        if (result != AtResult::Success)
            return result;
        AtResponse reply;
        char cmd[32];
        std::snprintf(cmd, sizeof cmd, "AT+CMGL=%d\r", stat);
        result = WriteComm(reply, cmd, nullptr, 30000);
        if (result != AtResult::Success)
            return result;
        if (!ReplyReader::succeeded(reply))
            return AtResult::Failure;
        for (const SmsListReply::Entry& entry : SmsListReply::ParseCmgl(reply)) {
            TMessageListItem item;
            item.nStoreIn = store;
            item.tItem.nIndex = entry.nIndex;
            item.tItem.nStatus = entry.nStatus;
            item.tItem.strPdu = entry.strPdu;
            item.tItem.nPduLen = entry.nPduLen;
            // One message that does not decode must not hide the others.
            if (entry.nIndex < 0 || entry.nPduLen < 0 || entry.strPdu.empty()
                || SmsCodec::DecodePduData(entry.strPdu, entry.nPduLen, item.tItem.tPdu, m_edition) != AtResult::Success) {
                Log("dropped undecodable message " + std::to_string(entry.nIndex) + " of "
                    + (store == kSmsStoreSim ? "SM" : "ME"));
                continue;
            }
            (store == kSmsStoreSim ? list : meItems).push_back(std::move(item));
        }
    }
    // The move works on the item itself, so any change it makes to the item shows up in the list.
    // Its result is not checked: the message is listed whether or not it was moved.
    for (TMessageListItem& item : meItems) {
        if (m_pcRegistered && m_edition != Edition::C)
            MoveSMSFromMEToPreferredStorage(item);
        list.push_back(std::move(item));
    }
    // The computer store is read once per object. Later listings leave it out because InitList
    // keeps those rows in the table, and reading them again would list them twice.
    if ((mask & 4) && m_pcRegistered && !m_pcListed && m_edition != Edition::C) {
        std::vector<TMessageListBaseItem> pc;
        int result = GetMessageListPC(pc);
        if (result != AtResult::Success)
            return result;
        // Set only after a successful read, so a failed one is tried again at the next listing.
        m_pcListed = true;
        for (TMessageListBaseItem& base : pc)
            list.push_back({ kSmsStorePc, std::move(base) });
    }
    return AtResult::Success;
}

// Rebuilds the table from the stores: clear the old rows, list, weed out replaced messages,
// restore unread marks, then add every remaining item. m_initialised turns true only at the end,
// so an early return leaves it false.
int CSmsUtility::InitList()
{
    // The class-0 table is kept: parts of a flash message that arrived before this listing
    // are still waiting for the rest.
    m_initialised = false;
    // Once the computer store has been listed, its rows must survive here, as GetMessageList will
    // not deliver them again. They do lose their unread mark: on a relisting, submitted messages
    // count as sent and the others as read.
    if (m_pcListed) {
        m_table.rows().remove_if([](const CMsgListTableItem& row) { return row.nStoreIn != kSmsStorePc; });
        for (CMsgListTableItem& row : m_table.rows())
            row.nStatus = row.nType == kSmsKindSubmit ? kSmsTagStoredSent : kSmsTagReceivedRead;
    } else {
        m_table.rows().clear();
    }

    std::vector<TMessageListItem> items;
    const bool editionC = m_edition == Edition::C;
    // Edition C asks for the two modem stores (mask 3), the others for the computer store as well
    // (mask 7). In PDU mode status 4 requests messages of every status.
    int result = GetMessageList(editionC ? 3 : 7, 4, items);
    if (result != AtResult::Success)
        return result;

    if (!editionC) {
        // Replace-type messages: of those with the same TP-PID and sender keep the newest.
        using Key = std::tuple<int, int, std::string>;
        // Maps each PID and sender to the position in items of the newest message seen so far.
        std::map<Key, std::size_t> newest;
        std::vector<bool> dropped(items.size(), false);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TTpduData& t = items[i].tItem.tPdu.tTpdu;
            if (t.nType != kSmsKindDeliver || !SmsCodec::IsReplaceShortMessage(t.tDeliver.bPid))
                continue;
            const Key key { t.tDeliver.bPid, t.tDeliver.tOriginator.nType, t.tDeliver.tOriginator.szDigits };
            auto it = newest.find(key);
            if (it == newest.end()) {
                newest[key] = i;
                continue;
            }
            TSmsDateTime mine, kept;
            SmsCodec::TMsgTimeStampToTSmsDateTime(t.tDeliver.tServiceCentreTime, mine);
            SmsCodec::TMsgTimeStampToTSmsDateTime(items[it->second].tItem.tPdu.tTpdu.tDeliver.tServiceCentreTime, kept);
            // Suppose item 2 from 10:00 is kept and item 5 from 10:05 turns up: item 2 is the
            // older one, gets dropped, and the map now points at 5. With equal times IsNewer is
            // false, so the one met later is dropped.
            const std::size_t older = SmsParts::IsNewer(mine, kept) ? it->second : i;
            if (older == it->second)
                it->second = i;
            dropped[older] = true;
            // The superseded message is removed from its own store, which may differ from the
            // store of the newer one, since the comparison runs across all listed stores.
            DeleteInStore(items[older].nStoreIn, items[older].tItem.nIndex);
        }
        std::vector<TMessageListItem> kept;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!dropped[i])
                kept.push_back(std::move(items[i]));
        items.swap(kept);

        // Listing has just turned unread messages into read ones in the modem, so Edition A writes
        // them back as unread. Class 0 messages and the computer store are exempt.
        if (m_edition == Edition::A) {
            for (TMessageListItem& item : items) {
                const TTpduData& t = item.tItem.tPdu.tTpdu;
                if (item.tItem.nStatus != kSmsTagReceivedUnread || t.nType != kSmsKindDeliver
                    || SmsCodec::DecodeDcsClass(t.tDeliver.bDcs) == 0
                    || (item.nStoreIn != kSmsStoreSim && item.nStoreIn != kSmsStoreMe))
                    continue;
                RewriteUnread(item); // on failure the original stays and is listed
                item.tItem.nStatus = kSmsTagReceivedUnread;
            }
        }
    }

    // Passing false for onReceive keeps listed messages out of the class-0 and replacement
    // handling, which is meant for arrivals; replacements among the listed ones were settled
    // above. The output flags are of no interest here.
    for (const TMessageListItem& item : items) {
        int isNew = 0, row = 0, classZero = 0, replaced = 0;
        result = AddMsgItemToListTable(item, isNew, row, classZero, replaced, false);
        if (result != AtResult::Success)
            return result;
    }
    m_initialised = true;
    return AtResult::Success;
}

// Relists the stores on each call, so references from an earlier call should not be relied on
// afterwards. Each row gives one merged message, which the filter may then withhold and delete.
int CSmsUtility::GetList(std::vector<TSmsListItem>& list)
{
    list.clear();
    int result = InitList();
    if (result != AtResult::Success)
        return result;
    if (!m_initialised)
        return AtResult::Success;
    std::vector<int> filtered;
    for (const CMsgListTableItem& row : m_table.rows()) {
        TSmsListItem item;
        MergePackets(row.nRef, item);
        // Only complete messages go to the filter, as one with parts missing has no full text to
        // judge.
        if (m_filter && m_edition != Edition::C && item.nCompleted) {
            int matched = 0, deleteIt = 0;
            std::wstring target;
            ApplyFilter(item, matched, target, deleteIt);
            // A match alone does not hide a message; it stays in the list unless the filter also
            // asked for its deletion.
            if (matched && deleteIt) {
                filtered.push_back(row.nRef);
                continue;
            }
        }
        list.push_back(std::move(item));
    }
    // Deletion waits until the walk over the rows is finished, because Delete erases from the same
    // container and would invalidate the loop's iterator.
    for (int ref : filtered)
        Delete(ref);
    return AtResult::Success;
}

// ---- The table -----------------------------------------------------------------------------------

int CSmsUtility::AddMsgItemToListTable(const TMessageListItem& item, int& isNew, int& row, int& classZero,
                                       int& replaced, bool onReceive)
{
    const bool editionC = m_edition == Edition::C;
    const TMsgPacket p = SmsParts::ToPacket(item, m_edition);
    // isNew drops to 0 only for the 8-bit messages discarded below. A message that takes over an
    // existing row still counts as new and is told apart by replaced.
    isNew = 1;
    classZero = 0;
    replaced = 0;

    // Received 8-bit messages are not shown as text messages: they are deleted from their store
    // and never reach the table. The call still succeeds, and row is left untouched, so callers
    // must look at isNew before using it.
    if (!editionC && isDeliver8Bit(item)) {
        DeleteInStore(item.nStoreIn, item.tItem.nIndex);
        isNew = 0;
        return AtResult::Success;
    }

    bool inClassZero = false;
    // An arriving unread class 0 message is treated as a flash message only if it could be deleted
    // from its store. If the deletion fails it is still stored, so it is entered like an ordinary
    // message and classZero stays 0.
    if (onReceive && p.nType == kSmsKindDeliver && p.nStatus == kSmsTagReceivedUnread && p.nClass == 0) {
        if (DeleteInStore(p.nStoreIn, p.nIndex) == AtResult::Success) {
            classZero = 1;
            inClassZero = true;
        }
    }

    // An arriving replace-type message takes over the row of an older one with the same PID and
    // address. If the stored one is not older, no row matches and the arrival gets into the table
    // through AddPacket.
    if (onReceive && !editionC && p.nType == kSmsKindDeliver && p.nClass != 0
        && SmsCodec::IsReplaceShortMessage(p.bPid)) {
        for (CMsgListTableItem& r : m_table.rows()) {
            if (r.nType != kSmsKindDeliver || r.bPid != p.bPid || r.szAddress != p.szAddress
                || !SmsParts::IsNewer(p.tDateTime, r.tDateTime))
                continue;
            // DeleteMsg removes the stored parts but leaves the row in the table, so the row can
            // be refilled in place.
            if (DeleteMsg(r) != AtResult::Success)
                break; // a new row is made instead
            SmsListTable::ReplaceRow(r, p);
            replaced = 1;
            row = r.nRef;
            return AtResult::Success;
        }
    }

    return m_table.AddPacket(p, inClassZero, row);
}

// Adds an item without the class-0, 8-bit and replacement handling of AddMsgItemToListTable.
// MoveSMS uses it for copies of messages that are already in the table.
int CSmsUtility::AddItemIntoListTable(const TMessageListItem& item, int& row)
{
    return m_table.AddItem(SmsParts::ToPacket(item, m_edition), row);
}

int CSmsUtility::MergePackets(int ref, TSmsListItem& out) const
{
    return m_table.MergePackets(ref, out);
}

// ---- Deleting ------------------------------------------------------------------------------------

int CSmsUtility::Delete(int ref)
{
    auto it = std::find_if(m_table.rows().begin(), m_table.rows().end(), [ref](const CMsgListTableItem& r) { return r.nRef == ref; });
    if (it == m_table.rows().end())
        return AtResult::Failure;
    // The row goes only when all its parts are gone from the store. After a partial failure it
    // stays, listing the parts that are left, and Delete can be called again.
    int result = DeleteMsg(*it);
    if (result == AtResult::Success)
        m_table.rows().erase(it);
    return result;
}

// Deletes from the last part backwards and drops each part from the row as soon as its store has
// confirmed. With parts at 4, 7 and 9 and a failure at 7, message 9 is gone and the row still
// lists 4 and 7. The row itself is not erased; that is up to the caller.
int CSmsUtility::DeleteMsg(CMsgListTableItem& row)
{
    const bool editionC = m_edition == Edition::C;
    if (row.nStoreIn == kSmsStoreSim || row.nStoreIn == kSmsStoreMe) {
        // One selection serves the whole loop, because the parts of a row share the row's store.
        int result = SelectStorageOf(row.nStoreIn);
        if (result != AtResult::Success)
            return result;
        while (!row.packets.empty()) {
            result = DeletePacket(row.packets.back().nIndex);
            if (result != AtResult::Success)
                return result;
            row.packets.pop_back();
        }
        return AtResult::Success;
    }
    if (row.nStoreIn == kSmsStorePc && !editionC) {
        if (!m_pcDelete)
            return AtResult::Failure;
        while (!row.packets.empty()) {
            int result = m_pcDelete(m_pcCtx, m_imsi.c_str(), row.packets.back().nIndex);
            if (result != AtResult::Success)
                return result;
            row.packets.pop_back();
        }
        return AtResult::Success;
    }
    return AtResult::Failure;
}

// Acts on the currently selected read/delete storage, so callers must select it first, as
// DeleteInStore and DeleteMsg do.
int CSmsUtility::DeletePacket(int index)
{
    AtResponse reply;
    char cmd[32];
    std::snprintf(cmd, sizeof cmd, "AT+CMGD=%d\r", index);
    int result = WriteComm(reply, cmd, nullptr, 5000);
    if (result != AtResult::Success)
        return result;
    // WriteComm succeeding is not enough; the modem's own answer must be positive too.
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

// ---- Re-marking ----------------------------------------------------------------------------------

int CSmsUtility::ModifySMSTag(int ref, int unread)
{
    if (m_edition != Edition::A)
        return AtResult::Failure;
    CMsgListTableItem* row = m_table.FindRow(ref);
    // An unknown reference is not an error: there is nothing to re-mark.
    if (!row)
        return AtResult::Success;
    const int wanted = unread ? kSmsTagReceivedUnread : kSmsTagReceivedRead;
    // The modem offers no re-marking here, so each part is stored anew with the wanted status.
    // Rows of the computer store skip this and change only in the table.
    if (row->nStoreIn == kSmsStoreSim || row->nStoreIn == kSmsStoreMe) {
        for (CMsgListPacket& part : row->packets) {
            TMessageListItem item;
            int result = ReadMessageItem(storageIdOf(row->nStoreIn), part.nIndex, item);
            if (result != AtResult::Success)
                return result;
            if (item.tItem.nStatus == wanted)
                continue;
            // Write the re-marked copy first; the original goes only once the copy has an index.
            TMessageListItem copy = item;
            result = CopyToStore(copy, storageIdOf(row->nStoreIn), wanted);
            if (result != AtResult::Success)
                return result;
            result = DeleteInStore(row->nStoreIn, part.nIndex);
            if (result != AtResult::Success) {
                // The original could not be removed, so the new copy is taken back and the row's
                // old index stays valid.
                DeleteInStore(row->nStoreIn, copy.tItem.nIndex);
                return result;
            }
            // Recorded part by part, so that if a later part fails the row still points at the
            // messages that exist. The row's own status changes only after the last part.
            part.nIndex = copy.tItem.nIndex;
        }
    }
    row->nStatus = wanted;
    return AtResult::Success;
}

// ---- Moving --------------------------------------------------------------------------------------

int CSmsUtility::MoveSMS(int ref, int store, TSmsListItem& moved)
{
    // Moves by copying: every part is copied to the target first, then a new row is built from the
    // copies, and the source is deleted last. A failure while copying removes the copies made so
    // far and leaves the source in place.
    if (m_edition == Edition::C)
        return AtResult::Failure;
    auto it = std::find_if(m_table.rows().begin(), m_table.rows().end(), [ref](const CMsgListTableItem& r) { return r.nRef == ref; });
    if (it == m_table.rows().end())
        return AtResult::Failure;
    const CMsgListTableItem source = *it;
    std::vector<TMessageListItem> copies;

    if (store == kSmsStoreSim) {
        int used = 0, total = 0;
        int result = GetStorageInfo(kSmsStoreSim, used, total);
        if (result != AtResult::Success)
            return result;
        // Checked before the first write so a long message is not begun without room for all of
        // it. With 18 of 20 places used, a three-part message finds 2 free and the call returns 4,
        // with nothing written.
        if (total - used < static_cast<int>(source.packets.size()))
            return 4;
        for (const CMsgListPacket& part : source.packets) {
            TMessageListItem item;
            result = ReadPart(source.nStoreIn, part.nIndex, item);
            // Any status other than received-read asks for an unread copy.
            if (result == AtResult::Success)
                result = CopySMSToSIM(item, item.tItem.nStatus != kSmsTagReceivedRead);
            if (result != AtResult::Success) {
                for (const TMessageListItem& c : copies)
                    DeleteInStore(kSmsStoreSim, c.tItem.nIndex);
                return result;
            }
            copies.push_back(item);
        }
    } else if (store == kSmsStorePc) {
        if (!m_pcSave)
            return AtResult::Failure;
        int result = AtResult::Success;
        for (const CMsgListPacket& part : source.packets) {
            TMessageListItem item;
            // Each part is read from the store the message is in.
            result = ReadPart(source.nStoreIn, part.nIndex, item);
            if (result == AtResult::Success)
                result = CopySMSToPC(item);
            if (result != AtResult::Success)
                break;
            copies.push_back(item);
        }
        if (result != AtResult::Success) {
            // Keep the message where it is unless every part was saved.
            for (const TMessageListItem& c : copies)
                DeleteInStore(kSmsStorePc, c.tItem.nIndex);
            return result;
        }
    } else {
        // The SIM and the computer store are the only targets; the modem memory is refused here.
        return AtResult::Failure;
    }

    // The first copy skips the first call, as row is -1, and is added with -1. Later copies are
    // offered the row that came back, and one that is refused is added afresh with -1. The
    // assignment inside the call yields row itself, so the new row number is written back to it.
    int row = -1;
    for (const TMessageListItem& c : copies)
        if (row < 0 || AddItemIntoListTable(c, row) != AtResult::Success)
            AddItemIntoListTable(c, row = -1);
    // The merged result is taken from the new row, so the caller receives the message as it now
    // stands in the target store.
    MergePackets(row, moved);
    Delete(ref);
    return AtResult::Success;
}
