#pragma once

// The GSM 7-bit default alphabet and its extension table (3GPP TS 23.038), plus the table of
// accented Latin letters that are sent as a plain default-alphabet letter. The SMS helpers of the
// application core and the PDU codec of this layer read the same tables.

#include "AT_Sublayer/Edition.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Marks a code that stands for no character.
inline constexpr char16_t kGsmNoCharacter = 0xFFFF;
// Default-alphabet code that escapes to the extension table. It is never a character itself.
inline constexpr int kGsmEscapeCode = 0x1B;

// Default alphabet, code to UTF-16. Code 0x1B holds kGsmNoCharacter: it is the escape, and a
// character sent with that code would turn the next septet into an extension character.
extern const std::array<char16_t, 128> v_wSMS7BitTable;
// Edition C's default alphabet: U+00E7 at code 0x09 in place of U+00C7.
extern const std::array<char16_t, 128> v_wSMS7BitTableEditionC;

// Extension table, code after an escape to UTF-16; kGsmNoCharacter where the code has no character.
// Code 0x0A holds a line feed, but a line feed is always sent as the default-alphabet code 0x0A.
extern const std::array<char16_t, 128> v_wSMSExtensionTable;

struct SmsLatamChar {
    wchar_t accented;
    wchar_t replacement; // always a default-alphabet letter of editions A and B
};
// Accented Latin letters that the default alphabet lacks, each with the letter sent in its place.
extern const std::array<SmsLatamChar, 35> v_SmsLatamCharTable;

// The standard table of TS 23.038. Only edition C's SMS texts use a variant; SIM files, USSD and
// SIM toolkit texts are always read and written with this one.
inline constexpr Edition kStandardGsmTable = Edition::A;

const std::array<char16_t, 128>& gsmDefaultTable(Edition edition);

// Default-alphabet code of a character, or -1. Never returns kGsmEscapeCode.
int gsmDefaultCode(char32_t ch, Edition edition);
// Extension code of one of the nine extension characters (^ { } \ [ ~ ] | and the euro sign), or -1.
int gsmExtensionCode(char32_t ch);
// Septets a character takes in a 7-bit text: 1 in the default alphabet, 2 as an escape pair,
// 0 when the character cannot be sent as 7-bit.
int gsmSeptetCost(char32_t ch, Edition edition);
// The plain letter sent in place of an accented letter of v_SmsLatamCharTable; other characters
// come back unchanged.
char32_t gsmLatamReplacement(char32_t ch);

// The one decoder of unpacked GSM 7-bit text (one code per byte), for SMS user data, SIM files and
// SIM toolkit texts alike. An escape followed by an extension code gives that character and takes
// both bytes; an escape followed by anything else gives a blank, and the next byte is read again
// as a plain code. Bytes of 0x80 and above are no GSM code and give a blank.
struct GsmDecoded {
    std::size_t codesUsed = 0;
    std::size_t unitsWritten = 0;
};
// Stops when either the codes or `out` are used up; an escape pair is never split.
GsmDecoded gsmDecodeUnpacked(std::span<const std::uint8_t> codes, std::span<char16_t> out, Edition edition);
// Every code, one unit per character.
std::u16string gsmDecodeUnpacked(std::span<const std::uint8_t> codes, Edition edition);
