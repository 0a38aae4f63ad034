/*
 * Answers the identity, functionality and PDP context commands from the identity part of the modem
 * state, and fills that part from a scenario section. Handlers look the state up through the
 * context on each command, so a value loaded or changed later shows in the next reply. Commands
 * that set something check their arguments first and store afterwards. The context must outlive
 * the registered handlers, which hold a plain pointer to it.
 */
#include "modemsim/IdentityCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/QuotedArgs.h"
#include "modemsim/SimCommands.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>

namespace modemsim {

namespace {

// The "(1-16)" in the "+CGDCONT=?" reply is written out by hand and has to change together with
// this limit.
constexpr int kMaxCid = 16;

// A command without parameters that answers one text line (TS 27.007 +CGMI and the like).
CommandHandler textCommand(SimContext* ctx, std::string IdentityState::*field)
{
    return [ctx, field](const AtCommand& c) {
        if (c.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (c.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        return AtReply::ok({ ctx->state().identity.*field });
    };
}

std::string cnumLine(const IdentityState::OwnNumber& n)
{
    // Speed sits between type and service, so an unknown speed must still leave its comma. Type
    // 145, speed -1 and service 4 end the line in "145,,4"; with service -1 it stops after "145".
    std::string line = "+CNUM: \"" + n.alpha + "\",\"" + n.number + "\"," + std::to_string(n.type);
    if (n.service >= 0)
        line += "," + (n.speed >= 0 ? std::to_string(n.speed) : std::string()) + "," + std::to_string(n.service);
    return line;
}

AtReply cfun(ModemState& state, const AtCommand& c)
{
    switch (c.kind) {
    case AtCommand::Kind::Read:
        return AtReply::ok({ "+CFUN: " + std::to_string(state.identity.functionality) });
    case AtCommand::Kind::Test:
        return AtReply::ok({ "+CFUN: (0,1,4),(0-1)" });
    case AtCommand::Kind::Set: {
        const auto args = splitQuotedArgs(c.args);
        if (!args || args->size() > 2)
            return AtReply::cmeError(kIncorrectParameters);
        const auto fun = numericArg((*args)[0]);
        // A missing second argument counts as 0, no reset. One that is present but not a number
        // gives an empty optional and is refused below.
        const auto reset = args->size() == 2 ? numericArg((*args)[1]) : std::optional<int>(0);
        if (!fun || (*fun != 0 && *fun != 1 && *fun != 4) || !reset || *reset > 1)
            return AtReply::cmeError(kIncorrectParameters);
        // Both arguments have passed by now, so a refused command changes neither the level nor
        // the PIN state. "1,1" sets level 1 and makes the SIM ask for its PIN check again, while
        // "4" leaves pinVerified as it was.
        state.identity.functionality = *fun;
        if (*reset == 1)
            state.sim.pinVerified = false; // the reset powers the SIM down
        return AtReply::ok();
    }
    case AtCommand::Kind::Exec:
        break;
    }
    return AtReply::error();
}

// Vendor: "AT+FUNC=5,<n>" sets the functionality the device starts in, "AT+FUNC=5,?" reads it.
AtReply func(ModemState& state, const AtCommand& c)
{
    if (c.kind != AtCommand::Kind::Set)
        return AtReply::error();
    const auto args = splitQuotedArgs(c.args);
    // Comparing an empty optional with 5 counts as unequal, so a first argument that is not a
    // number is refused here too.
    if (!args || args->size() != 2 || numericArg((*args)[0]) != 5)
        return AtReply::error();
    // The query arrives as the Set form with "?" as its second argument, so it has to be caught
    // before that argument is parsed as a number.
    if ((*args)[1].text == "?")
        return AtReply::ok({ "+FUNC: " + std::to_string(state.identity.startState) });
    const auto n = numericArg((*args)[1]);
    if (!n || (*n != 0 && *n != 1 && *n != 4))
        return AtReply::error();
    // Only the start state is stored; the level that "+CFUN?" reports stays the same.
    state.identity.startState = *n;
    return AtReply::ok();
}

AtReply cgdcont(ModemState& state, const AtCommand& c)
{
    auto& contexts = state.identity.pdpContexts;
    switch (c.kind) {
    case AtCommand::Kind::Test:
        return AtReply::ok({ "+CGDCONT: (1-16),\"IP\",,,(0-2),(0-4)" });
    case AtCommand::Kind::Read: {
        std::vector<std::string> lines;
        // The map is ordered by cid, so the lines come out in ascending order whatever the order
        // of definition. With no contexts the reply has no information lines.
        for (const auto& [cid, ctx] : contexts)
            lines.push_back("+CGDCONT: " + std::to_string(cid) + ",\"" + ctx.type + "\",\"" + ctx.apn + "\",\""
                            + ctx.address + "\",0,0");
        return AtReply::ok(std::move(lines));
    }
    case AtCommand::Kind::Set: {
        const auto args = splitQuotedArgs(c.args);
        // A failed split also ends up as an empty cid, so once the check below has passed, args is
        // known to hold a value.
        const auto cid = args ? numericArg((*args)[0]) : std::nullopt;
        if (!cid || *cid < 1 || *cid > kMaxCid)
            return AtReply::cmeError(kIncorrectParameters);
        if (args->size() == 1) { // "+CGDCONT=<cid>" undefines the context
            // Erasing a cid that was never defined does nothing and still answers OK.
            contexts.erase(*cid);
            return AtReply::ok();
        }
        const std::string type = (*args)[1].text;
        if (type != "IP" && type != "IPV6" && type != "IPV4V6" && type != "PPP")
            return AtReply::cmeError(kIncorrectParameters);
        // Starting from a fresh context means a redefinition replaces the old one whole: leaving
        // out the APN or address clears it instead of keeping the earlier text.
        IdentityState::PdpContext ctx;
        ctx.type = type;
        if (args->size() > 2)
            ctx.apn = (*args)[2].text;
        if (args->size() > 3)
            ctx.address = (*args)[3].text;
        // This check comes before the store, so a too long APN leaves the previous definition of
        // the cid in place. Exactly 100 bytes still pass.
        if (ctx.apn.size() > 100)
            return AtReply::cmeError(kIncorrectParameters);
        contexts[*cid] = ctx;
        return AtReply::ok();
    }
    case AtCommand::Kind::Exec:
        break;
    }
    return AtReply::error();
}

// ---- scenario section "identity" ----

std::string loadOwnNumbers(const QJsonValue& value, IdentityState& identity)
{
    if (!value.isArray())
        return "ownNumbers: expected a list";
    // Entries are collected aside and moved in at the end, so a bad entry leaves the old list
    // untouched. A good list replaces the old one, and an empty list clears it.
    std::vector<IdentityState::OwnNumber> numbers;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject o = item.toObject();
        if (!item.isObject() || !o.value("number").isString())
            return "ownNumbers: each entry needs a \"number\" text";
        IdentityState::OwnNumber n;
        n.alpha = o.value("alpha").toString().toStdString();
        n.number = o.value("number").toString().toStdString();
        // Without a "type" the number decides: a leading "+" gives 145, the international format,
        // and anything else 129.
        n.type = o.value("type").toInt(n.number.starts_with("+") ? 145 : 129);
        n.speed = o.value("speed").toInt(-1);
        // An entry without "service" gets -1 here, not the 4 of the struct's own default, so its
        // "+CNUM" line ends after the type.
        n.service = o.value("service").toInt(-1);
        numbers.push_back(std::move(n));
    }
    identity.ownNumbers = std::move(numbers);
    return {};
}

std::string loadIdentity(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "expected an object";
    IdentityState& identity = state.identity;
    // Maps each scenario key to the text field it fills. A new text field becomes loadable by
    // adding a row here.
    const std::pair<const char*, std::string IdentityState::*> texts[] = {
        { "manufacturer", &IdentityState::manufacturer },
        { "model", &IdentityState::model },
        { "revision", &IdentityState::revision },
        { "imei", &IdentityState::imei },
        { "imsi", &IdentityState::imsi },
        { "qcnVersion", &IdentityState::qcnVersion },
        { "hardwareVersion", &IdentityState::hardwareVersion },
        { "boardVersion", &IdentityState::boardVersion },
        { "customerReference", &IdentityState::customerReference },
    };
    const QJsonObject o = section.toObject();
    // Keys are stored as they are met and the first bad one ends the load, so keys handled before
    // it keep their new values.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = it.key().toStdString();
        bool known = false;
        for (const auto& [name, field] : texts) {
            if (key != name)
                continue;
            if (!it.value().isString())
                return key + ": expected a text";
            identity.*field = it.value().toString().toStdString();
            known = true;
        }
        if (known)
            continue;
        if (key == "ownNumbers") {
            if (std::string error = loadOwnNumbers(it.value(), identity); !error.empty())
                return error;
        } else if (key == "functionality" || key == "startState") {
            // A value that is not a whole number becomes -1 and fails the same check as a number
            // out of range.
            const int n = it.value().toInt(-1);
            if (n != 0 && n != 1 && n != 4)
                return key + ": expected 0, 1 or 4";
            (key == "functionality" ? identity.functionality : identity.startState) = n;
        } else {
            return "unknown key \"" + key + "\"";
        }
    }
    return {};
}

} // namespace

void registerIdentityCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    SimContext* ctx = &context;
    dispatcher.setHandler("+CGMI", textCommand(ctx, &IdentityState::manufacturer));
    dispatcher.setHandler("+CGMM", textCommand(ctx, &IdentityState::model));
    dispatcher.setHandler("+CGSN", textCommand(ctx, &IdentityState::imei));
    dispatcher.setHandler("+CGMR", [ctx](const AtCommand& c) {
        const IdentityState& identity = ctx->state().identity;
        // Unlike the other identity texts, whose test form is a bare OK, this one answers with a
        // line.
        if (c.kind == AtCommand::Kind::Test) // vendor: the test form also names the QCN file
            return AtReply::ok({ "QCN Version: " + identity.qcnVersion });
        if (c.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        return AtReply::ok({ identity.revision });
    });
    dispatcher.setHandler("+CIMI", [ctx](const AtCommand& c) {
        if (c.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (c.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        // A nonzero result is the error code to report, so the IMSI is given out only while the
        // SIM is accessible. "+CNUM" has the same guard.
        if (const int error = simAccessError(ctx->state().sim))
            return AtReply::cmeError(error);
        return AtReply::ok({ ctx->state().identity.imsi });
    });
    dispatcher.setHandler("+CNUM", [ctx](const AtCommand& c) {
        if (c.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (c.kind != AtCommand::Kind::Exec)
            return AtReply::error();
        if (const int error = simAccessError(ctx->state().sim))
            return AtReply::cmeError(error);
        std::vector<std::string> lines;
        for (const auto& n : ctx->state().identity.ownNumbers)
            lines.push_back(cnumLine(n));
        return AtReply::ok(std::move(lines));
    });
    dispatcher.setHandler("+TRACE", [ctx](const AtCommand& c) {
        if (c.kind != AtCommand::Kind::Read)
            return AtReply::error();
        return AtReply::ok({ "+TRACE: \"HW VERSION INFO:" + ctx->state().identity.hardwareVersion + "\"" });
    });
    dispatcher.setHandler("+HWV", textCommand(ctx, &IdentityState::boardVersion));
    dispatcher.setHandler("+CUREF", [ctx](const AtCommand& c) {
        if (c.kind != AtCommand::Kind::Read)
            return AtReply::error();
        return AtReply::ok({ "+CUREF: " + ctx->state().identity.customerReference });
    });
    dispatcher.setHandler("+CFUN", [ctx](const AtCommand& c) { return cfun(ctx->state(), c); });
    dispatcher.setHandler("+FUNC", [ctx](const AtCommand& c) { return func(ctx->state(), c); });
    dispatcher.setHandler("+CGDCONT", [ctx](const AtCommand& c) { return cgdcont(ctx->state(), c); });
    context.addScenarioSection("identity", loadIdentity);
}

} // namespace modemsim
