/*
 * Turns modem reply texts into PIN states, lock flags and attempt counters. Every reader picks the
 * line with its prefix through ReplyReader::payload, takes the values from what follows, and
 * returns nullopt when the line or a value cannot be read. Nothing is kept between calls. Whether
 * the reply ended in an error is not looked at here, so callers check the final result themselves.
 */
#include "AT_Sublayer/Utilities/PinReply.h"

#include "AT_Sublayer/Utilities/PinUtility.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <array>

namespace PinReply {

namespace {

struct StateRow {
    std::string_view text;
    int state;
};

// Tested in this order: a text comes before every shorter text it contains.
constexpr std::array<StateRow, 17> v_tPinStateMapTable { {
    { "READY", Ready },
    { "PH-FSIM PIN", PhFsimPin },
    { "PH-FSIM PUK", PhFsimPuk },
    { "SIM PIN2", SimPin2 },
    { "SIM PUK2", SimPuk2 },
    { "PH-SIM PIN", PhSimPin },
    { "SIM PIN", SimPin },
    { "SIM PUK", SimPuk },
    { "PH-NET PIN", PhNetPin },
    { "PH-NET PUK", PhNetPuk },
    { "PH-NETSUB PIN", PhNetSubPin },
    { "PH-NETSUB PUK", PhNetSubPuk },
    { "PH-SP PIN", PhSpPin },
    { "PH-SP PUK", PhSpPuk },
    { "PH-CORP PIN", PhCorpPin },
    { "PH-CORP PUK", PhCorpPuk },
    { "RCK FORBIDDEN", RckForbidden },
} };

// The first number of the line that begins with `name`.
std::optional<int> numberOf(const AtResponse& reply, std::string_view name)
{
    const auto text = ReplyReader::payload(reply, name);
    int value = 0;
    if (!text || !FieldReader(*text).nextNumber(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> pinState(const AtResponse& reply)
{
    const auto answer = ReplyReader::payload(reply, "+CPIN");
    if (!answer)
        return std::nullopt;
    // The search is by substring, so the first row that fits wins: "SIM PIN2" also contains "SIM
    // PIN", and returns 7 rather than 2 only because its row comes earlier.
    for (const auto& row : v_tPinStateMapTable)
        if (answer->find(row.text) != std::string_view::npos)
            return row.state;
    return std::nullopt;
}

bool isDeviceLockState(int state)
{
    // The range test relies on PhNetPin to PhCorpPuk being consecutive, 9 to 16; a state inserted
    // among them would count as a device lock too. RckForbidden, 17, stays outside.
    return state == PhSimPin || state == PhFsimPin || state == PhFsimPuk || (state >= PhNetPin && state <= PhCorpPuk);
}

std::optional<int> lockStatus(const AtResponse& reply)
{
    return numberOf(reply, "+CLCK");
}

std::optional<TPinInfo> pinAttempts(const AtResponse& reply)
{
    const auto text = ReplyReader::payload(reply, "+PNNM");
    if (!text)
        return std::nullopt;
    FieldReader fields(*text);
    TPinInfo info {};
    if (!fields.nextNumber(info.codeAttempts) || !fields.nextNumber(info.unblockAttempts))
        return std::nullopt;
    return info;
}

std::optional<TPinInfo> lockAttempts(const AtResponse& reply, int state)
{
    // A lock's PIN and PUK states share one label because its group carries both counters. States
    // without a label, such as SimPin, end here before the reply is read.
    std::string_view label;
    switch (state) {
    case PhNetPin: case PhNetPuk: label = "PN"; break;
    case PhNetSubPin: case PhNetSubPuk: label = "PU"; break;
    case PhSpPin: case PhSpPuk: label = "PP"; break;
    case PhCorpPin: case PhCorpPuk: label = "PC"; break;
    case PhSimPin: case PhFsimPin: case PhFsimPuk: label = "PF"; break;
    default: return std::nullopt;
    }
    const auto text = ReplyReader::payload(reply, "+SMPN");
    if (!text)
        return std::nullopt;
    // "PN(k,u),PU(k,u),PP(k,u),PC(k,u),PF(k,u)": every pair must be there.
    constexpr std::array<std::string_view, 5> kLabels { "PN", "PU", "PP", "PC", "PF" };
    std::optional<TPinInfo> wanted;
    std::string_view rest = *text;
    // The labels must come in this order, and the walk goes on after the wanted group, so a
    // damaged later group voids the whole answer. For PhNetPuk, "PN(5,10)" gives codeAttempts 5
    // and unblockAttempts 10, provided the other four groups parse.
    for (std::string_view expected : kLabels) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        if (!rest.starts_with(expected))
            return std::nullopt;
        FieldReader pair(rest.substr(expected.size()));
        TPinInfo info {};
        if (!pair.openList() || !pair.nextNumber(info.codeAttempts) || !pair.nextNumber(info.unblockAttempts)
            || !pair.closeList())
            return std::nullopt;
        if (expected == label)
            wanted = info;
        // The next group is looked for where this reader stopped.
        rest = pair.rest();
    }
    return wanted;
}

std::optional<int> simLockRetries(const AtResponse& reply)
{
    return numberOf(reply, "+SLRETRY");
}

} // namespace PinReply
