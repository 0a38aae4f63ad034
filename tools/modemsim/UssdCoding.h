#pragma once

#include "modemsim/CharsetState.h"

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

// How a USSD data coding scheme (TS 23.038 section 5) carries its text.
enum class UssdAlphabet {
    Gsm7,                // the default alphabet
    Gsm7WithLanguage,    // 0x10: "xx" and CR, then the text
    Ucs2,
    Ucs2WithLanguage,    // 0x11: the language as two packed 7-bit characters in two octets
    Data,                // 8-bit data, compressed text, WAP
};
UssdAlphabet ussdAlphabet(int dcs);

// The <str> of a "+CUSD:" answer as the modem writes it: a 7-bit text as one default-alphabet
// code per character (escape pairs for the extension table), written as 4 hexadecimal digits per
// code under the "UCS2" TE set and 2 otherwise; UCS-2 as the UTF-16 units in hexadecimal; data as
// the UTF-16 units' low bytes in hexadecimal.
std::string encodeUssdAnswer(const CharsetState& charset, std::u16string_view text, int dcs,
                             std::string_view language = "en");

// The code of an "AT+CUSD=1,<str>,<dcs>": under "UCS2" the UTF-16 units in hexadecimal; under the
// other sets the plain text, or the UTF-16 units in hexadecimal when the scheme is UCS-2.
// nullopt when it is not readable so.
std::optional<std::u16string> decodeUssdRequest(const CharsetState& charset, std::string_view str, int dcs);

} // namespace modemsim
