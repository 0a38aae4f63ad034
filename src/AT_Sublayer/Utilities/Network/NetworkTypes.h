#pragma once

#include <array>
#include <cstddef>

// Records the network utility fills. Text arrays are zero-terminated; they are sized for the
// largest edition, and each edition's own limits decide what goes into them. Operator names are
// UTF-8 (decoded from UCS-2 when the modem sent them so), cut at whole characters.

// The current operator, as "+COPS?" tells it.
struct TNetworkBaseInfo {
    static constexpr std::size_t kNameSize = 68;

    int mode = 5;                            // selection mode; 5 when not read
    int format = 3;                          // format of the name; 3 when not read
    std::array<char, kNameSize> name {};     // operator, at most 64 characters (16 in B and C)
    int accessTechnology = 8;                // AcT; the edition's absent value when not read
};

// The SIM's service provider name.
struct TServiceProviderInfo {
    static constexpr std::size_t kNameSize = 18;

    int valid = 0;                           // 1 once the name was read
    int display = 0;                         // display condition; GetInfo turns it into the display mode
    std::array<char16_t, kNameSize> name {}; // UCS-2 code units, at most 16
};

// Everything the status strip shows about the network.
struct TNetworkInfo {
    TNetworkBaseInfo base;
    TServiceProviderInfo serviceProvider;
    int signalLevel = 6;       // 0 to 5, 6 unknown
    int roamingState = 4;      // 0 home, 1 roaming, 2 searching, 3 not registered or denied, 4 unknown
    int bearer = 10;           // bearer code; the edition's unknown value when not read
    int packetRegState = 5;    // as GetRegState; not read in edition C
};

// One operator of a scan.
struct TNetworkListItem {
    static constexpr std::size_t kLongNameSize = 65;
    static constexpr std::size_t kShortNameSize = 9;
    static constexpr std::size_t kNumericNameSize = 10;

    int present = 1;
    int status = 0;            // "+COPS=?" stat: 0 unknown, 1 available, 2 current, 3 forbidden
    std::array<char, kLongNameSize> longName {};
    std::array<char, kShortNameSize> shortName {};
    std::array<char, kNumericNameSize> numericName {};
    int accessTechnology = 8;
};
