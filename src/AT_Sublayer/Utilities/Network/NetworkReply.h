#pragma once

#include "AT_Sublayer/Port/AtResponse.h"
#include "AT_Sublayer/Utilities/Network/NetworkProfile.h"
#include "AT_Sublayer/Utilities/Network/NetworkTypes.h"
#include "AT_Sublayer/Utilities/Network/OperatorName.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pure readers of the network commands' replies. Each takes the reply text as the command routine
// hands it over (echo dropped) and never reads outside it. Information lines are found at a line
// start, with or without the blank after the colon, and numbers may carry leading zeros.
namespace NetworkReply {

inline constexpr std::size_t kMaxShortNameLength = 8;
inline constexpr std::size_t kMaxNumericNameLength = 6;

// The fields of "+COPS: mode[,format[,oper[,act]]]" as the modem wrote them; each is read only
// when the one before it was.
struct CurrentOperatorFields {
    std::optional<int> mode;
    std::optional<int> format;
    std::optional<std::string_view> name;
    std::optional<int> accessTechnology;
};
// nullopt when the reply has no "+COPS:" line.
std::optional<CurrentOperatorFields> readCurrentOperator(const AtResponse& reply);

// One operator of "+COPS: (stat,long,short,numeric[,act]),...,,(modes),(formats)" as written.
struct ScannedOperator {
    int status = 0;
    std::string longName;
    std::string shortName;
    std::string numeric;
    std::optional<int> accessTechnology;
};
// The operator part of a scan reply: from the first "+COPS:" up to the ",," before the supported
// values, across lines (an entry may go on on the next line, and further "+COPS:" lines continue
// the list). Empty without a "+COPS:" line.
std::string operatorPart(const AtResponse& reply);
// Every operator of the operator part, in order. An entry without a leading status is no operator;
// a malformed entry is skipped and reading goes on at the next "(".
std::vector<ScannedOperator> readOperatorList(const AtResponse& reply);

// True when a name could be UCS-2 hex (OperatorName::looksLikeUcs2): only then does the TE
// character set matter.
bool mayHoldUcs2Names(const CurrentOperatorFields& fields);
bool mayHoldUcs2Names(const std::vector<ScannedOperator>& operators);

// The records: names decoded in `coding` and cut at whole characters to the profile's limits and
// the record's size; a scanned numeric name longer than 6 characters is no operator code and stays
// empty. The access technology is kept whatever the names were; the profile's absent value when
// the modem sent none.
void fillCurrentOperator(const CurrentOperatorFields& fields, const NetworkProfile& profile,
                         OperatorName::Coding coding, TNetworkBaseInfo& info);
TNetworkListItem listItem(const ScannedOperator& scanned, const NetworkProfile& profile, OperatorName::Coding coding);

// Both steps at once: 1 when there is no "+COPS:", else 0 (info keeps what was not read).
int parseCurrentOperator(const AtResponse& reply, const NetworkProfile& profile, OperatorName::Coding coding,
                         TNetworkBaseInfo& info);
std::vector<TNetworkListItem> parseOperatorList(const AtResponse& reply, const NetworkProfile& profile,
                                                OperatorName::Coding coding);

// "+CSCS: "<set>"" → the TE character set.
std::optional<std::string> parseCharacterSet(const AtResponse& reply);

// "+CREG: n,stat[,...]" / "+CGREG: n,stat[,...]" → the registration state (0 not registered,
// 1 searching, 2 denied, 3 home, 4 roaming, 5 unknown). 1 when the line or either integer is missing.
int parseRegistration(const AtResponse& reply, std::string_view prefix, int& state);
// "+CGATT: n" → 1 attached, 2 detached, 0 unknown.
int parseAttach(const AtResponse& reply, int& state);
// "+CSQ: rssi,ber" → rssi, whatever its value.
int parseRssi(const AtResponse& reply, int& rssi);
// rssi → signal level 0 to 5. Values outside 0 to 31 (99 "not known" among them) are no signal
// the modem measured: level 0.
int rssiLevel(int rssi);
// rssi → signal magnitude in dBm (113 - 2 x rssi, or 114 in edition B); 0 outside 0 to 31, as for 99.
int rssiToDbm(int rssi, const NetworkProfile& profile);

struct SysSel {
    int band = 0;
    int value1 = 0;
    int value2 = 0;
    int domain = 0;
};
// "+SYSSEL: band,value1,value2,domain".
int parseSysSel(const AtResponse& reply, SysSel& values);
// The mode the two values stand for, or the profile's unknown mode.
int modeFromValues(int value1, int value2, const NetworkProfile& profile);
// The two values of a mode; nullopt when the profile cannot set it.
std::optional<NetworkProfile::ModeRow> valuesForMode(int mode, const NetworkProfile& profile);

// "+SSND: text" → the bearer code of the first table row whose text begins it.
int parseBearer(const AtResponse& reply, const NetworkProfile& profile, int& bearer);

// "AT+CIMI": the first line of 1 to 15 digits.
int parseImsi(const AtResponse& reply, std::string& imsi);

} // namespace NetworkReply
