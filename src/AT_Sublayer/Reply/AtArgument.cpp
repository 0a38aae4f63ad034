/*
 * Character checks on a whole text: each scans from the front and refuses at the first character
 * that breaks its rule.
 */
#include "AT_Sublayer/Reply/AtArgument.h"

namespace AtArgument {

bool isSafeQuoted(std::string_view text)
{
    for (char c : text) {
        if (c == '"' || c == '\r' || c == '\n' || c == 0x1A || c == 0x1B || c == '\0')
            return false;
    }
    // An empty text passes here, while the two checks below refuse it.
    return true;
}

bool isDialString(std::string_view text, std::string_view extra)
{
    if (text.empty())
        return false;
    constexpr std::string_view dial = "0123456789+*#pPwW";
    for (char c : text) {
        // With extra left empty its find gives npos, so the dial set alone decides.
        if (dial.find(c) == std::string_view::npos && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool isDigits(std::string_view text, std::size_t maxLength)
{
    if (text.empty() || text.size() > maxLength)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace AtArgument
