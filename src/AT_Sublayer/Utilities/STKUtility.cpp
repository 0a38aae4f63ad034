/*
 * Carries SIM toolkit commands to the modem and hands its replies up as text. Every command passes
 * through Send, which refuses anything but a single command line and demands a final OK.
 * HandleReport and GetCurrentProactiveCommand both use ParseStin to get the command number, one
 * from a report and the other from a queried answer.
 */
#include "AT_Sublayer/Utilities/STKUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

namespace {
constexpr int kStkTimeoutMs = 5000;
constexpr int kStinTimeoutMs = 1000;
} // namespace

bool CSTKUtility::IsSingleCommandLine(std::string_view cmd)
{
    // The length test comes first because the index and back() accesses need characters to read.
    if (cmd.size() < 3 || (cmd[0] != 'A' && cmd[0] != 'a') || (cmd[1] != 'T' && cmd[1] != 't') || cmd.back() != '\r')
        return false;
    // The last character is left out as it is the permitted CR; an earlier one, as in
    // "AT\rATD1\r", would start a second command.
    for (std::size_t i = 0; i + 1 < cmd.size(); ++i) {
        const char c = cmd[i];
        if (c == '\r' || c == '\n' || c == 0x1A || c == 0x1B || c == '\0')
            return false;
    }
    return true;
}

bool CSTKUtility::ParseStin(const AtResponse& reply, int& number)
{
    const auto payload = ReplyReader::payload(reply, "+STIN");
    return payload && FieldReader(*payload).nextNumber(number);
}

int CSTKUtility::SendCommand(const char* cmd, std::string& reply, int timeoutMs)
{
    AtResponse answer;
    const int result = Send(cmd, nullptr, answer, timeoutMs);
    if (result == AtResult::Success)
        reply = answer.textAfterEcho();
    return result;
}

int CSTKUtility::Send(const char* cmd, const char* expect, AtResponse& answer, int timeoutMs)
{
    if (!cmd || !IsSingleCommandLine(cmd))
        return AtResult::Failure;
    int result = WriteComm(answer, cmd, expect, timeoutMs);
    if (result != AtResult::Success)
        return result;
    // A refusal is a plain Failure here; the modem's error code is not looked up.
    return ReplyReader::succeeded(answer) ? AtResult::Success : AtResult::Failure;
}

int CSTKUtility::Init(std::string& reply)
{
    return SendCommand("AT+STGI=17\r", reply, kStkTimeoutMs);
}

int CSTKUtility::HandleReport(const char* line, std::string& reply)
{
    int number = 0;
    if (!line || !ParseStin(line, number) || number < 0)
        return AtResult::Failure;
    // The end of a session has no details to fetch, so nothing is sent. Other numbers are asked
    // for: "+STIN: 33" leads to "AT+STGI=33".
    if (number == kEndOfSession) {
        reply = "+STGI:20\r\nOK";
        return AtResult::Success;
    }
    const std::string cmd = "AT+STGI=" + std::to_string(number) + "\r";
    return SendCommand(cmd.c_str(), reply, kStkTimeoutMs);
}

int CSTKUtility::GetCurrentProactiveCommand(int& type, std::string& reply)
{
    AtResponse answer;
    // "+STIN:" is also an unsolicited report: the expected prefix keeps the answer in the reply.
    int result = Send("AT+STIN?\r", "+STIN:", answer, kStinTimeoutMs);
    if (result != AtResult::Success)
        return result;
    int number = -1;
    // An answer without a readable number still succeeds, so callers must check `type` for -1.
    type = ParseStin(answer, number) ? number : -1;
    // The toolkit page decodes the answer itself: it goes up as the text the modem sent.
    reply = answer.textAfterEcho();
    return AtResult::Success;
}
