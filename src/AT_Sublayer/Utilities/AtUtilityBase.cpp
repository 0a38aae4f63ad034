#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <array>
#include <vector>

namespace {

struct CmeErrorRow {
    int code;
    std::string_view text;
};

// Verbose texts, as the modem sends them after "AT+CMEE=2".
constexpr std::array<CmeErrorRow, 20> v_tCMEErrorMap { {
    { 5, "PH-SIM PIN required" },
    { 6, "PH-FSIM PIN required" },
    { 7, "PH-FSIM PUK required" },
    { 8, "SIM not inserted" },
    { 9, "SIM PIN required" },
    { 10, "SIM PUK required" },
    { 11, "SIM failure" },
    { 12, "SIM busy" },
    { 13, "SIM wrong" },
    { 14, "incorrect password" },
    { 15, "SIM PIN2 required" },
    { 16, "SIM PUK2 required" },
    { 17, "network personalization PIN required" },
    { 18, "network personalization PUK required" },
    { 19, "network subset personalization PIN required" },
    { 20, "network subset personalization PUK required" },
    { 21, "service provider personalization PIN required" },
    { 22, "service provider personalization PUK required" },
    { 23, "corporate personalization PIN required" },
    { 24, "corporate personalization PUK required" },
} };

} // namespace

int CAtUtilityBase::RegisterExecAT(ExecATFn fn)
{
    m_execAT = std::move(fn);
    return AtResult::Success;
}

int CAtUtilityBase::WriteComm(AtResponse& reply, const char* cmd, const char* expect, int timeoutMs)
{
    if (!m_execAT)
        return AtResult::Failure;
    return m_execAT(cmd, expect, timeoutMs, reply);
}

int CAtUtilityBase::WriteComm(std::string& reply, const char* cmd, const char* expect, int timeoutMs)
{
    AtResponse response;
    const int result = WriteComm(response, cmd, expect, timeoutMs);
    if (result == AtResult::Success)
        reply = response.textAfterEcho();
    else if (!response.empty())
        reply = response.text(); // what came before the failure, as it came
    return result;
}

int CAtUtilityBase::GetErrorCode(const AtResponse& reply)
{
    const auto text = ReplyReader::cmeErrorText(reply);
    if (!text)
        return reply.empty() ? AtResult::Timeout : AtResult::Failure;
    // Rows are compared over their whole length, so "SIM PIN2 required" is not "SIM PIN required".
    // A numeric code (a modem left at "AT+CMEE=1") matches no row and stays a generic failure.
    for (const auto& row : v_tCMEErrorMap)
        if (text->substr(0, row.text.size()) == row.text)
            return row.code;
    return AtResult::Failure;
}
