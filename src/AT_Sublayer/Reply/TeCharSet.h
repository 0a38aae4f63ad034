#pragma once

#include <optional>
#include <string>
#include <string_view>

// The TE character sets of "AT+CSCS", by the ids the phonebook and USSD utilities use.
namespace TeCharSet {

constexpr int Gsm = 0;
constexpr int Hex = 1;
constexpr int Ira = 2;
constexpr int Pccp = 3;  // "PCCP%03d", with a code page
constexpr int Pcdn = 4;
constexpr int Ucs2 = 5;
constexpr int Iso8859 = 6; // "8859-%d", with a part number

// The "AT+CSCS" text of an id; nullopt for an id outside the table, or a code page or part number
// that cannot be written in the set's form.
std::optional<std::string> text(int id, int codePage = 0, int part = 0);

// A text the modem wrote as characters where hexadecimal was asked for (a modem that converts to
// its own set, or ignores "UCS2"): UTF-8 when the bytes are valid UTF-8, else one unit per byte
// (Latin-1). The result is UCS-2 code units; characters beyond them become surrogate pairs.
std::wstring plainText(std::string_view bytes);

} // namespace TeCharSet
