#pragma once

#include "AT_Sublayer/AtSublayerTypes.h"

#include <string>
#include <string_view>

// What every domain utility shares: the registered command executor and the command routine.
// The utilities never touch the port themselves.
class CAtUtilityBase {
public:
    virtual ~CAtUtilityBase() = default;

    int RegisterExecAT(ExecATFn fn);

    // Sends one command and returns the executor's result; on 0 the command's echo is dropped
    // from the reply. Where the reply ends is the channel's business, not the caller's.
    int WriteComm(std::string& reply, const char* cmd, const char* expect, int timeoutMs);

    // Result code of a reply that lacks the expected "OK": a "+CME ERROR:" line (blank after the
    // colon or not) with a known verbose text gives its code (5 to 24); a numeric code, any other
    // non-empty reply 1; an empty reply 2.
    static int GetErrorCode(std::string_view reply);

protected:
    ExecATFn m_execAT;
};
