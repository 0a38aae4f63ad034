#include "AT_Sublayer/Utilities/PinReply.h"

#include "AT_Sublayer/Utilities/PinUtility.h"
#include "AT_Sublayer/Reply/ReplyScan.h"

#include <array>
#include <span>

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

std::optional<int> intAfter(std::string_view reply, std::string_view prefix, std::string_view format)
{
    const std::size_t at = reply.find(prefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    int value = 0;
    if (ReplyScan::scanInts(reply.substr(at), format, std::span(&value, 1)) != 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> pinState(std::string_view reply)
{
    const std::size_t at = reply.find("+CPIN");
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view answer = reply.substr(at);
    for (const auto& row : v_tPinStateMapTable)
        if (answer.find(row.text) != std::string_view::npos)
            return row.state;
    return std::nullopt;
}

bool isDeviceLockState(int state)
{
    return state == PhSimPin || state == PhFsimPin || state == PhFsimPuk || (state >= PhNetPin && state <= PhCorpPuk);
}

std::optional<int> lockStatus(std::string_view reply)
{
    return intAfter(reply, "+CLCK", "+CLCK: %d");
}

std::optional<TPinInfo> pinAttempts(std::string_view reply)
{
    constexpr std::string_view prefix = "+PNNM: ";
    const std::size_t at = reply.find(prefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::array<int, 2> v {};
    if (ReplyScan::scanInts(reply.substr(at + prefix.size()), "%d, %d", v) != v.size())
        return std::nullopt;
    return TPinInfo { v[0], v[1] };
}

std::optional<TPinInfo> lockAttempts(std::string_view reply, int state)
{
    const std::size_t at = reply.find("+SMPN: ");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::array<int, 10> v {};
    if (ReplyScan::scanInts(reply.substr(at), "+SMPN: PN(%d,%d),PU(%d,%d),PP(%d,%d),PC(%d,%d),PF(%d,%d)", v)
        != v.size())
        return std::nullopt;
    std::size_t pair = 0;
    switch (state) {
    case PhNetPin: case PhNetPuk: pair = 0; break;
    case PhNetSubPin: case PhNetSubPuk: pair = 1; break;
    case PhSpPin: case PhSpPuk: pair = 2; break;
    case PhCorpPin: case PhCorpPuk: pair = 3; break;
    case PhSimPin: case PhFsimPin: case PhFsimPuk: pair = 4; break;
    default: return std::nullopt;
    }
    return TPinInfo { v[pair * 2], v[pair * 2 + 1] };
}

std::optional<int> simLockRetries(std::string_view reply)
{
    return intAfter(reply, "+SLRETRY", "+SLRETRY: %d");
}

} // namespace PinReply
