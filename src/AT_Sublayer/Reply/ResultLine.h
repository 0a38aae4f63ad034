#pragma once

#include <string_view>

// Whole-line tests of a reply: "OK" inside a number or a name is not the final result "OK".
namespace ResultLine {

// True when a CRLF-framed line of `reply` equals `line`.
bool has(std::string_view reply, std::string_view line);

} // namespace ResultLine
