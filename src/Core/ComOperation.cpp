#include "Core/ComOperation.h"

#include "AT_Sublayer/SecretMask.h"
#include "Core/PosixComPort.h"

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
    return openPort(path, !m_profile.openEmptiesQueue);
}

int ComOperation::openPort(const char* path, bool keepQueue)
{
    std::string target = path ? std::string(path) : std::string();
    if (!keepQueue)
        m_reports.clear();
    if (m_port->isOpen())
        m_port->close();
    m_cancel.store(false);
    m_copsCancel.store(false);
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
// command gave up, or reports. Report lines go to the queue; the rest is dropped (and traced),
// so it is never taken for the answer to the command about to be sent. An unfinished last line
// that may still become a report is handed back to start the next reply with.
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
    if (pending.empty())
        return Ok;
    const std::size_t lastBreak = pending.rfind(kCrLf);
    const std::size_t tailStart = lastBreak == std::string::npos ? 0 : lastBreak + kCrLf.size();
    if (mayBeginReport(std::string_view(pending).substr(tailStart), m_profile.reportTable)) {
        carry = pending.substr(tailStart);
        pending.resize(tailStart);
    }
    ComReply::cutReports(pending, ComReply::Rules { &m_profile.reportTable }, m_reports);
    if (!onlyLineBreaks(pending))
        traceDropped("Dropped before sending: ", pending);
    return Ok;
}

int ComOperation::writeCom(const char* cmd, const char* expect, int timeoutSeconds, std::string& reply,
                           const std::vector<std::string>& terminators)
{
    const bool operatorScan = m_profile.copsAbort && cmd && std::strstr(cmd, "AT+COPS=?");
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
    rules.terminators = &terminators;
    ComReply collected(rules, std::move(carry));
    char buffer[kReadChunk];
    for (;;) {
        if (m_cancel.exchange(false)) {
            trace("---canceled---!!");
            return Cancelled;
        }
        if (operatorScan && m_copsCancel.load()) {
            const char esc = 0x1B;
            m_port->write(&esc, 1);
            m_copsCancel.store(false);
            trace("\nCancel Cops Running....\n");
            return Cancelled;
        }
        if (m_clock.tickCount() - start > limit) {
            if (++m_timeOutCount >= m_profile.reopenAtTimeout) {
                // The device may have wedged: open it afresh, keeping the queued reports.
                m_port->close();
                std::string path = m_devicePath;
                openPort(path.c_str(), true);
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

        if (progress == ComReply::Progress::Prompt)
            trace("need input text!!");
        if (progress != ComReply::Progress::Waiting) {
            reply = collected.text();
            m_copsCancel.store(false);
            return Ok;
        }
        if (collected.text().size() > kMaxReply) {
            trace("Reply too long in write com");
            return ReplyTooLong;
        }
    }
}

bool ComOperation::containsFinalResult(std::string_view text)
{
    return anyCompleteLine(text, [](std::string_view line) { return ComReply::isFinalResult(line); });
}

bool ComOperation::containsTerminator(std::string_view text, const std::vector<std::string>& terminators)
{
    if (terminators.empty())
        return false;
    return anyCompleteLine(text, [&terminators](std::string_view line) {
        return ComReply::matchesTerminator(line, terminators);
    });
}

bool ComOperation::endsWithPrompt(std::string_view text)
{
    return ComReply::endsWithPrompt(text);
}

void ComOperation::checkUnsolicitedReport(std::string& data, const char* expect,
                                          const std::vector<std::string>& terminators)
{
    ComReply::Rules rules;
    rules.reportTable = &m_profile.reportTable;
    rules.keep = expect;
    rules.terminators = &terminators;
    ComReply::cutReports(data, rules, m_reports);
}
