#include "AT_Sublayer/Utilities/Network/NetworkReply.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyScan.h"

#include <algorithm>

namespace NetworkReply {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// An integer as "%d" reads it; values that do not fit an int are refused rather than wrapped.
std::optional<int> readInt(std::string_view text, std::size_t& pos)
{
    int value = 0;
    if (!ReplyScan::readInt(text, pos, value))
        return std::nullopt;
    return value;
}

// The line of the reply that begins with `prefix`, without its CRLF; nullopt when there is none.
std::optional<std::string_view> lineAt(std::string_view reply, std::string_view prefix)
{
    const std::size_t at = reply.find(prefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view line = reply.substr(at);
    return line.substr(0, line.find(kCrLf));
}

// The integer right after `prefix` on the reply's line that begins with it.
std::optional<int> firstIntAfter(std::string_view reply, std::string_view prefix)
{
    const auto line = lineAt(reply, prefix);
    if (!line)
        return std::nullopt;
    std::size_t pos = prefix.size();
    return readInt(*line, pos);
}

template <std::size_t N>
void copyText(std::array<char, N>& dst, std::string_view text)
{
    dst.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 1), dst.begin());
}

// `,"text"` at pos (blanks allowed before the quote); an unterminated text runs to the end.
std::optional<std::string_view> quotedField(std::string_view item, std::size_t& pos)
{
    std::size_t i = item.find(',', pos);
    if (i == std::string_view::npos)
        return std::nullopt;
    ++i;
    while (i < item.size() && item[i] == ' ')
        ++i;
    if (i >= item.size() || item[i] != '"')
        return std::nullopt;
    const std::size_t begin = i + 1;
    const std::size_t close = item.find('"', begin);
    if (close == std::string_view::npos) {
        pos = item.size();
        return item.substr(begin);
    }
    pos = close + 1;
    return item.substr(begin, close - begin);
}

} // namespace

int parseCurrentOperator(std::string_view reply, const NetworkProfile& profile, TNetworkBaseInfo& info)
{
    constexpr std::string_view prefix = "+COPS:";
    const auto found = lineAt(reply, prefix);
    if (!found)
        return AtResult::Failure;
    const std::string_view line = *found;
    std::size_t pos = prefix.size();

    const auto mode = readInt(line, pos);
    if (!mode)
        return AtResult::Success;
    info.mode = *mode;

    const std::size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos)
        return AtResult::Success;
    pos = comma + 1;
    const auto format = readInt(line, pos);
    if (!format)
        return AtResult::Success;
    info.format = *format;

    const std::size_t open = line.find('"', pos);
    const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return AtResult::Success;
    const std::string_view name = line.substr(open + 1, close - open - 1);
    if (name.empty() || name.size() > profile.operatorNameLimit)
        return AtResult::Success;
    copyText(info.name, name);

    pos = close + 1;
    if (pos < line.size() && line[pos] == ',') {
        ++pos;
        if (const auto act = readInt(line, pos))
            info.accessTechnology = *act;
    }
    return AtResult::Success;
}

std::optional<TNetworkListItem> parseOperatorItem(std::string_view item, const NetworkProfile& profile)
{
    std::size_t pos = 0;
    const auto status = readInt(item, pos);
    if (!status)
        return std::nullopt;
    TNetworkListItem out;
    out.status = *status;
    out.accessTechnology = profile.absentAccessTechnology;

    const auto longName = quotedField(item, pos);
    if (!longName || longName->size() > profile.operatorNameLimit)
        return out;
    copyText(out.longName, *longName);
    const auto shortName = quotedField(item, pos);
    if (!shortName || shortName->size() > kMaxShortNameLength)
        return out;
    copyText(out.shortName, *shortName);
    const auto numeric = quotedField(item, pos);
    if (!numeric || numeric->size() > kMaxNumericNameLength)
        return out;
    copyText(out.numericName, *numeric);

    if (pos < item.size() && item[pos] == ',') {
        ++pos;
        if (const auto act = readInt(item, pos))
            out.accessTechnology = *act;
    }
    return out;
}

std::vector<TNetworkListItem> parseOperatorList(std::string_view reply, const NetworkProfile& profile)
{
    constexpr std::string_view prefix = "+COPS: ";
    std::vector<TNetworkListItem> list;
    const std::size_t at = reply.find(prefix);
    if (at == std::string_view::npos)
        return list;
    std::string_view text = reply.substr(at + prefix.size());

    // Operator names may hold commas and parentheses, so only what stands outside quotes counts.
    // The operator part ends at the empty fields that open the supported-values part.
    bool quoted = false;
    std::size_t itemStart = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (itemStart == std::string_view::npos) {
            if (c == '(')
                itemStart = i + 1;
            else if (c == ',' && i + 1 < text.size() && text[i + 1] == ',')
                break;
        } else if (c == ')') {
            const std::string_view item = text.substr(itemStart, i - itemStart);
            itemStart = std::string_view::npos;
            if (item.size() > kMaxScanItemLength)
                continue;
            if (auto parsed = parseOperatorItem(item, profile))
                list.push_back(*parsed);
        }
    }
    return list;
}

int parseRegistration(std::string_view reply, std::string_view prefix, int& state)
{
    const auto line = lineAt(reply, prefix);
    if (!line)
        return AtResult::Failure;
    std::size_t pos = prefix.size();
    if (!readInt(*line, pos) || pos >= line->size() || (*line)[pos] != ',')
        return AtResult::Failure;
    ++pos;
    const auto stat = readInt(*line, pos);
    if (!stat)
        return AtResult::Failure;
    constexpr int kStatToState[] = { 0, 3, 1, 2, 5, 4 };
    if (*stat >= 0 && *stat < static_cast<int>(std::size(kStatToState)))
        state = kStatToState[*stat];
    return AtResult::Success;
}

int parseAttach(std::string_view reply, int& state)
{
    const auto value = firstIntAfter(reply, "+CGATT: ");
    if (!value)
        return AtResult::Failure;
    if (*value == 0)
        state = 2;
    else if (*value == 1)
        state = 1;
    return AtResult::Success;
}

int parseRssi(std::string_view reply, int& rssi)
{
    const auto value = firstIntAfter(reply, "+CSQ: ");
    if (!value)
        return AtResult::Failure;
    rssi = *value;
    return AtResult::Success;
}

int rssiLevel(int rssi)
{
    if (rssi == 99)
        return 0;
    for (const RssiLevelRow& row : v_tRssiLevelMapTable)
        if (rssi >= row.lowest && rssi <= row.highest)
            return row.level;
    return 6;
}

int rssiToDbm(int rssi, const NetworkProfile& profile)
{
    if (rssi == 99)
        return 0;
    if (profile.dbmFrom114)
        return 114 - 2 * rssi;
    return rssi >= 0 ? 113 - 2 * rssi : 0;
}

int parseSysSel(std::string_view reply, SysSel& values)
{
    constexpr std::string_view prefix = "+SYSSEL:";
    const auto line = lineAt(reply, prefix);
    if (!line)
        return AtResult::Failure;
    std::size_t pos = prefix.size();
    int read[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= line->size() || (*line)[pos] != ',')
                return AtResult::Failure;
            ++pos;
        }
        const auto value = readInt(*line, pos);
        if (!value)
            return AtResult::Failure;
        read[i] = *value;
    }
    values = { read[0], read[1], read[2], read[3] };
    return AtResult::Success;
}

int modeFromValues(int value1, int value2, const NetworkProfile& profile)
{
    for (const auto& row : profile.modes)
        if (row.value1 == value1 && row.value2 == value2)
            return row.mode;
    return profile.unknownMode;
}

std::optional<NetworkProfile::ModeRow> valuesForMode(int mode, const NetworkProfile& profile)
{
    if (mode < 0 || mode > profile.maxSettableMode)
        return std::nullopt;
    for (const auto& row : profile.modes)
        if (row.mode == mode)
            return row;
    return std::nullopt;
}

int parseBearer(std::string_view reply, const NetworkProfile& profile, int& bearer)
{
    constexpr std::string_view prefix = "+SSND: ";
    const auto line = lineAt(reply, prefix);
    if (!line)
        return AtResult::Failure;
    const std::string_view text = line->substr(prefix.size());
    for (const auto& row : profile.bearers) {
        if (text.starts_with(row.text)) {
            bearer = row.code;
            return AtResult::Success;
        }
    }
    return AtResult::Failure;
}

int parseImsi(std::string_view reply, std::string& imsi)
{
    std::size_t start = reply.find(kCrLf);
    while (start != std::string_view::npos) {
        start += kCrLf.size();
        const std::size_t end = reply.find(kCrLf, start);
        if (end == std::string_view::npos)
            break;
        const std::string_view line = reply.substr(start, end - start);
        if (!line.empty() && line.size() <= 15
            && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            imsi = line;
            return AtResult::Success;
        }
        start = end;
    }
    return AtResult::Failure;
}

} // namespace NetworkReply
