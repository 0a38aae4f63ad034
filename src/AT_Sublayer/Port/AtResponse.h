#pragma once

#include "AT_Sublayer/Port/ComFinalResult.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One command's reply as the channel hands it on: cut into lines once, with its final result
// (kind and code) decided by the channel's list (ComFinalResult) for the command's result family,
// and the command's echo left out. Readers take the lines and the result; none looks for "OK" in
// the text.
class AtResponse {
public:
    using Kind = ComFinalResult::Kind;

    AtResponse() = default;
    // A reply text cut as the channel cuts the reply of a command that ends at the common results
    // (no echo to leave out). Scripted modems and tests speak text; this keeps their call shape.
    AtResponse(std::string_view text) : AtResponse(parse(text)) {}
    AtResponse(const char* text) : AtResponse(parse(text ? std::string_view(text) : std::string_view())) {}
    AtResponse(const std::string& text) : AtResponse(parse(text)) {}

    // Cuts `text` into lines (a CR, an LF or any run of them ends a line; empty lines are left
    // out). The first line that is a final result of `family` is the result; every other line is
    // an information line. With a command, its echo (the text up to the line end after the
    // command's own text) is left out first.
    static AtResponse parse(std::string_view text, ComFinalResult::Family family = {}, std::string_view cmd = {});
    // The reply of `cmd`: its result family decided from the command's text.
    static AtResponse forCommand(std::string_view text, std::string_view cmd);

    // The one line cutter (the reply above and the dial script of the modem-port network service):
    // cuts the text up to the first CR or LF off the front of `pending`, the CR or LF with it. The
    // LF of a CR LF pair is left as an empty line of its own, so after "CONNECT" the caller decides
    // where the data begins. nullopt while no line end has arrived.
    static std::optional<std::string> takeLine(std::string& pending);
    // The same on a view: the line is cut off the front of `rest`.
    static std::optional<std::string_view> nextLine(std::string_view& rest);

    // The information lines, in order, without their line ends.
    const std::vector<std::string>& lines() const { return m_lines; }
    // The information lines before the final result (all of them when there is none).
    std::span<const std::string> linesBeforeResult() const
    {
        return std::span<const std::string>(m_lines).first(m_beforeResult);
    }
    Kind result() const { return m_result; }
    bool succeeded() const { return m_result == Kind::Ok; }
    // The final-result line as it came (without its line ends); empty without one.
    const std::string& resultLine() const { return m_resultLine; }
    // The text after "+CME ERROR:" / "+CMS ERROR:", blanks after the colon skipped.
    const std::string& code() const { return m_code; }
    // The input prompt "> " ends what was read.
    bool prompt() const { return m_prompt; }
    // Nothing arrived at all.
    bool empty() const { return m_text.empty(); }
    // The last information line came without its line end (a text cut short).
    bool lastLineOpen() const { return m_lastLineOpen; }
    // The reply as read, echo included: for the trace.
    const std::string& text() const { return m_text; }
    // The text after the echo, as it came: for the toolkit, whose answers go up to its page as text.
    std::string_view textAfterEcho() const { return std::string_view(m_text).substr(m_echoEnd); }

private:
    std::string m_text;
    std::size_t m_echoEnd = 0;
    std::vector<std::string> m_lines;
    std::size_t m_beforeResult = 0;
    Kind m_result = Kind::None;
    std::string m_resultLine;
    std::string m_code;
    bool m_prompt = false;
    bool m_lastLineOpen = false;
};
