#pragma once

#include "modemsim/DataPortSettings.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QJsonValue;

namespace modemsim {

// The modem's second serial port, as a USB modem's PPP interface: V.250 commands, a
// packet-data dial ("ATD*99#", "ATD*99***<cid>#") answered "CONNECT <rate>", then a data phase
// that carries filler traffic both ways at the configured rates. The call ends when the client
// closes the port (DTR drop), on "+++" with guard time followed by "ATH", or from the network
// (hangUpFromNetwork). Served on its own thread; every public member is thread-safe.
class DataPort {
public:
    DataPort();   // opens the pty; throws std::system_error
    ~DataPort();
    DataPort(const DataPort&) = delete;
    DataPort& operator=(const DataPort&) = delete;

    // The slave side the client opens; empty while unplugged.
    std::string devicePath() const;
    // A symlink at path to devicePath(), removed on unplug. Throws std::system_error.
    void createLink(const std::string& path);
    void unplug();
    void plug();

    DataPortSettings settings() const;
    void setSettings(const DataPortSettings& settings);
    void setRates(std::uint64_t upBytesPerSecond, std::uint64_t downBytesPerSecond);
    // Sets the settings from a scenario's "data" section; an error text, or empty.
    std::string loadScenario(const QJsonValue& section);

    // A call is up (data phase or escaped to command mode).
    bool inCall() const { return inCall_.load(); }
    bool inDataPhase() const { return dataPhase_.load(); }
    // Traffic of the current (or last) call.
    std::uint64_t bytesUp() const { return bytesUp_.load(); }
    std::uint64_t bytesDown() const { return bytesDown_.load(); }
    int callsEnded() const { return callsEnded_.load(); }
    // The network drops the call: "NO CARRIER" to the client.
    void hangUpFromNetwork();

    // Command lines as received, without CR; "+++" for an escape.
    std::vector<std::string> commandLog() const;

    // The filler byte of the data phase, in both directions.
    static constexpr unsigned char kFiller = 0x00;

private:
    struct Pty;
    enum class Mode { Command, Data, OnlineCommand };

    void serve();
    void step(std::chrono::steady_clock::time_point now);
    void handleCommandBytes(const char* data, std::size_t size, std::chrono::steady_clock::time_point now);
    void handleLine(const std::string& line, std::chrono::steady_clock::time_point now);
    void handleData(const char* data, std::size_t size, std::chrono::steady_clock::time_point now);
    void send(const std::string& bytes);
    void reply(const std::string& text) { send("\r\n" + text + "\r\n"); }
    void enterData(std::chrono::steady_clock::time_point now);
    void endCall();
    void removeLinks();

    mutable std::mutex mutex_;   // guards everything below that is not atomic
    std::unique_ptr<Pty> pty_;
    std::vector<std::string> links_;
    DataPortSettings settings_;
    std::vector<std::string> log_;
    Mode mode_ = Mode::Command;
    bool echo_ = true;
    std::string line_;
    bool dialPending_ = false;
    std::chrono::steady_clock::time_point dialDue_;
    std::chrono::steady_clock::time_point lastStep_;
    std::chrono::steady_clock::time_point lastData_;
    std::chrono::steady_clock::time_point plusTime_;
    int plusCount_ = 0;
    double upBudget_ = 0;
    double downBudget_ = 0;
    bool networkHangUp_ = false;

    std::atomic<bool> inCall_{false};
    std::atomic<bool> dataPhase_{false};
    std::atomic<std::uint64_t> bytesUp_{0};
    std::atomic<std::uint64_t> bytesDown_{0};
    std::atomic<int> callsEnded_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace modemsim
