/*
 * Reads modem text by hand, always within the bounds of the given views. The scanning functions
 * move an index forward and hand back a number only once its digits are read and found to fit an
 * int. Text functions return views into the caller's buffer, so that buffer must outlive the
 * fields; only copyTerminated writes characters out.
 */
#include "AT_Sublayer/Reply/ReplyScan.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace ReplyScan {

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

// The format drives the loop and `t` follows in the text. With "+X: %d,%d" and "+X: 3,x" the 3 is
// stored, 'x' is no number, and the result is 1.
std::size_t scanInts(std::string_view text, std::string_view format, std::span<int> out)
{
    std::size_t count = 0;
    std::size_t t = 0;
    for (std::size_t f = 0; f < format.size(); ++f) {
        const char c = format[f];
        if (c == '%' && f + 1 < format.size() && format[f + 1] == 'd') {
            ++f;
            while (t < text.size() && isBlank(text[t]))
                ++t;
            // A full `out` ends the scan like a mismatch, so nothing is written past the span.
            if (count >= out.size())
                return count;
            std::size_t start = t;
            if (t < text.size() && text[t] == '+')
                ++start, ++t; // from_chars takes no '+'
            int value = 0;
            const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
            if (ec != std::errc())
                return count;
            out[count++] = value;
            t = static_cast<std::size_t>(end - text.data());
        } else if (isBlank(c)) {
            while (t < text.size() && isBlank(text[t]))
                ++t;
        } else {
            if (t >= text.size() || text[t] != c)
                return count;
            ++t;
        }
    }
    return count;
}

void copyTerminated(std::string_view text, std::span<char> out)
{
    if (out.empty())
        return;
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::copy_n(text.data(), n, out.data());
    out[n] = '\0';
}

bool readInt(std::string_view s, std::size_t& pos, int& out)
{
    std::size_t p = pos;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
        ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-'))
        negative = s[p++] == '-';
    const std::size_t digits = p;
    long long value = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        value = value * 10 + (s[p++] - '0');
        // Checked after each digit, so `value` stays far below the long long limit however long
        // the digit run is.
        if (value > INT_MAX)
            return false;
    }
    if (p == digits)
        return false;
    out = static_cast<int>(negative ? -value : value);
    pos = p;
    return true;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool quoted = false;
    // `1,"a,b",` gives three fields: 1, "a,b" with its quotes, and an empty one after the last
    // comma.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(line.substr(start));
    return out;
}

bool quotesBalanced(std::string_view text)
{
    return std::count(text.begin(), text.end(), '"') % 2 == 0;
}

} // namespace ReplyScan
