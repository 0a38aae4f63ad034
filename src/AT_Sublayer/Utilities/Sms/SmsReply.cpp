/*
 * Turns the modem's answers to SMS commands, and its new-message reports, into numbers, storage
 * ids and flags, answering false when the text does not fit. The readers of command answers go
 * through okPayload, which wants a final "OK" as well as the named line, and a FieldReader then
 * takes the fields from left to right. PromptOpened and IsCmsError serve replies that stop at the
 * prompt or end in an error. No state is kept between calls, and a result made of several values
 * is written only once they have been read.
 */
#include "AT_Sublayer/Utilities/Sms/SmsReply.h"

#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace SmsReply {

namespace {

constexpr std::size_t kMaxCentreChars = 21; // "+" and 20 digits

// The payload of the "+NAME:" line of a reply that ended in "OK".
std::optional<std::string_view> okPayload(const AtResponse& reply, std::string_view name)
{
    // An information line followed by an error must not count as an answer, so the final result is
    // checked first.
    if (!ReplyReader::succeeded(reply))
        return std::nullopt;
    return ReplyReader::payload(reply, name);
}

bool isCentreNumber(std::string_view s)
{
    if (s.size() > kMaxCentreChars)
        return false;
    // The length was checked with the "+" still on. A lone "+" is empty after this and fails.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// UCS-2 hexadecimal of a number: every unit 00xx with xx a digit or "+".
std::optional<std::string> centreFromUcs2(std::string_view hex)
{
    // Four hexadecimal digits make one unit, so this also keeps the byte pairs below whole.
    // "002B0034" becomes the bytes 00 2B 00 34 and then "+4".
    if (hex.size() % 4 != 0)
        return std::nullopt;
    const auto bytes = ReplyReader::decodeHex(hex);
    if (!bytes)
        return std::nullopt;
    std::string number;
    for (std::size_t i = 0; i < bytes->size(); i += 2) {
        if ((*bytes)[i] != 0)
            return std::nullopt;
        number.push_back((*bytes)[i + 1]);
    }
    if (!isCentreNumber(number))
        return std::nullopt;
    return number;
}

} // namespace

bool ParseMessageFormat(const AtResponse& reply, int& pduMode)
{
    const auto line = okPayload(reply, "+CMGF");
    int mode = -1;
    if (!line || !FieldReader(*line).nextNumber(mode) || (mode != 0 && mode != 1))
        return false;
    // The modem's numbering is the reverse of pduMode: its 0 is PDU mode and comes out as 1.
    pduMode = mode == 0 ? 1 : 0;
    return true;
}

bool ParseStorageCounts(const AtResponse& reply, int& used, int& total)
{
    const auto line = okPayload(reply, "+CPMS");
    if (!line)
        return false;
    FieldReader fields(*line);
    int u = 0, t = 0;
    // The answer to a storage selection carries counts without names, unlike the answer to the
    // query that ParsePreferredStorages reads.
    if (!fields.nextNumber(u) || !fields.nextNumber(t))
        return false;
    used = u;
    total = t;
    return true;
}

bool ParsePreferredStorages(const AtResponse& reply, int& id1, int& id2, int& id3)
{
    const auto line = okPayload(reply, "+CPMS");
    if (!line)
        return false;
    FieldReader fields(*line);
    int ids[3] = {};
    // Each storage is a triple of name, used and total. The counts are not returned, but they must
    // be read to reach the next name.
    for (int& id : ids) {
        std::string_view name;
        int used = 0, total = 0;
        if (!fields.nextString(name) || !fields.nextNumber(used) || !fields.nextNumber(total))
            return false;
        id = SmsCodec::GetMemStorageID(name);
        if (id == SmsCodec::kSmsUnknownStorage)
            return false;
    }
    id1 = ids[0];
    id2 = ids[1];
    id3 = ids[2];
    return true;
}

bool ParseServiceCentre(const AtResponse& reply, bool ucs2, std::string& number)
{
    const auto line = okPayload(reply, "+CSCA");
    if (!line)
        return false;
    FieldReader fields(*line);
    std::string_view sca;
    if (!fields.nextString(sca))
        return false;
    std::string read;
    if (!sca.empty()) {
        // A modem that ignored the UCS-2 setting sends plain digits, which usually fail the 00xx
        // test and are then taken as written.
        std::optional<std::string> decoded = ucs2 ? centreFromUcs2(sca) : std::nullopt;
        if (decoded)
            read = std::move(*decoded);
        else if (isCentreNumber(sca))
            read = std::string(sca);
        else
            return false;
    }
    // Without a type field the number's own "+" decides. A type the modem gives replaces that
    // guess.
    int type = !read.empty() && read.front() == '+' ? 145 : 129;
    int given = 0;
    if (fields.nextNumber(given))
        type = given;
    // An empty number must stay empty, so its type is forced to one that adds no "+" below.
    if (read.empty())
        type = 129;
    // Bits 4 to 6 hold the type of number, 1 being international: 145 is 0x91 and gives 1, 129 is
    // 0x81 and gives 0.
    if (((type >> 4) & 7) == 1 && (read.empty() || read.front() != '+'))
        read.insert(read.begin(), '+');
    number = std::move(read);
    return true;
}

bool PromptOpened(const AtResponse& reply)
{
    const auto lines = ReplyReader::lines(reply);
    // front() needs a non-empty view, so this relies on lines() yielding no empty lines.
    return std::any_of(lines.begin(), lines.end(), [](std::string_view l) { return l.front() == '>'; });
}

bool ParseSent(const AtResponse& reply)
{
    // The line only has to be there; the message reference in it is not read.
    return okPayload(reply, "+CMGS").has_value();
}

bool ParseWrittenIndex(const AtResponse& reply, int& index)
{
    const auto line = okPayload(reply, "+CMGW");
    return line && FieldReader(*line).nextNumber(index);
}

bool IsCmsError(const AtResponse& reply, int code)
{
    if (ReplyReader::finalResult(reply) != ReplyReader::FinalResult::CmsError)
        return false;
    const auto text = ReplyReader::payload(reply, "+CMS ERROR");
    if (!text)
        return false;
    int value = -1;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The end is tested before *end is read. "500" and "500 text" match 500, while "500x" does
    // not, and "5000" is read as 5000.
    const bool numberEnds = end == text->data() + text->size() || *end == ' ' || *end == '\t';
    return ec == std::errc() && numberEnds && value == code;
}

bool ParseNewMessage(std::string_view line, bool statusReports, NewMessage& out)
{
    bool report = false;
    auto payload = ReplyReader::reportPayload(line, "+CMTI");
    // "+CDSI" is tried only for callers that want status reports; for others such a line is no new
    // message and gives false.
    if (!payload && statusReports) {
        payload = ReplyReader::reportPayload(line, "+CDSI");
        report = payload.has_value();
    }
    if (!payload)
        return false;
    FieldReader fields(*payload);
    std::string_view name;
    int index = 0;
    if (!fields.nextString(name) || name.size() != 2 || !fields.nextNumber(index))
        return false;
    const int id = SmsCodec::GetMemStorageID(name);
    if (id == SmsCodec::kSmsUnknownStorage)
        return false;
    out = { report, id, index };
    return true;
}

} // namespace SmsReply
