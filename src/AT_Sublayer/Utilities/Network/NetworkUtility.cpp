/*
 * Sends the network commands to the modem and hands the answers to the readers in NetworkReply and
 * ServiceProviderFile. Queries other than GetBaseInfo and GetList go through readAnswer, and
 * settings through sendExpectingOk; both demand a final OK. The profile chosen in the constructor
 * supplies what differs between editions. No reply is kept between calls, so each getter asks the
 * modem anew, and GetInfo and Set depend on the order in which they string their steps together.
 */
#include "AT_Sublayer/Utilities/Network/NetworkUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/Reply/TeCharSet.h"
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/Utilities/Network/OperatorSelection.h"
#include "AT_Sublayer/Utilities/Network/ServiceProviderFile.h"

#include <string>

namespace {

// In milliseconds, so 180000 is three minutes: a scan has to search the radio bands before the
// modem can answer.
constexpr int kScanTimeoutMs = 180000;
constexpr int kNetworkSelectTimeoutMs = 180000;
constexpr int kCurrentOperatorTimeoutMs = 60000;
constexpr int kRegistrationTimeoutMs = 3000;
constexpr int kShortTimeoutMs = 1000;
constexpr int kSimFileTimeoutMs = 5000;

constexpr int kPacketRegistration = 1;

// Registration state (GetRegState) to roaming state of the status strip.
int roamingFromRegistration(int state)
{
    switch (state) {
    case 3: return 0; // home
    case 4: return 1; // roaming
    case 1: return 2; // searching
    case 0:
    case 2: return 3; // not registered, denied
    default: return 4;
    }
}

} // namespace

// The profile is held by reference, so what forEdition returns must outlive this object.
CNetworkUtility::CNetworkUtility(Edition edition) : m_edition(edition), m_profile(NetworkProfile::forEdition(edition)) {}

// A WriteComm error is passed on with its own code, while a reply that arrived without a final OK
// becomes Failure. No information line is expected, hence the nullptr.
int CNetworkUtility::sendExpectingOk(const char* cmd, int timeoutMs)
{
    AtResponse reply;
    const int result = WriteComm(reply, cmd, nullptr, timeoutMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

// The reply is meant for parsing only after Success. A null expect serves commands called without
// an answer prefix, as in GetImsi and GetSPDI.
int CNetworkUtility::readAnswer(const char* cmd, const char* expect, int timeoutMs, AtResponse& reply)
{
    const int result = WriteComm(reply, cmd, expect, timeoutMs);
    if (result != AtResult::Success)
        return result;
    // An answer line followed by an error is no answer.
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

OperatorName::Coding CNetworkUtility::ReadNameCoding()
{
    // Only asked when a name could be UCS-2 hex, so the usual replies cost no extra command.
    AtResponse reply;
    // A refused query, an unreadable set and any set other than UCS2 all end in Text, so a failure
    // here does not fail the operator query that needed the coding.
    if (readAnswer("AT+CSCS?\r", "+CSCS: ", kShortTimeoutMs, reply) != AtResult::Success)
        return OperatorName::Coding::Text;
    const auto set = NetworkReply::parseCharacterSet(reply);
    const bool ucs2 = set && *set == TeCharSet::text(TeCharSet::Ucs2);
    return ucs2 ? OperatorName::Coding::Ucs2Hex : OperatorName::Coding::Text;
}

int CNetworkUtility::Init()
{
    // In AT+COPS, mode 3 only sets the format of the operator name and starts no selection; format
    // 2 is the numeric code. GetInfo calls this first, so the name it reads is numeric.
    return sendExpectingOk("AT+COPS=3,2\r", kShortTimeoutMs);
}

int CNetworkUtility::GetBaseInfo(TNetworkBaseInfo& info)
{
    // Reset before anything is sent, so a failed call leaves defaults and not the previous
    // operator.
    info = TNetworkBaseInfo {};
    info.accessTechnology = m_profile.absentAccessTechnology;
    AtResponse reply;
    // Any WriteComm failure is reported as Timeout here, whatever its own code was.
    if (WriteComm(reply, "AT+COPS?\r", "+COPS: ", kCurrentOperatorTimeoutMs) != AtResult::Success)
        return AtResult::Timeout;
    const auto fields = NetworkReply::readCurrentOperator(reply);
    if (!fields || !ReplyReader::succeeded(reply))
        return AtResult::Failure;
    // The name in fields is a view into reply. ReadNameCoding therefore sends its query with a
    // reply of its own, and this one must stay unchanged until the name is stored.
    const auto coding = NetworkReply::mayHoldUcs2Names(*fields) ? ReadNameCoding() : OperatorName::Coding::Text;
    NetworkReply::fillCurrentOperator(*fields, m_profile, coding, info);
    return AtResult::Success;
}

// The list is not cleared, so a second scan into the same vector adds to the first. Nothing is
// added on failure.
int CNetworkUtility::GetList(std::vector<TNetworkListItem>& list)
{
    AtResponse reply;
    const int result = WriteComm(reply, "AT+COPS=?\r", "+COPS: ", kScanTimeoutMs);
    if (result != AtResult::Success)
        return result;
    // A refused scan is an error, not an empty list.
    if (!ReplyReader::succeeded(reply))
        return GetErrorCode(reply);
    const auto scanned = NetworkReply::readOperatorList(reply);
    // The character set is asked at most once per scan, after the whole list has been read.
    const auto coding = NetworkReply::mayHoldUcs2Names(scanned) ? ReadNameCoding() : OperatorName::Coding::Text;
    for (const auto& op : scanned)
        list.push_back(NetworkReply::listItem(op, m_profile, coding));
    return AtResult::Success;
}

int CNetworkUtility::SetEx(int mask, int mode, int format, const char* oper, int act)
{
    const auto command = OperatorSelection::build(mask, mode, format, oper, act, m_profile);
    // The builder can succeed with an empty text; then nothing is sent and Success is returned.
    if (command.result != AtResult::Success || command.text.empty())
        return command.result;
    return sendExpectingOk(command.text.c_str(), kNetworkSelectTimeoutMs);
}

// Only a failed manual selection, mode 1, is followed by a way back. The result is that of the
// requested selection, even when going back worked.
int CNetworkUtility::Set(int mask, int mode, int format, const char* oper, int act)
{
    // Refused arguments send nothing at all, not even the reading of the current operator.
    const auto command = OperatorSelection::build(mask, mode, format, oper, act, m_profile);
    // This build only checks the arguments; SetEx builds the command again and sends it.
    if (!m_profile.selectionFallback || command.result != AtResult::Success || command.text.empty())
        return SetEx(mask, mode, format, oper, act);

    const bool manual = mode == 1;
    TNetworkBaseInfo current;
    // Must be read before the attempt, as a failed manual selection can leave the modem without
    // the operator it had. If this read fails, there is nothing to go back to and the attempt's
    // result is returned alone.
    const int readResult = manual ? GetBaseInfo(current) : AtResult::Failure;
    const int result = SetEx(mask, mode, format, oper, act);
    if (result == AtResult::Success || !manual || readResult != AtResult::Success)
        return result;

    // With a mode other than 0 and the name "00101" read before, "00101" is selected again with
    // its format and access technology. If the mode was 0 or there was no name, the modem is sent
    // back to mode 0. The outcome of this second selection is dropped.
    if (current.mode != 0 && current.name[0] != '\0')
        SetEx(0x0F, 1, current.format, current.name.data(), current.accessTechnology);
    else
        SetEx(OperatorSelection::kMaskMode, 0, 0, "", 3);
    return result;
}

int CNetworkUtility::GetRegState(int type, int& state)
{
    // Remains 5, unknown, when the query fails and when the modem sends a stat the parser's table
    // does not hold.
    state = 5;
    const bool packet = type == kPacketRegistration;
    AtResponse reply;
    const int result = readAnswer(packet ? "AT+CGREG?\r" : "AT+CREG?\r", packet ? "+CGREG: " : "+CREG: ",
                                  kRegistrationTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    return NetworkReply::parseRegistration(reply, packet ? "+CGREG: " : "+CREG: ", state);
}

int CNetworkUtility::GetPSAttachState(int& state)
{
    // Remains 0 after a failure and after a number other than 0 or 1; the return value tells the
    // two apart.
    state = 0;
    AtResponse reply;
    const int result = readAnswer("AT+CGATT?\r", "+CGATT: ", kRegistrationTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    return NetworkReply::parseAttach(reply, state);
}

// Passes the number on unchecked, 99 included; the callers convert it and deal with the range.
int CNetworkUtility::ReadRssi(int& rssi)
{
    AtResponse reply;
    const int result = readAnswer("AT+CSQ\r", "+CSQ: ", kShortTimeoutMs, reply);
    return result == AtResult::Success ? NetworkReply::parseRssi(reply, rssi) : result;
}

int CNetworkUtility::GetRssiLevel(int& level)
{
    // 6 means there was no usable answer, 0 that no signal was measured: "+CSQ: 99,99" gives
    // Success with level 0, a refused command leaves 6.
    level = 6;
    int rssi = 0;
    const int result = ReadRssi(rssi);
    if (result != AtResult::Success)
        return result;
    level = NetworkReply::rssiLevel(rssi);
    return AtResult::Success;
}

int CNetworkUtility::GetSignalDBValue(int& value)
{
    // Unlike the level, 0 here stands for both a failed query and a value outside the range, so
    // the return value must be checked.
    value = 0;
    int rssi = 0;
    const int result = ReadRssi(rssi);
    if (result != AtResult::Success)
        return result;
    value = NetworkReply::rssiToDbm(rssi, m_profile);
    return AtResult::Success;
}

// One answer carries band, both mode values and domain; each getter reads all four and takes its
// own.
int CNetworkUtility::readSysSel(NetworkReply::SysSel& values)
{
    AtResponse reply;
    const int result = readAnswer("AT+SYSSEL?\r", "+SYSSEL:", kShortTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    return NetworkReply::parseSysSel(reply, values);
}

// On failure band keeps the caller's value, as domain does in GetDomain, whereas GetMode gives the
// profile's unknown mode.
int CNetworkUtility::GetBand(int& band)
{
    NetworkReply::SysSel values;
    const int result = readSysSel(values);
    if (result == AtResult::Success)
        band = values.band;
    return result;
}

int CNetworkUtility::GetDomain(int& domain)
{
    NetworkReply::SysSel values;
    const int result = readSysSel(values);
    if (result == AtResult::Success)
        domain = values.domain;
    return result;
}

int CNetworkUtility::GetMode(int& mode)
{
    mode = m_profile.unknownMode;
    NetworkReply::SysSel values;
    const int result = readSysSel(values);
    if (result == AtResult::Success)
        mode = NetworkReply::modeFromValues(values.value1, values.value2, m_profile);
    return result;
}

int CNetworkUtility::SetBand(int band)
{
    const std::string cmd = "AT+SYSSEL=" + std::to_string(band) + "\r";
    return sendExpectingOk(cmd.c_str(), kShortTimeoutMs);
}

int CNetworkUtility::SetDomain(int domain)
{
    // The three commas leave the first three fields empty, so the number lands in the fourth,
    // where parseSysSel reads the domain: 2 gives "AT+SYSSEL=,,,2".
    const std::string cmd = "AT+SYSSEL=,,," + std::to_string(domain) + "\r";
    return sendExpectingOk(cmd.c_str(), kShortTimeoutMs);
}

int CNetworkUtility::SetMode(int mode)
{
    // A mode the profile cannot set fails here with nothing sent. Otherwise the leading comma
    // leaves the band field empty and the pair fills the second and third fields: values 2 and 0
    // would give "AT+SYSSEL=,2,0".
    const auto row = NetworkReply::valuesForMode(mode, m_profile);
    if (!row)
        return AtResult::Failure;
    const std::string cmd = "AT+SYSSEL=," + std::to_string(row->value1) + "," + std::to_string(row->value2) + "\r";
    return sendExpectingOk(cmd.c_str(), kShortTimeoutMs);
}

// On failure bearer is left as it was; GetInfo puts in the profile's unknown value itself.
int CNetworkUtility::GetBearer(int& bearer)
{
    AtResponse reply;
    const int result = readAnswer("AT+SSND?\r", "+SSND: ", kShortTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    return NetworkReply::parseBearer(reply, m_profile, bearer);
}

int CNetworkUtility::GetSpInfo(TServiceProviderInfo& info)
{
    info = TServiceProviderInfo {};
    AtResponse reply;
    const int result = readAnswer("AT+SPNM\r", "+SPNM: ", kShortTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    return ServiceProviderFile::parseSpnReply(reply, info);
}

int CNetworkUtility::GetImsi(std::string& imsi)
{
    AtResponse reply;
    const int result = readAnswer("AT+CIMI\r", nullptr, kSimFileTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    return NetworkReply::parseImsi(reply, imsi);
}

int CNetworkUtility::GetSPDI(int& count, std::vector<std::string>& list)
{
    count = 0;
    list.clear();
    AtResponse reply;
    const int result = readAnswer("AT+SPDI\r", nullptr, kSimFileTimeoutMs, reply);
    if (result != AtResult::Success)
        return result;
    const int parsed = ServiceProviderFile::parseSpdiReply(reply, m_profile.spdiChecksTag, list);
    // Taken from the list whatever the parser returned, so count and list agree even after a
    // failure.
    count = static_cast<int>(list.size());
    return parsed;
}

// Only the first two steps can make the call fail, and then info is untouched. From there on each
// value that cannot be read gets its unknown value and the result is still Success.
int CNetworkUtility::GetInfo(TNetworkInfo& info)
{
    int result = Init();
    if (result != AtResult::Success)
        return result;
    TNetworkBaseInfo base;
    result = GetBaseInfo(base);
    if (result != AtResult::Success)
        return result;
    info.base = base;

    int level = 6;
    info.signalLevel = GetRssiLevel(level) == AtResult::Success ? level : 6;
    int registration = 5;
    info.roamingState = GetRegState(0, registration) == AtResult::Success ? roamingFromRegistration(registration) : 4;
    int bearer = m_profile.unknownBearer;
    info.bearer = GetBearer(bearer) == AtResult::Success ? bearer : m_profile.unknownBearer;
    // Where the profile does not read the packet state, the field keeps what the caller had in it.
    if (m_profile.readsPacketRegState) {
        int packet = 5;
        info.packetRegState = GetRegState(kPacketRegistration, packet) == AtResult::Success ? packet : 5;
    }

    // Cleared ahead of the early returns below, so a provider name from an earlier call cannot
    // remain beside a new operator. Without an operator name the SIM queries are skipped.
    info.serviceProvider = TServiceProviderInfo {};
    if (base.name[0] == '\0')
        return AtResult::Success;
    TServiceProviderInfo provider;
    if (GetSpInfo(provider) != AtResult::Success)
        return AtResult::Success;
    info.serviceProvider = provider;

    // The IMSI and the display list only help to choose the display mode. If either cannot be read
    // it goes on empty, and the provider name already read is kept.
    std::string imsi;
    if (GetImsi(imsi) != AtResult::Success)
        imsi.clear();
    int count = 0;
    std::vector<std::string> spdi;
    if (GetSPDI(count, spdi) != AtResult::Success)
        spdi.clear();
    // Replaces the raw display condition copied with provider by the mode worked out from it, the
    // operator name, the IMSI and the list.
    info.serviceProvider.display = ServiceProviderFile::displayMode(base.name.data(), imsi, spdi, provider.display);
    return AtResult::Success;
}

bool CNetworkUtility::CheckName(int format, const char* name) const
{
    return OperatorSelection::checkName(format, name, m_profile);
}

int CNetworkUtility::TrimString(std::string_view src, std::size_t len, std::span<char> dst)
{
    // A len beyond the end of src is cut to its size, so callers may pass the full size of a
    // field.
    return ServiceProviderFile::trimBlanks(src.substr(0, std::min(len, src.size())), dst);
}

std::size_t CNetworkUtility::Default7BitToWstring(std::span<const std::uint8_t> src, std::span<char16_t> dst)
{
    // SIM texts use the standard default alphabet in every edition.
    return gsmDecodeUnpacked(src, dst, Edition::A).codesUsed;
}
