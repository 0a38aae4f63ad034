#pragma once

#include "AT_Sublayer/Edition.h"

#include <cstddef>
#include <span>
#include <string_view>

// What the network utility does differently per edition: limits and tables as data, and the
// switches that pick one of two algorithms.
struct NetworkProfile {
    struct ModeRow {
        int value1; // second value of "+SYSSEL:"
        int value2; // third value
        int mode;
    };
    struct BearerRow {
        std::string_view text; // tested as a prefix, in table order
        int code;
    };

    std::size_t operatorNameLimit; // long operator names, current and scanned
    int absentAccessTechnology;
    std::span<const ModeRow> modes;
    int unknownMode;
    int maxSettableMode;
    std::span<const BearerRow> bearers;
    int unknownBearer;
    int maxSelectionAccessTechnology;
    bool dbmFrom114;          // 114 - 2 x rssi for every rssi but 99, instead of 113 - 2 x rssi
    bool selectionFallback;   // a failed manual selection goes back to the operator held before
    bool spdiChecksTag;       // the display list must carry tag A3 and be long enough
    bool readsPacketRegState; // GetInfo reads the packet registration state

    static const NetworkProfile& forEdition(Edition edition);
};

// Signal levels by rssi range ({lowest, highest, level}), the same in every edition.
struct RssiLevelRow {
    int lowest;
    int highest;
    int level;
};
extern const std::span<const RssiLevelRow> v_tRssiLevelMapTable;
