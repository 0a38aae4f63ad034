#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"
#include "AT_Sublayer/Utilities/Network/NetworkProfile.h"
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"
#include "AT_Sublayer/Utilities/Network/NetworkTypes.h"
#include "AT_Sublayer/Utilities/Network/OperatorName.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Operator, registration, signal, bearer, service provider name, operator scan and selection,
// band, mode and domain. The reply readers are the pure functions of NetworkReply and
// ServiceProviderFile; this class sends the commands and strings the steps together.
class CNetworkUtility : public CAtUtilityBase {
public:
    explicit CNetworkUtility(Edition edition);

    int Init();
    int GetInfo(TNetworkInfo& info);
    int GetBaseInfo(TNetworkBaseInfo& info);
    int GetSpInfo(TServiceProviderInfo& info);
    // Appends one item per operator found.
    int GetList(std::vector<TNetworkListItem>& list);
    // SetEx, and after a failed manual selection back to the operator held before (or automatic).
    int Set(int mask, int mode, int format, const char* oper, int act);
    int SetEx(int mask, int mode, int format, const char* oper, int act);
    // type 1 packet ("+CGREG"), any other circuit ("+CREG").
    int GetRegState(int type, int& state);
    int GetPSAttachState(int& state);
    int GetRssiLevel(int& level);
    int GetSignalDBValue(int& value);
    int SetBand(int band);
    int GetBand(int& band);
    int SetMode(int mode);
    int GetMode(int& mode);
    int SetDomain(int domain);
    int GetDomain(int& domain);
    int GetBearer(int& bearer);
    int GetImsi(std::string& imsi);
    // The service provider display list: `count` MCC+MNC codes in `list`.
    int GetSPDI(int& count, std::vector<std::string>& list);

    bool CheckName(int format, const char* name) const;
    static int TrimString(std::string_view src, std::size_t len, std::span<char> dst);
    // Unpacked GSM 7-bit codes to 16-bit units; the number of source bytes used.
    static std::size_t Default7BitToWstring(std::span<const std::uint8_t> src, std::span<char16_t> dst);

    Edition edition() const { return m_edition; }

private:
    // The raw "+CSQ" value.
    int ReadRssi(int& rssi);
    // The final result OK, else 1.
    int sendExpectingOk(const char* cmd, int timeoutMs);
    // Sends a query; 1 unless the reply ends in OK.
    int readAnswer(const char* cmd, const char* expect, int timeoutMs, AtResponse& reply);
    // How operator names come: UCS-2 hex when the TE character set is "UCS2" ("AT+CSCS?"), else text.
    OperatorName::Coding ReadNameCoding();
    int readSysSel(NetworkReply::SysSel& values);

    Edition m_edition;
    const NetworkProfile& m_profile;
};
