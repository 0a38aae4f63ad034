#pragma once

#include "AT_Sublayer/Utilities/Network/NetworkProfile.h"

#include <optional>
#include <string>
#include <string_view>

// The operator selection command "AT+COPS=" (TS 27.007 7.3), built from a mask of the fields to
// send: 0x01 mode, 0x02 format, 0x04 operator, 0x08 access technology.
namespace OperatorSelection {

inline constexpr int kMaskMode = 0x01;
inline constexpr int kMaskFormat = 0x02;
inline constexpr int kMaskOperator = 0x04;
inline constexpr int kMaskAccessTechnology = 0x08;

// True when `name` is set and fits `format`: long names up to the profile's limit, short names
// up to 8 characters, numeric names up to 6; false for any other format.
bool checkName(int format, const char* name, const NetworkProfile& profile);

struct Command {
    int result = 0;   // 0: send `text` (empty: send nothing); else the refusal
    std::string text; // "AT+COPS=...\r"
};
// Fields keep their standard positions, so skipped fields leave empty slots ("AT+COPS=1,,,2").
// Refused with 1: a mode outside 0 to 4, a format above 2, an operator that does not fit its
// format or that holds a character that would end the command, an access technology above the
// profile's limit. Mask 0 sends nothing.
Command build(int mask, int mode, int format, const char* oper, int act, const NetworkProfile& profile);

} // namespace OperatorSelection
