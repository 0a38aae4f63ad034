// Reception of "+CMTI"/"+CDSI" reports, the sender filter and the computer-side store of
// CSmsUtility.
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "AT_Sublayer/Utilities/Sms/SmsReply.h"

#include <algorithm>

namespace {
} // namespace

// Each callback gets a context of its own: ctx goes to the filter and ctx2 to the notification. A
// null filter switches filtering off in Receive, while a null notify just skips the notification.
int CSmsUtility::RegisterSMSFilter(SmsFilterCallback filter, SmsFilterNotifyCallback notify, void* ctx, void* ctx2)
{
    m_filter = filter;
    m_filterNotify = notify;
    m_filterCtx = ctx;
    m_filterCtx2 = ctx2;
    return AtResult::Success;
}

// A null callback is accepted here; CopySMSToPC and GetMessageListPC test their own pointer and
// fail without it. Registering again resets m_pcListed, so the computer store counts as unread
// until GetIncomingSMSInPC has run through.
int CSmsUtility::RegisterPCCallback(void* ctx, SmsPCListCallback list, SmsPCSaveCallback save,
                                    SmsPCDeleteCallback remove, int value)
{
    m_pcCtx = ctx;
    m_pcList = list;
    m_pcSave = save;
    m_pcDelete = remove;
    m_pcValue = value;
    m_pcRegistered = true;
    m_pcListed = false;
    return AtResult::Success;
}

// The stored text is handed to the save and list callbacks with each call. Null becomes an empty
// string, so those calls get a valid pointer.
int CSmsUtility::SetIMSI(const char* imsi)
{
    m_imsi = imsi ? imsi : "";
    return AtResult::Success;
}

// The caller must have checked m_filter. The address is widened character by character because the
// callback takes wide text. matched and deleteIt start at 0, so a callback that writes neither
// means "no match".
int CSmsUtility::ApplyFilter(const TSmsListItem& item, int& matched, std::wstring& target, int& deleteIt)
{
    const std::wstring sender(item.szAddress.begin(), item.szAddress.end());
    matched = 0;
    deleteIt = 0;
    return m_filter(m_filterCtx, item.strContent.c_str(), sender.c_str(), matched, target, deleteIt);
}

// Reads the reported message, may move it to the preferred store, enters it in the list table and
// merges the parts present into item. packetType becomes 0 for a single message, 1 for the first
// part of a long one, 2 for a further part and 3 for a replacement. Failure also covers a message
// the filter had deleted, so it does not prove that reading went wrong.
int CSmsUtility::Receive(const char* line, TSmsListItem& item, int& packetType)
{
    if (!m_initialised || !line)
        return AtResult::Failure;
    const bool editionC = m_edition == Edition::C;
    // Edition C knows "+CMTI" only.
    SmsReply::NewMessage report;
    if (!SmsReply::ParseNewMessage(line, !editionC, report))
        return AtResult::Failure;
    const bool statusReport = report.bStatusReport;
    const int id = report.nStorageId;

    TMessageListItem read;
    if (ReadMessageItem(id, report.nIndex, read) != AtResult::Success)
        return AtResult::Failure;
    if (id != kStorageSm && id != kStorageMe)
        read.nStoreIn = kSmsStoreMe; // "SR" and the like: not a store the lists know

    // A status report bypasses the table, the move and the filter. It has no row, hence reference
    // 0, and it counts as one packet of one. packetType keeps the caller's value.
    if (statusReport) {
        const TMsgPacket p = SmsParts::ToPacket(read, m_edition);
        item = TSmsListItem {};
        item.nRef = 0;
        item.nStoreIn = read.nStoreIn;
        item.nTag = read.tItem.nStatus;
        item.nType = p.nType;
        item.nClass = p.nClass;
        item.nCompleted = 1;
        item.nTotalPacket = 1;
        item.nPresentPacket = 1;
        item.nStatusReportStatus = p.nSRStatus;
        item.szAddress = p.szAddress;
        item.tDateTime = p.tDateTime;
        item.strContent = p.strText;
        return AtResult::Success;
    }

    // A successful move changes read to describe the new copy, so the table below gets the new
    // store and index. A failed move is no error: the message is listed where it lies.
    bool moved = false;
    if (!editionC && m_pcRegistered && read.nStoreIn == kSmsStoreMe)
        moved = MoveSMSFromMEToPreferredStorage(read) == AtResult::Success;

    if (!moved && m_edition == Edition::A) {
        const TTpduData& t = read.tItem.tPdu.tTpdu;
        if (t.nType == kSmsKindDeliver && SmsCodec::DecodeDcsClass(t.tDeliver.bDcs) != 0
            && (read.nStoreIn == kSmsStoreSim || read.nStoreIn == kSmsStoreMe)
            && read.tItem.nStatus == kSmsTagReceivedUnread) {
            // Reading marked it read: re-write it unread. On failure the original stays and is
            // still handed up.
            RewriteUnread(read);
            read.tItem.nStatus = kSmsTagReceivedUnread;
        }
    }

    // An add that succeeds with isNew still 0 also ends as Failure, so the caller gets no item for
    // it.
    int isNew = 0, row = 0, classZero = 0, replaced = 0;
    int result = AddMsgItemToListTable(read, isNew, row, classZero, replaced, true);
    if (result != AtResult::Success || !isNew)
        return AtResult::Failure;

    bool inClassZero = false;
    CMsgListTableItem* found = m_table.FindRow(row, &inClassZero);
    if (!found)
        return AtResult::Failure;
    // Replacement is tested before the part count. For a message of three parts, bPresent 1 gives
    // type 1, and 2 or 3 give type 2.
    if (replaced && !editionC)
        packetType = 3;
    else if (found->bTotal > 1)
        packetType = found->bPresent < 2 ? 1 : 2;
    else
        packetType = 0;
    MergePackets(row, item);

    if (inClassZero) {
        if (item.nCompleted) {
            // The reference is copied first because found points into the list that remove_if
            // erases from. A complete class zero message leaves the table at once; an incomplete
            // one stays to wait for its parts. Both return before the filter.
            const int ref = found->nRef;
            m_table.classZero().remove_if([ref](const CMsgListTableItem& r) { return r.nRef == ref; });
        }
        return AtResult::Success;
    }
    // The filter waits for the last part, so it judges the whole text. The earlier parts of a long
    // message return here.
    if (editionC || !m_filter || !item.nCompleted)
        return AtResult::Success;
    int matched = 0, deleteIt = 0;
    std::wstring target;
    ApplyFilter(item, matched, target, deleteIt);
    if (!matched)
        return AtResult::Success;
    if (m_filterNotify)
        m_filterNotify(m_filterCtx2, matched, target.c_str());
    // The notification has already gone out by now. Failure keeps the caller from showing a
    // message that was just deleted.
    if (deleteIt) {
        Delete(item.nRef);
        return AtResult::Failure;
    }
    return AtResult::Success;
}

// ---- Computer store ------------------------------------------------------------------------------

int CSmsUtility::CopySMSToPC(TMessageListItem& item)
{
    if (!m_pcSave)
        return AtResult::Failure;
    int reference = 0;
    int result = m_pcSave(m_pcCtx, m_imsi.c_str(), item.tItem.strPdu.c_str(), item.tItem.nPduLen, reference);
    if (result != AtResult::Success)
        return result;
    // From here item describes the record in the computer store. Before this point it is
    // unchanged, so after a failed save the caller can go on with the original.
    item.tItem.nIndex = reference;
    item.tItem.nStatus = kSmsTagReceivedUnread;
    item.nStoreIn = kSmsStorePc;
    return AtResult::Success;
}

// One record that cannot be decoded ends the call with its error; the records before it stay in
// list.
int CSmsUtility::GetMessageListPC(std::vector<TMessageListBaseItem>& list)
{
    list.clear();
    if (!m_pcList)
        return AtResult::Failure;
    std::vector<TSMSRecordInPC> records;
    int result = m_pcList(m_pcCtx, m_imsi.c_str(), records);
    if (result != AtResult::Success)
        return result;
    for (const TSMSRecordInPC& record : records) {
        TMessageListBaseItem base;
        result = SmsCodec::DecodePduData(record.strPdu, record.nPduLen, base.tPdu, m_edition);
        if (result != AtResult::Success)
            return result;
        base.nIndex = record.nRef;
        // The record carries no status, so it is derived from the kind of PDU. Other kinds keep
        // the default of the base item.
        if (base.tPdu.tTpdu.nType == kSmsKindDeliver)
            base.nStatus = kSmsTagReceivedRead;
        else if (base.tPdu.tTpdu.nType == kSmsKindSubmit)
            base.nStatus = kSmsTagStoredSent;
        base.strPdu = record.strPdu;
        base.nPduLen = record.nPduLen;
        list.push_back(std::move(base));
    }
    return AtResult::Success;
}

int CSmsUtility::GetIncomingSMSInPC(std::vector<TSmsListItem>& list)
{
    list.clear();
    if (m_edition == Edition::C)
        return AtResult::Failure;
    // Cleared first, so that a failure further down leaves the store marked as not listed.
    m_pcListed = false;
    m_table.Clear();
    std::vector<TMessageListItem> items;
    int result = GetMessageList(4, 4, items);
    if (result != AtResult::Success)
        return result;
    for (const TMessageListItem& item : items) {
        int isNew = 0, row = 0, classZero = 0, replaced = 0;
        result = AddMsgItemToListTable(item, isNew, row, classZero, replaced, false);
        if (result != AtResult::Success)
            return result;
    }
    m_pcListed = true;
    // Items are built after all records are in the table, so the parts of a long message come out
    // as one item.
    for (const CMsgListTableItem& row : m_table.rows()) {
        TSmsListItem out;
        MergePackets(row.nRef, out);
        list.push_back(std::move(out));
    }
    return AtResult::Success;
}

int CSmsUtility::MoveSMSFromMEToPreferredStorage(TMessageListItem& item)
{
    bool moved = false;
    // Saved now because a successful copy overwrites the index in item, and DeletePacket needs the
    // old one.
    const int meIndex = item.tItem.nIndex;
    switch (m_preferredStorage) {
    case kSmsStoreMe:
        return AtResult::Failure;
    case kSmsStorePc:
        moved = CopySMSToPC(item) == AtResult::Success;
        break;
    case kSmsStoreSim: {
        // The SIM write works on a copy, so item is still the ME message if the computer store has
        // to take over.
        TMessageListItem copy = item;
        const int result = CopySMSToSIM(copy, true);
        if (result == AtResult::Success) {
            item = copy;
            moved = true;
        } else if (result == AtResult::Failure) {
            moved = CopySMSToPC(item) == AtResult::Success;
        }
        // Any other failure: the message stays in ME, where it is.
        break;
    }
    default:
        return AtResult::Failure;
    }
    if (!moved)
        return AtResult::Failure;
    // The ME copy goes only once "ME" is confirmed as the read/delete storage.
    if (SetMemoryOfReadAndDeleted(kStorageMe) == AtResult::Success)
        DeletePacket(meIndex);
    // Success means the new copy exists. If the storage switch or the delete failed, the message
    // is in both places.
    return AtResult::Success;
}
