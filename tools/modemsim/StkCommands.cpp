/*
 * Answers the SIM toolkit commands from scripted data instead of running a toolkit. The scenario
 * section fills the pending number and the answer lines, the handlers read them from the shared
 * ModemState, and terminal responses are appended there for later inspection. An announcement
 * changes the number that a later read of +STIN reports.
 */
#include "modemsim/StkCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <charconv>

namespace modemsim {

namespace {

constexpr int kCmeOperationNotAllowed = 3;

// The whole text must be a number: "5x" stops before the end and fails, as does an empty text.
bool parseNumber(const std::string& text, int& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string loadSection(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "want an object";
    const QJsonObject o = section.toObject();
    // A missing or non-numeric value keeps the current number.
    state.stk.pending = o.value("pending").toInt(state.stk.pending);
    const QJsonObject answers = o.value("answers").toObject();
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        int number = 0;
        // Loading stops at the first bad key, but the pending number and the answers read before
        // it stay stored. Answers already present under other numbers are kept.
        if (!parseNumber(it.key().toStdString(), number))
            return "answer key \"" + it.key().toStdString() + "\" is not a number";
        std::vector<std::string> lines;
        for (const QJsonValue& line : it.value().toArray())
            lines.push_back(line.toString().toStdString());
        state.stk.answers[number] = std::move(lines);
    }
    return {};
}

} // namespace

void registerStkCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    // The handlers hold this reference, so the state must outlive their registration.
    ModemState& state = context.state();

    dispatcher.setHandler("+STIN", [&state](const AtCommand& command) {
        if (command.kind != AtCommand::Kind::Read)
            return AtReply::error();
        return AtReply::ok({ "+STIN: " + std::to_string(state.stk.pending) });
    });

    dispatcher.setHandler("+STGI", [&state](const AtCommand& command) {
        int number = 0;
        if (command.kind != AtCommand::Kind::Set || !parseNumber(command.args, number))
            return AtReply::error();
        const auto it = state.stk.answers.find(number);
        // A well-formed number without a script gets a CME error, while malformed arguments get a
        // plain ERROR. Reading an answer does not clear the pending number.
        if (it == state.stk.answers.end())
            return AtReply::cmeError(kCmeOperationNotAllowed);
        return AtReply::ok(it->second);
    });

    dispatcher.setHandler("+STGR", [&state](const AtCommand& command) {
        if (command.kind != AtCommand::Kind::Set || command.args.empty())
            return AtReply::error();
        state.stk.responses.push_back(command.args);
        return AtReply::ok();
    });

    context.addScenarioSection("stk", [](const QJsonValue& section, ModemState& s) { return loadSection(section, s); });
}

void announceProactiveCommand(SimContext& context, int number)
{
    // The number is stored whether or not an answer is scripted for it.
    context.state().stk.pending = number;
    context.sendUnsolicited("+STIN: " + std::to_string(number));
}

} // namespace modemsim
