/*
 * Splits command arguments in one pass over the characters and reads plain decimal numbers from
 * the result.
 */
#include "modemsim/QuotedArgs.h"

namespace modemsim {

std::optional<std::vector<QuotedArg>> splitQuotedArgs(const std::string& args)
{
    // Starts with one argument, so the result is never empty: "" gives one empty argument and "1,"
    // gives two.
    std::vector<QuotedArg> out(1);
    bool inQuotes = false;
    bool closed = false;
    for (char c : args) {
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
                closed = true;
            } else {
                out.back().text.push_back(c);
            }
        } else if (c == ',') {
            out.emplace_back();
            closed = false;
        } else if (c == '"') {
            // A quote may only open an argument: ab"c" and "a""b" are refused.
            if (closed || !out.back().text.empty())
                return std::nullopt;
            inQuotes = true;
            out.back().quoted = true;
        } else if (c == ' ' && (closed || out.back().text.empty())) {
            continue;
        } else {
            if (closed)
                return std::nullopt;
            out.back().text.push_back(c);
        }
    }
    if (inQuotes)
        return std::nullopt;
    return out;
}

std::optional<int> numericArg(const QuotedArg& arg)
{
    // Six digits at most, so the value stays within 999999 and cannot overflow.
    if (arg.quoted || arg.text.empty() || arg.text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char c : arg.text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace modemsim
