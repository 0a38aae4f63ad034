#pragma once

#include <map>
#include <string>
#include <vector>

namespace modemsim {

// Who the modem is (TS 27.007 +CGMI, +CGMM, +CGMR, +CGSN, +CIMI, +CNUM), its vendor version
// texts, its functionality level and its PDP contexts.
struct IdentityState {
    // One "+CNUM" entry. speed and service are left out of the line when service is negative.
    struct OwnNumber {
        std::string alpha;
        std::string number;
        int type = 145;
        int speed = -1;          // -1: empty field
        int service = 4;         // 0 asynchronous modem, 4 voice, 5 fax; -1: no speed/service fields
    };
    struct PdpContext {
        std::string type = "IP";
        std::string apn;
        std::string address;
    };

    std::string manufacturer = "Tarvik";
    std::string model = "TV-H3G";
    std::string revision = "11.608.12.02.00";
    std::string imei = "351234567890125";
    std::string imsi = "001010123456789";
    std::vector<OwnNumber> ownNumbers { { "", "+15551234567", 145, -1, 4 } };
    std::string qcnVersion = "QCN_TV_H3G_01";
    std::string hardwareVersion = "CD";          // in "+TRACE:"
    std::string boardVersion = "CD1TVH3GM Ver.A"; // "AT+HWV"
    std::string customerReference = "TV-H3G-EU";
    int functionality = 1;   // "+CFUN": 0 minimum, 1 full, 4 radio off
    int startState = 1;      // vendor "+FUNC=5": the functionality the device starts in
    std::map<int, PdpContext> pdpContexts;
};

} // namespace modemsim
