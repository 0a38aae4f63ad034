/*
 * Maps character set ids to the names "AT+CSCS" takes, and turns raw modem bytes into wide text.
 * The decoder first lets iconv judge the bytes as UTF-8 and falls back to one unit per byte, so it
 * returns a text for any input.
 */
#include "AT_Sublayer/Reply/TeCharSet.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <vector>

namespace TeCharSet {

namespace {
// Ids 3 and 6 are built from their number.
constexpr std::array<const char*, 11> v_tTeCharSetMapTable = {
    "GSM", "HEX", "IRA", nullptr, "PCDN", "UCS2", nullptr, "8859-C", "8859-A", "8859-G", "8859-H",
};
} // namespace

std::optional<std::string> text(int id, int codePage, int part)
{
    if (id < 0 || id >= static_cast<int>(v_tTeCharSetMapTable.size()))
        return std::nullopt;
    char built[16];
    // Ids 3 and 6 return before the table lookup, since a std::string must not be built from their
    // null entries. Code page 37 gives "PCCP037".
    if (id == Pccp) {
        if (codePage < 0 || codePage > 999)
            return std::nullopt;
        std::snprintf(built, sizeof built, "PCCP%03d", codePage);
        return std::string(built);
    }
    if (id == Iso8859) {
        if (part < 1 || part > 16)
            return std::nullopt;
        std::snprintf(built, sizeof built, "8859-%d", part);
        return std::string(built);
    }
    return std::string(v_tTeCharSetMapTable[static_cast<std::size_t>(id)]);
}

namespace {

// Valid UTF-8 as UTF-16 code units; nullopt for anything iconv refuses (bad or cut sequences).
std::optional<std::wstring> fromUtf8(std::string_view bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(bytes);
    // Enough for the worst case: a one-byte character becomes two bytes, and a four-byte one
    // becomes a surrogate pair of four.
    std::vector<char> out(bytes.size() * 2 + 2);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    std::wstring units;
    const std::size_t written = out.size() - outLeft;
    // Low byte first, as UTF-16LE stores it: AC 20 becomes 0x20AC.
    for (std::size_t i = 0; i + 1 < written; i += 2)
        units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(out[i]) |
                                             static_cast<unsigned char>(out[i + 1]) << 8));
    return units;
}

} // namespace

std::wstring plainText(std::string_view bytes)
{
    if (auto units = fromUtf8(bytes))
        return std::move(*units);
    std::wstring latin1;
    latin1.reserve(bytes.size());
    // The unsigned char step stops sign extension: byte E9 becomes 0x00E9.
    for (char c : bytes)
        latin1.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return latin1;
}

} // namespace TeCharSet
