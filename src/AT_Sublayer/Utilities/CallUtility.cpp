#include "AT_Sublayer/Utilities/CallUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <cstring>

namespace {

constexpr int kCallTimeoutMs = 3000;
constexpr int kDialTimeoutMs = 60000;

// The channel ends a call command at "NO CARRIER" too (the port would otherwise cut it out as a
// report).
int answerOrHangUpResult(int writeResult, const AtResponse& reply)
{
    if (writeResult != AtResult::Success)
        return writeResult;
    if (ReplyReader::succeeded(reply))
        return AtResult::Success;
    return ReplyReader::finalResult(reply) == ReplyReader::FinalResult::NoCarrier ? AtResult::NoCarrier
                                                                                  : AtResult::Failure;
}

} // namespace

int CCallUtility::SimpleCommand(const char* cmd)
{
    AtResponse reply;
    int result = WriteComm(reply, cmd, nullptr, kCallTimeoutMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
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
    AtResponse reply;
    int result = WriteComm(reply, cmd.c_str(), nullptr, kDialTimeoutMs);
    if (result != AtResult::Success)
        return result;
    switch (ReplyReader::finalResult(reply)) {
    case ReplyReader::FinalResult::Ok: return AtResult::Success;
    case ReplyReader::FinalResult::NoCarrier: return AtResult::NoCarrier;
    case ReplyReader::FinalResult::Busy: return AtResult::Busy;
    case ReplyReader::FinalResult::NoAnswer: return AtResult::NoAnswer;
    case ReplyReader::FinalResult::NoDialtone: return AtResult::NoDialtone;
    default: return AtResult::Failure;
    }
}

int CCallUtility::Answer()
{
    AtResponse reply;
    int result = WriteComm(reply, "ATA\r", nullptr, kCallTimeoutMs);
    return answerOrHangUpResult(result, reply);
}

int CCallUtility::HangUp()
{
    AtResponse reply;
    int result =
        WriteComm(reply, "AT+CHUP\r", nullptr, kCallTimeoutMs);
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

std::vector<TCallItemState> CCallUtility::ParseCallList(const AtResponse& reply)
{
    // +CLCC: <id>,<dir>,<stat>,<mode>,<mpty>[,<number>,<type>[,<alpha>]]
    std::vector<TCallItemState> calls;
    for (std::string_view line : ReplyReader::payloads(reply, "+CLCC")) {
        FieldReader fields(line);
        TCallItemState call;
        if (!fields.nextNumber(call.index) || !fields.nextNumber(call.direction) || !fields.nextNumber(call.state)
            || !fields.nextNumber(call.mode) || !fields.nextNumber(call.multiparty))
            continue;
        std::string_view number;
        if (fields.nextString(number)) {
            call.number = std::string(number);
            int type = 0;
            if (!call.number.empty() && call.number.front() != '+' && fields.nextNumber(type) && type == 145)
                call.number.insert(call.number.begin(), '+');
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

int CCallUtility::CheckCallState(std::vector<TCallItemState>& calls)
{
    AtResponse reply;
    int result = WriteComm(reply, "AT+CLCC\r", nullptr, kCallTimeoutMs);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::succeeded(reply))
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
