#pragma once

#include <optional>
#include <string>
#include <vector>

namespace modemsim {

// One argument of an extended command: its text without quotes, and whether it was quoted.
struct QuotedArg {
    std::string text;
    bool quoted = false;
};

// Splits the arguments of a set command ("\"SC\",1,\"1234\"") at the commas outside quotes.
// nullopt when a quote is left open or text follows a closing quote.
std::optional<std::vector<QuotedArg>> splitQuotedArgs(const std::string& args);

// The argument as a number; nullopt when it is quoted, empty or not all digits.
std::optional<int> numericArg(const QuotedArg& arg);

} // namespace modemsim
