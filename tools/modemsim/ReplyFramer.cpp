#include "modemsim/ReplyFramer.h"

#include "modemsim/CmeError.h"

#include <algorithm>

namespace modemsim {

std::string ReplyFramer::finalResult(const AtReply& reply, int cmeeMode)
{
    switch (reply.final) {
    case AtReply::Final::Ok:
        return line("OK");
    case AtReply::Final::Error:
        return line("ERROR");
    case AtReply::Final::CmeError: {
        if (cmeeMode == 0)
            return line("ERROR");
        const std::string text = cmeErrorText(reply.code);
        if (cmeeMode == 2 && !text.empty())
            return line("+CME ERROR: " + text);
        return line("+CME ERROR: " + std::to_string(reply.code));
    }
    case AtReply::Final::CmsError:
        return line("+CMS ERROR: " + std::to_string(reply.code));
    case AtReply::Final::Prompt:
        return "\r\n> ";
    case AtReply::Final::None:
        break;
    }
    return {};
}

std::string ReplyFramer::frame(const AtReply& reply, int cmeeMode, const std::vector<Injection>& injections)
{
    const int lineCount = static_cast<int>(reply.lines.size());
    auto injectedAt = [&](int position) {
        // position 0: before the first line; n: after the n-th; lineCount also takes the ones past the end.
        std::string out;
        for (const Injection& inj : injections) {
            int at = -1;
            if (inj.where == Injection::Where::BeforeFirstLine)
                at = 0;
            else if (inj.where == Injection::Where::AfterLine)
                at = std::clamp(inj.line, 0, lineCount);
            if (at == position)
                out += line(inj.text);
        }
        return out;
    };

    // The information lines of one response form one block: "\r\nL1\r\nL2\r\n", as modems
    // send a multi-line response (27.007 +CPBR, 27.005 +CMGL).
    std::string out = injectedAt(0);
    if (lineCount > 0)
        out += "\r\n";
    for (int i = 0; i < lineCount; ++i) {
        out += reply.lines[static_cast<size_t>(i)] + "\r\n";
        out += injectedAt(i + 1);
    }

    const std::string final = finalResult(reply, cmeeMode);
    for (const Injection& inj : injections) {
        if (inj.where != Injection::Where::GluedToFinal)
            continue;
        // Glued: the injected line's CRLF doubles as the final result's leading one.
        out += final.empty() ? line(inj.text) : "\r\n" + inj.text;
    }
    return out + final;
}

} // namespace modemsim
