/*
 * Builds the replies that command handlers return; each factory starts from a default reply, whose
 * final result is Ok with no delay, and changes just what differs.
 */
#include "modemsim/AtReply.h"

#include <utility>

namespace modemsim {

AtReply AtReply::ok(std::vector<std::string> lines)
{
    AtReply r;
    r.lines = std::move(lines);
    return r;
}

AtReply AtReply::error()
{
    AtReply r;
    r.final = Final::Error;
    return r;
}

AtReply AtReply::cmeError(int code)
{
    AtReply r;
    r.final = Final::CmeError;
    r.code = code;
    return r;
}

AtReply AtReply::cmsError(int code)
{
    AtReply r;
    r.final = Final::CmsError;
    r.code = code;
    return r;
}

AtReply AtReply::prompt(BodyHandler onBody)
{
    AtReply r;
    r.final = Final::Prompt;
    r.onBody = std::move(onBody);
    return r;
}

AtReply AtReply::silence(std::vector<std::string> lines)
{
    AtReply r;
    r.lines = std::move(lines);
    // Lines given here go out without a final result after them.
    r.final = Final::None;
    return r;
}

} // namespace modemsim
