/*
 * Cuts the reply at each CRLF and compares every piece whole; a last piece without CRLF counts
 * too, and an empty `line` matches an empty piece.
 */
#include "AT_Sublayer/Reply/ResultLine.h"

namespace ResultLine {

bool has(std::string_view reply, std::string_view line)
{
    std::size_t begin = 0;
    while (begin <= reply.size()) {
        std::size_t end = reply.find("\r\n", begin);
        std::string_view current = reply.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (current == line)
            return true;
        if (end == std::string_view::npos)
            break;
        begin = end + 2;
    }
    return false;
}

} // namespace ResultLine
