/*
 * Turns modem reply text into plain values and records, without sending anything itself.
 * ReplyReader finds the information line and FieldReader walks its fields. Operator names take two
 * steps: a raw read keeps them as the modem wrote them, then, once the caller knows the coding,
 * they are decoded and cut into fixed-size records. The parse functions with an output parameter
 * leave it untouched when they return Failure, so callers set their defaults beforehand.
 */
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/Utilities/SystemReply.h"

#include <algorithm>
#include <iterator>

namespace NetworkReply {

namespace {

constexpr int kMinRssi = 0;
constexpr int kMaxRssi = 31;

// A missing line and a field that is no number both give nullopt, so 0 stays a real value, as in
// "+CGATT: 0".
std::optional<int> firstNumber(const AtResponse& reply, std::string_view name)
{
    const auto text = ReplyReader::payload(reply, name);
    int value = 0;
    if (!text || !FieldReader(*text).nextNumber(value))
        return std::nullopt;
    return value;
}

// A string field; false (nothing read) at the end of the entry or for a quote never closed.
bool nextName(FieldReader& fields, std::string_view& out)
{
    return !fields.atListEnd() && fields.nextString(out);
}

// Decoding comes before cutting because maxUnits limits the decoded text: UCS-2 hex takes four
// digits per code unit, and a cut in the hex could fall inside one.
void storeName(std::string_view text, OperatorName::Coding coding, std::size_t maxUnits, std::span<char> record)
{
    OperatorName::store(OperatorName::decode(text, coding), maxUnits, record);
}

} // namespace

// A short reply is still a result: "+COPS: 0" gives a mode and three unset fields, not nullopt.
// The name is a view, not a copy, so the reply must outlive the returned fields.
std::optional<CurrentOperatorFields> readCurrentOperator(const AtResponse& reply)
{
    const auto text = ReplyReader::payload(reply, "+COPS");
    if (!text)
        return std::nullopt;
    CurrentOperatorFields fields;
    FieldReader reader(*text);
    int value = 0;
    if (!reader.nextNumber(value))
        return fields;
    fields.mode = value;
    if (!reader.nextNumber(value))
        return fields;
    fields.format = value;
    std::string_view name;
    // The end is tested first so that a reply stopping after the format leaves the name unset,
    // which fillCurrentOperator treats differently from an empty name.
    if (reader.atEnd() || !reader.nextString(name))
        return fields;
    fields.name = name;
    if (reader.nextNumber(value))
        fields.accessTechnology = value;
    return fields;
}

// The lines are joined first and the end is looked for second, so a ",," split over two lines is
// still found. The text (1,"A","B","00101",0),,(0,1) comes back as (1,"A","B","00101",0).
std::string operatorPart(const AtResponse& reply)
{
    std::string part;
    bool started = false;
    // The final result ends it, and so does another command's information line.
    for (std::string_view line : reply.linesBeforeResult()) {
        const auto payload = ReplyReader::linePayload(line, "+COPS");
        if (!started && !payload)
            continue;
        if (started && !payload && line.starts_with('+'))
            break;
        // The comma is added only after a closed entry, so (1) and (2) become (1),(2). After a
        // line that already ends in a comma, a second one would form the ",," that ends the part,
        // and a line broken inside an entry must be joined as it is.
        if (payload) {
            // A further "+COPS:" line goes on with the list where the last one stopped.
            if (started && !part.empty() && part.back() == ')')
                part += ',';
            line = *payload;
        }
        started = true;
        part.append(line);
    }
    // The ",," between entries ends the operator part; inside an entry it is an empty name. After
    // an entry never closed, ",(" still tells the supported values.
    bool quoted = false;
    // Commas and brackets inside quotes belong to a name and count for nothing here. The depth
    // stops at 0 because a stray ")" taking it to -1 would hide the next ",,".
    int depth = 0;
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty part.
    for (std::size_t i = 0; i + 1 < part.size(); ++i) {
        const char c = part[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        // In (1,"A",,"00101") the ",," lies at depth 1 with a quote behind it, so it passes as an
        // empty name. In (1,"A",,(0,1) the bracket behind it ends the part, although the depth is
        // still 1.
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = depth > 0 ? depth - 1 : 0;
        else if (c == ',' && part[i + 1] == ',' && (depth == 0 || (i + 2 < part.size() && part[i + 2] == '('))) {
            part.resize(i);
            break;
        }
    }
    return part;
}

// A status and a closing bracket are enough for an entry: (2,"A") gives an operator whose short
// and numeric names are empty.
std::vector<ScannedOperator> readOperatorList(const AtResponse& reply)
{
    std::vector<ScannedOperator> list;
    const std::string part = operatorPart(reply);
    std::size_t pos = part.find('(');
    while (pos != std::string::npos) {
        FieldReader reader(std::string_view(part).substr(pos));
        reader.openList();
        ScannedOperator op;
        // Views into part, which does not change during the loop. They are copied into op once the
        // entry is known to be closed.
        std::string_view longName, shortName, numeric;
        const bool hasStatus = reader.nextNumber(op.status);
        // The chain stops at the first name that is missing, so the access technology is read only
        // from its own place behind all three.
        if (hasStatus && nextName(reader, longName) && nextName(reader, shortName) && nextName(reader, numeric)) {
            int act = 0;
            if (reader.nextNumber(act))
                op.accessTechnology = act;
        }
        // Passes over what follows the access technology, or what was left when the chain above
        // stopped, to bring the reader to the closing bracket.
        while (!reader.atListEnd())
            reader.skipField();
        if (!reader.closeList()) {
            // Never closed: no entry. The next "(" may still begin one.
            pos = part.find('(', pos + 1);
            continue;
        }
        if (hasStatus) {
            op.longName = longName;
            op.shortName = shortName;
            op.numeric = numeric;
            list.push_back(std::move(op));
        }
        // After the entry, a stray ")" or other debris up to the next "(" is skipped.
        pos = part.find('(', part.size() - reader.rest().size());
    }
    return list;
}

bool mayHoldUcs2Names(const CurrentOperatorFields& fields)
{
    return fields.name && OperatorName::looksLikeUcs2(*fields.name);
}

// One doubtful name is enough, since a single coding serves the whole list. The numeric name
// counts too because listItem decodes it like the others.
bool mayHoldUcs2Names(const std::vector<ScannedOperator>& operators)
{
    return std::any_of(operators.begin(), operators.end(), [](const ScannedOperator& op) {
        return OperatorName::looksLikeUcs2(op.longName) || OperatorName::looksLikeUcs2(op.shortName)
            || OperatorName::looksLikeUcs2(op.numeric);
    });
}

// Fields that were not read are not written, so info must hold its defaults on entry; GetBaseInfo
// sets them first.
void fillCurrentOperator(const CurrentOperatorFields& fields, const NetworkProfile& profile,
                         OperatorName::Coding coding, TNetworkBaseInfo& info)
{
    if (fields.mode)
        info.mode = *fields.mode;
    if (fields.format)
        info.format = *fields.format;
    if (fields.name)
        storeName(*fields.name, coding, profile.operatorNameLimit, info.name);
    if (fields.accessTechnology)
        info.accessTechnology = *fields.accessTechnology;
}

TNetworkListItem listItem(const ScannedOperator& scanned, const NetworkProfile& profile, OperatorName::Coding coding)
{
    TNetworkListItem item;
    item.status = scanned.status;
    item.accessTechnology = scanned.accessTechnology.value_or(profile.absentAccessTechnology);
    storeName(scanned.longName, coding, profile.operatorNameLimit, item.longName);
    storeName(scanned.shortName, coding, kMaxShortNameLength, item.shortName);
    // The length is judged after decoding: "00101" sent as UCS-2 hex is 20 characters long but
    // decodes to 5, and is kept.
    const std::string numeric = OperatorName::decode(scanned.numeric, coding);
    if (numeric.size() <= kMaxNumericNameLength)
        OperatorName::store(numeric, kMaxNumericNameLength, item.numericName);
    return item;
}

int parseCurrentOperator(const AtResponse& reply, const NetworkProfile& profile, OperatorName::Coding coding,
                         TNetworkBaseInfo& info)
{
    const auto fields = readCurrentOperator(reply);
    if (!fields)
        return AtResult::Failure;
    fillCurrentOperator(*fields, profile, coding, info);
    return AtResult::Success;
}

std::vector<TNetworkListItem> parseOperatorList(const AtResponse& reply, const NetworkProfile& profile,
                                                OperatorName::Coding coding)
{
    std::vector<TNetworkListItem> list;
    for (const ScannedOperator& op : readOperatorList(reply))
        list.push_back(listItem(op, profile, coding));
    return list;
}

// The result owns its text and may outlive the reply.
std::optional<std::string> parseCharacterSet(const AtResponse& reply)
{
    const auto text = ReplyReader::payload(reply, "+CSCS");
    std::string_view set;
    if (!text || !FieldReader(*text).nextString(set))
        return std::nullopt;
    return std::string(set);
}

int parseRegistration(const AtResponse& reply, std::string_view prefix, int& state)
{
    const auto text = ReplyReader::payload(reply, prefix);
    if (!text)
        return AtResult::Failure;
    FieldReader fields(*text);
    int n = 0;
    int stat = 0;
    if (!fields.nextNumber(n) || !fields.nextNumber(stat))
        return AtResult::Failure;
    // Indexed by the modem's stat: 1 (home) gives 3, 5 (roaming) gives 4 and 4 (unknown) gives 5.
    // A stat outside the table still returns Success with state as the caller set it, so after
    // "+CREG: 0,8" GetRegState reports its preset 5.
    constexpr int kStatToState[] = { 0, 3, 1, 2, 5, 4 };
    if (stat >= 0 && stat < static_cast<int>(std::size(kStatToState)))
        state = kStatToState[stat];
    return AtResult::Success;
}

int parseAttach(const AtResponse& reply, int& state)
{
    const auto value = firstNumber(reply, "+CGATT");
    if (!value)
        return AtResult::Failure;
    // Any other number leaves state as it was and still counts as Success.
    if (*value == 0)
        state = 2;
    else if (*value == 1)
        state = 1;
    return AtResult::Success;
}

int parseRssi(const AtResponse& reply, int& rssi)
{
    const auto value = firstNumber(reply, "+CSQ");
    if (!value)
        return AtResult::Failure;
    rssi = *value;
    return AtResult::Success;
}

int rssiLevel(int rssi)
{
    if (rssi < kMinRssi || rssi > kMaxRssi)
        return 0;
    // Both ends of a row belong to it. A value that no row covers gets level 0 as well.
    for (const RssiLevelRow& row : v_tRssiLevelMapTable)
        if (rssi >= row.lowest && rssi <= row.highest)
            return row.level;
    return 0;
}

int rssiToDbm(int rssi, const NetworkProfile& profile)
{
    // Outside the range the formula means nothing (and 2 x rssi could overflow).
    if (rssi < kMinRssi || rssi > kMaxRssi)
        return 0;
    // For 20 this is 113 - 40 = 73, or 74 with dbmFrom114. The minus sign is dropped, so a larger
    // result is a weaker signal.
    return (profile.dbmFrom114 ? 114 : 113) - 2 * rssi;
}

int parseSysSel(const AtResponse& reply, SysSel& values)
{
    const auto text = ReplyReader::payload(reply, "+SYSSEL");
    if (!text)
        return AtResult::Failure;
    FieldReader fields(*text);
    // Filled apart from the output, so a line that lacks its fourth number does not leave values
    // half changed.
    SysSel read;
    if (!fields.nextNumber(read.band) || !fields.nextNumber(read.value1) || !fields.nextNumber(read.value2)
        || !fields.nextNumber(read.domain))
        return AtResult::Failure;
    values = read;
    return AtResult::Success;
}

int modeFromValues(int value1, int value2, const NetworkProfile& profile)
{
    // Both values must match; if two rows held the same pair, the first would decide.
    for (const auto& row : profile.modes)
        if (row.value1 == value1 && row.value2 == value2)
            return row.mode;
    return profile.unknownMode;
}

std::optional<NetworkProfile::ModeRow> valuesForMode(int mode, const NetworkProfile& profile)
{
    // The limit is checked apart from the table, which modeFromValues also uses: a row may serve
    // to recognise a mode that cannot be set.
    if (mode < 0 || mode > profile.maxSettableMode)
        return std::nullopt;
    for (const auto& row : profile.modes)
        if (row.mode == mode)
            return row;
    return std::nullopt;
}

int parseBearer(const AtResponse& reply, const NetworkProfile& profile, int& bearer)
{
    const auto text = ReplyReader::payload(reply, "+SSND");
    std::string_view name;
    if (!text || !FieldReader(*text).nextString(name))
        return AtResult::Failure;
    for (const auto& row : profile.bearers) {
        // Only the beginning is compared, so the row order matters: a row "AB" placed before "ABC"
        // would take both texts.
        if (name.starts_with(row.text)) {
            bearer = row.code;
            return AtResult::Success;
        }
    }
    return AtResult::Failure;
}

int parseImsi(const AtResponse& reply, std::string& imsi)
{
    auto found = SystemReply::imsi(reply);
    if (!found)
        return AtResult::Failure;
    imsi = std::move(*found);
    return AtResult::Success;
}

} // namespace NetworkReply
