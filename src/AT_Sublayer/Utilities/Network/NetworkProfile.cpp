#include "AT_Sublayer/Utilities/Network/NetworkProfile.h"

#include <array>

namespace {

constexpr std::array<RssiLevelRow, 6> kRssiLevels { {
    { 0, 1, 0 },
    { 2, 7, 1 },
    { 8, 11, 2 },
    { 12, 15, 3 },
    { 16, 19, 4 },
    { 20, 31, 5 },
} };

// Edition B and C use the first five rows only.
constexpr std::array<NetworkProfile::ModeRow, 8> kModeMap { {
    { 0, 0, 0 },
    { 2, 0, 1 },
    { 0, 1, 2 },
    { 1, 0, 3 },
    { 0, 2, 4 },
    { 3, 1, 5 },
    { 4, 1, 6 },
    { 5, 1, 7 },
} };

// "HSPA+" stands before "HSPA" so that the longer text wins.
constexpr std::array<NetworkProfile::BearerRow, 10> kBearersA { {
    { "NO SERVICE", 0 },
    { "GPRS", 1 },
    { "EDGE", 2 },
    { "UMTS", 3 },
    { "HSDPA", 4 },
    { "HSPA+", 9 },
    { "HSPA", 5 },
    { "HSUPA", 6 },
    { "GSM", 8 },
    { "LTE", 7 },
} };

constexpr std::array<NetworkProfile::BearerRow, 9> kBearersB { {
    { "NO SERVICE", 0 },
    { "GPRS", 1 },
    { "EDGE", 2 },
    { "UMTS", 3 },
    { "HSDPA", 4 },
    { "HSPA+", 8 },
    { "HSPA", 5 },
    { "HSUPA", 6 },
    { "GSM", 7 },
} };

constexpr std::array<NetworkProfile::BearerRow, 8> kBearersC { {
    { "NO SERVICE", 0 },
    { "GPRS", 1 },
    { "EDGE", 2 },
    { "UMTS", 3 },
    { "HSDPA", 4 },
    { "HSPA", 5 },
    { "HSUPA", 6 },
    { "GSM", 7 },
} };

constexpr NetworkProfile kProfileA {
    64, 8, std::span(kModeMap), 8, 7, std::span(kBearersA), 10, 7, false, true, true, true,
};
constexpr NetworkProfile kProfileB {
    16, 3, std::span(kModeMap).first(5), 5, 4, std::span(kBearersB), 9, 2, true, true, true, true,
};
constexpr NetworkProfile kProfileC {
    16, 3, std::span(kModeMap).first(5), 5, 4, std::span(kBearersC), 8, 2, false, false, false, false,
};

} // namespace

constinit const std::span<const RssiLevelRow> v_tRssiLevelMapTable { kRssiLevels };

const NetworkProfile& NetworkProfile::forEdition(Edition edition)
{
    switch (edition) {
    case Edition::B: return kProfileB;
    case Edition::C: return kProfileC;
    case Edition::A: break;
    }
    return kProfileA;
}
