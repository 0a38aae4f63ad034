#include "AT_Sublayer/Utilities/Sms/SmsListReply.h"

#include "AT_Sublayer/Reply/ReplyReader.h"

#include <span>
#include <string>

namespace SmsListReply {

namespace {

// The header on `lines[at]` (when it carries `name`) and the PDU on the line after it, unless that
// line is already the next entry (the lines end before the final result).
bool entryAt(std::span<const std::string> lines, std::size_t& at, std::string_view name, bool withIndex, Entry& entry)
{
    const auto header = ReplyReader::linePayload(lines[at], name);
    if (!header)
        return false;
    entry = Entry {};
    ParseHeader(*header, withIndex, entry);
    if (at + 1 < lines.size()) {
        std::string_view pdu = lines[at + 1];
        while (!pdu.empty() && (pdu.front() == ' ' || pdu.front() == '\t'))
            pdu.remove_prefix(1);
        while (!pdu.empty() && (pdu.back() == ' ' || pdu.back() == '\t'))
            pdu.remove_suffix(1);
        if (!pdu.empty() && pdu.front() != '+') {
            entry.strPdu = std::string(pdu);
            ++at;
        }
    }
    return true;
}

} // namespace

bool ParseHeader(std::string_view header, bool withIndex, Entry& entry)
{
    FieldReader fields(header);
    entry.nIndex = -1;
    if (withIndex && !fields.nextNumber(entry.nIndex)) {
        entry.nIndex = -1;
        fields.skipField();
    }
    entry.bStatusRead = fields.nextNumber(entry.nStatus);
    if (!entry.bStatusRead) {
        entry.nStatus = 4;
        fields.skipField();
    }
    // [<alpha>,]<length>: whatever stands between the status and the end, the length is last.
    entry.nPduLen = -1;
    bool lastIsNumber = false;
    int last = -1;
    while (!fields.atEnd()) {
        std::string_view ignored;
        if (fields.nextNumber(last))
            lastIsNumber = true;
        else if (fields.nextString(ignored))
            lastIsNumber = false;
        else
            return false; // a quote never closed
    }
    if (lastIsNumber && last >= 0)
        entry.nPduLen = last;
    return entry.nPduLen >= 0 && (!withIndex || entry.nIndex >= 0);
}

std::vector<Entry> ParseCmgl(const AtResponse& reply)
{
    const std::span<const std::string> lines = reply.linesBeforeResult();
    std::vector<Entry> entries;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        Entry entry;
        if (entryAt(lines, at, "+CMGL", true, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool ParseCmgr(const AtResponse& reply, Entry& entry)
{
    const std::span<const std::string> lines = reply.linesBeforeResult();
    for (std::size_t at = 0; at < lines.size(); ++at) {
        Entry found;
        if (entryAt(lines, at, "+CMGR", false, found)) {
            entry = std::move(found);
            return !entry.strPdu.empty();
        }
    }
    return false;
}

} // namespace SmsListReply
