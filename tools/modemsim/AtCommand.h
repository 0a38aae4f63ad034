#pragma once

#include <string>

namespace modemsim {

// One command of a command line, as split by CommandLineParser.
struct AtCommand {
    enum class Kind {
        Exec,  // "+CSQ", "E0", "D*99#"
        Set,   // "+CMEE=2"
        Read,  // "+CMEE?"
        Test,  // "+CMEE=?"
    };

    std::string name;  // upper case: "+CSQ", "^SYSINFO", "E", "&F", "S0", "D"
    Kind kind = Kind::Exec;
    std::string args;  // raw text: after "=" for Set, the digits of a basic command, the dial string of D
    std::string line;  // the whole command line as received, without its CR
};

} // namespace modemsim
