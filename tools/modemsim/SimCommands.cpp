/*
 * Simulates the SIM's PIN, PUK and lock commands on the SimState in ModemState, and loads that
 * state from a scenario section. A wrong PIN costs an attempt from the same counter whether it
 * comes through +CPIN, +CLCK or +CPWD. simAccessError is the full gate for commands that need an
 * unlocked SIM; +CPIN uses the narrower cardUnusable, since it has to work while a code is still
 * being asked for. Attempts are lowered first and the block is judged afterwards, so the reply to
 * a wrong code already shows the new state.
 */
#include "modemsim/SimCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/QuotedArgs.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace modemsim {

namespace {

// TS 27.007 +CME ERROR codes used here.
constexpr int kNotAllowed = 3;
constexpr int kNotSupported = 4;
constexpr int kSimNotInserted = 10;
constexpr int kSimPinRequired = 11;
constexpr int kSimPukRequired = 12;
constexpr int kSimFailure = 13;
constexpr int kIncorrectPassword = 16;

// Ties a +CPIN code to its error and to the attempts it uses up. The counter is a pointer to
// member, so one constant table serves whatever SimState is passed in.
struct PendingCode {
    const char* code;
    int cmeError;
    SimState::LockCounter SimState::*counter; // null for the PIN2 codes
    const char* unblockCode;                 // what a used-up key leads to; null for a PUK
};

// TS 27.007 +CPIN codes besides SIM PIN and SIM PUK, with their +CME ERROR codes.
constexpr std::array<PendingCode, 13> kPendingCodes { {
    { "PH-SIM PIN", 5, &SimState::phoneToSim, nullptr },
    { "PH-FSIM PIN", 6, &SimState::phoneToSim, "PH-FSIM PUK" },
    { "PH-FSIM PUK", 7, &SimState::phoneToSim, nullptr },
    { "SIM PIN2", 17, nullptr, nullptr },
    { "SIM PUK2", 18, nullptr, nullptr },
    { "PH-NET PIN", 40, &SimState::network, "PH-NET PUK" },
    { "PH-NET PUK", 41, &SimState::network, nullptr },
    { "PH-NETSUB PIN", 42, &SimState::networkSubset, "PH-NETSUB PUK" },
    { "PH-NETSUB PUK", 43, &SimState::networkSubset, nullptr },
    { "PH-SP PIN", 44, &SimState::serviceProvider, "PH-SP PUK" },
    { "PH-SP PUK", 45, &SimState::serviceProvider, nullptr },
    { "PH-CORP PIN", 46, &SimState::corporate, "PH-CORP PUK" },
    { "PH-CORP PUK", 47, &SimState::corporate, nullptr },
} };

// The match is exact. SIM PIN, SIM PUK and the empty string are not in the table and give nullptr.
const PendingCode* findPending(const std::string& code)
{
    for (const auto& p : kPendingCodes)
        if (code == p.code)
            return &p;
    return nullptr;
}

// Four to eight ASCII digits: "1234" passes, "123" and "12a4" do not.
bool isPinFormat(const std::string& code)
{
    return code.size() >= 4 && code.size() <= 8
        && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A wrong SIM PIN costs one attempt; the last one blocks the PIN behind the PUK.
AtReply wrongPin(SimState& sim)
{
    sim.pinAttempts = std::max(0, sim.pinAttempts - 1);
    // Judged after the decrement, so the try that blocks the PIN already answers that the PUK is
    // required.
    return AtReply::cmeError(sim.pukBlocked() ? kSimPukRequired : kIncorrectPassword);
}

// Meant for a SIM that cardUnusable has rejected: whatever is not a missing card is reported as a
// failure.
AtReply cardError(const SimState& sim)
{
    if (!sim.present)
        return AtReply::cmeError(kSimNotInserted);
    return AtReply::cmeError(kSimFailure);
}

// A SIM that waits for a PIN or PUK still counts as usable here, otherwise the code could not be
// entered.
bool cardUnusable(const SimState& sim)
{
    return !sim.present || sim.failed || sim.dead();
}

// The code the SIM asks for decides what the arguments mean. Needs at least one argument, which
// cpin ensures.
AtReply enterPin(SimState& sim, const std::vector<QuotedArg>& args)
{
    const std::string code = sim.cpinCode();
    if (code == "READY")
        return AtReply::cmeError(kNotAllowed);
    if (code == "SIM PIN") {
        if (args[0].text != sim.pin)
            return wrongPin(sim);
        sim.pinVerified = true;
        // A right PIN gives back all the attempts, so only wrong tries in a row add up.
        sim.pinAttempts = SimState::kPinAttempts;
        return AtReply::ok();
    }
    if (code == "SIM PUK") {
        // Unblocking takes two arguments, the PUK and the new PIN. A single one is answered with
        // PUK required and costs no attempt.
        if (args.size() < 2)
            return AtReply::cmeError(kSimPukRequired);
        // Checked before the PUK is compared, so a malformed new PIN does not use up a PUK
        // attempt.
        if (!isPinFormat(args[1].text))
            return AtReply::cmeError(kIncorrectParameters);
        if (args[0].text != sim.puk) {
            sim.pukAttempts = std::max(0, sim.pukAttempts - 1);
            // The try that leaves the SIM dead reports a SIM failure instead of a wrong password.
            return AtReply::cmeError(sim.dead() ? kSimFailure : kIncorrectPassword);
        }
        // Unblocking sets the new PIN and leaves the PIN lock on (TS 31.101).
        sim.pin = args[1].text;
        sim.pinAttempts = SimState::kPinAttempts;
        sim.pukAttempts = SimState::kPukAttempts;
        sim.pinVerified = true;
        sim.pinEnabled = true;
        return AtReply::ok();
    }
    const PendingCode* pending = findPending(code);
    // The right key ends the pending code and leaves the lock counters as they are.
    if (args[0].text == sim.pendingKey) {
        sim.pendingCode.clear();
        return AtReply::ok();
    }
    // The PIN2 codes have no counter, so a wrong key for them is refused at no cost.
    if (pending && pending->counter) {
        SimState::LockCounter& counter = sim.*(pending->counter);
        // A code ending in PUK draws on the unblock attempts, the others on the key attempts.
        const bool unblockKey = std::string_view(pending->code).ends_with("PUK");
        int& left = unblockKey ? counter.unblock : counter.key;
        left = std::max(0, left - 1);
        // With "PH-NET PIN" pending and one key attempt left, a wrong key brings it to 0 and
        // "PH-NET PUK" becomes pending; later wrong keys then lower the unblock attempts. "PH-SIM
        // PIN" has no follow-up code and stays pending.
        if (left == 0 && !unblockKey && pending->unblockCode)
            sim.pendingCode = pending->unblockCode;
    }
    return AtReply::cmeError(kIncorrectPassword);
}

AtReply cpin(SimState& sim, const AtCommand& command)
{
    switch (command.kind) {
    case AtCommand::Kind::Test:
        return AtReply::ok();
    case AtCommand::Kind::Read:
        if (cardUnusable(sim))
            return cardError(sim);
        return AtReply::ok({ "+CPIN: " + sim.cpinCode() });
    case AtCommand::Kind::Set: {
        if (cardUnusable(sim))
            return cardError(sim);
        const auto args = splitQuotedArgs(command.args);
        // An empty code is a parameter error, so "+CPIN=" does not cost an attempt.
        if (!args || args->size() > 2 || (*args)[0].text.empty())
            return AtReply::cmeError(kIncorrectParameters);
        return enterPin(sim, *args);
    }
    case AtCommand::Kind::Exec:
        break;
    }
    return AtReply::error();
}

// Takes "SC" or "sc", quoted or not; a mixed "Sc" is another facility.
bool isSimFacility(const QuotedArg& arg)
{
    return arg.text == "SC" || arg.text == "sc";
}

AtReply clck(SimState& sim, const AtCommand& command)
{
    if (command.kind == AtCommand::Kind::Test)
        return AtReply::ok({ "+CLCK: (\"SC\")" });
    if (command.kind != AtCommand::Kind::Set)
        return AtReply::error();
    const auto args = splitQuotedArgs(command.args);
    if (!args || args->size() < 2)
        return AtReply::cmeError(kIncorrectParameters);
    // Comes before the SIM check, so an unknown facility is answered with code 4 even with no card
    // present.
    if (!isSimFacility((*args)[0]))
        return AtReply::cmeError(kNotSupported);
    // Even a query needs an accessible SIM: while the PIN is awaited, the answer is that error and
    // not the lock state.
    if (const int error = simAccessError(sim))
        return AtReply::cmeError(error);
    // Stays empty for a quoted or non-numeric mode. An empty optional equals no number, so such a
    // mode falls through to the parameter error below.
    const auto mode = numericArg((*args)[1]);
    // The query needs no password, so it is answered before the third argument is required.
    if (mode == 2)
        return AtReply::ok({ std::string("+CLCK: ") + (sim.pinEnabled ? "1" : "0") });
    if ((mode != 0 && mode != 1) || args->size() < 3)
        return AtReply::cmeError(kIncorrectParameters);
    if ((*args)[2].text != sim.pin)
        return wrongPin(sim);
    sim.pinAttempts = SimState::kPinAttempts;
    sim.pinEnabled = mode == 1;
    // The PIN has just been proved, so switching the lock on does not shut the running session
    // out: simAccessError asks for a PIN when the lock is on and the PIN is not verified.
    sim.pinVerified = true;
    return AtReply::ok();
}

AtReply cpwd(SimState& sim, const AtCommand& command)
{
    if (command.kind == AtCommand::Kind::Test)
        return AtReply::ok({ "+CPWD: (\"SC\",8)" });
    if (command.kind != AtCommand::Kind::Set)
        return AtReply::error();
    const auto args = splitQuotedArgs(command.args);
    if (!args || args->size() != 3)
        return AtReply::cmeError(kIncorrectParameters);
    if (!isSimFacility((*args)[0]))
        return AtReply::cmeError(kNotSupported);
    // Passing this gate means any needed PIN has been entered, yet the old PIN is still compared
    // below.
    if (const int error = simAccessError(sim))
        return AtReply::cmeError(error);
    if (!sim.pinEnabled)
        return AtReply::cmeError(kNotAllowed); // the PIN can only be changed while the lock is on
    // The new PIN's format is checked before the old PIN is compared, so a malformed new one costs
    // no attempt.
    if (!isPinFormat((*args)[2].text))
        return AtReply::cmeError(kIncorrectParameters);
    if ((*args)[1].text != sim.pin)
        return wrongPin(sim);
    sim.pin = (*args)[2].text;
    sim.pinAttempts = SimState::kPinAttempts;
    return AtReply::ok();
}

// Formats one lock for +SMPN: "PN" with 3 key and 10 unblock attempts gives PN(3,10).
std::string pair(const char* name, const SimState::LockCounter& c)
{
    return std::string(name) + "(" + std::to_string(c.key) + "," + std::to_string(c.unblock) + ")";
}

// ---- scenario section "sim" ----

std::string readCounter(const QJsonValue& value, SimState::LockCounter& counter)
{
    const QJsonArray a = value.toArray();
    // Both numbers are checked before either is stored, so a bad value leaves the counter
    // unchanged. toArray() gives an empty array for other types.
    if (!value.isArray() || a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        return "a lock counter is [key attempts, unblock attempts]";
    counter.key = a[0].toInt();
    counter.unblock = a[1].toInt();
    return {};
}

std::string loadSim(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "expected an object";
    // Filled in place: keys missing from the section keep their present values, and the first bad
    // key ends the loading with its message.
    SimState& sim = state.sim;
    const QJsonObject o = section.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = it.key().toStdString();
        const QJsonValue v = it.value();
        // These helpers return an empty string on success and write the field only after the value
        // has passed.
        auto wantBool = [&](bool& field) {
            if (!v.isBool())
                return key + ": expected true or false";
            field = v.toBool();
            return std::string();
        };
        auto wantInt = [&](int& field, int low, int high) {
            // toInt(-1) gives -1 for a number with a fraction, so 2.5 falls below the low bound of
            // 0 and is refused.
            if (!v.isDouble() || v.toInt(-1) < low || v.toInt(-1) > high)
                return key + ": expected a number from " + std::to_string(low) + " to " + std::to_string(high);
            field = v.toInt();
            return std::string();
        };
        auto wantCode = [&](std::string& field) {
            if (!v.isString() || !isPinFormat(v.toString().toStdString()))
                return key + ": expected 4 to 8 digits";
            field = v.toString().toStdString();
            return std::string();
        };
        std::string error;
        if (key == "present")
            error = wantBool(sim.present);
        else if (key == "failed")
            error = wantBool(sim.failed);
        else if (key == "pin")
            error = wantCode(sim.pin);
        else if (key == "puk")
            error = wantCode(sim.puk);
        else if (key == "pinEnabled")
            error = wantBool(sim.pinEnabled);
        else if (key == "pinVerified")
            error = wantBool(sim.pinVerified);
        else if (key == "pinAttempts")
            error = wantInt(sim.pinAttempts, 0, SimState::kPinAttempts);
        else if (key == "pukAttempts")
            error = wantInt(sim.pukAttempts, 0, SimState::kPukAttempts);
        else if (key == "simLockRetries")
            error = wantInt(sim.simLockRetries, 0, 10);
        else if (key == "pendingCode") {
            // An empty text means no pending code. "SIM PIN" and "SIM PUK" are refused because
            // they are not in the table; those states come from the PIN fields and attempts.
            if (!v.isString() || (!v.toString().isEmpty() && !findPending(v.toString().toStdString())))
                error = key + ": expected a +CPIN code such as \"PH-NET PIN\"";
            else
                sim.pendingCode = v.toString().toStdString();
        } else if (key == "pendingKey") {
            if (!v.isString())
                error = key + ": expected a text";
            else
                sim.pendingKey = v.toString().toStdString();
        } else if (key == "lockCounters") {
            if (!v.isObject())
                return key + ": expected an object";
            // The keys are the short lock names that +SMPN prints, and locks left out keep their
            // counters.
            const QJsonObject counters = v.toObject();
            const std::pair<const char*, SimState::LockCounter SimState::*> names[] = {
                { "PN", &SimState::network }, { "PU", &SimState::networkSubset },
                { "PP", &SimState::serviceProvider }, { "PC", &SimState::corporate },
                { "PF", &SimState::phoneToSim },
            };
            for (auto c = counters.begin(); c != counters.end() && error.empty(); ++c) {
                auto name = std::find_if(std::begin(names), std::end(names),
                                         [&](const auto& n) { return c.key() == QLatin1String(n.first); });
                // The conditional evaluates one branch only, so name is not dereferenced when it
                // is the end of the table.
                error = name == std::end(names) ? "lockCounters: unknown lock " + c.key().toStdString()
                                                : readCounter(c.value(), sim.*(name->second));
            }
        } else {
            // An unknown key is an error, so a misspelt one cannot pass unnoticed.
            error = "unknown key \"" + key + "\"";
        }
        if (!error.empty())
            return error;
    }
    return {};
}

} // namespace

// Returns 0 when the SIM can be used, else the +CME ERROR code of the first obstacle. The order
// matters: a missing card comes before its failure, and the PUK before the PIN, so that a blocked
// PIN is not asked for again.
int simAccessError(const SimState& sim)
{
    if (!sim.present)
        return kSimNotInserted;
    if (sim.failed || sim.dead())
        return kSimFailure;
    if (sim.pukBlocked())
        return kSimPukRequired;
    if (sim.pinEnabled && !sim.pinVerified)
        return kSimPinRequired;
    // A pending "PH-NET PIN" gives 40. The PIN2 codes have no counter and do not block access, so
    // with one of them pending the result is still 0.
    if (const PendingCode* pending = findPending(sim.pendingCode); pending && pending->counter)
        return pending->cmeError;
    return 0;
}

void registerSimCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    // The handlers hold this pointer and fetch the state at each call, so the context must live as
    // long as they can be called.
    SimContext* ctx = &context;
    dispatcher.setHandler("+CPIN", [ctx](const AtCommand& c) { return cpin(ctx->state().sim, c); });
    dispatcher.setHandler("+CLCK", [ctx](const AtCommand& c) { return clck(ctx->state().sim, c); });
    dispatcher.setHandler("+CPWD", [ctx](const AtCommand& c) { return cpwd(ctx->state().sim, c); });
    dispatcher.setHandler("+PNNM", [ctx](const AtCommand& c) {
        const SimState& sim = ctx->state().sim;
        if (c.kind != AtCommand::Kind::Read)
            return AtReply::error();
        // Checks the card but not the PIN, so the remaining attempts can be read while the SIM is
        // locked.
        if (cardUnusable(sim))
            return cardError(sim);
        return AtReply::ok({ "+PNNM: " + std::to_string(sim.pinAttempts) + ", " + std::to_string(sim.pukAttempts) });
    });
    dispatcher.setHandler("+SMPN", [ctx](const AtCommand& c) {
        const SimState& sim = ctx->state().sim;
        if (c.kind != AtCommand::Kind::Read)
            return AtReply::error();
        // Answered without a look at the card, so the lock counters can be read even with no SIM
        // present.
        return AtReply::ok({ "+SMPN: " + pair("PN", sim.network) + "," + pair("PU", sim.networkSubset) + ","
                             + pair("PP", sim.serviceProvider) + "," + pair("PC", sim.corporate) + ","
                             + pair("PF", sim.phoneToSim) });
    });
    dispatcher.setHandler("+SLRETRY", [ctx](const AtCommand& c) {
        SimState& sim = ctx->state().sim;
        switch (c.kind) {
        case AtCommand::Kind::Read:
            return AtReply::ok({ "+SLRETRY: " + std::to_string(sim.simLockRetries) });
        case AtCommand::Kind::Test:
            return AtReply::ok({ "+SLRETRY: (0-10)" });
        case AtCommand::Kind::Set: {
            const auto args = splitQuotedArgs(c.args);
            // Bad syntax, a wrong number of arguments and a non-numeric one all end up as nullopt,
            // so one test below covers them.
            const auto n = args && args->size() == 1 ? numericArg((*args)[0]) : std::nullopt;
            // numericArg gives no negative values, so the upper bound is enough for the range 0 to
            // 10.
            if (!n || *n > 10)
                return AtReply::cmeError(kIncorrectParameters);
            sim.simLockRetries = *n;
            return AtReply::ok();
        }
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    });
    context.addScenarioSection("sim", loadSim);
}

} // namespace modemsim
