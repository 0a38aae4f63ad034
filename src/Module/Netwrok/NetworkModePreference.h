#pragma once

// The rows of the network-mode preference and the modem's mode codes: 0 automatic (code 0),
// 1 3G only (code 1), 2 GSM only (code 3). Anything else maps to -1.

namespace NetworkModePreference {

constexpr int kUnknown = -1;

constexpr int rowForCode(int code)
{
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    default: return kUnknown;
    }
}

constexpr int codeForRow(int row)
{
    switch (row) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    default: return kUnknown;
    }
}

} // namespace NetworkModePreference
