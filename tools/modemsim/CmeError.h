#pragma once

#include <string>

namespace modemsim {

// Verbose text of a +CME ERROR code; empty when the code has none here.
std::string cmeErrorText(int code);

} // namespace modemsim
