/*
 * Answers the character set command and converts strings between UTF-16 and the form sent over the
 * port. The set, read and test forms all work on the one CharsetState inside the modem state,
 * which a scenario section can replace as a whole. encodeForTe and decodeFromTe take that state as
 * an argument, so a change of set affects the next conversion, not text already converted.
 */
#include "modemsim/CharsetCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/QuotedArgs.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace modemsim {

namespace {

constexpr int kOperationNotSupported = 4;

AtReply cscs(CharsetState& charset, const AtCommand& c)
{
    switch (c.kind) {
    case AtCommand::Kind::Set: {
        const auto args = splitQuotedArgs(c.args);
        if (!args || args->size() != 1)
            return AtReply::error();
        const std::string& name = (*args)[0].text;
        // The match is exact, so "ucs2" is refused when the list holds "UCS2", and a refused name
        // leaves the current set as it was.
        if (std::find(charset.supported.begin(), charset.supported.end(), name) == charset.supported.end())
            return AtReply::cmeError(kOperationNotSupported);
        charset.current = name;
        return AtReply::ok();
    }
    case AtCommand::Kind::Read:
        return AtReply::ok({ "+CSCS: \"" + charset.current + "\"" });
    case AtCommand::Kind::Test: {
        std::string list;
        for (const std::string& name : charset.supported)
            list += (list.empty() ? "\"" : ",\"") + name + "\"";
        return AtReply::ok({ "+CSCS: (" + list + ")" });
    }
    case AtCommand::Kind::Exec:
        break;
    }
    return AtReply::error();
}

std::string loadCharset(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "expected an object";
    const QJsonObject o = section.toObject();
    // Starts from the defaults, not from the state in use, so a key left out returns to its
    // default. The live state is replaced only after the last check passes.
    CharsetState charset;
    if (o.contains("supported")) {
        if (!o["supported"].isArray())
            return "\"supported\" must be a list of names";
        charset.supported.clear();
        for (const QJsonValue& v : o["supported"].toArray()) {
            if (!v.isString())
                return "\"supported\" must be a list of names";
            charset.supported.push_back(v.toString().toStdString());
        }
    }
    if (o.contains("current")) {
        if (!o["current"].isString())
            return "\"current\" must be a name";
        charset.current = o["current"].toString().toStdString();
    }
    // Also catches a list given alone: with "supported" as ["GSM"] and no "current", the default
    // "IRA" is not in the list and the section is refused.
    if (std::find(charset.supported.begin(), charset.supported.end(), charset.current) == charset.supported.end())
        return "\"current\" is not among the supported sets";
    state.charset = std::move(charset);
    return {};
}

} // namespace

void registerCharsetCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    SimContext* ctx = &context;
    dispatcher.setHandler("+CSCS", [ctx](const AtCommand& c) { return cscs(ctx->state().charset, c); });
    context.addScenarioSection("charset", loadCharset);
}

std::string encodeForTe(const CharsetState& charset, std::u16string_view text)
{
    std::string out;
    if (charset.isUcs2()) {
        // Works per UTF-16 unit, high byte first: "A" becomes 0041, and a surrogate pair takes
        // eight digits.
        for (char16_t unit : text) {
            const char pair[2] = { static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF) };
            out += toHex(std::string_view(pair, 2));
        }
        return out;
    }
    for (char16_t unit : text)
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return out;
}

std::optional<std::u16string> decodeFromTe(const CharsetState& charset, std::string_view text)
{
    std::u16string out;
    if (charset.isUcs2()) {
        if (text.size() % 4 != 0)
            return std::nullopt;
        const auto bytes = fromHex(text);
        if (!bytes)
            return std::nullopt;
        // The length check above makes the byte count even, so i + 1 stays in range. The unsigned
        // casts keep bytes from 0x80 up from being sign-extended into the high half.
        for (std::size_t i = 0; i < bytes->size(); i += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) << 8 |
                                                static_cast<unsigned char>((*bytes)[i + 1])));
        return out;
    }
    for (char c : text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

} // namespace modemsim
