#pragma once

#include <string_view>

// Checks for text that goes into an AT command. A quoted argument that held a quote, CR, LF,
// Ctrl-Z or ESC could end the command and start another, so such values are refused before
// anything is sent.
namespace AtArgument {

// True when the text can stand between double quotes of an AT command.
bool isSafeQuoted(std::string_view text);

// True when every character is a dial character: 0-9 + * # p P w W, plus those in `extra`.
// An empty text is not a number.
bool isDialString(std::string_view text, std::string_view extra = {});

// True when the text is 1 to `maxLength` decimal digits (PIN, PUK, IMSI).
bool isDigits(std::string_view text, std::size_t maxLength);

} // namespace AtArgument
