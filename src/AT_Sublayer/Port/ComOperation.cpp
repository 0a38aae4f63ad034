#include "AT_Sublayer/Port/ComOperation.h"

#include "AT_Sublayer/SecretMask.h"
#include "AT_Sublayer/Port/PosixComPort.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Calls fn with each complete line of text; stops early when fn returns true.
template <typename Fn>
bool anyCompleteLine(std::string_view text, Fn fn)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(kCrLf, begin);
        if (end == std::string_view::npos)
            break; // an unfinished line decides nothing yet
        if (fn(text.substr(begin, end - begin)))
            return true;
        begin = end + kCrLf.size();
    }
    return false;
}

// The start of a line that has not ended yet and may still become a report line.
bool mayBeginReport(std::string_view tail, const std::vector<std::string>& table)
{
    if (tail.empty())
        return false;
    for (const std::string& row : table)
        if (row.starts_with(tail) || tail.starts_with(row))
            return true;
    return false;
}

bool onlyLineBreaks(std::string_view text)
{
    return text.find_first_not_of(kCrLf) == std::string_view::npos;
}

} // namespace

ComOperation::Profile ComOperation::Profile::forEdition(Edition edition)
{
    if (edition == Edition::C)
        return { { "+CMTI:", "DIAL CONNECT REQUEST" }, 5, false, false, false, false };
    return { { "+CMTI:", "+CDSI:", "+CUSD:", "RING", "NO CARRIER", "+STIN:", "+CME ERROR: retry operation",
               "DIAL CONNECT REQUEST" },
             41, true, true, true, true };
}

ComOperation::ComOperation(std::unique_ptr<ComPort> port, ComClock clock, Edition edition)
    : m_port(std::move(port)), m_clock(std::move(clock)), m_profile(Profile::forEdition(edition))
{
}

ComOperation::~ComOperation()
{
    m_port->close();
}

ComOperation* ComOperation::GetInstance()
{
    // main() names the program's edition with setEdition before the worker first uses the port.
    static ComOperation* instance = new ComOperation(std::make_unique<PosixComPort>(), ComClock::system(), Edition::A);
    return instance;
}

void ComOperation::setEdition(Edition edition)
{
    m_profile = Profile::forEdition(edition);
}

void ComOperation::setTrace(Trace trace)
{
    m_trace = std::move(trace);
}

void ComOperation::traceDropped(const char* what, const std::string& text) const
{
    // Late text may hold the echo of a PIN command: masked like every trace.
    trace(what + maskSecrets(text));
}

void ComOperation::trace(const std::string& text) const
{
    if (m_trace) {
        m_trace(text);
    } else {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

int ComOperation::openCom(const char* path)
{
    return openPort(path, !m_profile.openEmptiesQueue, false);
}

int ComOperation::openPort(const char* path, bool keepQueue, bool keepOwed)
{
    std::string target = path ? std::string(path) : std::string();
    if (!keepQueue)
        m_reports.clear();
    if (m_port->isOpen())
        m_port->close();
    m_cancel.store(false);
    m_copsCancel.store(false);
    if (!keepOwed)
        m_owed.clear(); // a new modem owes nothing
    if (target.empty() || target.size() > kMaxDevicePath || !m_port->open(target))
        return OpenFailed;
    m_devicePath = target;
    return Ok;
}

int ComOperation::closeCom()
{
    if (!m_port->isOpen())
        return NoPort;
    return m_port->close() ? Ok : CloseFailed;
}

void ComOperation::reset()
{
    if (m_port->isOpen())
        m_port->close();
    m_reports.clear();
    m_owed.clear();
}

bool ComOperation::writeAll(std::string_view data, std::uint64_t start, std::uint64_t limit)
{
    // A non-blocking port may take a long command in parts: finish it, up to the command's limit.
    while (!data.empty()) {
        long n = m_port->write(data.data(), data.size());
        if (n < 0)
            return false;
        if (n == 0) {
            if (m_clock.tickCount() - start > limit)
                return false;
            const ComPort::Wait wait = m_port->waitWritable(kWaitMicroseconds);
            m_clock.pollWait();
            if (wait == ComPort::Wait::Failed)
                return false;
            continue;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads, without waiting, what arrived since the last command: a reply that came after its
// command gave up, or reports. While earlier commands still owe their final results it waits for
// them too (readOwed). Report lines go to the queue; the rest is dropped (and traced), so it is
// never taken for the answer to the command about to be sent. An unfinished last line that may
// still become a report is handed back to start the next reply with.
int ComOperation::setAsidePending(std::string& carry)
{
    std::string pending;
    char buffer[kReadChunk];
    while (pending.size() <= kMaxReply) {
        const long n = m_port->read(buffer, sizeof buffer);
        if (n < 0)
            return PortFailed;
        if (n == 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    // The results of the commands drained stay with them: a late "NO CARRIER" of a dial is no report.
    ComReply::Rules rules { &m_profile.reportTable };
    for (const ComFinalResult::Family& owed : m_owed) {
        rules.family.call = rules.family.call || owed.call;
        rules.family.connect = rules.family.connect || owed.connect;
    }
    if (!m_owed.empty() && readOwed(pending) != Ok)
        return PortFailed;
    if (pending.empty())
        return Ok;
    const std::size_t lastBreak = pending.rfind(kCrLf);
    const std::size_t tailStart = lastBreak == std::string::npos ? 0 : lastBreak + kCrLf.size();
    if (mayBeginReport(std::string_view(pending).substr(tailStart), m_profile.reportTable)) {
        carry = pending.substr(tailStart);
        pending.resize(tailStart);
    }
    ComReply::cutReports(pending, rules, m_reports);
    if (!onlyLineBreaks(pending))
        traceDropped("Dropped before sending: ", pending);
    return Ok;
}

// Counts the final results in `pending` against the owed ones, and waits on the port for the rest
// until the modem has been quiet for kSettleQuietTicks; what was still owed then never comes.
int ComOperation::readOwed(std::string& pending)
{
    std::size_t scanned = 0; // pending before this is complete lines already counted
    auto countFinals = [&] {
        for (;;) {
            const std::size_t end = pending.find(kCrLf, scanned);
            if (end == std::string::npos || m_owed.empty())
                return;
            if (ComFinalResult::isFinal(std::string_view(pending).substr(scanned, end - scanned), m_owed.front()))
                m_owed.pop_front();
            scanned = end + kCrLf.size();
        }
    };
    countFinals();
    const std::uint64_t start = m_clock.tickCount();
    std::uint64_t lastByte = start;
    char buffer[kReadChunk];
    while (!m_owed.empty() && !m_cancel.load() && pending.size() <= kMaxReply) {
        const std::uint64_t now = m_clock.tickCount();
        if (now - lastByte > kSettleQuietTicks || now - start > kSettleLimitTicks)
            break;
        const ComPort::Wait wait = m_port->waitReadable(kWaitMicroseconds);
        m_clock.pollWait();
        const long n = wait == ComPort::Wait::Failed ? -1 : m_port->read(buffer, sizeof buffer);
        if (n < 0)
            return PortFailed;
        if (n == 0)
            continue;
        lastByte = m_clock.tickCount();
        pending.append(buffer, static_cast<std::size_t>(n));
        countFinals();
    }
    if (!m_owed.empty()) {
        trace("No late reply: the modem dropped " + std::to_string(m_owed.size()) + " command(s)");
        m_owed.clear();
    }
    return Ok;
}

// A command that ended without its final result still owes it. A lone ESC (leaving the input
// prompt, or the resynchronisation at start-up) gets none when nothing waited for it.
void ComOperation::owe(const char* cmd)
{
    const std::string_view text(cmd);
    if (text.find_first_of("\r\x1a") == std::string_view::npos)
        return;
    m_owed.push_back(ComFinalResult::familyOf(text));
}

int ComOperation::writeCom(const char* cmd, const char* expect, int timeoutSeconds, std::string& reply)
{
    const bool operatorScan = m_profile.copsAbort && cmd && std::strstr(cmd, "AT+COPS=?");
    // A lone ESC leaves the input prompt: a prompt read now is the late one of the command before,
    // and the modem's "OK" for the ESC is still to come. Ending at that prompt would hand the "OK"
    // to the next command.
    const bool leavesPrompt = cmd && std::strcmp(cmd, "\x1b") == 0;
    const std::uint64_t limit = static_cast<std::uint64_t>(timeoutSeconds > 0 ? timeoutSeconds : 0) * 60;

    if (!m_port->isOpen())
        return NoPort;
    if (!cmd || !*cmd) {
        trace("szCmd is NULL !!!!!!!");
        return WriteFailed;
    }
    std::string carry;
    if (setAsidePending(carry) != Ok) {
        trace("Read failed in write com");
        return PortFailed;
    }
    if (m_profile.traceSend)
        trace("Send: " + maskSecrets(cmd));

    const std::uint64_t start = m_clock.tickCount();
    if (!writeAll(cmd, start, limit)) {
        trace("Write Failed in write com");
        return WriteFailed;
    }

    ComReply::Rules rules;
    rules.reportTable = &m_profile.reportTable;
    rules.keep = m_profile.honoursExpect ? expect : nullptr;
    rules.own = m_profile.honoursExpect ? expect : nullptr;
    rules.family = ComFinalResult::familyOf(cmd);
    ComReply collected(rules, std::move(carry));
    char buffer[kReadChunk];
    for (;;) {
        if (m_cancel.exchange(false)) {
            trace("---canceled---!!");
            owe(cmd);
            return Cancelled;
        }
        if (operatorScan && m_copsCancel.load()) {
            const char esc = 0x1B;
            m_port->write(&esc, 1);
            m_copsCancel.store(false);
            trace("\nCancel Cops Running....\n");
            owe(cmd);
            return Cancelled;
        }
        if (m_clock.tickCount() - start > limit) {
            owe(cmd);
            if (++m_timeOutCount >= m_profile.reopenAtTimeout) {
                // The device may have wedged: open it afresh, keeping the queued reports. It is the
                // same modem, which may still be producing the replies it owes: the flush at open
                // drops only what has arrived, so the owed results are still drained.
                m_port->close();
                std::string path = m_devicePath;
                openPort(path.c_str(), true, true);
                m_timeOutCount = 0;
            }
            return TimedOut;
        }
        // Returns as soon as bytes arrive; the bound keeps a cancel seen within 500 microseconds.
        const ComPort::Wait wait = m_port->waitReadable(kWaitMicroseconds);
        m_clock.pollWait();
        const long n = wait == ComPort::Wait::Failed ? -1 : m_port->read(buffer, sizeof buffer);
        if (n < 0) {
            trace("Read failed in write com");
            return PortFailed;
        }
        if (n == 0)
            continue;

        const std::uint64_t scannedBefore = collected.scannedBytes();
        const ComReply::Progress progress = collected.add(std::string_view(buffer, static_cast<std::size_t>(n)));
        m_scanned += collected.scannedBytes() - scannedBefore;
        collected.takeReports(m_reports);
        const std::string dropped = collected.takeDropped();
        if (!dropped.empty())
            traceDropped("Dropped late reply: ", dropped);

        if (progress == ComReply::Progress::Prompt && leavesPrompt)
            continue;
        if (progress == ComReply::Progress::Prompt)
            trace("need input text!!");
        if (progress != ComReply::Progress::Waiting) {
            reply = collected.text();
            m_copsCancel.store(false);
            return Ok;
        }
        if (collected.text().size() > kMaxReply) {
            trace("Reply too long in write com");
            owe(cmd);
            return ReplyTooLong;
        }
    }
}

int ComOperation::writeCom(const char* cmd, const char* expect, int timeoutSeconds, AtResponse& reply)
{
    std::string text;
    const int result = writeCom(cmd, expect, timeoutSeconds, text);
    if (result == Ok)
        reply = AtResponse::forCommand(text, cmd);
    return result;
}

bool ComOperation::containsFinalResult(std::string_view text)
{
    return anyCompleteLine(text, [](std::string_view line) { return ComReply::isFinalResult(line); });
}

bool ComOperation::endsWithPrompt(std::string_view text)
{
    return ComReply::endsWithPrompt(text);
}

void ComOperation::checkUnsolicitedReport(std::string& data, const char* expect)
{
    ComReply::Rules rules;
    rules.reportTable = &m_profile.reportTable;
    rules.keep = expect;
    ComReply::cutReports(data, rules, m_reports);
}
