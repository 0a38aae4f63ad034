#pragma once

// Readers of the SMS utility's short replies and report lines ("+CMGF", "+CPMS", "+CSCA", "+CMGS",
// "+CMGW", "+CMTI"/"+CDSI"). Pure functions over the text, built on the one reply reader; "+CMGL"
// and "+CMGR" are SmsListReply's. Every reader of a command's reply wants its final result "OK".

#include "AT_Sublayer/Port/AtResponse.h"
#include <string>
#include <string_view>

namespace SmsReply {

// "+CMGF: <mode>": pduMode 1 for PDU mode (0), 0 for text mode (1); false for any other value.
bool ParseMessageFormat(const AtResponse& reply, int& pduMode);

// "+CPMS: <used1>,<total1>,...", the answer to a storage selection: the first storage's counts.
bool ParseStorageCounts(const AtResponse& reply, int& used, int& total);

// "+CPMS: <mem1>,<used1>,<total1>,<mem2>,...,<mem3>,...": the three storages as ids of the codec's
// storage table. Names may be quoted or not; each must be known.
bool ParsePreferredStorages(const AtResponse& reply, int& id1, int& id2, int& id3);

// "+CSCA: <sca>[,<tosca>]": the centre's number, "+" in front when the type is international.
// With ucs2 the number is read as UCS-2 hexadecimal where that gives a number, else as written
// (modems that ignore the character set); without, as written. A number is an optional "+" and
// digits, at most 21 characters. An empty <sca> is an empty number; anything else that is no
// number fails.
bool ParseServiceCentre(const AtResponse& reply, bool ucs2, std::string& number);

// The "> " prompt opened: a line of the reply begins with ">".
bool PromptOpened(const AtResponse& reply);

// "+CMGS: <mr>" with the final result "OK".
bool ParseSent(const AtResponse& reply);

// "+CMGW: <index>" with the final result "OK".
bool ParseWrittenIndex(const AtResponse& reply, int& index);

// The final result is "+CMS ERROR: <code>" (numeric, a verbose text may follow the number).
bool IsCmsError(const AtResponse& reply, int code);

// "+CMTI: <mem>,<index>", or with statusReports also "+CDSI: <mem>,<index>". The storage name
// (quoted or not) must be one of the two-letter names of the codec's storage table.
struct NewMessage {
    bool bStatusReport = false;
    int nStorageId = 0;
    int nIndex = 0;
};
bool ParseNewMessage(std::string_view line, bool statusReports, NewMessage& out);

} // namespace SmsReply
