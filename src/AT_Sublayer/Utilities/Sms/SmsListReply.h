#pragma once

// Cutting "+CMGL"/"+CMGR" replies in PDU mode into entries. Pure functions over the reply text.

#include "AT_Sublayer/Port/AtResponse.h"
#include <string>
#include <string_view>
#include <vector>

namespace SmsListReply {

struct Entry {
    int nIndex = -1;     // "+CMGL" only
    int nStatus = 4;     // 4 when the status does not parse
    bool bStatusRead = false;
    int nPduLen = -1;    // -1 when the header has no length
    std::string strPdu;  // the line after the header, "" when missing
};

// The header's fields after "+CMGL:"/"+CMGR:" (<index>,<stat>,[<alpha>],<length>). The TPDU length
// is the last field, so an <alpha> holding a comma, left empty or left out cannot shift it.
bool ParseHeader(std::string_view header, bool withIndex, Entry& entry);

// Every "+CMGL:" entry of a reply, in order. An entry whose header or PDU line is malformed is
// still returned (nPduLen -1 or an empty PDU), so the caller can drop and report it.
std::vector<Entry> ParseCmgl(const AtResponse& reply);

// The entry of a "+CMGR" reply; false when there is no "+CMGR:" line with a PDU line after it.
bool ParseCmgr(const AtResponse& reply, Entry& entry);

} // namespace SmsListReply
