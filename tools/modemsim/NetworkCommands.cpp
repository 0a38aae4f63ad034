/*
 * Answers the network AT commands from the NetworkState in the modem's state, and fills that state
 * from a scenario's "network" section. registerNetworkCommands installs one handler per command
 * name; a handler looks at the command's kind, then reads or changes the state, partly through the
 * helper functions above it. Changes of the registered network go through registerAt, which moves
 * the operator index and both registration stats together. Set commands check their arguments
 * before they write, so a refused one leaves the state as it was.
 */
#include "modemsim/NetworkCommands.h"

#include "modemsim/CharsetCommands.h"
#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/NetworkSimFiles.h"
#include "modemsim/QuotedArgs.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <optional>

namespace modemsim {

namespace {

// CME error codes. selectManually returns the first two as plain ints and uses 0 for success, so
// neither may become 0.
constexpr int kCmeNoNetworkService = 30;
constexpr int kCmeNetworkNotAllowed = 32;
constexpr int kCmeIncorrectParameters = 50;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Formats other than 1 and 2 fall back to the long name. The result refers into op, so it must not
// outlive the operator table entry.
const std::string& nameInFormat(const NetworkOperator& op, int format)
{
    return format == 1 ? op.shortName : format == 2 ? op.numeric : op.longName;
}

// An alphanumeric name as the TE character set writes it: UCS-2 hex under "UCS2" (the numeric
// name stays digits, as many modems keep it), else the text as it is.
std::string nameForTe(const CharsetState& charset, const std::string& name)
{
    if (!charset.isUcs2())
        return name;
    // The stored names are UTF-8; they go through UTF-16 because encodeForTe works on 16-bit
    // units.
    return encodeForTe(charset, QString::fromStdString(name).toStdU16String());
}

// Format 2 skips the character set conversion, so "00101" is sent as those five digits even under
// UCS2.
std::string nameInFormatForTe(const CharsetState& charset, const NetworkOperator& op, int format)
{
    return format == 2 ? op.numeric : nameForTe(charset, nameInFormat(op, format));
}

// Makes operators[index] the registered network, or none when index is negative. A non-negative
// index must lie inside the table, as it is not checked here. The caller sets selectionMode
// itself.
void registerAt(NetworkState& net, int index)
{
    net.current = index;
    // No network gives 0, the home network 1, another one 5. With homeNumeric "00101", operator
    // "00101" gives 1 and "00102" gives 5. loadNetwork refuses an operator without a numeric name,
    // so when a scenario names no home network its operators all count as roaming.
    const int stat = index < 0 ? 0 : net.operators[static_cast<std::size_t>(index)].numeric == net.homeNumeric ? 1 : 5;
    net.cregStat = stat;
    net.cgregStat = stat;
    // Packet service cannot outlast the registration. The reverse does not hold: registering
    // leaves attached as it was, so after a deregistration it takes +CGATT=1 to attach again.
    if (index < 0)
        net.attached = false;
}

// Automatic selection: the home network when it is there, else the first one not forbidden.
void selectAutomatically(NetworkState& net)
{
    int chosen = -1;
    for (std::size_t i = 0; i < net.operators.size(); ++i) {
        const NetworkOperator& op = net.operators[i];
        if (op.forbidden)
            continue;
        // The home network ends the search even when an earlier operator was already noted as the
        // fallback. A forbidden home network never gets here, as the check above skips it.
        if (op.numeric == net.homeNumeric) {
            chosen = static_cast<int>(i);
            break;
        }
        // Keeps the first permitted operator only, so table order decides between networks that
        // are not home.
        if (chosen < 0)
            chosen = static_cast<int>(i);
    }
    net.selectionMode = 0;
    registerAt(net, chosen);
    // With nothing to register on, automatic mode keeps looking: stat 2 (searching) replaces the 0
    // that registerAt has just set. This must therefore follow registerAt. Deregistering with mode
    // 2 keeps the 0.
    if (chosen < 0)
        net.cregStat = net.cgregStat = 2;
}

// Manual selection of the operator named in `format`; 0 or a +CME ERROR code.
int selectManually(NetworkState& net, int format, const std::string& name, std::optional<int> act)
{
    bool forbidden = false;
    for (std::size_t i = 0; i < net.operators.size(); ++i) {
        const NetworkOperator& op = net.operators[i];
        // Without act the name alone decides, and the first permitted row wins. With act, the
        // row's access technology must match too, which tells apart two rows of one network.
        if (nameInFormat(op, format) != name || (act && op.accessTechnology != *act))
            continue;
        if (op.forbidden) {
            // Only noted, since a later row may carry the same name and be permitted. If "00101"
            // is listed as forbidden with technology 0 and as permitted with technology 2, a
            // request without act registers on the second row.
            forbidden = true;
            continue;
        }
        net.selectionMode = 1;
        registerAt(net, static_cast<int>(i));
        return 0;
    }
    // A match that was forbidden gives 32, no match at all gives 30. The state has not been
    // touched in either case, which lets copsSet report the error or fall back to automatic
    // selection.
    return forbidden ? kCmeNetworkNotAllowed : kCmeNoNetworkService;
}

AtReply copsRead(const NetworkState& net, const CharsetState& charset)
{
    std::string line = "+COPS: " + std::to_string(net.selectionMode);
    // With no registered network the answer is the mode alone, for example "+COPS: 2". Otherwise
    // it runs on, as in "+COPS: 0,2,"00101",2" for automatic mode, numeric format and technology
    // 2.
    if (net.current >= 0) {
        const NetworkOperator& op = net.operators[static_cast<std::size_t>(net.current)];
        line += "," + std::to_string(net.format) + "," + quoted(nameInFormatForTe(charset, op, net.format)) + ","
                + std::to_string(op.accessTechnology);
    }
    return AtReply::ok({ line });
}

AtReply copsTest(const NetworkState& net, const CharsetState& charset)
{
    std::string line = "+COPS: ";
    for (std::size_t i = 0; i < net.operators.size(); ++i) {
        const NetworkOperator& op = net.operators[i];
        // Being the current network outranks being forbidden, so an operator that a scenario
        // registers on despite its forbidden flag is listed with 2, not 3.
        const int stat = static_cast<int>(i) == net.current ? 2 : op.forbidden ? 3 : 1;
        line += "(" + std::to_string(stat) + "," + quoted(nameForTe(charset, op.longName)) + ","
                + quoted(nameForTe(charset, op.shortName)) + ","
                + quoted(op.numeric) + "," + std::to_string(op.accessTechnology) + "),";
    }
    // Each operator entry ends in a comma, so this leading comma makes the empty field that
    // separates the operators from the supported modes and formats: "...,2),,(0-4),(0-2)".
    line += ",(0-4),(0-2)";
    // The list is built now, from the state at the time of the command; the scan delay applies to
    // the finished reply.
    return AtReply::ok({ line }).after(net.scanDelay, true);
}

// Handles "mode,format,operator,act". All fields are checked before the switch, so a bad later
// field is refused even in a mode that would not use it.
AtReply copsSet(NetworkState& net, const std::string& args)
{
    const auto fields = splitQuotedArgs(args);
    if (!fields || fields->size() > 4)
        return AtReply::cmeError(kCmeIncorrectParameters);
    auto number = [&fields](std::size_t i) -> std::optional<int> {
        return i < fields->size() ? numericArg((*fields)[i]) : std::nullopt;
    };
    // Tells an omitted or empty field from one with a bad value: number() gives nullopt for both,
    // but only the second is an error. In "0,,,7" the format and operator count as absent.
    auto present = [&fields](std::size_t i) { return i < fields->size() && !(*fields)[i].text.empty(); };

    const auto mode = number(0);
    const auto format = number(1);
    const auto act = number(3);
    if (!mode || *mode > 4 || (present(1) && (!format || *format > 2)) || (present(3) && !act))
        return AtReply::cmeError(kCmeIncorrectParameters);
    // The operator must be quoted, even when it is numeric: 1,2,"00101" is accepted, 1,2,00101 is
    // refused with 50.
    const bool hasOperator = present(2) && (*fields)[2].quoted;
    if (present(2) && !hasOperator)
        return AtReply::cmeError(kCmeIncorrectParameters);

    switch (*mode) {
    case 0:
        // The format is optional here and is stored even when the search then finds no network.
        if (format)
            net.format = *format;
        selectAutomatically(net);
        return AtReply::ok();
    case 1:
    case 4: {
        // The format says which of the three names the operator field holds, so manual selection
        // needs both.
        if (!format || !hasOperator)
            return AtReply::cmeError(kCmeIncorrectParameters);
        const int error = selectManually(net, *format, (*fields)[2].text, act);
        // The format is stored only once the selection has worked, so a failed attempt does not
        // change how the read answer looks.
        if (error == 0) {
            net.format = *format;
            return AtReply::ok();
        }
        // Mode 4 is manual with automatic fallback. It answers OK even when the fallback finds no
        // network either, and the mode read back is then 0; when the manual step works it reads
        // back as 1. Mode 4 itself is never stored by this function.
        if (*mode == 4) {
            selectAutomatically(net);
            return AtReply::ok();
        }
        return AtReply::cmeError(error);
    }
    case 2:
        net.selectionMode = 2;
        registerAt(net, -1);
        return AtReply::ok();
    default: // 3: the format of the read answer only
        if (!format)
            return AtReply::cmeError(kCmeIncorrectParameters);
        // Neither the selection mode nor the registration changes, so a client can choose its name
        // format without losing the network.
        net.format = *format;
        return AtReply::ok();
    }
}

// +CREG / +CGREG: "n,stat"; set n 0 to 2.
CommandHandler registrationHandler(SimContext& context, const std::string& name, int NetworkState::*mode,
                                   int NetworkState::*stat)
{
    // The member pointers let one handler serve both commands: each pair picks the mode and stat
    // fields it works on. The handler keeps a reference to context, which must outlive it; name is
    // copied.
    return [&context, name, mode, stat](const AtCommand& command) {
        NetworkState& net = context.state().network;
        switch (command.kind) {
        case AtCommand::Kind::Read:
            return AtReply::ok({ name + ": " + std::to_string(net.*mode) + "," + std::to_string(net.*stat) });
        case AtCommand::Kind::Test:
            return AtReply::ok({ name + ": (0-2)" });
        case AtCommand::Kind::Set: {
            const auto fields = splitQuotedArgs(command.args);
            const auto n = fields && fields->size() == 1 ? numericArg(fields->front()) : std::nullopt;
            if (!n || *n > 2)
                return AtReply::cmeError(kCmeIncorrectParameters);
            // Only the mode is stored. The stat follows from operator selection or a scenario and
            // cannot be set by the client.
            net.*mode = *n;
            return AtReply::ok();
        }
        default:
            return AtReply::error();
        }
    };
}

// Handles "band,order,preference,domain", where an empty or missing field keeps its present value.
// For ",1,2" the pair becomes 1 and 2 while band and domain stay; ",1" is refused because half of
// the pair is missing.
AtReply sysselSet(NetworkState& net, const std::string& args)
{
    const auto fields = splitQuotedArgs(args);
    if (!fields || fields->size() > 4)
        return AtReply::cmeError(kCmeIncorrectParameters);
    std::optional<int> values[4];
    for (std::size_t i = 0; i < fields->size(); ++i) {
        if ((*fields)[i].text.empty())
            continue;
        values[i] = numericArg((*fields)[i]);
        if (!values[i])
            return AtReply::cmeError(kCmeIncorrectParameters);
    }
    // The acquisition pair is set together: order 0 to 5, preference 0 to 2.
    if (values[1].has_value() != values[2].has_value() || (values[1] && (*values[1] > 5 || *values[2] > 2))
        || (values[3] && *values[3] > 4))
        return AtReply::cmeError(kCmeIncorrectParameters);
    if (values[0] && std::find(net.refusedBands.begin(), net.refusedBands.end(), *values[0]) != net.refusedBands.end())
        return AtReply::cmeError(kCmeIncorrectParameters);
    // Writing starts only here, after the last check, so a refused band also keeps the pair and
    // the domain of the same command from being applied.
    if (values[0])
        net.band = *values[0];
    if (values[1]) {
        net.modeValue1 = *values[1];
        net.modeValue2 = *values[2];
    }
    if (values[3])
        net.domain = *values[3];
    return AtReply::ok();
}

std::optional<SpnCoding> spnCodingNamed(const QString& name)
{
    if (name == "gsm")
        return SpnCoding::Gsm7;
    if (name == "ucs2")
        return SpnCoding::Ucs2;
    if (name == "ucs2-81")
        return SpnCoding::Ucs2Base81;
    if (name == "ucs2-82")
        return SpnCoding::Ucs2Base82;
    return std::nullopt;
}

// Builds a fresh NetworkState and moves it into place at the end. An error text therefore leaves
// the old state whole, while success resets everything the section does not mention, the +CREG and
// +CGREG modes and the hex overrides included.
std::string loadNetwork(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "the network section is not an object";
    const QJsonObject o = section.toObject();
    NetworkState net;
    for (const QJsonValue& v : o.value("operators").toArray()) {
        const QJsonObject op = v.toObject();
        NetworkOperator entry { op.value("long").toString().toStdString(), op.value("short").toString().toStdString(),
                                op.value("numeric").toString().toStdString(), op.value("act").toInt(2),
                                op.value("forbidden").toBool(false) };
        // The numeric name is the key for the home and registered networks, so an entry without
        // one is refused. The other fields may be missing: the technology then is 2 and forbidden
        // is false.
        if (entry.numeric.empty())
            return "an operator has no numeric name";
        net.operators.push_back(entry);
    }
    net.homeNumeric = o.value("home").toString().toStdString();
    net.format = o.value("format").toInt(0);
    net.selectionMode = o.value("selectionMode").toInt(0);
    const std::string registered = o.value("registered").toString().toStdString();
    net.current = -1;
    // Stops at the first match when the table lists a numeric name twice. An empty "registered"
    // means no network and is not an error, unlike a name that is not in the table.
    for (std::size_t i = 0; i < net.operators.size() && net.current < 0; ++i)
        if (!registered.empty() && net.operators[i].numeric == registered)
            net.current = static_cast<int>(i);
    if (!registered.empty() && net.current < 0)
        return "registered network " + registered + " is not in the operator table";
    // Derives both stats. It must come after homeNumeric is set, or home would read as roaming,
    // and before attached is read, since it clears attached when there is no network.
    registerAt(net, net.current);
    net.attached = o.value("attached").toBool(net.current >= 0);
    // Passing the field's present value as the default keeps the one from NetworkState when the
    // key is missing.
    net.rssi = o.value("rssi").toInt(net.rssi);
    net.ber = o.value("ber").toInt(net.ber);
    net.band = o.value("band").toInt(net.band);
    for (const QJsonValue& v : o.value("refusedBands").toArray())
        net.refusedBands.push_back(v.toInt());
    const QJsonArray modeValues = o.value("modeValues").toArray();
    // The pair is taken only as a whole; an array of another length leaves both values at their
    // defaults.
    if (modeValues.size() == 2) {
        net.modeValue1 = modeValues[0].toInt();
        net.modeValue2 = modeValues[1].toInt();
    }
    net.domain = o.value("domain").toInt(net.domain);
    net.bearer = o.value("bearer").toString(QString::fromStdString(net.bearer)).toStdString();
    net.scanDelay = std::chrono::milliseconds(o.value("scanDelayMs").toInt(static_cast<int>(net.scanDelay.count())));

    if (o.value("spn").isObject()) {
        const QJsonObject spn = o.value("spn").toObject();
        const auto coding = spnCodingNamed(spn.value("coding").toString("gsm"));
        if (!coding)
            return "unknown spn coding";
        net.hasSpn = true;
        net.spnDisplay = spn.value("display").toInt(0);
        net.spnName = spn.value("name").toString().toStdU16String();
        net.spnCoding = *coding;
        // A trial encoding whose result is thrown away: a name that does not fit fails when the
        // scenario is loaded, not later as a bare ERROR to +SPNM.
        if (!encodeSpnFile(net.spnDisplay, net.spnName, net.spnCoding))
            return "the spn name does not fit its coding";
    }
    if (o.value("spdi").isArray()) {
        net.hasSpdi = true;
        for (const QJsonValue& v : o.value("spdi").toArray())
            net.spdi.push_back(v.toString().toStdString());
        if (!encodeSpdiFile(net.spdi))
            return "an spdi entry is not a PLMN code";
    }
    state.network = std::move(net);
    return {};
}

} // namespace

void registerNetworkCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    // The handlers capture context by reference, so it must outlive the dispatcher's use of them.
    // They fetch the state anew for each command.
    dispatcher.setHandler("+COPS", [&context](const AtCommand& command) {
        NetworkState& net = context.state().network;
        switch (command.kind) {
        case AtCommand::Kind::Read: return copsRead(net, context.state().charset);
        case AtCommand::Kind::Test: return copsTest(net, context.state().charset);
        case AtCommand::Kind::Set: return copsSet(net, command.args);
        default: return AtReply::error();
        }
    });
    dispatcher.setHandler("+CREG", registrationHandler(context, "+CREG", &NetworkState::cregMode, &NetworkState::cregStat));
    dispatcher.setHandler("+CGREG",
                          registrationHandler(context, "+CGREG", &NetworkState::cgregMode, &NetworkState::cgregStat));
    dispatcher.setHandler("+CGATT", [&context](const AtCommand& command) {
        NetworkState& net = context.state().network;
        if (command.kind == AtCommand::Kind::Read)
            return AtReply::ok({ "+CGATT: " + std::to_string(net.attached ? 1 : 0) });
        if (command.kind == AtCommand::Kind::Set) {
            const auto fields = splitQuotedArgs(command.args);
            const auto value = fields && fields->size() == 1 ? numericArg(fields->front()) : std::nullopt;
            if (!value || *value > 1)
                return AtReply::cmeError(kCmeIncorrectParameters);
            // Attaching needs a registered network, else error 30. Detaching with 0 works in any
            // state and leaves the registration alone.
            if (*value == 1 && net.current < 0)
                return AtReply::cmeError(kCmeNoNetworkService);
            net.attached = *value == 1;
            return AtReply::ok();
        }
        return AtReply::error();
    });
    dispatcher.setHandler("+CSQ", [&context](const AtCommand& command) {
        const NetworkState& net = context.state().network;
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok({ "+CSQ: (0-31,99),(0-7,99)" });
        // The signal is asked for with plain AT+CSQ; the "?" and "=" forms get ERROR.
        if (command.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        return AtReply::ok({ "+CSQ: " + std::to_string(net.rssi) + "," + std::to_string(net.ber) });
    });
    dispatcher.setHandler("+SYSSEL", [&context](const AtCommand& command) {
        NetworkState& net = context.state().network;
        if (command.kind == AtCommand::Kind::Read)
            return AtReply::ok({ "+SYSSEL: " + std::to_string(net.band) + "," + std::to_string(net.modeValue1) + ","
                                 + std::to_string(net.modeValue2) + "," + std::to_string(net.domain) });
        if (command.kind == AtCommand::Kind::Set)
            return sysselSet(net, command.args);
        return AtReply::error();
    });
    dispatcher.setHandler("+SSND", [&context](const AtCommand& command) {
        if (command.kind != AtCommand::Kind::Read)
            return AtReply::error();
        return AtReply::ok({ "+SSND: " + context.state().network.bearer });
    });
    dispatcher.setHandler("+SPNM", [&context](const AtCommand& command) {
        const NetworkState& net = context.state().network;
        if (command.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        // The override comes first and needs no hasSpn, so a test can hand the client text that
        // encodeSpnFile would never produce.
        if (!net.spnHexOverride.empty())
            return AtReply::ok({ "+SPNM: " + net.spnHexOverride });
        // Encoded afresh for each command, since a test may have changed the fields after loading.
        // No SPN, or a name that no longer fits, both end in ERROR.
        const auto file = net.hasSpn ? encodeSpnFile(net.spnDisplay, net.spnName, net.spnCoding) : std::nullopt;
        return file ? AtReply::ok({ "+SPNM: " + *file }) : AtReply::error();
    });
    dispatcher.setHandler("+SPDI", [&context](const AtCommand& command) {
        const NetworkState& net = context.state().network;
        if (command.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        // As for +SPNM, the override wins over the encoded list and is sent unchecked.
        if (!net.spdiHexOverride.empty())
            return AtReply::ok({ "+SPDI: " + net.spdiHexOverride });
        const auto file = net.hasSpdi ? encodeSpdiFile(net.spdi) : std::nullopt;
        return file ? AtReply::ok({ "+SPDI: " + *file }) : AtReply::error();
    });
    context.addScenarioSection("network", loadNetwork);
}

} // namespace modemsim
