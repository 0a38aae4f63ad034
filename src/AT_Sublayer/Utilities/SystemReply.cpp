#include "AT_Sublayer/Utilities/SystemReply.h"

#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ReplyScan.h"

#include <vector>

namespace SystemReply {

namespace {

constexpr std::string_view kCrlf = "\r\n";

// The text from `from` up to the next CRLF or the end.
std::string_view restOfLine(std::string_view reply, std::size_t from)
{
    std::string_view rest = reply.substr(from);
    return rest.substr(0, rest.find(kCrlf));
}

// Each field keeps its quotes.
std::vector<std::string_view> fields(std::string_view line)
{
    return ReplyScan::splitFields(line);
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

int trimContent(std::string_view reply, std::span<char> out)
{
    const std::size_t ok = reply.find("\r\nOK");
    if (ok == std::string_view::npos)
        return 1;
    std::size_t begin = 0;
    while (begin + 2 <= ok && reply.substr(begin, 2) == kCrlf)
        begin += 2;
    std::size_t end = ok;
    while (end >= begin + 3 && reply.substr(end - 2, 2) == kCrlf)
        end -= 2;
    const std::string_view payload = reply.substr(begin, end - begin);
    if (!payload.empty())
        ReplyScan::copyTerminated(payload, out);
    return 0;
}

std::optional<std::string> imsi(std::string_view reply)
{
    std::size_t at = reply.find(kCrlf);
    while (at != std::string_view::npos) {
        const std::size_t start = at + 2;
        const std::size_t next = reply.find(kCrlf, start);
        if (next == std::string_view::npos)
            break;
        const std::string_view line = reply.substr(start, next - start);
        // An IMSI has at most 15 digits (3 of country, 2 or 3 of network, the rest the subscriber).
        if (AtArgument::isDigits(line, 15))
            return std::string(line);
        at = next;
    }
    return std::nullopt;
}

std::string ownNumber(std::string_view reply)
{
    // +CNUM: [<alpha>],<number>,<type>[,<speed>,<service>[,<itc>]]
    constexpr std::string_view prefix = "+CNUM: ";
    for (std::size_t at = reply.find(prefix); at != std::string_view::npos; at = reply.find(prefix, at + 1)) {
        const std::vector<std::string_view> f = fields(restOfLine(reply, at + prefix.size()));
        if (f.size() < 2)
            return {};
        const std::string_view quotedNumber = trimBlanks(f[1]);
        if (quotedNumber.empty() || quotedNumber.front() != '"')
            return {};
        if (quotedNumber.size() < 2 || quotedNumber.back() != '"')
            continue;
        const std::string_view number = quotedNumber.substr(1, quotedNumber.size() - 2);
        if (number.empty())
            continue;
        if (f.size() >= 5 && !trimBlanks(f[4]).empty()) {
            int service = -1;
            if (ReplyScan::scanInts(f[4], "%d", std::span(&service, 1)) != 1 || service != 4)
                continue; // a data or fax number
        }
        return std::string(number.substr(0, 21));
    }
    return {};
}

std::string traceHardwareVersion(std::string_view reply)
{
    const std::size_t ok = reply.find("\r\nOK");
    const std::size_t quote = reply.find('"');
    if (ok == std::string_view::npos || ok == 0 || quote == std::string_view::npos)
        return {};
    const std::size_t from = quote + 17;
    if (from >= reply.size())
        return {};
    return std::string(reply.substr(from, 2));
}

namespace {
// The rest of the line one character past the marker (its separating blank); nothing without the
// marker.
std::optional<std::string_view> lineAfterMarker(std::string_view reply, std::string_view marker)
{
    const std::size_t at = reply.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = at + marker.size() + 1;
    if (from >= reply.size())
        return std::string_view();
    return restOfLine(reply, from);
}
} // namespace

std::optional<std::string> qcnVersion(std::string_view reply)
{
    const auto line = lineAfterMarker(reply, "QCN Version:");
    if (!line)
        return std::nullopt;
    return std::string(line->substr(0, 2048));
}

std::optional<std::string> customerReference(std::string_view reply)
{
    const auto line = lineAfterMarker(reply, "+CUREF:");
    if (!line)
        return std::nullopt;
    return std::string(*line);
}

std::optional<int> deviceStartState(std::string_view reply)
{
    const std::size_t at = reply.find("+FUNC:");
    if (at == std::string_view::npos)
        return std::nullopt;
    int value = 0;
    if (ReplyScan::scanInts(reply.substr(at), "+FUNC: %d", std::span(&value, 1)) != 1)
        return std::nullopt;
    return value;
}

} // namespace SystemReply
