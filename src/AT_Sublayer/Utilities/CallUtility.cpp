#include "AT_Sublayer/Utilities/CallUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ResultLine.h"

#include <charconv>
#include <cstring>

namespace {

constexpr int kCallTimeoutMs = 3000;
constexpr int kDialTimeoutMs = 60000;

// "NO CARRIER" ends the wait like a final result; otherwise the port would cut it out as a
// report and wait out the time-out.
int answerOrHangUpResult(int writeResult, const std::string& reply)
{
    if (writeResult != AtResult::Success)
        return writeResult;
    if (ResultLine::has(reply, "OK"))
        return AtResult::Success;
    return ResultLine::has(reply, "NO CARRIER") ? AtResult::NoCarrier : AtResult::Failure;
}

bool readInt(std::string_view& s, int& value)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc())
        return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

bool skipComma(std::string_view& s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    if (s.empty() || s.front() != ',')
        return false;
    s.remove_prefix(1);
    return true;
}

} // namespace

int CCallUtility::SimpleCommand(const char* cmd)
{
    std::string reply;
    int result = WriteComm(reply, cmd, nullptr, kCallTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    if (result != AtResult::Success)
        return result;
    return ResultLine::has(reply, "OK") ? AtResult::Success : AtResult::Failure;
}

int CCallUtility::InitCOLP()
{
    return SimpleCommand("AT+COLP=0\r");
}

int CCallUtility::InitCLIP()
{
    return SimpleCommand("AT+CLIP=0\r");
}

int CCallUtility::InitCRC()
{
    return SimpleCommand("AT+CRC=0\r");
}

int CCallUtility::Init()
{
    int result = InitCOLP();
    if (result == AtResult::Success)
        result = InitCLIP();
    if (result == AtResult::Success)
        result = InitCRC();
    return result;
}

int CCallUtility::Dial(const char* number)
{
    // Only dial characters: a ";", quote or CR in the number would end the command and start another.
    if (!number || std::strlen(number) > kMaxDialLength || !AtArgument::isDialString(number))
        return AtResult::Failure;
    const std::string cmd = "ATD" + std::string(number) + ";\r";
    std::string reply;
    int result = WriteComm(reply, cmd.c_str(), nullptr, kDialTimeoutMs,
                           { "OK", "ERROR", "+CME ERROR:", "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE" });
    if (result != AtResult::Success)
        return result;
    if (ResultLine::has(reply, "OK"))
        return AtResult::Success;
    if (ResultLine::has(reply, "NO CARRIER"))
        return AtResult::NoCarrier;
    if (ResultLine::has(reply, "BUSY"))
        return AtResult::Busy;
    if (ResultLine::has(reply, "NO ANSWER"))
        return AtResult::NoAnswer;
    if (ResultLine::has(reply, "NO DIALTONE"))
        return AtResult::NoDialtone;
    return AtResult::Failure;
}

int CCallUtility::Answer()
{
    std::string reply;
    int result = WriteComm(reply, "ATA\r", nullptr, kCallTimeoutMs, { "OK", "ERROR", "+CME ERROR:", "NO CARRIER" });
    return answerOrHangUpResult(result, reply);
}

int CCallUtility::HangUp()
{
    std::string reply;
    int result =
        WriteComm(reply, "AT+CHUP\r", nullptr, kCallTimeoutMs, { "OK", "ERROR", "+CME ERROR:", "NO CARRIER" });
    return answerOrHangUpResult(result, reply);
}

int CCallUtility::SendDTMF(char tone)
{
    constexpr std::string_view dtmf = "0123456789*#ABCD";
    if (tone == '\0' || dtmf.find(tone) == std::string_view::npos)
        return AtResult::Failure;
    const std::string cmd = std::string("AT+VTS=") + tone + "\r";
    return SimpleCommand(cmd.c_str());
}

std::vector<TCallItemState> CCallUtility::ParseCallList(std::string_view reply)
{
    constexpr std::string_view prefix = "+CLCC: ";
    std::vector<TCallItemState> calls;
    std::size_t pos = 0;
    while ((pos = reply.find(prefix, pos)) != std::string_view::npos) {
        const std::size_t eol = reply.find("\r\n", pos);
        std::string_view line = reply.substr(pos + prefix.size(),
                                             eol == std::string_view::npos ? std::string_view::npos
                                                                           : eol - pos - prefix.size());
        pos = eol == std::string_view::npos ? reply.size() : eol;

        TCallItemState call;
        if (!readInt(line, call.index) || !skipComma(line) || !readInt(line, call.direction) || !skipComma(line)
            || !readInt(line, call.state) || !skipComma(line) || !readInt(line, call.mode) || !skipComma(line)
            || !readInt(line, call.multiparty))
            continue;
        if (skipComma(line) && !line.empty() && line.front() == '"') {
            const std::size_t close = line.find('"', 1);
            if (close != std::string_view::npos) {
                call.number = std::string(line.substr(1, close - 1));
                line.remove_prefix(close + 1);
                int type = 0;
                if (!call.number.empty() && call.number.front() != '+' && skipComma(line) && readInt(line, type)
                    && type == 145)
                    call.number.insert(call.number.begin(), '+');
            }
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

int CCallUtility::CheckCallState(std::vector<TCallItemState>& calls)
{
    std::string reply;
    int result = WriteComm(reply, "AT+CLCC\r", nullptr, kCallTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    if (result != AtResult::Success)
        return result;
    if (!ResultLine::has(reply, "OK"))
        return AtResult::Failure;
    calls = ParseCallList(reply);
    return AtResult::Success;
}

int CCallUtility::HandleRing(std::string& number)
{
    std::vector<TCallItemState> calls;
    if (CheckCallState(calls) != AtResult::Success)
        return AtResult::Failure;
    for (const auto& call : calls) {
        if (call.mode == 0 && call.state == 4) {
            number = call.number;
            return AtResult::Success;
        }
    }
    return AtResult::Failure;
}

int CCallUtility::HandleCallEnd(bool& ended)
{
    std::vector<TCallItemState> calls;
    if (CheckCallState(calls) != AtResult::Success)
        return AtResult::Failure;
    ended = true;
    for (const auto& call : calls)
        if (call.mode == 0)
            ended = false;
    return AtResult::Success;
}
