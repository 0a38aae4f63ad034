#pragma once

#include <string>
#include <string_view>

// Replaces every character of the PIN, PUK and password arguments of "+CPIN=", "+CLCK=" and
// "+CPWD=" commands in `text` by '*', so commands (and their echo in a reply) can be traced.
std::string maskSecrets(std::string_view text);
