/*
 * Starts the modem up and reads or sets its identity, packet data context and phone functionality.
 * Most methods follow one path: WriteComm sends a command and fills a reply, a SystemReply reader
 * extracts the value, and copyTerminated puts it into the caller's buffer. A successful WriteComm
 * means that a reply came, not that the modem agreed, so many methods also test the final result.
 * InitComm should come first, since it settles the echo and result format. The edition selects
 * which queries are made.
 */
#include "AT_Sublayer/Utilities/SystemUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/Utilities/SystemReply.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kShortMs = 1000;
constexpr int kInfoMs = 3000;
constexpr int kImsiMs = 5000;
// AT+CFUN can switch the radio on or off, which takes a modem far longer than answering a query.
constexpr int kFunctionalityMs = 20000;
// Longest command line built from outside text (an APN is at most 100 octets).
constexpr std::size_t kMaxCommand = 512;

void clear(std::span<char> out)
{
    std::fill(out.begin(), out.end(), '\0');
}

} // namespace

// The modem is set up only after it has been shown to answer; a failed synchronisation returns its
// own code and sends nothing more.
int CSystemUtility::InitComm()
{
    const int result = SyncComm();
    return result != AtResult::Success ? result : InitModem();
}

int CSystemUtility::SyncComm()
{
    AtResponse reply;
    // Ends a text prompt or a half-sent command left behind; nothing need answer it.
    WriteComm(reply, "\x1b", nullptr, 100);

    // The first ATE1 switches the echo on, and its final result is not examined because leftovers
    // of earlier traffic may still be in the reply.
    int result = WriteComm(reply, "ATE1\r", nullptr, kShortMs);
    if (result != AtResult::Success)
        return result;
    // Sent again with its own echo as the expected text: getting it back shows that the modem is
    // answering this very command.
    result = WriteComm(reply, "ATE1\r", "ATE1", kShortMs);
    if (result != AtResult::Success)
        return result;
    // Echo goes off again once the line is in step. This is the one reply in the sequence whose
    // final OK is required.
    result = WriteComm(reply, "ATE0\r", nullptr, kShortMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

// The order matters: AT&F restores the factory settings and would undo the other two if it came
// later. A failed WriteComm stops the sequence, but the final result is not examined, so a refused
// command does not.
int CSystemUtility::InitModem()
{
    // Factory profile, then no echo with verbose results, then verbose "+CME ERROR:" texts.
    for (const char* cmd : { "AT&F\r", "ATE0Q0V1\r", "AT+CMEE=2\r" }) {
        AtResponse reply;
        const int result = WriteComm(reply, cmd, nullptr, kShortMs);
        if (result != AtResult::Success)
            return result;
    }
    return AtResult::Success;
}

int CSystemUtility::TrimContent(const AtResponse& reply, std::span<char> out)
{
    return SystemReply::trimContent(reply, out);
}

// Shared by the plain identity queries. An empty answer succeeds and leaves out as it was;
// GetEquipmentInfo therefore zeroes its structure beforehand.
int CSystemUtility::ReadTrimmed(const char* cmd, std::span<char> out)
{
    AtResponse reply;
    const int result = WriteComm(reply, cmd, nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    return TrimContent(reply, out);
}

int CSystemUtility::GetManufacturer(std::span<char> out)
{
    return ReadTrimmed("AT+CGMI\r", out);
}

int CSystemUtility::GetModel(std::span<char> out)
{
    return ReadTrimmed("AT+CGMM\r", out);
}

int CSystemUtility::GetRevision(std::span<char> out)
{
    return ReadTrimmed("AT+CGMR\r", out);
}

int CSystemUtility::GetSerialNumber(std::span<char> out)
{
    return ReadTrimmed("AT+CGSN\r", out);
}

// Needs both the final OK and a line of digits. On failure out is untouched. The 15 digits at
// most, plus the zero, fit the 16 bytes of TEquipmentInfo::imsi.
int CSystemUtility::GetImsi(std::span<char> out)
{
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CIMI\r", nullptr, kImsiMs);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;
    const auto imsi = SystemReply::imsi(reply);
    if (!imsi)
        return AtResult::Failure;
    SystemReply::copyTerminated(*imsi, out);
    return AtResult::Success;
}

// Cleared first, so each failure leaves an empty string in a buffer that has room. A SIM without a
// stored number is no failure: the result is Success with empty text.
int CSystemUtility::GetMsisdn(std::span<char> out)
{
    clear(out);
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CNUM\r", nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    // Edition B searches the lines even without the final OK.
    if (m_edition != Edition::B && !ReplyReader::succeeded(reply))
        return AtResult::Failure;
    SystemReply::copyTerminated(SystemReply::ownNumber(reply), out);
    return AtResult::Success;
}

// Edition B takes the whole answer to AT+HWV; the others take two characters out of the AT+TRACE?
// answer.
int CSystemUtility::GetHardwareVersion(std::span<char> out)
{
    return m_edition == Edition::B ? GetHwvHardwareVersion(out) : GetTraceHardwareVersion(out);
}

int CSystemUtility::GetTraceHardwareVersion(std::span<char> out)
{
    clear(out);
    AtResponse reply;
    const int result = WriteComm(reply, "AT+TRACE?\r", nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    // A refused query is a failure, not an empty version.
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;
    const std::string version = SystemReply::traceHardwareVersion(reply);
    // An accepted query without a version still succeeds, and out stays cleared.
    if (!version.empty())
        SystemReply::copyTerminated(version, out);
    return AtResult::Success;
}

int CSystemUtility::GetHwvHardwareVersion(std::span<char> out)
{
    // Cleared first: an empty answer leaves nothing of what the caller's buffer held.
    clear(out);
    AtResponse reply;
    const int result = WriteComm(reply, "AT+HWV\r", nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    return TrimContent(reply, out);
}

// Succeeds even when the marker is missing, and then leaves out untouched. The final result is not
// examined.
int CSystemUtility::GetQcn(std::span<char> out)
{
    AtResponse reply;
    const int result = WriteComm(reply, "at+CGMR=?\r", nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    if (const auto qcn = SystemReply::qcnVersion(reply))
        SystemReply::copyTerminated(*qcn, out);
    return AtResult::Success;
}

// Reports Success whatever the single queries did, so callers must look at validity. If on edition
// C just the IMSI fails, the bits 0x01, 0x02, 0x04 and 0x08 give 0x0F.
int CSystemUtility::GetEquipmentInfo(TEquipmentInfo& info)
{
    // Plain bytes may be zeroed this way because the structure holds just an int and char arrays.
    // It also makes each unread field an empty string.
    std::memset(&info, 0, sizeof info);
    auto note = [&info](int bit, int result) {
        if (result == AtResult::Success)
            info.validity |= bit;
    };
    note(TEquipmentInfo::kManufacturer, GetManufacturer(info.manufacturer));
    note(TEquipmentInfo::kModel, GetModel(info.model));
    note(TEquipmentInfo::kRevision, GetRevision(info.revision));
    note(TEquipmentInfo::kSerialNumber, GetSerialNumber(info.serialNumber));
    note(TEquipmentInfo::kImsi, GetImsi(info.imsi));
    // The queries are ordered so that each edition can stop early: what it lacks comes after its
    // return.
    if (m_edition == Edition::C)
        return AtResult::Success;
    note(TEquipmentInfo::kMsisdn, GetMsisdn(std::span<char>(info.msisdn)));
    note(TEquipmentInfo::kHardwareVersion, GetHardwareVersion(info.hardwareVersion));
    if (m_edition == Edition::B)
        return AtResult::Success;
    note(TEquipmentInfo::kQcnVersion, GetQcn(info.qcnVersion));
    return AtResult::Success;
}

// The text counts only if the reply also ends in OK; otherwise buffer is not written.
int CSystemUtility::GetCUREF(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return AtResult::Failure;
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CUREF?\r", nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    const auto reference = SystemReply::customerReference(reply);
    if (!reference || !ReplyReader::succeeded(reply))
        return AtResult::Failure;
    SystemReply::copyTerminated(*reference, std::span(buffer, size));
    return AtResult::Success;
}

// Defines context 1 as IP. The APN "internet" without an address gives
// AT+CGDCONT=1,"IP","internet" and a carriage return. A null or empty address leaves its field
// out, whereas a null APN is refused.
int CSystemUtility::SetPdpContext(const char* apn, const char* address)
{
    if (!apn)
        return AtResult::Failure;
    // The APN and address go between quotes: anything that could close them is refused.
    if (!AtArgument::isSafeQuoted(apn) || (address && !AtArgument::isSafeQuoted(address)))
        return AtResult::Failure;
    std::string cmd = std::string("AT+CGDCONT=1,\"IP\",\"") + apn + "\"";
    if (address && *address)
        cmd += std::string(",\"") + address + "\"";
    cmd += "\r";
    // The limit is tested on the finished line, closing carriage return included, before anything
    // is sent.
    if (cmd.size() > kMaxCommand)
        return AtResult::Failure;

    AtResponse reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

// The value goes out as given; the modem decides whether it is in range, and its refusal comes
// back as Failure.
int CSystemUtility::SetPhoneFunctionality(int fun)
{
    AtResponse reply;
    const std::string cmd = "AT+CFUN=" + std::to_string(fun) + "\r";
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kFunctionalityMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

int CSystemUtility::SetDeviceStartState(int state)
{
    AtResponse reply;
    const std::string cmd = "AT+FUNC=5," + std::to_string(state) + "\r";
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kInfoMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

// Reads back what SetDeviceStartState wrote. state changes only when a number was read and the
// reply ended in OK.
int CSystemUtility::GetDeviceStartState(int& state)
{
    AtResponse reply;
    const int result = WriteComm(reply, "AT+FUNC=5,?\r", "+FUNC:", kInfoMs);
    if (result != AtResult::Success)
        return result;
    const auto value = SystemReply::deviceStartState(reply);
    if (!value || !ReplyReader::succeeded(reply))
        return AtResult::Failure;
    state = *value;
    return AtResult::Success;
}
