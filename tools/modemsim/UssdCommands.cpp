/*
 * Answers +CUSD commands from a scripted menu tree: the command gets its OK at once, while the
 * network's line is built immediately but sent by a scheduled callback. State lives in
 * ModemState::ussd, where `dialogue` holds a copy of the node the user stands at and decides
 * whether input is matched against that node's choices or the top-level codes. Scheduled callbacks
 * capture the `generation` and `requests` counters and compare them on firing, which is how a late
 * one learns that the dialogue has moved on. The loaders build the tree recursively from a
 * scenario's JSON.
 */
#include "modemsim/UssdCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/QuotedArgs.h"
#include "modemsim/SimContext.h"
#include "modemsim/UssdCoding.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <chrono>

namespace modemsim {

namespace {

constexpr int kInvalidText = 25;
constexpr int kDefaultDcs = 15;

// "+CUSD: <m>" statuses.
constexpr int kNoFurtherAction = 0;
constexpr int kFurtherAction = 1;
constexpr int kReleasedByNetwork = 2;
constexpr int kNotSupported = 4;
constexpr int kNetworkTimeOut = 5;

// Exact match after converting the UTF-8 key to UTF-16, the form a decoded request has. The result
// points into `choices`, so it is valid only while that vector stays unchanged; null means no
// match.
const UssdNode* findChoice(const std::vector<UssdChoice>& choices, const std::u16string& input)
{
    for (const UssdChoice& choice : choices) {
        if (QString::fromStdString(choice.input).toStdU16String() == input)
            return &choice.node;
    }
    return nullptr;
}

// The answer line for a node, and the dialogue it leaves open.
std::string answerLine(ModemState& state, const UssdNode& node)
{
    const bool more = !node.choices.empty();
    if (more)
        state.ussd.dialogue = node;
    else
        state.ussd.dialogue.reset();
    // The text is encoded here, before the network delay, so a later charset change does not
    // affect it. A node without choices and with dcs 15 gives `+CUSD: 0,"<text>",15`.
    return "+CUSD: " + std::to_string(more ? kFurtherAction : kNoFurtherAction) + ",\"" +
           encodeUssdAnswer(state.charset, node.answer, node.dcs) + "\"," + std::to_string(node.dcs);
}

// Ends a dialogue still open, unanswered since request `requests` of `generation`, with the
// network's time-out.
void armDialogueTimeOut(SimContext* ctx, int generation, int requests)
{
    const UssdState& ussd = ctx->state().ussd;
    if (ussd.dialogueTimeoutMs <= 0)
        return;
    ctx->schedule(std::chrono::milliseconds(ussd.dialogueTimeoutMs), [ctx, generation, requests] {
        UssdState& now = ctx->state().ussd;
        // Timers are not cancelled, they go stale: one armed for request 3 does nothing once
        // request 4 has raised the counter.
        if (now.generation != generation || now.requests != requests || !now.dialogue)
            return;
        now.dialogue.reset();
        // Counts as a dialogue end like a cancel. The state changes even with presentation off;
        // only the line is withheld.
        ++now.generation;
        if (now.presentation == 1)
            ctx->sendUnsolicited("+CUSD: " + std::to_string(kNetworkTimeOut));
    });
}

void sendLater(SimContext* ctx, std::string line)
{
    UssdState& ussd = ctx->state().ussd;
    // Both counters are copied when the request is made, so the callback can compare that moment
    // with the state at delivery.
    const int generation = ussd.generation;
    const int requests = ussd.requests;
    ctx->schedule(std::chrono::milliseconds(ussd.answerDelayMs), [ctx, generation, requests, line = std::move(line)] {
        const UssdState& now = ctx->state().ussd;
        if (now.generation != generation)
            return;
        // Presentation is read at delivery, so turning it off during the delay hides the line, yet
        // the time-out below is still armed. It counts from here: with a delay of 300 ms and a
        // time-out of 5000 ms, the dialogue ends about 5300 ms after the request.
        if (now.presentation == 1)
            ctx->sendUnsolicited(line);
        // The answer to the latest request left a dialogue open: it waits for the user.
        if (now.dialogue && now.requests == requests)
            armDialogueTimeOut(ctx, generation, requests);
    });
}

AtReply cusd(SimContext* ctx, const AtCommand& c)
{
    ModemState& state = ctx->state();
    UssdState& ussd = state.ussd;
    switch (c.kind) {
    case AtCommand::Kind::Read:
        return AtReply::ok({ "+CUSD: " + std::to_string(ussd.presentation) });
    case AtCommand::Kind::Test:
        return AtReply::ok({ "+CUSD: (0-2)" });
    case AtCommand::Kind::Exec:
        return AtReply::ok();  // "+CUSD" alone: n takes its default, presentation unchanged
    case AtCommand::Kind::Set:
        break;
    }

    const auto args = splitQuotedArgs(c.args);
    if (!args || args->empty() || args->size() > 3)
        return AtReply::cmeError(kIncorrectParameters);
    // An empty first argument counts as 0, so the rest of the command is still processed.
    const auto n = (*args)[0].text.empty() ? std::optional<int>(0) : numericArg((*args)[0]);
    if (!n || *n > 2)
        return AtReply::cmeError(kIncorrectParameters);
    // Cancelling leaves the presentation setting alone and ignores further arguments. Raising the
    // generation is what drops an answer already scheduled.
    if (*n == 2) {
        ussd.dialogue.reset();
        ++ussd.generation;
        return AtReply::ok();
    }
    ussd.presentation = *n;
    if (args->size() == 1)
        return AtReply::ok();

    int dcs = kDefaultDcs;
    if (args->size() == 3 && !(*args)[2].text.empty()) {
        const auto given = numericArg((*args)[2]);
        if (!given || *given > 255)
            return AtReply::cmeError(kIncorrectParameters);
        dcs = *given;
    }
    // Must come before sendLater, which captures this number; the increase also makes time-outs of
    // earlier requests stale.
    ++ussd.requests;
    const auto input = decodeUssdRequest(state.charset, (*args)[1].text, dcs);
    if (!input || input->empty())
        return AtReply::cmeError(kInvalidText);

    // Inside a dialogue only the current node's choices count: a top-level code sent there is
    // unknown unless the menu lists it too.
    const UssdNode* node = ussd.dialogue ? findChoice(ussd.dialogue->choices, *input) : findChoice(ussd.codes, *input);
    std::string line;
    if (node) {
        const UssdNode answer = *node;  // answerLine may replace the dialogue node points into
        line = answerLine(state, answer);
    } else {
        // Unknown input also closes an open dialogue, so the next request is looked up among the
        // top-level codes again.
        ussd.dialogue.reset();
        line = "+CUSD: " + std::to_string(kNotSupported);
    }
    sendLater(ctx, std::move(line));
    return AtReply::ok();
}

// Declared ahead because loadNode and loadChoices call each other, once per menu level.
std::string loadNode(const QJsonObject& o, UssdNode& node);

std::string loadChoices(const QJsonValue& value, std::vector<UssdChoice>& choices)
{
    // A missing "choices" is valid and makes the node a leaf; an explicit JSON null is not
    // undefined and is refused below.
    if (value.isUndefined())
        return {};
    if (!value.isObject())
        return "choices must be an object of inputs";
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isObject())
            return "\"" + it.key().toStdString() + "\" must be an object";
        UssdChoice choice;
        choice.input = it.key().toStdString();
        // Each level puts its key before the error, so a bad nested node reads `"*101#": "1":
        // "dcs" must be 0 to 255`. An empty string means success.
        const std::string error = loadNode(it.value().toObject(), choice.node);
        if (!error.empty())
            return "\"" + choice.input + "\": " + error;
        choices.push_back(std::move(choice));
    }
    return {};
}

std::string loadNode(const QJsonObject& o, UssdNode& node)
{
    if (!o["answer"].isString())
        return "\"answer\" must be a text";
    node.answer = o["answer"].toString().toStdU16String();
    node.dcs = o["dcs"].toInt(kDefaultDcs);
    if (node.dcs < 0 || node.dcs > 255)
        return "\"dcs\" must be 0 to 255";
    return loadChoices(o["choices"], node.choices);
}

std::string loadUssd(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "expected an object";
    const QJsonObject o = section.toObject();
    // Filled apart from the live state and moved in only after everything has parsed, so an error
    // leaves the old state intact. Success also clears any open dialogue and restarts both
    // counters.
    UssdState ussd;
    ussd.presentation = o["presentation"].toInt(ussd.presentation);
    ussd.answerDelayMs = o["answerDelayMs"].toInt(ussd.answerDelayMs);
    ussd.dialogueTimeoutMs = o["dialogueTimeoutMs"].toInt(ussd.dialogueTimeoutMs);
    if (ussd.presentation < 0 || ussd.presentation > 1 || ussd.answerDelayMs < 0 || ussd.dialogueTimeoutMs < 0)
        return "\"presentation\" must be 0 or 1, \"answerDelayMs\" and \"dialogueTimeoutMs\" not negative";
    const std::string error = loadChoices(o["codes"], ussd.codes);
    if (!error.empty())
        return error;
    state.ussd = std::move(ussd);
    return {};
}

} // namespace

std::string networkInitiatedUssd(ModemState& state, const UssdNode& node)
{
    // Drops an answer still scheduled from the user's own request, which would otherwise arrive
    // after this newer message.
    ++state.ussd.generation;
    const std::string line = answerLine(state, node);
    return state.ussd.presentation == 1 ? line : std::string();
}

std::string networkReleaseUssd(ModemState& state)
{
    state.ussd.dialogue.reset();
    ++state.ussd.generation;
    return state.ussd.presentation == 1 ? "+CUSD: " + std::to_string(kReleasedByNetwork) : std::string();
}

void registerUssdCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    // The handler keeps this pointer, so the context must outlive every call to it.
    SimContext* ctx = &context;
    dispatcher.setHandler("+CUSD", [ctx](const AtCommand& c) { return cusd(ctx, c); });
    context.addScenarioSection("ussd", loadUssd);
}

} // namespace modemsim
