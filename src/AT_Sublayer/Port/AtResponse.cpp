/*
 * Turns a reply's text into information lines, a final result and its code. parse drops the echo,
 * then pulls lines with nextLine and lets ComFinalResult decide which one ends the reply.
 * forCommand picks the result family from the command before calling parse, while takeLine applies
 * the same cut to a string that is still filling.
 */
#include "AT_Sublayer/Port/AtResponse.h"

#include "AT_Sublayer/Port/ComReply.h"

#include <utility>

std::optional<std::string_view> AtResponse::nextLine(std::string_view& rest)
{
    const std::size_t eol = rest.find_first_of("\r\n");
    if (eol == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol + 1);
    return line;
}

std::optional<std::string> AtResponse::takeLine(std::string& pending)
{
    std::string_view rest(pending);
    const auto line = nextLine(rest);
    if (!line)
        return std::nullopt;
    // Copied before the erase, because line and rest are views into pending.
    std::string taken(*line);
    pending.erase(0, pending.size() - rest.size());
    return taken;
}

AtResponse AtResponse::parse(std::string_view text, ComFinalResult::Family family, std::string_view cmd)
{
    AtResponse reply;
    reply.m_text = std::string(text);
    reply.m_prompt = ComReply::endsWithPrompt(text);
    if (!cmd.empty()) {
        // The modem's echo of the command, up to the line end that follows it.
        const std::size_t echo = text.find(cmd);
        if (echo != std::string_view::npos) {
            const std::size_t crlf = text.find("\r\n", echo + cmd.size());
            if (crlf != std::string_view::npos) {
                // The cut stops before the CR LF, whose empty lines the loop skips; with no CR LF
                // after the echo, nothing is cut.
                text.remove_prefix(crlf);
                reply.m_echoEnd = crlf;
            }
        }
    }
    std::string_view rest = text;
    for (;;) {
        // A last line without its line end still counts.
        std::optional<std::string_view> line = nextLine(rest);
        bool open = false;
        if (!line) {
            if (rest.empty())
                break;
            // nextLine leaves rest untouched when it finds no line end, so emptying it here lets
            // the next pass stop.
            line = std::exchange(rest, std::string_view());
            open = true;
        }
        if (line->empty())
            continue;
        if (reply.m_result == Kind::None) {
            const Kind kind = ComFinalResult::classify(*line, family);
            if (kind != Kind::None) {
                reply.m_result = kind;
                reply.m_code = std::string(ComFinalResult::code(*line));
                reply.m_resultLine = std::string(*line);
                // For "+CSQ: 20,99", "OK", then "RING" this is 1, while m_lines ends with two
                // entries.
                reply.m_beforeResult = reply.m_lines.size();
                continue;
            }
        }
        reply.m_lines.emplace_back(*line);
        reply.m_lastLineOpen = open;
    }
    if (reply.m_result == Kind::None)
        reply.m_beforeResult = reply.m_lines.size();
    return reply;
}

AtResponse AtResponse::forCommand(std::string_view text, std::string_view cmd)
{
    return parse(text, ComFinalResult::familyOf(cmd), cmd);
}
