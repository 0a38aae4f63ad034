#pragma once

// Records of the SMS utility's message store: parts as read from the modem and the table that
// joins the parts of concatenated messages.

#include "AT_Sublayer/SmsCodec/SmsRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// Ids of the storages in v_SmsMemStorageMapTable.
inline constexpr int kStorageMe = 1;
inline constexpr int kStorageSm = 3;

// One message as "+CMGR"/"+CMGL" gave it.
struct TMessageListBaseItem {
    int nIndex = 0;
    int nStatus = 0;     // +CMGL/+CMGR <stat>
    TPduData tPdu;
    std::string strPdu;  // the PDU line in hexadecimal, service-centre part included
    int nPduLen = 0;     // TPDU octets
};

struct TMessageListItem {
    int nStoreIn = 0; // 1 SIM, 2 ME, 4 computer
    TMessageListBaseItem tItem;
};

// One part as the table sees it.
struct TMsgPacket {
    int nIndex = 0;
    int nStoreIn = 0;
    int nStatus = 0;
    int nType = kSmsKindDeliver;
    int nClass = kSmsNoClass;
    bool bConcat = false;
    std::uint8_t bPid = 0;
    int nSRStatus = kSmsNoReportStatus;
    std::uint8_t bConcatRef = 0;
    std::uint8_t bConcatTotal = 0;
    std::uint8_t bConcatSeq = 0;
    std::string szAddress;
    TSmsDateTime tDateTime;
    std::wstring strText;
};

struct CMsgListPacket {
    int nIndex = 0;
    int nSeq = 0;
    std::wstring strText;
};

struct CMsgListTableItem {
    int nRef = 0;
    int nStatus = 0;
    int nType = kSmsKindDeliver;
    int nStoreIn = 0;
    int nSRStatus = kSmsNoReportStatus;
    std::uint8_t bTotal = 1;
    std::uint8_t bPresent = 1;
    std::uint8_t bClass = kSmsNoClass;
    std::uint8_t bConcatRef = 0;
    std::uint8_t bPage = 0;
    std::uint8_t bPid = 0;
    std::string szAddress;
    TSmsDateTime tDateTime;
    std::vector<CMsgListPacket> packets; // ascending sequence
};
