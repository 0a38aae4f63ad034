// Feeds arbitrary modem replies to the call utility ("+CLCC" lists, dial and hang-up results) and
// to the "+CME ERROR:" table every utility shares. Input: first byte picks the operation; the
// rest is the reply (for DTMF, its first byte is the tone).
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/CallUtility.h"
#include "support/ScriptedModem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string okReply(std::string_view)
{
    return "\r\nOK\r\n";
}

// The number of "+CLCC:" marks is an upper limit, not an exact count: a reply with two marks may
// give two calls, or fewer if a line cannot be read, but not three.
void checkCalls(const std::vector<TCallItemState>& calls, std::string_view reply)
{
    std::size_t lines = 0;
    // Searching on from at + 1 steps past the mark just found; starting at the same position again
    // would loop for ever.
    for (std::size_t at = reply.find("+CLCC:"); at != std::string_view::npos; at = reply.find("+CLCC:", at + 1))
        ++lines;
    fuzzRequire(calls.size() <= lines);
    for (const TCallItemState& call : calls) {
        // A number never reaches past its own line.
        fuzzRequire(call.number.find("\r\n") == std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The operation byte has to exist, since size - 1 below would wrap round to a huge length for
    // an empty input.
    if (size == 0)
        return 0;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    ScriptedModem modem(reply, okReply);
    CCallUtility call;
    call.RegisterExecAT(modem.executor());

    switch (data[0] % 6) {
    case 0: {
        // The parser is called directly as well, so its limits are checked even for replies that
        // CheckCallState turns into a failure.
        checkCalls(CCallUtility::ParseCallList(reply), reply);
        std::vector<TCallItemState> calls;
        const int result = call.CheckCallState(calls);
        fuzzRequire(result == AtResult::Success || result == AtResult::Failure);
        // A failure must not hand out a partly filled list, which a caller could take for the
        // current calls.
        if (result == AtResult::Success)
            checkCalls(calls, reply);
        else
            fuzzRequire(calls.empty());
        break;
    }
    case 1: {
        std::string number;
        if (call.HandleRing(number) == AtResult::Success)
            fuzzRequire(number.find("\r\n") == std::string::npos);
        bool ended = false;
        const int result = call.HandleCallEnd(ended);
        fuzzRequire(result == AtResult::Success || result == AtResult::Failure);
        break;
    }
    case 2: {
        // The number is fixed, so the result depends on the reply alone. Dialling may end in any
        // of six results, more than the other operations allow.
        const int result = call.Dial("+4930123456");
        fuzzRequire(result == AtResult::Success || result == AtResult::Failure || result == AtResult::NoCarrier
                    || result == AtResult::NoAnswer || result == AtResult::Busy || result == AtResult::NoDialtone);
        break;
    }
    case 3: {
        // A braced list is evaluated from left to right, so the three commands run on the same
        // modem in the order written.
        for (int result : { call.Answer(), call.HangUp(), call.Init() })
            fuzzRequire(result == AtResult::Success || result == AtResult::Failure || result == AtResult::NoCarrier);
        break;
    }
    case 4: {
        // An empty reply becomes the tone NUL, which counts as invalid. Otherwise the tone byte is
        // also the first byte of what the modem answers.
        const char tone = reply.empty() ? '\0' : reply.front();
        const int result = call.SendDTMF(tone);
        const bool valid = tone != '\0' && std::string_view("0123456789*#ABCD").find(tone) != std::string_view::npos;
        // A tone outside the DTMF set never reaches the modem.
        fuzzRequire(valid || (result == AtResult::Failure && modem.sent.empty()));
        // A valid tone produces one command and no more, for example "AT+VTS=5\r" for the tone 5.
        if (valid)
            fuzzRequire(modem.sent.size() == 1 && modem.sent[0] == std::string("AT+VTS=") + tone + "\r");
        break;
    }
    default: {
        const int code = CAtUtilityBase::GetErrorCode(reply);
        fuzzRequire(code == AtResult::Failure || code == AtResult::Timeout || (code >= 5 && code <= 24));
        // The equivalence works both ways: an empty reply must be a timeout, and any byte at all,
        // even an unreadable one, must not be.
        fuzzRequire((code == AtResult::Timeout) == reply.empty());
        // Codes from 5 to 24 come from the table, so they require its prefix in the reply and
        // cannot arise from stray digits.
        if (code >= 5)
            fuzzRequire(reply.find("+CME ERROR:") != std::string_view::npos);
        break;
    }
    }
    return 0;
}
