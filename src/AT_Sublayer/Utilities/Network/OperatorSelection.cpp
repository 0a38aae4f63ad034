/*
 * Builds the text of one operator selection command and refuses arguments that do not fit. build
 * fills four slots by mask bit and remembers the last one used, then joins the slots up to there
 * with commas; checkName is its length test for the operator. Neither sends anything or keeps
 * state.
 */
#include "AT_Sublayer/Utilities/Network/OperatorSelection.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"

#include <array>

namespace OperatorSelection {

bool checkName(int format, const char* name, const NetworkProfile& profile)
{
    if (!name || !*name)
        return false;
    const std::size_t length = std::string_view(name).size();
    switch (format) {
    case 0: return length <= profile.operatorNameLimit;
    case 1: return length <= NetworkReply::kMaxShortNameLength;
    case 2: return length <= NetworkReply::kMaxNumericNameLength;
    default: return false;
    }
}

Command build(int mask, int mode, int format, const char* oper, int act, const NetworkProfile& profile)
{
    if (mask == 0)
        return {};
    // The mode is checked even when its mask bit is clear, so callers must pass 0 to 4 whatever
    // they send.
    if (mode < 0 || mode > 4)
        return { AtResult::Failure, {} };

    std::array<std::string, 4> fields;
    int last = -1;
    if (mask & kMaskMode) {
        fields[0] = std::to_string(mode);
        last = 0;
    }
    if (mask & kMaskFormat) {
        if (format < 0 || format > 2)
            return { AtResult::Failure, {} };
        fields[1] = std::to_string(format);
        last = 1;
    }
    // A null or empty operator is dropped without a refusal, and `last` stays where it was. With
    // mask 0x04 alone nothing is then left to send, and the result is an empty command.
    if ((mask & kMaskOperator) && oper && *oper) {
        if (!checkName(format, oper, profile) || !AtArgument::isSafeQuoted(oper))
            return { AtResult::Failure, {} };
        fields[2] = "\"" + std::string(oper) + "\"";
        last = 2;
    }
    if (mask & kMaskAccessTechnology) {
        if (act < 0 || act > profile.maxSelectionAccessTechnology)
            return { AtResult::Failure, {} };
        fields[3] = std::to_string(act);
        last = 3;
    }

    if (last < 0)
        return {};
    std::string text = "AT+COPS=";
    for (int i = 0; i <= last; ++i) {
        if (i > 0)
            text += ',';
        text += fields[static_cast<std::size_t>(i)];
    }
    return { AtResult::Success, text + "\r" };
}

} // namespace OperatorSelection
