#include "AT_Sublayer/Utilities/SystemReply.h"

#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <algorithm>

namespace SystemReply {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The first final-result line of the reply; none when it has none.
std::optional<std::string_view> finalLine(std::string_view reply)
{
    for (std::string_view line : ReplyReader::lines(reply))
        if (ReplyReader::finalResult(line) != ReplyReader::FinalResult::None)
            return line;
    return std::nullopt;
}

} // namespace

void copyTerminated(std::string_view text, std::span<char> out)
{
    if (out.empty())
        return;
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::copy_n(text.begin(), n, out.begin());
    out[n] = '\0';
}

int trimContent(std::string_view reply, std::span<char> out)
{
    // The payload ends at the final result, which must be OK: a line that merely begins with
    // "OK" (a manufacturer, a name) is payload.
    const auto last = finalLine(reply);
    if (!last || ReplyReader::finalResult(*last) != ReplyReader::FinalResult::Ok)
        return 1;
    const std::size_t ok = static_cast<std::size_t>(last->data() - reply.data());
    std::size_t begin = 0;
    while (begin < ok && isLineEnd(reply[begin]))
        ++begin;
    std::size_t end = ok;
    while (end > begin + 1 && isLineEnd(reply[end - 1]))
        --end;
    const std::string_view payload = reply.substr(begin, end - begin);
    if (!payload.empty())
        copyTerminated(payload, out);
    return 0;
}

std::optional<std::string> imsi(std::string_view reply)
{
    // An IMSI has at most 15 digits (3 of country, 2 or 3 of network, the rest the subscriber).
    for (std::string_view line : ReplyReader::lines(reply))
        if (AtArgument::isDigits(line, 15))
            return std::string(line);
    return std::nullopt;
}

std::string ownNumber(std::string_view reply)
{
    // +CNUM: [<alpha>],<number>,<type>[,<speed>,<service>[,<itc>]]
    for (std::string_view line : ReplyReader::payloads(reply, "+CNUM")) {
        FieldReader fields(line);
        if (!fields.skipField() || fields.atEnd())
            return {};
        std::string_view rest = fields.rest();
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty() || rest.front() != '"')
            return {}; // an unquoted number ends the search
        std::string_view number;
        if (!fields.nextString(number) || number.empty())
            continue;
        fields.skipField(); // type
        fields.skipField(); // speed
        int service = 0;
        if (!fields.nextEmpty() && (!fields.nextNumber(service) || service != 4))
            continue; // a data or fax number
        return std::string(number.substr(0, 21));
    }
    return {};
}

std::string traceHardwareVersion(std::string_view reply)
{
    const std::size_t quote = reply.find('"');
    if (!ReplyReader::succeeded(reply) || quote == std::string_view::npos)
        return {};
    const std::size_t from = quote + 17;
    if (from >= reply.size())
        return {};
    return std::string(reply.substr(from, 2));
}

std::optional<std::string> qcnVersion(std::string_view reply)
{
    constexpr std::string_view marker = "QCN Version:";
    for (std::string_view line : ReplyReader::lines(reply)) {
        const std::size_t at = line.find(marker);
        if (at == std::string_view::npos)
            continue;
        std::string_view text = line.substr(at + marker.size());
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        return std::string(text.substr(0, 2048));
    }
    return std::nullopt;
}

std::optional<std::string> customerReference(std::string_view reply)
{
    const auto text = ReplyReader::payload(reply, "+CUREF");
    if (!text)
        return std::nullopt;
    return std::string(*text);
}

std::optional<int> deviceStartState(std::string_view reply)
{
    const auto text = ReplyReader::payload(reply, "+FUNC");
    int value = 0;
    if (!text || !FieldReader(*text).nextNumber(value))
        return std::nullopt;
    return value;
}

} // namespace SystemReply
