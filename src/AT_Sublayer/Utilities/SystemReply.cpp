/*
 * Picks single values out of modem replies. The readers walk the reply lines, take the first one
 * that fits and return an empty string or nullopt when none does. Some also demand the final OK,
 * while others leave that check to the caller. They keep no state, so they can be called in any
 * order.
 */
#include "AT_Sublayer/Utilities/SystemReply.h"

#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <algorithm>

namespace SystemReply {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void copyTerminated(std::string_view text, std::span<char> out)
{
    if (out.empty())
        return;
    // One place is kept for the zero: 20 characters into a buffer of 16 copy 15 and end at
    // out[15]. The subtraction cannot wrap because an empty buffer has returned.
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::copy_n(text.begin(), n, out.begin());
    out[n] = '\0';
}

int trimContent(const AtResponse& reply, std::span<char> out)
{
    // The payload ends at the final result, which must be OK: a line that merely begins with
    // "OK" (a manufacturer, a name) is payload. Its lines stay apart by CRLF.
    if (!ReplyReader::succeeded(reply))
        return 1;
    std::string payload;
    for (const std::string& line : reply.linesBeforeResult()) {
        // Empty lines ahead of the first text add nothing, since the CRLF goes in only once
        // payload holds something.
        if (!payload.empty())
            payload += "\r\n";
        payload += line;
    }
    // An empty payload still returns 0 with out untouched, so a caller that wants an empty string
    // must clear its buffer first.
    if (!payload.empty())
        copyTerminated(payload, out);
    return 0;
}

// The final result is not looked at here; GetImsi checks it before calling.
std::optional<std::string> imsi(const AtResponse& reply)
{
    // An IMSI has at most 15 digits (3 of country, 2 or 3 of network, the rest the subscriber).
    for (std::string_view line : ReplyReader::lines(reply))
        if (AtArgument::isDigits(line, 15))
            return std::string(line);
    return std::nullopt;
}

std::string ownNumber(const AtResponse& reply)
{
    // +CNUM: [<alpha>],<number>,<type>[,<speed>,<service>[,<itc>]]
    for (std::string_view line : ReplyReader::payloads(reply, "+CNUM")) {
        FieldReader fields(line);
        // This skips the name. A line with nothing after it ends the whole search, whereas an
        // empty number or another service just moves on to the next line.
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
        // With the fields ,"12345",129,7,4 the service is 4 and the number is taken; with 5 in its
        // place the line is passed over.
        if (!fields.nextEmpty() && (!fields.nextNumber(service) || service != 4))
            continue; // a data or fax number
        // 21 characters and the zero fill the 22 bytes of TEquipmentInfo::msisdn.
        return std::string(number.substr(0, 21));
    }
    return {};
}

std::string traceHardwareVersion(const AtResponse& reply)
{
    if (!ReplyReader::succeeded(reply))
        return {};
    for (std::string_view line : ReplyReader::lines(reply)) {
        const std::size_t quote = line.find('"');
        if (quote == std::string_view::npos)
            continue;
        // With the quote at index 8 the result is characters 25 and 26. A line of 25 characters or
        // fewer gives an empty result, and later lines are not tried.
        const std::size_t from = quote + 17;
        if (from >= line.size())
            return {};
        return std::string(line.substr(from, 2));
    }
    return {};
}

std::optional<std::string> qcnVersion(const AtResponse& reply)
{
    constexpr std::string_view marker = "QCN Version:";
    for (std::string_view line : ReplyReader::lines(reply)) {
        const std::size_t at = line.find(marker);
        if (at == std::string_view::npos)
            continue;
        std::string_view text = line.substr(at + marker.size());
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        // The cut at 2048 leaves room for the zero in TEquipmentInfo::qcnVersion.
        return std::string(text.substr(0, 2048));
    }
    return std::nullopt;
}

std::optional<std::string> customerReference(const AtResponse& reply)
{
    const auto text = ReplyReader::payload(reply, "+CUREF");
    if (!text)
        return std::nullopt;
    return std::string(*text);
}

std::optional<int> deviceStartState(const AtResponse& reply)
{
    const auto text = ReplyReader::payload(reply, "+FUNC");
    int value = 0;
    if (!text || !FieldReader(*text).nextNumber(value))
        return std::nullopt;
    return value;
}

} // namespace SystemReply
