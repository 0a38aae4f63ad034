/*
 * Converts between raw bytes and hexadecimal text, two digits per byte with the high half first.
 * Decoding is all or nothing, and empty input gives an empty result.
 */
#include "modemsim/HexText.h"

namespace modemsim {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string toHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the unsigned cast a byte such as 0xE9 could be negative, and so would the index
        // into digits.
        const auto b = static_cast<unsigned char>(c);
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0xF]);
    }
    return hex;
}

std::optional<std::string> fromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "4f" gives 4 and 15, so 4 << 4 | 15 is 0x4F.
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return bytes;
}

} // namespace modemsim
