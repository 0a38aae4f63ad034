/*
 * Consumes input byte by byte in one of two modes, command line or prompt body, with inBody_
 * choosing between them. A finished line is logged, parsed and dispatched, and its results are
 * merged into one reply; a finished body goes to the handler that the prompt left behind. Both
 * paths end in emitReply, which applies the armed faults, frames the reply and queues it in
 * chunks. Echo is collected separately and must be flushed before a reply is queued, so that it
 * comes out first.
 */
#include "modemsim/CommandProcessor.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/CommandLineParser.h"
#include "modemsim/CommandLog.h"
#include "modemsim/FaultPlan.h"
#include "modemsim/OutputQueue.h"
#include "modemsim/ReplyFramer.h"

#include <algorithm>
#include <utility>

namespace modemsim {

CommandProcessor::CommandProcessor(ModemState& state, const CommandDispatcher& dispatcher, FaultPlan& faults,
                                   CommandLog& log)
    : state_(state), dispatcher_(dispatcher), faults_(faults), log_(log)
{
}

void CommandProcessor::feed(std::string_view input, OutputQueue& out)
{
    for (char c : input) {
        if (inBody_)
            bodyByte(c, out);
        else
            commandByte(c, out);
    }
    flushEcho(out);
}

void CommandProcessor::flushEcho(OutputQueue& out)
{
    if (!echo_.empty())
        out.push({{std::exchange(echo_, {}), std::chrono::milliseconds(0)}});
}

void CommandProcessor::commandByte(char c, OutputQueue& out)
{
    // Read for each byte, so if a line changes the echo setting, the change applies only to bytes
    // after its CR.
    if (state_.echo)
        echo_.push_back(c);

    if (c == kEsc) {
        // Clients send ESC to leave a prompt they think is open; here it just drops the partial line.
        log_.append("<ESC>");
        out.releaseHeld();
        out.dropAbortable();
        line_.clear();
        // Without this reset, an "A" from before the ESC could pair with a "T" after it and start
        // a line.
        lastBeforePrefix_ = '\0';
        return;
    }
    if (c == kCr) {
        std::string line = std::exchange(line_, {});
        lastBeforePrefix_ = '\0';
        if (!line.empty()) {
            out.releaseHeldForCommand(); // a late answer goes out just ahead of this command
            flushEcho(out);
            runLine(line, out);
        }
        return;
    }
    // line_ stays empty until the prefix is seen, so a non-empty line_ means a line is being
    // collected. From "xxAT" only "AT" is kept.
    if (!line_.empty()) {
        line_.push_back(c);
        return;
    }
    // Anything before "AT"/"at" is not part of a command line (V.250).
    if ((lastBeforePrefix_ == 'A' && c == 'T') || (lastBeforePrefix_ == 'a' && c == 't'))
        line_ = std::string{lastBeforePrefix_, c};
    else
        lastBeforePrefix_ = c;
}

void CommandProcessor::bodyByte(char c, OutputQueue& out)
{
    if (c == kCtrlZ) {
        inBody_ = false;
        std::string body = std::exchange(body_, {});
        log_.append(body + "<CTRL-Z>");
        flushEcho(out);
        // The mode, body and handler are cleared before the call because the handler may answer
        // with another prompt, and emitReply then sets them anew.
        AtReply::BodyHandler handler = std::exchange(bodyHandler_, {});
        emitReply(handler ? handler(body) : AtReply::ok(), out);
        return;
    }
    if (c == kEsc) {
        out.releaseHeld();
        inBody_ = false;
        log_.append(std::exchange(body_, {}) + "<ESC>");
        bodyHandler_ = {};
        flushEcho(out);
        emitReply(AtReply::ok(), out);
        return;
    }
    body_.push_back(c);
    if (state_.echo)
        echo_.push_back(c);
}

void CommandProcessor::runLine(const std::string& line, OutputQueue& out)
{
    log_.append(line);
    // A silenced line is logged but not executed, so it changes no state and leaves the reply
    // faults armed.
    if (faults_.takeSilence())
        return;
    emitReply(execute(line), out);
}

AtReply CommandProcessor::execute(const std::string& line)
{
    auto commands = CommandLineParser::parse(line);
    if (!commands)
        return AtReply::error();

    // One final result for the whole line; the first failing command ends it (V.250).
    AtReply total;
    for (const AtCommand& command : *commands) {
        AtReply reply = dispatcher_.dispatch(command);
        total.lines.insert(total.lines.end(), std::make_move_iterator(reply.lines.begin()),
                           std::make_move_iterator(reply.lines.end()));
        // The longest delay counts, not the sum: 100 ms and 300 ms give 300 ms.
        total.delay = std::max(total.delay, reply.delay);
        total.abortable = total.abortable || reply.abortable;
        total.heldUntilEscape = total.heldUntilEscape || reply.heldUntilEscape;
        // A prompt is not Ok either, so it ends the line too and later commands on it do not run.
        // Lines gathered from earlier commands are still sent.
        if (reply.final != AtReply::Final::Ok) {
            total.final = reply.final;
            total.code = reply.code;
            total.onBody = std::move(reply.onBody);
            break;
        }
    }
    return total;
}

void CommandProcessor::emitReply(AtReply reply, OutputQueue& out)
{
    if (reply.final == AtReply::Final::Prompt) {
        inBody_ = true;
        body_.clear();
        bodyHandler_ = std::move(reply.onBody);
    }
    if (reply.lines.empty() && reply.final == AtReply::Final::None)
        return;  // silence leaves the armed faults for the next real reply

    FaultPlan::ReplyFaults faults = faults_.takeReplyFaults();
    const std::string bytes = ReplyFramer::frame(reply, state_.cmeeMode, faults.injections);

    std::vector<std::size_t> cuts = faults.splitOffsets;
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const std::chrono::milliseconds firstDelay = faults.delay + reply.delay + faults.processing;
    std::vector<OutputQueue::Chunk> chunks;
    std::size_t from = 0;
    // Cuts at 0 or past the end would make empty chunks and are skipped. For 10 bytes and cuts 4,
    // 0, 12, 4, the chunks are bytes 0 to 3 after firstDelay and bytes 4 to 9 after splitGap.
    for (std::size_t cut : cuts) {
        if (cut <= from || cut >= bytes.size())
            continue;
        chunks.push_back({bytes.substr(from, cut - from), chunks.empty() ? firstDelay : faults.splitGap});
        from = cut;
    }
    chunks.push_back({bytes.substr(from), chunks.empty() ? firstDelay : faults.splitGap});
    out.push(std::move(chunks), reply.abortable, reply.heldUntilEscape, faults.holdUntilNextCommand);
}

} // namespace modemsim
