#pragma once

#include "modemsim/AtCommand.h"

#include <optional>
#include <string_view>
#include <vector>

namespace modemsim {

// Splits one command line ("AT..." without its CR) into commands, following V.250's
// basic and extended syntax. nullopt means a syntax error: the whole line answers ERROR.
class CommandLineParser {
public:
    static std::optional<std::vector<AtCommand>> parse(std::string_view line);

    // True when the line starts with the "AT" or "at" prefix.
    static bool hasPrefix(std::string_view line);
};

} // namespace modemsim
