#pragma once

#include "modemsim/GsmCodes.h"
#include "modemsim/HexText.h"

#include <optional>
#include <string>

namespace modemsim {

// TPDUs of the network side, built from TS 23.040 / 23.038: what the simulated network delivers
// and files, and the little of an SMS-SUBMIT it needs to read back.

struct SmsTimestamp {
    int year = 24;  // two digits
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int zoneQuarters = 0;  // signed quarter hours
};

struct SmsConcat {
    int reference = 0;
    int total = 1;
    int sequence = 1;
    bool reference16 = false;  // IEI 08 instead of IEI 00
};

struct IncomingSms {
    std::string originator = "+491701234567";  // "+digits", digits, or any text when alphanumeric
    bool alphanumeric = false;
    std::u16string text;      // 7-bit and UCS-2 alphabets
    std::string octets;       // 8-bit alphabet
    int dcs = 0x00;
    int pid = 0x00;
    bool statusReportIndication = false;
    SmsTimestamp scts;
    std::optional<SmsConcat> concat;
    std::string serviceCentre = "+491710760000";
};

struct IncomingStatusReport {
    int messageReference = 0;
    std::string recipient = "+491701234567";
    SmsTimestamp scts;
    SmsTimestamp discharge;
    int status = 0x00;  // TP-ST: 0 received by the SME
    std::string serviceCentre = "+491710760000";
};

// A PDU line as "+CMGR"/"+CMGL" show it: service-centre address then the TPDU, upper-case hex.
struct SmsPdu {
    std::string hex;
    int tpduLength = 0;
};

// The parts of an SMS-SUBMIT the network acts on.
struct SmsSubmitView {
    int messageReference = 0;
    std::string destination;  // "+" in front of an international number
    int pid = 0;
    int dcs = 0;
    bool statusReportRequest = false;
    bool userDataHeader = false;
    int udl = 0;
    std::string userData;  // raw TP-UD octets
};

namespace smspdu {

SmsPdu encodeDeliver(const IncomingSms& sms);
SmsPdu encodeStatusReport(const IncomingStatusReport& report);
// A stored outgoing message (stat 2 or 3 in a store): an SMS-SUBMIT to `originator`, with the same
// alphabet, PID, concatenation and text fields; reference 0, no validity period.
SmsPdu encodeSubmit(const IncomingSms& sms);
using modemsim::toGsm7;
using modemsim::fromHex;
using modemsim::toHex;
// A "+CMGS"/"+CMGW" body: SC address then the TPDU. The TPDU octets, or nullopt when the SC part
// is malformed or the TPDU is not `tpduLength` octets.
std::optional<std::string> splitBody(const std::string& hex, int tpduLength, std::string* scAddressOctets = nullptr);
// nullopt when the TPDU is not a well-formed SMS-SUBMIT.
std::optional<SmsSubmitView> readSubmit(const std::string& tpdu);
// The SMS-DELIVER the recipient gets for a submit (same PID, DCS and user data).
SmsPdu deliverFromSubmit(const SmsSubmitView& submit, const std::string& originator, const SmsTimestamp& scts,
                         const std::string& serviceCentre);

} // namespace smspdu
} // namespace modemsim
