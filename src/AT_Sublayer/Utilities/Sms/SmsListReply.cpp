#include "AT_Sublayer/Utilities/Sms/SmsListReply.h"

#include "AT_Sublayer/Reply/ReplyScan.h"

#include <array>

namespace SmsListReply {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool wholeInt(std::string_view s, int& value)
{
    s = trim(s);
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    std::array<int, 1> out {};
    if (ReplyScan::scanInts(s, "%d", out) != 1)
        return false;
    value = out[0];
    return true;
}

// The line starting at `from` and the position after its line end.
std::string_view lineAt(std::string_view text, std::size_t from, std::size_t& next)
{
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos)
        end = text.size();
    next = end;
    while (next < text.size() && (text[next] == '\r' || text[next] == '\n'))
        next++;
    return text.substr(from, end - from);
}

Entry entryAt(std::string_view reply, std::size_t headerStart, bool withIndex, std::size_t& next)
{
    Entry entry;
    const std::string_view header = lineAt(reply, headerStart, next);
    ParseHeader(header, withIndex, entry);
    // The PDU is the next line, unless that line is already the next entry or a final result.
    std::size_t after = next;
    const std::string_view pdu = trim(lineAt(reply, next, after));
    if (!pdu.empty() && pdu.substr(0, 1) != "+" && pdu != "OK" && pdu != "ERROR") {
        entry.strPdu = std::string(pdu);
        next = after;
    }
    return entry;
}

} // namespace

bool ParseHeader(std::string_view header, bool withIndex, Entry& entry)
{
    const std::vector<std::string_view> fields = ReplyScan::splitFields(header);
    const bool quoted = !ReplyScan::quotesBalanced(header);
    const std::size_t statusField = withIndex ? 1 : 0;
    if (withIndex && !wholeInt(fields[0], entry.nIndex))
        entry.nIndex = -1;
    entry.bStatusRead = fields.size() > statusField && wholeInt(fields[statusField], entry.nStatus);
    if (!entry.bStatusRead)
        entry.nStatus = 4;
    // <stat>,[<alpha>],<length>: the length is the last field and follows the status.
    if (quoted || fields.size() < statusField + 2 || !wholeInt(fields.back(), entry.nPduLen))
        entry.nPduLen = -1;
    return entry.nPduLen >= 0 && (!withIndex || entry.nIndex >= 0);
}

std::vector<Entry> ParseCmgl(std::string_view reply)
{
    constexpr std::string_view marker = "+CMGL: ";
    std::vector<Entry> entries;
    std::size_t at = reply.find(marker);
    while (at != std::string_view::npos) {
        std::size_t next = at;
        entries.push_back(entryAt(reply, at + marker.size(), true, next));
        at = reply.find(marker, next);
    }
    return entries;
}

bool ParseCmgr(std::string_view reply, Entry& entry)
{
    constexpr std::string_view marker = "+CMGR: ";
    const std::size_t at = reply.find(marker);
    if (at == std::string_view::npos)
        return false;
    std::size_t next = at;
    entry = entryAt(reply, at + marker.size(), false, next);
    return !entry.strPdu.empty();
}

} // namespace SmsListReply
