#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Port/AtResponse.h"
#include "AT_Sublayer/Port/ComClock.h"
#include "AT_Sublayer/Port/ComPort.h"
#include "AT_Sublayer/Port/ComReply.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The only code that touches the modem's serial data port. One command at a time: read and set
// aside what is already pending (a late reply of an earlier command; its report lines are queued),
// write the command, then wait on the port until a final result, the input prompt, a time-out, a
// cancel or a failure of the port. Unsolicited lines met on the way are cut out of the reply
// (ComReply) and queued for the worker's detect timer. Which lines are final results is decided
// here, from the command (ComFinalResult), never by the caller.
//
// A modem answers commands in order, one final result each. A command that ends without its
// final result (time-out, cancel) still owes it: before the next write the port is drained until
// every owed final result has come, or until the modem has been quiet for kSettleQuietTicks (it
// dropped the command; the count settles at zero). Everything drained belongs to the earlier
// commands: dropped, its report lines queued. The re-open after repeated time-outs keeps the
// count (the same modem still answers); only openCom, a new modem, starts at zero.
//
// Threads: everything but cancel() and setCopsCancel() runs on the worker thread that owns the
// port. Other threads set a cancel flag and post the rest (reset, close) to the worker.
class ComOperation {
public:
    // Results of writeCom, openCom and closeCom. PortFailed and ReplyTooLong are failures of the
    // command (the executor maps them to the layer's 1, not to the time-out 2).
    enum Result {
        Ok = 0,
        NoPort = 1,
        ReplyTooLong = 3, // more than kMaxReply bytes without a final result; reply not written
        OpenFailed = 4,
        CloseFailed = 5,
        WriteFailed = 6,
        PortFailed = 7,   // a read or wait on the port failed (the device is gone): ends at once
        TimedOut = 8,
        Cancelled = 9,
    };

    static constexpr std::size_t kMaxDevicePath = 512;
    static constexpr std::size_t kReadChunk = 5120;
    // Far above any real reply (a full phonebook or message list is tens of kilobytes).
    static constexpr std::size_t kMaxReply = 1024 * 1024;
    // The longest wait on the port between two looks at the cancel flags and the time-out.
    static constexpr int kWaitMicroseconds = 500;
    // Draining owed final results before a write: the quiet time (60 ticks a second) after which a
    // modem is taken to have dropped the commands it owes, and the bound on the whole drain (a
    // stream of output without a final result).
    static constexpr std::uint64_t kSettleQuietTicks = 120;
    static constexpr std::uint64_t kSettleLimitTicks = 360;

    // What differs between the editions.
    struct Profile {
        std::vector<std::string> reportTable;
        int reopenAtTimeout;       // the n-th time-out since the last re-open closes and re-opens
        bool honoursExpect;        // the expected prefix keeps its first report line in the reply
        bool copsAbort;            // "AT+COPS=?" can be aborted with ESC
        bool openEmptiesQueue;
        bool traceSend;            // "Send: ..." on the console
        static Profile forEdition(Edition edition);
    };

    using Trace = std::function<void(const std::string&)>;

    ComOperation(std::unique_ptr<ComPort> port, ComClock clock, Edition edition);
    ~ComOperation();
    ComOperation(const ComOperation&) = delete;
    ComOperation& operator=(const ComOperation&) = delete;

    // The process-wide port on the real device, created on first use and never destroyed.
    static ComOperation* GetInstance();
    // Called once by main() before the worker starts.
    void setEdition(Edition edition);
    // Console traces; the default prints to standard output.
    void setTrace(Trace trace);

    int openCom(const char* path);
    int closeCom();
    // `expect` (editions A and B) is the information prefix the caller waits for: its first report
    // line stays in the reply, and another command's "+XXX:" line before it is a late reply,
    // dropped up to its final result.
    int writeCom(const char* cmd, const char* expect, int timeoutSeconds, std::string& reply);
    // The same, the reply cut into lines and its final result (for the command's result family)
    // once, here, with the command's echo left out.
    int writeCom(const char* cmd, const char* expect, int timeoutSeconds, AtResponse& reply);
    void checkUnsolicitedReport(std::string& data, const char* expect);
    std::deque<UnsolicitedReportDataType>& getUnsoliciteReportList() { return m_reports; }
    void cancel() { m_cancel.store(true); }
    void setCopsCancel() { m_copsCancel.store(true); }
    void reset();

    bool isOpen() const { return m_port->isOpen(); }
    const std::string& devicePath() const { return m_devicePath; }
    int timeoutCount() const { return m_timeOutCount; }
    // Final results still owed by commands that ended without theirs.
    int owedFinalResults() const { return static_cast<int>(m_owed.size()); }
    const Profile& profile() const { return m_profile; }
    // Bytes the reply examinations looked at since the port was made (linear in what was read).
    std::uint64_t scannedBytes() const { return m_scanned; }

    // A final result is a whole line: "OK", "ERROR", or one beginning "+CME ERROR:" / "+CMS ERROR:".
    static bool containsFinalResult(std::string_view text);
    // The input prompt "> " (or ">") at the end of what was read, at the start of a line.
    static bool endsWithPrompt(std::string_view text);

private:
    int openPort(const char* path, bool keepQueue, bool keepOwed);
    int setAsidePending(std::string& carry);
    int readOwed(std::string& pending);
    void owe(const char* cmd);
    bool writeAll(std::string_view data, std::uint64_t start, std::uint64_t limit);
    void trace(const std::string& text) const;
    void traceDropped(const char* what, const std::string& text) const;

    std::unique_ptr<ComPort> m_port;
    ComClock m_clock;
    Profile m_profile;
    Trace m_trace;
    std::string m_devicePath;
    std::deque<UnsolicitedReportDataType> m_reports;
    std::atomic<bool> m_cancel { false };
    std::atomic<bool> m_copsCancel { false };
    int m_timeOutCount = 0;
    std::deque<ComFinalResult::Family> m_owed; // oldest first
    std::uint64_t m_scanned = 0;
};
