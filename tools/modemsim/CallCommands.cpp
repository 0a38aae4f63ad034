/*
 * Simulates voice calls on a list of call entries in the shared modem state. Dialling, an incoming
 * ring and the scenario section add entries; answering changes one, hanging up clears the list,
 * and the tone and listing commands read it. Settings in the same state decide the dial result and
 * the extra lines sent. The handlers hold a reference to that state, so it must outlive them.
 */
#include "modemsim/CallCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>

namespace modemsim {

namespace {

constexpr int kCmeOperationNotAllowed = 3;

// A final result that is not OK/ERROR ("BUSY"): framed "\r\nBUSY\r\n" like any result code.
AtReply finalText(const std::string& text)
{
    // The text travels as an ordinary line with no final result behind it; otherwise an OK would
    // follow "BUSY".
    return AtReply::silence({ text });
}

// The match is exact, so case and spaces count: "busy" is not accepted.
bool isDialResult(const std::string& text)
{
    static const std::array<std::string, 5> results { "OK", "BUSY", "NO ANSWER", "NO DIALTONE", "NO CARRIER" };
    return std::find(results.begin(), results.end(), text) != results.end();
}

// V.250 / TS 27.007 dial string characters.
bool isDialString(const std::string& number)
{
    // Without this test the loop below would accept an empty number, as it finds no bad character.
    if (number.empty())
        return false;
    for (char c : number)
        if (std::string_view("0123456789*#+ABCDabcdPpWwT,!@").find(c) == std::string_view::npos)
            return false;
    return true;
}

int numberType(const std::string& number)
{
    // "+4412" gives 145 and "4412" gives 129. An empty number also gives 129, and the empty test
    // keeps front() from being called on it.
    return !number.empty() && number.front() == '+' ? 145 : 129;
}

std::string quoted(const std::string& number, int type)
{
    // The number "4412" with type 129 becomes "4412",129 with the quotes included, the form shared
    // by the +COLP, +CLIP and +CLCC lines.
    return "\"" + number + "\"," + std::to_string(type);
}

// "+COLP", "+CLIP", "+CRC": a 0/1 setting.
CommandHandler switchHandler(const std::string& name, bool CallState::*member, ModemState& state, bool withStatus)
{
    // One handler serves several settings: the member pointer selects the flag in the call state.
    // Name and pointer are copied because the handler runs after this function has returned.
    return [name, member, &state, withStatus](const AtCommand& command) {
        switch (command.kind) {
        case AtCommand::Kind::Set:
            // The raw text is compared, so "01", a quoted "1" or an empty value gets ERROR.
            if (command.args != "0" && command.args != "1")
                return AtReply::error();
            state.call.*member = command.args == "1";
            return AtReply::ok();
        case AtCommand::Kind::Read:
            // +COLP and +CLIP also show the network's provisioning status (2: unknown).
            return AtReply::ok({ name + ": " + (state.call.*member ? "1" : "0") + (withStatus ? ",2" : "") });
        case AtCommand::Kind::Test:
            return AtReply::ok({ name + ": (0,1)" });
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    };
}

// Returns an empty text on success, otherwise the reason. Values are stored as they are read, so
// those read before an error stay in the state.
std::string loadSection(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "want an object";
    const QJsonObject o = section.toObject();
    CallState& call = state.call;
    if (o.contains("dialResult")) {
        // A value that is not a string reads as empty text and is refused by the check below.
        call.dialResult = o.value("dialResult").toString().toStdString();
        if (!isDialResult(call.dialResult))
            return "unknown dialResult \"" + call.dialResult + "\"";
    }
    // The current value is passed as the default, so a missing or non-boolean setting stays as it
    // is.
    call.colp = o.value("colp").toBool(call.colp);
    call.clip = o.value("clip").toBool(call.clip);
    call.crc = o.value("crc").toBool(call.crc);
    // A missing list reads as empty. Entries are added to the calls already present, and missing
    // numeric fields become 0.
    for (const QJsonValue& v : o.value("calls").toArray()) {
        const QJsonObject c = v.toObject();
        CallEntry entry;
        entry.index = call.nextIndex();
        entry.direction = c.value("direction").toInt(0);
        entry.state = c.value("state").toInt(0);
        entry.mode = c.value("mode").toInt(0);
        entry.number = c.value("number").toString().toStdString();
        // The type is derived from the number unless the section gives one, so the number must be
        // read first.
        entry.type = c.value("type").toInt(numberType(entry.number));
        if (entry.state < 0 || entry.state > 5)
            return "call state out of range";
        call.calls.push_back(entry);
    }
    return {};
}

} // namespace

void registerCallCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    ModemState& state = context.state();

    dispatcher.setHandler("D", [&state](const AtCommand& command) {
        std::string number = command.args;
        // The closing semicolon marks a voice call: "D4412;" arrives with the arguments "4412;"
        // and dials 4412. It also proves the text is not empty, which pop_back() relies on.
        const bool voice = !number.empty() && number.back() == ';';
        if (!voice)
            return finalText("NO CARRIER"); // no data service on this port
        number.pop_back();
        if (!isDialString(number))
            return AtReply::error();
        CallState& call = state.call;
        // A scripted failure is answered before an entry is made, so a failed call never shows up
        // in +CLCC.
        if (call.dialResult != "OK")
            return finalText(call.dialResult);
        // Fields not set here keep the defaults of CallEntry.
        CallEntry entry;
        entry.index = call.nextIndex();
        entry.number = number;
        entry.type = numberType(number);
        call.calls.push_back(entry);
        if (call.colp)
            return AtReply::ok({ "+COLP: " + quoted(entry.number, entry.type) });
        return AtReply::ok();
    });

    dispatcher.setHandler("A", [&state](const AtCommand&) {
        for (CallEntry& c : state.call.calls) {
            // The first incoming call in state 4 or 5 is answered by moving it to state 0, the
            // state +VTS looks for. Later entries stay as they are, and with no match the answer
            // is NO CARRIER.
            if (c.direction == 1 && (c.state == 4 || c.state == 5)) {
                c.state = 0;
                return AtReply::ok();
            }
        }
        return finalText("NO CARRIER");
    });

    dispatcher.setHandler("+CHUP", [&state](const AtCommand& command) {
        if (command.kind != AtCommand::Kind::Exec)
            return command.kind == AtCommand::Kind::Test ? AtReply::ok() : AtReply::error();
        // Drops the calls in every state, and answers OK even when there are none.
        state.call.calls.clear();
        return AtReply::ok();
    });

    dispatcher.setHandler("+VTS", [&state](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok({ "+VTS: (0-9,#,*,A-D)" });
        std::string tone = command.args;
        // A tone may come bare or in quotes: "5" in quotes has three characters and is cut to its
        // middle one.
        if (tone.size() == 3 && tone.front() == '"' && tone.back() == '"')
            tone = tone.substr(1, 1);
        // The length is tested before the character is looked up. Lower-case letters are refused.
        if (command.kind != AtCommand::Kind::Set || tone.size() != 1
            || std::string_view("0123456789#*ABCD").find(tone[0]) == std::string_view::npos)
            return AtReply::error();
        // A tone needs a call with state 0 and mode 0, so one that is still ringing does not
        // count.
        const bool active = std::any_of(state.call.calls.begin(), state.call.calls.end(),
                                        [](const CallEntry& c) { return c.state == 0 && c.mode == 0; });
        if (!active)
            return AtReply::cmeError(kCmeOperationNotAllowed);
        // Tones are appended in the order sent, which keeps a record across commands.
        state.call.tones += tone;
        return AtReply::ok();
    });

    dispatcher.setHandler("+CLCC", [&state](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (command.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        // With no calls the list stays empty and the answer is a plain OK.
        std::vector<std::string> lines;
        for (const CallEntry& c : state.call.calls)
            lines.push_back("+CLCC: " + std::to_string(c.index) + "," + std::to_string(c.direction) + ","
                            + std::to_string(c.state) + "," + std::to_string(c.mode) + ","
                            + std::to_string(c.multiparty) + "," + quoted(c.number, c.type));
        return AtReply::ok(lines);
    });

    dispatcher.setHandler("+COLP", switchHandler("+COLP", &CallState::colp, state, true));
    dispatcher.setHandler("+CLIP", switchHandler("+CLIP", &CallState::clip, state, true));
    dispatcher.setHandler("+CRC", switchHandler("+CRC", &CallState::crc, state, false));

    context.addScenarioSection("call", [](const QJsonValue& section, ModemState& s) { return loadSection(section, s); });
}

void ringIncomingCall(SimContext& context, const std::string& number, int type)
{
    // The entry is stored before the notices are sent, so the call is already in the list when
    // they go out. Direction 1 with state 4 is what "A" searches for.
    CallState& call = context.state().call;
    CallEntry entry;
    entry.index = call.nextIndex();
    entry.direction = 1;
    entry.state = 4;
    entry.number = number;
    entry.type = type;
    call.calls.push_back(entry);
    context.sendUnsolicited(call.crc ? "+CRING: VOICE" : "RING");
    if (call.clip)
        context.sendUnsolicited("+CLIP: " + quoted(number, type));
}

} // namespace modemsim
