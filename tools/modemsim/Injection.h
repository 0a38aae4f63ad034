#pragma once

#include <string>
#include <utility>

namespace modemsim {

// An unsolicited line slipped into the next reply.
struct Injection {
    enum class Where {
        BeforeFirstLine,  // "\r\n<text>\r\n" ahead of everything
        AfterLine,        // "\r\n<text>\r\n" after the line-th information line
        GluedToFinal,     // "\r\n<text>" right before the final result: "\r\n<text>\r\nOK\r\n"
    };

    Where where = Where::BeforeFirstLine;
    int line = 0;  // AfterLine: 1 = after the first information line; past the last = before the final result
    std::string text;

    static Injection beforeFirstLine(std::string text) { return {Where::BeforeFirstLine, 0, std::move(text)}; }
    static Injection afterLine(int line, std::string text) { return {Where::AfterLine, line, std::move(text)}; }
    static Injection gluedToFinal(std::string text) { return {Where::GluedToFinal, 0, std::move(text)}; }
};

} // namespace modemsim
