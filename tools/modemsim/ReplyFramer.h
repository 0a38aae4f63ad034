#pragma once

#include "modemsim/AtReply.h"
#include "modemsim/Injection.h"

#include <string>
#include <vector>

namespace modemsim {

// Turns a reply into the bytes a verbose (V1) modem sends: the information lines as one block,
// then the final result.
class ReplyFramer {
public:
    static std::string frame(const AtReply& reply, int cmeeMode, const std::vector<Injection>& injections = {});
    static std::string finalResult(const AtReply& reply, int cmeeMode);
    static std::string line(const std::string& text) { return "\r\n" + text + "\r\n"; }
};

} // namespace modemsim
