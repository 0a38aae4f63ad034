/*
 * Blanks the secret arguments of AT commands in a copy of the text, keeping its length and
 * punctuation. The scan looks for a command name at successive positions, then walks that
 * command's arguments by counting commas and masks those its table entry flags.
 * `AT+CLCK="SC",1,"1234"` becomes `AT+CLCK="SC",1,"****"`.
 */
#include "AT_Sublayer/SecretMask.h"

#include <array>
#include <cctype>

namespace {

struct SecretCommand {
    std::string_view name;    // as written after "AT", upper case
    std::array<bool, 4> secretArgument; // which arguments (0-based) carry a code
};

// +CPIN=<pin>[,<newpin>]; +CLCK=<fac>,<mode>[,<passwd>[,<class>]]; +CPWD=<fac>,<oldpwd>,<newpwd>
constexpr std::array<SecretCommand, 3> kSecretCommands { {
    { "+CPIN=", { true, true, false, false } },
    { "+CLCK=", { false, false, true, false } },
    { "+CPWD=", { false, true, true, false } },
} };

bool matchesAt(std::string_view text, std::size_t pos, std::string_view upperName)
{
    if (pos + upperName.size() > text.size())
        return false;
    for (std::size_t i = 0; i < upperName.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[pos + i])) != upperName[i])
            return false;
    return true;
}

} // namespace

std::string maskSecrets(std::string_view text)
{
    std::string out(text);
    for (std::size_t pos = 0; pos < out.size(); ++pos) {
        for (const auto& command : kSecretCommands) {
            if (!matchesAt(out, pos, command.name))
                continue;
            std::size_t i = pos + command.name.size();
            std::size_t argument = 0;
            bool quoted = false;
            for (; i < out.size() && out[i] != '\r' && out[i] != '\n'; ++i) {
                char c = out[i];
                // Quotes stay visible and only toggle the state, so a comma or semicolon inside a
                // quoted code is masked instead of ending the argument.
                if (c == '"') {
                    quoted = !quoted;
                } else if (c == ',' && !quoted) {
                    ++argument;
                } else if (c == ';' && !quoted) {
                    break; // the next command of a concatenated line
                } else if (argument < command.secretArgument.size() && command.secretArgument[argument]) {
                    out[i] = '*';
                }
            }
            // Resume from the line end or semicolon that stopped the walk, so a further command in
            // the same text is still found.
            pos = i;
            break;
        }
    }
    return out;
}
