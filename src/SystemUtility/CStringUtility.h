#pragma once

// GSM text helpers over UTF-16 (char16_t, zero-terminated) and wide (wchar_t) text: whether a text
// fits the GSM 7-bit alphabet, how long an SMS is and how many parts it takes, how many bytes a
// contact name needs on the SIM, and bounded copy and width conversions.

#include "AT_Sublayer/Edition.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// SMS capacities, in characters (7-bit: septets).
inline constexpr int kSms7BitSinglePart = 160;
inline constexpr int kSms7BitPerPart = 153;
inline constexpr int kSms7BitMaxLength = 1530;
inline constexpr int kSmsUcs2SinglePart = 70;
inline constexpr int kSmsUcs2PerPart = 67;
inline constexpr int kSmsUcs2MaxLength = 670;

// Results of GetEncodeType.
inline constexpr int kSmsEncode7Bit = 0;
inline constexpr int kSmsEncodeUcs2 = 2;

// Units before the zero unit; 0 for a null pointer.
std::size_t unistrlen(const char16_t* text);

// The copies below take the destination with its capacity. Each copies at most capacity - 1
// units, always writes a terminator when the capacity is not zero, and returns the number of
// units copied (without the terminator). A null source copies nothing.

// Low 16 bits of each wide character.
std::size_t wchars2unichars(std::span<char16_t> dest, const wchar_t* src);
// Each unit zero-extended.
std::size_t unichars2wchars(std::span<wchar_t> dest, const char16_t* src);
// Low byte of each unit.
std::size_t wstr2str(const char16_t* src, std::span<char> dest);
// Each byte widened as a signed 8-bit value (0x80-0xFF become 0xFF80-0xFFFF).
std::size_t str2wstr(const char* src, std::span<char16_t> dest);
std::size_t unistrcpy(std::span<char16_t> dest, const char16_t* src);
// At most n units, stopping at the source's zero unit.
std::size_t unistrncpy(std::span<char16_t> dest, const char16_t* src, std::size_t n);

// 0 when the unit is the zero unit or a default-alphabet character, else 1 (extension
// characters give 1).
int IsUnicode(char16_t ch, Edition edition);
// 1 when any unit of the text gives IsUnicode 1, else 0 (also for a null or empty text).
int isUnicodeString(const char16_t* text, Edition edition);
// kSmsEncode7Bit when every unit is a default-alphabet or extension character, else kSmsEncodeUcs2.
int GetEncodeType(const char16_t* text, Edition edition);

struct SmsLengthInfo {
    int remaining = 0; // capacity - used; negative when the text is too long
    int parts = 0;
    int used = 0;
    int capacity = 0;
};
// SMS figures of the first n characters of the text (n is cut to the text's length). Editions A
// and B send accented letters of v_SmsLatamCharTable as their plain letter; edition C does not.
SmsLengthInfo GetMessageInfo(const char16_t* text, int n, Edition edition);

// Characters that parts SMS parts hold.
int getPacketsMaxLen(bool ucs2, int parts);
// Returns isUnicodeString of the text. When given, parts receives the part count (0 for an empty
// text) and remaining the room left in the last part (not written for an empty text).
int getMsgPacketAndRemain(const char16_t* text, int* parts, std::uint16_t* remaining, Edition edition);

// Bytes that the first n characters of a name need as a SIM alpha identifier: the first of GSM
// 7-bit, UCS-2 with an 8-bit base, UCS-2 with a 16-bit base and plain UCS-2 that codes the whole
// name (in that order, not the shortest: a single non-GSM character counts 4, not 3).
int ParseContactNameConvert(const wchar_t* name, int n);

// Splits a dial string into the number and the post-dial digits that follow a pause character
// (P, T, W). Returns false for an empty or invalid string; what was split until the fault stays.
bool DivideNumber(const char16_t* dial, std::u16string& number, std::u16string& postDial);
