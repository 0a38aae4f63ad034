// The list table of CSmsUtility: rows of messages and of their parts.
#include "AT_Sublayer/Utilities/Sms/SmsListTable.h"

#include "AT_Sublayer/AtResultCodes.h"

#include <algorithm>

// Sequence numbers count from 1, so 1 to 10 give page 0, 11 to 20 give page 1 and 23 gives page 2.
// A single message, or a sequence number of 0, lands on page 0. AddPacket compares the page too,
// so a long message fills one row per ten parts.
std::uint8_t SmsListTable::PageOf(const TMsgPacket& p)
{
    return p.bConcat && p.bConcatSeq > 0 ? static_cast<std::uint8_t>((p.bConcatSeq - 1) / 10) : 0;
}

// The row counter keeps running, so a reference handed out before the clear finds no row rather
// than a newer message.
void SmsListTable::Clear()
{
    m_rows.clear();
    m_classZero.clear();
}

// Both tables draw on one counter, so a reference names one row across the two. A single message
// is filed as part 1 of 1. If part 3 of 5 arrives first, the row starts with bTotal 5 and bPresent
// 1.
int SmsListTable::FileNewRow(const TMsgPacket& p, bool inClassZero)
{
    Rows& table = inClassZero ? m_classZero : m_rows;
    CMsgListTableItem row;
    row.nRef = m_rowCounter++;
    row.nStatus = p.nStatus;
    row.nType = p.nType;
    row.nStoreIn = p.nStoreIn;
    row.nSRStatus = p.nSRStatus;
    row.bTotal = p.bConcat ? p.bConcatTotal : 1;
    row.bPresent = 1;
    row.bClass = static_cast<std::uint8_t>(p.nClass);
    row.bConcatRef = p.bConcat ? p.bConcatRef : 0;
    row.bPage = PageOf(p);
    row.bPid = p.bPid;
    row.szAddress = p.szAddress;
    row.tDateTime = p.tDateTime;
    row.packets.push_back({ p.nIndex, p.bConcat ? p.bConcatSeq : 1, p.strText });
    table.push_back(std::move(row));
    return table.back().nRef;
}

// The tables are std::list, so the pointer survives changes to other rows and ends with its own
// row or with Clear. inClassZero is written only on a hit.
CMsgListTableItem* SmsListTable::FindRow(int ref, bool* inClassZero)
{
    for (Rows* table : { &m_rows, &m_classZero }) {
        for (CMsgListTableItem& row : *table) {
            if (row.nRef == ref) {
                if (inClassZero)
                    *inClassZero = table == &m_classZero;
                return &row;
            }
        }
    }
    return nullptr;
}

int SmsListTable::AddItem(const TMsgPacket& p, int& row)
{
    if (row == -1) {
        row = FileNewRow(p);
        return AtResult::Success;
    }
    // The caller has picked the row, so reference, address and total are not compared here as they
    // are in AddPacket.
    CMsgListTableItem* r = FindRow(row);
    if (!r || !p.bConcat)
        return AtResult::Failure;
    for (const CMsgListPacket& x : r->packets)
        if (x.nSeq == p.bConcatSeq)
            return AtResult::Failure;
    // Insertion goes before the first higher sequence number: 2 into {1, 3} gives {1, 2, 3}.
    // MergePackets joins the texts in this order.
    auto at = std::find_if(r->packets.begin(), r->packets.end(), [&](const CMsgListPacket& x) { return x.nSeq > p.bConcatSeq; });
    r->packets.insert(at, { p.nIndex, p.bConcatSeq, p.strText });
    r->bPresent++;
    return AtResult::Success;
}

int SmsListTable::AddPacket(const TMsgPacket& p, bool inClassZero, int& row)
{
    Rows* table = inClassZero ? &m_classZero : &m_rows;
    if (p.bConcat) {
        for (CMsgListTableItem& r : *table) {
            if (r.bTotal == 0 || r.bClass != p.nClass || r.nType != p.nType || r.szAddress != p.szAddress
                || r.bTotal != p.bConcatTotal || r.bConcatRef != p.bConcatRef || r.nStoreIn != p.nStoreIn
                || r.bPage != PageOf(p))
                continue;
            auto same = std::find_if(r.packets.begin(), r.packets.end(),
                                     [&](const CMsgListPacket& x) { return x.nSeq == p.bConcatSeq; });
            if (same != r.packets.end()) {
                // The same sequence number at the same index is one stored message seen twice. At
                // another index it belongs to a different message with an equal key, so the search
                // goes on and may end in a new row.
                if (same->nIndex == p.nIndex)
                    return AtResult::Failure; // duplicate
                continue;
            }
            auto at = std::find_if(r.packets.begin(), r.packets.end(),
                                   [&](const CMsgListPacket& x) { return x.nSeq > p.bConcatSeq; });
            r.packets.insert(at, { p.nIndex, p.bConcatSeq, p.strText });
            // One unread or unsent part marks the whole row; a part with another status leaves the
            // row's status as it was.
            if (p.nStatus == kSmsTagReceivedUnread || p.nStatus == kSmsTagStoredUnsent)
                r.nStatus = p.nStatus;
            r.bPresent++;
            row = r.nRef;
            return AtResult::Success;
        }
    } else {
        // Parts of concatenated rows are compared as well, since each of them occupies an index in
        // the store.
        for (const CMsgListTableItem& r : *table)
            if (r.nStoreIn == p.nStoreIn)
                for (const CMsgListPacket& x : r.packets)
                    if (x.nIndex == p.nIndex)
                        return AtResult::Failure; // duplicate
    }
    row = FileNewRow(p, inClassZero);
    return AtResult::Success;
}

// nRef is kept, so a reference already handed out now leads to the new message.
void SmsListTable::ReplaceRow(CMsgListTableItem& r, const TMsgPacket& p)
{
    r.nStoreIn = p.nStoreIn;
    r.nStatus = p.nStatus;
    r.nType = p.nType;
    r.bClass = static_cast<std::uint8_t>(p.nClass);
    r.szAddress = p.szAddress;
    r.tDateTime = p.tDateTime;
    r.bPage = PageOf(p);
    r.bPid = p.bPid;
    r.nSRStatus = p.nSRStatus;
    r.bTotal = 1;
    r.bPresent = 1;
    r.bConcatRef = 0;
    r.packets = { { p.nIndex, 1, p.strText } };
}

int SmsListTable::MergePackets(int ref, TSmsListItem& out) const
{
    const CMsgListTableItem* found = nullptr;
    for (const Rows* table : { &m_rows, &m_classZero })
        for (const CMsgListTableItem& r : *table)
            if (r.nRef == ref)
                found = &r;
    if (!found)
        return AtResult::Failure;
    const CMsgListTableItem& r = *found;
    out = TSmsListItem {};
    out.nRef = r.nRef;
    out.nStoreIn = r.nStoreIn;
    out.nTag = r.nStatus;
    out.nType = r.nType;
    out.nClass = r.bClass;
    out.nStatusReportStatus = r.nSRStatus;
    out.szAddress = r.szAddress;
    out.tDateTime = r.tDateTime;
    for (const CMsgListPacket& x : r.packets)
        out.strContent += x.strText;
    if (r.bTotal < 2) {
        out.nTotalPacket = 1;
        out.nPresentPacket = 1;
        out.nCompleted = 1;
        return AtResult::Success;
    }
    const int lastPage = (r.bTotal - 1) / 10;
    // Completeness is judged per page. With 23 parts the last page is 2, which expects 23 - 20 = 3
    // parts, while pages 0 and 1 expect 10 each.
    out.nTotalPacket = r.bPage == lastPage ? r.bTotal - 10 * r.bPage : 10;
    out.nPresentPacket = r.bPresent;
    out.nCompleted = r.bPresent >= out.nTotalPacket ? 1 : 0;
    return AtResult::Success;
}
