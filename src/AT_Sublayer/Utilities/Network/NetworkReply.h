#pragma once

#include "AT_Sublayer/Utilities/Network/NetworkProfile.h"
#include "AT_Sublayer/Utilities/Network/NetworkTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pure readers of the network commands' replies. Each takes the reply text as the command routine
// hands it over (echo dropped) and never reads outside it.
namespace NetworkReply {

// An item of the operator scan longer than this is not an operator; it is skipped.
inline constexpr std::size_t kMaxScanItemLength = 45;
inline constexpr std::size_t kMaxShortNameLength = 8;
inline constexpr std::size_t kMaxNumericNameLength = 6;

// "+COPS: mode[,format[,"name"[,act]]]". Fills what it finds, each field only when the one
// before it was read; 1 when there is no "+COPS:", else 0.
int parseCurrentOperator(std::string_view reply, const NetworkProfile& profile, TNetworkBaseInfo& info);

// "+COPS: (stat,"long","short","numeric"[,act]),...,,(modes),(formats)": one item per operator
// of the operator part. Items longer than kMaxScanItemLength or without a status are skipped.
std::vector<TNetworkListItem> parseOperatorList(std::string_view reply, const NetworkProfile& profile);
// One item, without its parentheses; nullopt when it has no leading status.
std::optional<TNetworkListItem> parseOperatorItem(std::string_view item, const NetworkProfile& profile);

// "+CREG: n,stat" / "+CGREG: n,stat" → the registration state (0 not registered, 1 searching,
// 2 denied, 3 home, 4 roaming, 5 unknown). 1 when the prefix or either integer is missing.
int parseRegistration(std::string_view reply, std::string_view prefix, int& state);
// "+CGATT: n" → 1 attached, 2 detached, 0 unknown.
int parseAttach(std::string_view reply, int& state);
// "+CSQ: rssi,ber" → rssi.
int parseRssi(std::string_view reply, int& rssi);
// rssi → signal level 0 to 5; 6 when no row holds it. rssi 99 (not known) is 0.
int rssiLevel(int rssi);
// rssi → signal magnitude in dBm (113 - 2 x rssi, or 114 in edition B); 0 for 99.
int rssiToDbm(int rssi, const NetworkProfile& profile);

struct SysSel {
    int band = 0;
    int value1 = 0;
    int value2 = 0;
    int domain = 0;
};
// "+SYSSEL: band,value1,value2,domain".
int parseSysSel(std::string_view reply, SysSel& values);
// The mode the two values stand for, or the profile's unknown mode.
int modeFromValues(int value1, int value2, const NetworkProfile& profile);
// The two values of a mode; nullopt when the profile cannot set it.
std::optional<NetworkProfile::ModeRow> valuesForMode(int mode, const NetworkProfile& profile);

// "+SSND: text" → the bearer code of the first table row whose text begins it.
int parseBearer(std::string_view reply, const NetworkProfile& profile, int& bearer);

// "AT+CIMI": the first line of 1 to 15 digits.
int parseImsi(std::string_view reply, std::string& imsi);

} // namespace NetworkReply
