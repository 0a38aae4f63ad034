#pragma once

#include "AT_Sublayer/Utilities/Sms/SmsInternal.h"
#include "AT_Sublayer/SmsCodec/SmsRecords.h"

#include <list>

// The utility's list table: one row per message (the parts of a concatenated message gather in
// one row), and a second table for class 0 messages, which live only here. Rows keep their
// reference for the life of the table. Pure: no port.
class SmsListTable {
public:
    using Rows = std::list<CMsgListTableItem>;

    Rows& rows() { return m_rows; }
    const Rows& rows() const { return m_rows; }
    Rows& classZero() { return m_classZero; }
    void Clear();

    // A new row for the part; answers its reference.
    int FileNewRow(const TMsgPacket& p, bool inClassZero = false);
    CMsgListTableItem* FindRow(int ref, bool* inClassZero = nullptr);
    // The part joins the row of its concatenated message, or files a new row. Failure for a part
    // the table already holds (same index, or a single message already listed).
    int AddPacket(const TMsgPacket& p, bool inClassZero, int& row);
    // Row -1 files a new row; else the part joins row `row` (Failure: no such row, not a part, or
    // its sequence number is taken).
    int AddItem(const TMsgPacket& p, int& row);
    // The row as one list item (text of the parts present, in order).
    int MergePackets(int ref, TSmsListItem& out) const;
    // The row becomes the single message p (a replace-type message).
    static void ReplaceRow(CMsgListTableItem& r, const TMsgPacket& p);
    // The group of ten parts the part's sequence number falls in.
    static std::uint8_t PageOf(const TMsgPacket& p);

private:
    Rows m_rows;
    Rows m_classZero;
    int m_rowCounter = 0;
};
