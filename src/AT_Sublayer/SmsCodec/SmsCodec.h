#pragma once

// The SMS PDU codec (3GPP TS 23.040 TPDUs, TS 23.038 alphabets): encodes SMS-SUBMIT, decodes
// SMS-DELIVER, SMS-SUBMIT and SMS-STATUS-REPORT. Pure functions: no port, no state; the TP-MR
// counter is the caller's.
//
// Conventions: an int result is 0 for success and 1 for malformed input unless said otherwise.
// Every length read from a PDU is checked against the octets that are there; a decoder stops at
// the first malformed field and leaves nothing of a half-decoded TPDU in its output.
// Output buffers are spans: nothing is ever written past their end.

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/SmsCodec/SmsRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace SmsCodec {

using Bytes = std::span<const std::uint8_t>;
using OutBytes = std::span<std::uint8_t>;

// DecodeDcsAlphabet results.
inline constexpr int kAlphabet7Bit = 0;
inline constexpr int kAlphabetUcs2 = 1;
inline constexpr int kAlphabet8Bit = 2;
inline constexpr int kAlphabetReserved = 3;

// GetEncodeType results (of this codec; the GUI helper of the same name answers 0 or 2).
inline constexpr int kEncode7Bit = 0;
inline constexpr int kEncodeUcs2 = 1;

// Validity-period formats (TP-VPF).
inline constexpr int kVpNone = 0;
inline constexpr int kVpEnhanced = 1;
inline constexpr int kVpRelative = 2;
inline constexpr int kVpAbsolute = 3;

inline constexpr int kTypeInternational = 145;
inline constexpr int kTypeUnknown = 129;

// ---- Characters --------------------------------------------------------------------------------

// The zero character, a default-alphabet character or one of the nine extension characters.
bool IsDefault7BitChar(wchar_t ch, Edition edition);
// kEncode7Bit when every character passes IsDefault7BitChar, else kEncodeUcs2.
int GetEncodeType(std::wstring_view text, Edition edition);
// One character's default-alphabet code (no extension pairs); false when it has none.
bool WCharToDefault7Bit(wchar_t ch, std::uint8_t& code, Edition edition);
// Septet codes of a text: the output is cleared, a default character gives its code, an extension
// character the pair 0x1B, code, any other character 0x20. Stops when the next character does not
// fit. Returns the septets written.
int WStringToDefault7Bit(std::wstring_view text, OutBytes septets, Edition edition);
// Each character's low 16 bits as two big-endian octets. Returns the characters written.
int WStringToBigEndianUcs2(std::wstring_view text, OutBytes octets);
// Text of septet codes: 0x1B and an extension code give that character; 0x1B followed by
// anything else (or nothing) gives a space and the next code is read on its own; a code of 0x80
// or more gives a space.
void Default7BitToWstring(Bytes septets, std::wstring& text, Edition edition);
// Text of decoded user data by alphabet: UCS-2 big-endian units, 8-bit octets widened, 7-bit
// through the GSM tables; a reserved alphabet gives an empty text.
void GetUserDataContent(int alphabet, const TUserData& userData, std::wstring& text,
                        Edition edition);

// ---- Addresses ---------------------------------------------------------------------------------

// TP-DA/TP-OA: digit count, TOA, swapped BCD (0xF filler for an odd count). Only digits are
// accepted (at most 20); "+" must already be gone. Returns the octets written, 0 when the number
// cannot be encoded or does not fit.
int EncodeTpduAddress(const TMsgAddress& address, OutBytes out);
// Returns the octets consumed, 0 when the address is malformed: more than 20 semi-octets or fewer
// octets than announced. BCD nibbles A to E give "*", "#", "a", "b", "c", a nibble F ends the
// digits; an alphanumeric address is unpacked through the GSM alphabet into UTF-8.
int DecodeTpduAddress(Bytes in, TMsgAddress& address, Edition edition);

// ---- Time stamps and validity periods ----------------------------------------------------------

// A 7-octet TP-SCTS/TP-DT/absolute TP-VP. Returns 7, or 0 when fewer octets are there. Out-of-range
// fields are normalised (month and day to 1, hour, minute, second to 0, zone to 0).
int DecodeTimeStamp(Bytes in, TMsgTimeStamp& stamp);
// TP-VP by format. Returns the octets consumed (0, 1 or 7), or -1 when they are not there or the
// format is not known to the edition (edition C knows the relative format only).
int DecodeValidPeriod(Bytes in, int format, TMsgTimeStamp& stamp, Edition edition);
// A relative TP-VP octet as years (365 days), months (30 days), days and hours, BCD.
void DecodeRelativeValidPeriod(std::uint8_t value, TMsgTimeStamp& stamp);
// Skips a 7-octet enhanced TP-VP and zeroes the stamp. Returns 7 or -1.
int DecodeEnhancedValidPeriod(Bytes in, TMsgTimeStamp& stamp);
// The relative TP-VP octet that covers a period held as DecodeRelativeValidPeriod writes it
// (rounded up to the next value the format has; at most 255).
std::uint8_t EncodeRelativeTime(const TMsgTimeStamp& period);
// The quoted 22-character text form "yy/MM/dd,hh:mm:ss+zz" into a stamp.
int DecodeTimeString(std::string_view text, TMsgTimeStamp& stamp);

// ---- Data coding scheme ------------------------------------------------------------------------

int DecodeDcsAlphabet(std::uint8_t dcs);
int DecodeDcsClass(std::uint8_t dcs); // 0-3, or kSmsNoClass
bool IsReplaceShortMessage(std::uint8_t pid); // TP-PID 0x41-0x47
// TP-MTI of a first octet: 0 SMS-DELIVER, 4 SMS-SUBMIT, 2 SMS-STATUS-REPORT; MTI 3 fails.
int GetTpduType(std::uint8_t firstOctet, int& type);

// ---- User data ---------------------------------------------------------------------------------

// Octets the user data will take after TP-UDL: 6 for a header, plus the length for 8-bit and
// UCS-2, or (7 x length + 7) / 8 for 7-bit.
int ComputeUserDataLength(std::uint8_t dcs, const TUserData& userData);
// TP-UDL, the optional header 05 00 03 ref total seq and the packed or copied data. Returns the
// octets written including TP-UDL, 0 when they do not fit.
int EncodeTpduUserData(std::uint8_t dcs, const TUserData& userData, OutBytes out);
// Packs septets least significant bit first, the first shifted left by fillBits. Returns the
// octets written; stops where the output ends.
int PackDefault7BitChars(Bytes septets, int fillBits, OutBytes out);
// Decodes TP-UD of udl (septets or octets) from the octets that follow TP-UDL.
int DecodeTpduUserData(std::uint8_t dcs, std::uint8_t udl, Bytes in, bool hasHeader, TUserData& userData);
// Walks the information elements of a header that starts with UDHL. A concatenation element
// (IEI 00, or 08 with its reference cut to the low byte) sets the header-present flag, unless its
// sequence is 0 or above its total.
int DecodeUserDataHeader(Bytes in, TUserData& userData);

// ---- TPDUs -------------------------------------------------------------------------------------

// An SMS-SUBMIT into out (cleared first). TP-MR is messageRef, which is then advanced (wrapping).
int EncodeTpduSubmit(const TTpduSubmit& submit, TProtocalTpduData& out, std::uint8_t& messageRef);
// A +CMGR/+CMGL PDU line: service-centre address, then a TPDU of tpduLength octets, which must be
// exactly what the rest of the line holds, apart from FF padding after it (a store's record).
int DecodePduData(std::string_view hexLine, int tpduLength, TPduData& pdu, Edition edition);
// A TPDU in hexadecimal of exactly octets octets, decoded by TP-MTI.
int DecodeTpduData(std::string_view hex, int octets, TTpduData& tpdu, Edition edition);
int DecodeTpduDeliver(Bytes in, TTpduDeliver& deliver, Edition edition);
int DecodeTpduSubmit(Bytes in, TTpduSubmit& submit, Edition edition);
// A TP-PI of FF is a store's padding: PID, DCS and user data are then absent, whatever follows.
// TP-PI extension octets (bit 7) are passed over. Edition C reads TP-PI, TP-PID, TP-DCS and TP-UDL
// in a fixed sequence whatever TP-PI says (but for the padding).
int DecodeTpduStatusReport(Bytes in, TTpduStatusReport& report, Edition edition);

// Upper-case hexadecimal of the first nLength octets, as sent after "00" to AT+CMGS/AT+CMGW.
std::string TpduToHex(const TProtocalTpduData& tpdu);

// ---- Record conversions ------------------------------------------------------------------------

// "+" and digits (at most 20) to type 145, digits to 129. Fails on any other character.
int TSmsAddressToTMsgAddress(const TSmsAddress& from, TMsgAddress& to);
// Puts "+" in front when bits 6-4 of the type are 001 and the digits lack it.
void TMsgAddressToTSmsAddress(const TMsgAddress& from, TSmsAddress& to);
std::string MsgAddressToText(const TMsgAddress& address); // the same, as text
// A disabled period gives a zero stamp (no TP-VP is sent); week 255 the longest period; else
// 7 x week + day days, or hour hours when there are no days.
void TSmsValidPeriodToTMsgTimeStamp(const TSmsValidPeriod& from, TMsgTimeStamp& to);
// BCD to binary; year 2000 + yy, or 1900 + yy for 80-99. The zone is dropped.
void TMsgTimeStampToTSmsDateTime(const TMsgTimeStamp& from, TSmsDateTime& to);

// ---- Small helpers -----------------------------------------------------------------------------

struct NamedId {
    int id;
    const char* name;
};
// Storage names of AT+CPMS: 0 "BM", 1 "ME", 2 "MT", 3 "SM", 4 "TA", 5 "SR".
extern const std::array<NamedId, 6> v_SmsMemStorageMapTable;
// Character sets of AT+CSCS: 0 "GSM", 1 "HEX", 2 "IRA", 4 "PCDN", 5 "UCS2", 7 "8859-C",
// 8 "8859-A", 9 "8859-G", 10 "8859-H".
extern const std::array<NamedId, 9> v_tSmsTeCharSetMapTable;

inline constexpr int kSmsUnknownStorage = 6;
std::string GetMemStorageString(int id); // "" for an unknown id
int GetMemStorageID(std::string_view name); // kSmsUnknownStorage for an unknown name
std::string GetTeCharSetString(int id);     // "" for an id not in the table

int HexCharToInt(char c); // 0-15, or -1
// Hex pairs (either case) into out. Returns the octets written, -1 on a bad character, an odd
// length or too little room.
int HexToOctets(std::string_view hex, OutBytes out);
int BcdToInt(std::uint8_t bcd);         // high nibble x 10 + low nibble
std::uint8_t IntToBcd(int value);       // 0-99
std::uint8_t BigToLittleEndian(std::uint8_t b); // swaps the nibbles

} // namespace SmsCodec
