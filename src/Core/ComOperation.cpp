#include "Core/ComOperation.h"

#include "AT_Sublayer/SecretMask.h"
#include "Core/PosixComPort.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr const char* kFinalResults[] = { "+CME ERROR:", "+CMS ERROR:", "ERROR", "OK" };

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool isLineStart(std::string_view text, std::size_t pos)
{
    return pos == 0 || text[pos - 1] == '\n' || text[pos - 1] == '\r';
}

bool lineMatches(std::string_view line, std::string_view result)
{
    if (result.empty())
        return false;
    return result.back() == ':' ? line.substr(0, result.size()) == result : line == result;
}

bool lineMatchesAny(std::string_view line, const std::vector<std::string>& results)
{
    for (const std::string& r : results)
        if (lineMatches(line, r))
            return true;
    return false;
}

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
    static ComOperation* instance = new ComOperation(std::make_unique<PosixComPort>());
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
            m_clock.pollWait();
            continue;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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
    if (m_profile.traceSend)
        trace("Send: " + maskSecrets(cmd));

    const std::uint64_t start = m_clock.tickCount();
    if (!writeAll(cmd, start, limit)) {
        trace("Write Failed in write com");
        return WriteFailed;
    }

    const char* keep = m_profile.honoursExpect ? expect : nullptr;
    std::string collected;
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
        m_clock.pollWait();

        long n = m_port->read(buffer, sizeof buffer);
        if (n <= 0)
            continue;
        collected.append(buffer, static_cast<std::size_t>(n));

        if (collected.size() >= 3 && endsWith(collected, kCrLf)) {
            checkUnsolicitedReport(collected, keep, terminators);
            if (containsFinalResult(collected) || containsTerminator(collected, terminators)) {
                reply = collected;
                m_copsCancel.store(false);
                return Ok;
            }
        } else if (endsWithPrompt(collected)) {
            trace("need input text!!");
            reply = collected;
            m_copsCancel.store(false);
            return Ok;
        }
    }
}

bool ComOperation::containsFinalResult(std::string_view text)
{
    return anyCompleteLine(text, [](std::string_view line) {
        for (const char* result : kFinalResults)
            if (lineMatches(line, result))
                return true;
        return false;
    });
}

bool ComOperation::containsTerminator(std::string_view text, const std::vector<std::string>& terminators)
{
    if (terminators.empty())
        return false;
    return anyCompleteLine(text, [&terminators](std::string_view line) { return lineMatchesAny(line, terminators); });
}

bool ComOperation::endsWithPrompt(std::string_view text)
{
    if (endsWith(text, "> "))
        text.remove_suffix(2);
    else if (endsWith(text, ">"))
        text.remove_suffix(1);
    else
        return false;
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

void ComOperation::checkUnsolicitedReport(std::string& data, const char* expect,
                                          const std::vector<std::string>& terminators)
{
    for (std::size_t type = 0; type < m_profile.reportTable.size(); ++type) {
        const std::string& row = m_profile.reportTable[type];
        const bool expected = expect && std::strstr(expect, row.c_str());
        bool keptOnce = false;
        std::vector<std::string> cut;

        std::size_t pos = 0;
        while ((pos = data.find(row, pos)) != std::string::npos) {
            // A report is a line of its own; the same letters inside another line are data.
            if (!isLineStart(data, pos)) {
                pos += row.size();
                continue;
            }
            std::size_t end = data.find(kCrLf, pos);
            if (end == std::string::npos)
                break; // unfinished line: left for a later read
            if (expected && !keptOnce) {
                keptOnce = true; // the response the caller waits for
                pos = end;
                continue;
            }
            std::string line = data.substr(pos, end - pos);
            if (lineMatchesAny(line, terminators)) {
                pos = end; // a result the running command waits for, not a report
                continue;
            }
            // Cut the line with its CRLF, and the CRLF before it when that one only framed the
            // report (a blank line before it), so the neighbours stay one line each.
            std::size_t begin = pos;
            if (pos >= 2 && data.compare(pos - 2, 2, kCrLf) == 0 && (pos == 2 || data[pos - 3] == '\n'))
                begin = pos - 2;
            data.erase(begin, end + kCrLf.size() - begin);
            cut.push_back(std::string(kCrLf) + line + std::string(kCrLf));
            pos = begin;
        }
        for (auto& line : cut)
            m_reports.emplace_back(static_cast<unsolicited_report_e_type>(type), std::move(line));
    }
}
