#pragma once

// Records of the SMS utility: those that cross the AT layer's interface (T-prefixed, filled and
// read by the business facade) and the internal ones of the PDU codec (SmsCodec.h).
//
// Numberings shared up to the SMS module:
//   storage   1 SIM, 2 ME (phone memory), 4 computer
//   list tag  0 received unread, 1 received read, 2 stored unsent, 3 stored sent
//   kind      0 SMS-DELIVER, 2 SMS-STATUS-REPORT, 4 SMS-SUBMIT
//   class     0-3, 4 = no class
//
// Narrow texts are numbers and addresses. An alphanumeric sender is decoded through the GSM
// alphabet and held as UTF-8. Message texts are wide strings, one UCS-2 code unit per element.

#include <array>
#include <cstdint>
#include <string>

// ---- Interface records -------------------------------------------------------------------------

inline constexpr int kSmsStoreSim = 1;
inline constexpr int kSmsStoreMe = 2;
inline constexpr int kSmsStorePc = 4;

inline constexpr int kSmsTagReceivedUnread = 0;
inline constexpr int kSmsTagReceivedRead = 1;
inline constexpr int kSmsTagStoredUnsent = 2;
inline constexpr int kSmsTagStoredSent = 3;

inline constexpr int kSmsKindDeliver = 0;
inline constexpr int kSmsKindStatusReport = 2;
inline constexpr int kSmsKindSubmit = 4;

inline constexpr int kSmsNoClass = 4;
inline constexpr int kSmsNoReportStatus = 255;

// One outgoing message.
struct TSmsSendItem {
    std::string szNumber;  // recipient, up to 23 characters; a leading "+" marks an international number
    std::wstring strContent;
};

struct TSmsValidPeriod {
    std::uint8_t bEnabled = 0;
    std::uint8_t bWeek = 0; // 255 = the longest period
    std::uint8_t bDay = 0;
    std::uint8_t bHour = 0;
};

// Service-centre number: up to 21 characters; a leading "+" marks an international number and
// decides the type of address.
struct TSmsAddress {
    std::string szNumber;
};

struct TSmsStorageState {
    int nMEUsed = 0;
    int nMETotal = 0;
    int nSIMUsed = 0;
    int nSIMTotal = 0;
};

struct TSmsDateTime {
    std::uint16_t wYear = 0; // full year
    std::uint8_t bMonth = 0; // the rest binary
    std::uint8_t bDay = 0;
    std::uint8_t bHour = 0;
    std::uint8_t bMinute = 0;
    std::uint8_t bSecond = 0;
    std::uint8_t bValid = 1; // always 1; nothing reads it
};

// One listed message (a whole message, or one page of 10 parts of a longer one).
struct TSmsListItem {
    int nRef = 0;                 // list reference, the handle for delete, move and re-marking
    int nStoreIn = 0;             // 1 SIM, 2 ME, 4 computer
    int nTag = 0;                 // +CMGL status
    int nType = 0;                // TPDU kind
    int nClass = kSmsNoClass;
    int nCompleted = 0;           // 1 when every part of the page is present
    int nStatusReportStatus = kSmsNoReportStatus; // TP-ST of a status report
    int nTotalPacket = 0;         // parts expected on this page
    int nPresentPacket = 0;       // parts present
    std::string szAddress;        // sender or recipient, "+" in front of an international number
    TSmsDateTime tDateTime;
    std::wstring strContent;      // the joined text
};

// One raw message of the computer-side store.
struct TSMSRecordInPC {
    int nRef = 0;
    int nPduLen = 0;    // TPDU length in octets
    std::string strPdu; // the PDU line in hexadecimal as the modem gives it
};

// ---- Internal records of the codec -------------------------------------------------------------

inline constexpr int kSmsMaxAddressDigits = 20;
inline constexpr int kSmsUserDataRoom = 160; // septets for 7-bit, octets otherwise
inline constexpr int kSmsTpduRoom = 256;

struct TMsgAddress {
    // Decoded: the TOA octet with bit 7 cleared. Encoding: the full octet, 145 or 129.
    int nType = 0;
    // At most 20 digits ("*", "#", "a", "b", "c" for BCD nibbles A to E), or the characters of an
    // alphanumeric address in UTF-8.
    std::string szDigits;
};

// A time stamp or validity period: each of the six date fields holds two BCD digits in reading
// order (0x23 is 23). A relative validity period is held as years of 365 days, months of 30 days,
// days and hours.
struct TMsgTimeStamp {
    std::uint8_t bYear = 0;
    std::uint8_t bMonth = 0;
    std::uint8_t bDay = 0;
    std::uint8_t bHour = 0;
    std::uint8_t bMinute = 0;
    std::uint8_t bSecond = 0;
    std::int8_t cZone = 0; // quarter hours, -48..48
};

struct TUserData {
    int nHeaderPresent = 0; // a concatenation element was found (decoding) or is to be written
    std::uint8_t bConcatRef = 0;   // low-order byte of a 16-bit reference
    std::uint8_t bConcatTotal = 0;
    std::uint8_t bConcatSeq = 0;
    int nLength = 0; // septets for 7-bit, octets otherwise, without the header
    std::array<std::uint8_t, kSmsUserDataRoom> data{}; // septet codes for 7-bit, octets otherwise
};

// An SMS-SUBMIT, to encode or as decoded.
struct TTpduSubmit {
    std::uint8_t bFirstByte = 1;          // TP-MTI
    std::uint8_t bRejectDuplicates = 0;   // TP-RD; the sender always sets it
    std::uint8_t bValidPeriodFormat = 0;  // TP-VPF: 0 none, 1 enhanced, 2 relative, 3 absolute
    std::uint8_t bReplyPath = 0;
    std::uint8_t bUserDataHeader = 0;
    std::uint8_t bStatusReportRequest = 0;
    std::uint8_t bMessageRef = 0;         // as decoded; the encoder takes its own counter
    std::uint8_t bPid = 0;
    std::uint8_t bDcs = 0;
    TMsgAddress tDestination;
    TMsgTimeStamp tValidPeriod;
    TUserData tUserData;
};

struct TProtocalTpduData {
    int nLength = 0; // octets
    std::array<std::uint8_t, kSmsTpduRoom> data{};
};

struct TTpduDeliver {
    std::uint8_t bMoreMessages = 0; // bit 2 as sent (TP-MMS)
    std::uint8_t bStatusReportIndication = 0;
    std::uint8_t bUserDataHeader = 0;
    std::uint8_t bReplyPath = 0;
    TMsgAddress tOriginator;
    std::uint8_t bPid = 0;
    std::uint8_t bDcs = 0;
    TMsgTimeStamp tServiceCentreTime;
    TUserData tUserData;
};

struct TTpduStatusReport {
    std::uint8_t bMoreMessages = 0;
    std::uint8_t bStatusReportQualifier = 0;
    std::uint8_t bUserDataHeader = 0;
    std::uint8_t bMessageRef = 0;
    TMsgAddress tRecipient;
    TMsgTimeStamp tServiceCentreTime;
    TMsgTimeStamp tDischargeTime;
    std::uint8_t bStatus = 0;         // TP-ST
    std::uint8_t bParamIndicator = 0; // TP-PI, 0 when absent
    std::uint8_t bPid = 0;
    std::uint8_t bDcs = 0;
    TUserData tUserData;
};

// A decoded TPDU: nType says which member holds it.
struct TTpduData {
    int nType = kSmsKindDeliver;
    TTpduDeliver tDeliver;
    TTpduSubmit tSubmit;
    TTpduStatusReport tStatusReport;
};

struct TPduData {
    TMsgAddress tServiceCentre;
    TTpduData tTpdu;
};
