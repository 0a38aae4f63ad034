/*
 * Asks the modem for the SIM's PIN state, lock and remaining attempts, and sends the commands that
 * verify, change or switch the PIN. Queries send a command with WriteComm, check how the reply
 * ended and leave the parsing to PinReply; the other commands go through SendExpectingOk. A failed
 * WriteComm is returned as it is, while a refusal by the modem becomes the code from GetErrorCode.
 * Output arguments are written only on success. The state from CheckState is what GetInfo needs to
 * choose its query.
 */
#include "AT_Sublayer/Utilities/PinUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/Utilities/PinReply.h"

namespace {

constexpr int kShortMs = 1000;
constexpr int kLockQueryMs = 5000;
constexpr int kAttemptsMs = 10000;
constexpr int kMaxSimLockRetries = 10;

// An answer line counts only when the modem did not end the reply with an error.
bool endsInError(const AtResponse& reply)
{
    // None passes as well: a reply that holds the answer line but no final result code is still
    // usable.
    const auto final = ReplyReader::finalResult(reply);
    return final != ReplyReader::FinalResult::Ok && final != ReplyReader::FinalResult::None;
}

} // namespace

bool CPinUtility::IsCode(const char* code)
{
    // Digits only also means that no quote or CR can get into the quoted arguments of the commands
    // built below.
    return code && AtArgument::isDigits(code, 8);
}

int CPinUtility::SendExpectingOk(const std::string& cmd)
{
    AtResponse reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kShortMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : GetErrorCode(reply);
}

int CPinUtility::CheckState(int& state)
{
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CPIN?\r", "+CPIN", kShortMs);
    if (result != AtResult::Success)
        return result;
    // An answer line followed by an error falls through to GetErrorCode. A "+CPIN" text that names
    // no known state is a Failure, not a state.
    if (ReplyReader::payload(reply, "+CPIN") && !endsInError(reply)) {
        const auto parsed = PinReply::pinState(reply);
        if (!parsed)
            return AtResult::Failure;
        state = *parsed;
        return AtResult::Success;
    }
    const int code = GetErrorCode(reply);
    // A missing SIM is reported as a state, so callers get Success with NoSim and not an error.
    if (code == 8) { // "SIM not inserted"
        state = PinReply::NoSim;
        return AtResult::Success;
    }
    return code;
}

int CPinUtility::Verify(const char* pin)
{
    if (!IsCode(pin))
        return AtResult::Failure;
    return SendExpectingOk(std::string("AT+CPIN=\"") + pin + "\"\r");
}

int CPinUtility::VerifyPuk(const char* puk, const char* newPin)
{
    if (!IsCode(puk) || !IsCode(newPin))
        return AtResult::Failure;
    // This is the same command as in Verify; the second argument makes it an unblock, with the PUK
    // first and the new PIN after it.
    return SendExpectingOk(std::string("AT+CPIN=\"") + puk + "\",\"" + newPin + "\"\r");
}

int CPinUtility::Change(const char* oldPin, const char* newPin)
{
    if (!IsCode(oldPin) || !IsCode(newPin))
        return AtResult::Failure;
    return SendExpectingOk(std::string("AT+CPWD=\"SC\",\"") + oldPin + "\",\"" + newPin + "\"\r");
}

int CPinUtility::Enable(int enable, const char* pin)
{
    if (!IsCode(pin))
        return AtResult::Failure;
    // Any nonzero `enable` sends mode 1, which turns the PIN request on; 0 turns it off. Mode 2 is
    // the query used by GetState.
    return SendExpectingOk(std::string("AT+CLCK=\"SC\",") + (enable ? "1" : "0") + ",\"" + pin + "\"\r");
}

int CPinUtility::GetState(int& state)
{
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CLCK=\"SC\",2\r", "+CLCK", kLockQueryMs);
    if (result != AtResult::Success)
        return result;
    // Without the answer line the "+CME ERROR:" text tells why (no SIM is 8, as everywhere).
    if (!ReplyReader::payload(reply, "+CLCK") || !ReplyReader::succeeded(reply))
        return GetErrorCode(reply);
    const auto status = PinReply::lockStatus(reply);
    // Only 0 and 1 are accepted, so `state` can be used directly as an off/on flag.
    if (!status || (*status != 0 && *status != 1))
        return AtResult::Failure;
    state = *status;
    return AtResult::Success;
}

int CPinUtility::GetInfo(int state, TPinInfo& info)
{
    // This one flag picks the command, the expected prefix and the parser, which must stay
    // matched. Every state that is not a device lock, Ready and NoSim included, asks for the PIN
    // and PUK counters.
    const bool deviceLock = PinReply::isDeviceLockState(state);
    AtResponse reply;
    const int result = WriteComm(reply, deviceLock ? "AT+SMPN?\r" : "AT+PNNM?\r", nullptr, kAttemptsMs);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::payload(reply, deviceLock ? "+SMPN" : "+PNNM") || !ReplyReader::succeeded(reply))
        return GetErrorCode(reply);
    const auto attempts = deviceLock ? PinReply::lockAttempts(reply, state) : PinReply::pinAttempts(reply);
    if (!attempts)
        return AtResult::Failure;
    info = *attempts;
    return AtResult::Success;
}

int CPinUtility::GetSLRetryTimes(int& times)
{
    if (m_edition == Edition::C)
        return AtResult::Failure; // edition C has no SIM-lock retry counter
    AtResponse reply;
    const int result = WriteComm(reply, "AT+SLRETRY?\r", "+SLRETRY", kShortMs);
    if (result != AtResult::Success)
        return result;
    // The counter line decides; a final OK is not required, but a final error is never success.
    if (!ReplyReader::payload(reply, "+SLRETRY") || endsInError(reply))
        return GetErrorCode(reply);
    const auto value = PinReply::simLockRetries(reply);
    if (!value)
        return AtResult::Failure;
    times = *value;
    return AtResult::Success;
}

int CPinUtility::SetSLRetryTimes(int times)
{
    // Both limits are allowed: 10 is sent as "AT+SLRETRY=10", while 11 or -1 fails without
    // reaching the modem.
    if (m_edition == Edition::C || times < 0 || times > kMaxSimLockRetries)
        return AtResult::Failure;
    return SendExpectingOk("AT+SLRETRY=" + std::to_string(times) + "\r");
}
