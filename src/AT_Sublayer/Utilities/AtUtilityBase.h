#pragma once

#include "AT_Sublayer/Port/AtResponse.h"
#include "AT_Sublayer/AtSublayerTypes.h"

#include <string>
#include <string_view>

// What every domain utility shares: the registered command executor and the command routine.
// The utilities never touch the port themselves.
class CAtUtilityBase {
public:
    virtual ~CAtUtilityBase() = default;

    int RegisterExecAT(ExecATFn fn);

    // Sends one command and returns the executor's result, with the reply as the channel cut it:
    // lines (the echo left out) and final result. Where the reply ends is the channel's business.
    int WriteComm(AtResponse& reply, const char* cmd, const char* expect, int timeoutMs);
    // The same with the reply's text after the echo, as it came (for tests that look at the text).
    int WriteComm(std::string& reply, const char* cmd, const char* expect, int timeoutMs);

    // Result code of a reply that lacks the expected "OK": a "+CME ERROR:" line (blank after the
    // colon or not) with a known verbose text gives its code (5 to 24); a numeric code, any other
    // non-empty reply 1; an empty reply 2.
    static int GetErrorCode(const AtResponse& reply);

protected:
    ExecATFn m_execAT;
};
