#include "AT_Sublayer/Reply/TeCharSet.h"

#include <array>
#include <cstdio>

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

} // namespace TeCharSet
