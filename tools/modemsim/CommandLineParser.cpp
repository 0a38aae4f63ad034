/*
 * Checks the prefix, then walks the line once from left to right and produces one AtCommand per
 * command. The first character of each command picks its syntax: extended, ampersand or basic.
 * Each branch moves the shared position past what it consumed, and the main loop continues from
 * there. A syntax error discards the commands already found, so a caller gets the whole line or
 * nothing.
 */
#include "modemsim/CommandLineParser.h"

#include <cctype>
#include <string>

namespace modemsim {

namespace {

char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isAlpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Vendors prefix their extended commands with these besides V.250's "+".
bool isExtendedPrefix(char c)
{
    return c == '+' || c == '^' || c == '%' || c == '$';
}

bool isNameChar(char c)
{
    return isAlpha(c) || isDigit(c) || c == '!' || c == '%' || c == '-' || c == '.' || c == '/'
        || c == ':' || c == '_';
}

class Scanner {
public:
    // Starts just past the two prefix letters, so hasPrefix must have accepted the line first.
    explicit Scanner(std::string_view line) : line_(line), pos_(2) {}

    std::optional<std::vector<AtCommand>> run()
    {
        std::vector<AtCommand> commands;
        // A bare "AT" never enters the loop and gives an empty list, which is a success and not a
        // syntax error.
        while (pos_ < line_.size()) {
            const char c = line_[pos_];
            if (c == ' ' || c == ';') {
                ++pos_;
                continue;
            }
            AtCommand cmd;
            cmd.line = std::string(line_);
            bool ok = false;
            if (isExtendedPrefix(c))
                ok = extended(cmd);
            else if (c == '&')
                ok = ampersand(cmd);
            else if (isAlpha(c))
                ok = basic(cmd);
            if (!ok)
                return std::nullopt;
            commands.push_back(std::move(cmd));
        }
        return commands;
    }

private:
    bool atEnd() const { return pos_ >= line_.size(); }
    // The '\0' at the end belongs to none of the character classes, so loops built on peek() stop
    // there without a bounds check of their own.
    char peek() const { return atEnd() ? '\0' : line_[pos_]; }

    std::string digits()
    {
        const size_t start = pos_;
        while (isDigit(peek()))
            ++pos_;
        return std::string(line_.substr(start, pos_ - start));
    }

    bool extended(AtCommand& cmd)
    {
        cmd.name.push_back(line_[pos_++]);
        if (!isAlpha(peek()))
            return false;
        while (isNameChar(peek()))
            cmd.name.push_back(upper(line_[pos_++]));

        // "=?" has to be tested before "=", or "+CSCS=?" would become a Set with the argument "?".
        if (peek() == '=' && pos_ + 1 < line_.size() && line_[pos_ + 1] == '?') {
            cmd.kind = AtCommand::Kind::Test;
            pos_ += 2;
        } else if (peek() == '?') {
            cmd.kind = AtCommand::Kind::Read;
            ++pos_;
        } else if (peek() == '=') {
            cmd.kind = AtCommand::Kind::Set;
            ++pos_;
            if (!argumentsUpToSemicolon(cmd.args))
                return false;
        }
        // V.250: another command may follow an extended one only after ";".
        return atEnd() || peek() == ';';
    }

    // The ";" inside a quoted string belongs to the argument.
    bool argumentsUpToSemicolon(std::string& out)
    {
        const size_t start = pos_;
        bool quoted = false;
        while (!atEnd() && (quoted || peek() != ';')) {
            if (peek() == '"')
                quoted = !quoted;
            ++pos_;
        }
        out = std::string(line_.substr(start, pos_ - start));
        // An unclosed quote has swallowed the rest of the line, any ";" included, so it counts as
        // a syntax error.
        return !quoted;
    }

    bool ampersand(AtCommand& cmd)
    {
        ++pos_;
        if (!isAlpha(peek()))
            return false;
        cmd.name = std::string("&") + upper(line_[pos_++]);
        cmd.args = digits();
        return true;
    }

    bool basic(AtCommand& cmd)
    {
        const char letter = upper(line_[pos_++]);
        cmd.name = std::string(1, letter);
        if (letter == 'D') {
            // The dial string runs to the end of the line, ";" included.
            cmd.args = std::string(line_.substr(pos_));
            pos_ = line_.size();
            return true;
        }
        if (letter == 'S')
            return sParameter(cmd);
        // The digits may be missing: "ATE0V1" gives E with "0" and V with "1", while "ATE" gives E
        // with empty args, leaving the default to the handler.
        cmd.args = digits();
        return true;
    }

    // The register number becomes part of the name: "ATS0=3" gives the name "S0" and args "3". A
    // bare "ATS0" is refused, but "ATS0=" passes as a Set with empty args.
    bool sParameter(AtCommand& cmd)
    {
        const std::string number = digits();
        if (number.empty())
            return false;
        cmd.name += number;
        if (peek() == '?') {
            cmd.kind = AtCommand::Kind::Read;
            ++pos_;
            return true;
        }
        if (peek() != '=')
            return false;
        ++pos_;
        if (peek() == '?') {
            cmd.kind = AtCommand::Kind::Test;
            ++pos_;
            return true;
        }
        cmd.kind = AtCommand::Kind::Set;
        cmd.args = digits();
        return true;
    }

    std::string_view line_;
    size_t pos_;
};

} // namespace

bool CommandLineParser::hasPrefix(std::string_view line)
{
    return line.size() >= 2 && ((line[0] == 'A' && line[1] == 'T') || (line[0] == 'a' && line[1] == 't'));
}

std::optional<std::vector<AtCommand>> CommandLineParser::parse(std::string_view line)
{
    if (!hasPrefix(line))
        return std::nullopt;
    return Scanner(line).run();
}

} // namespace modemsim
