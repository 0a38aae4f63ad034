#pragma once

#include "AT_Sublayer/Port/ComPort.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// A scripted port. Each read hands out the next queued chunk whole (an empty chunk is one read
// that finds nothing), so tests choose exactly how a reply is cut between reads. Waits return at
// once: time passes only on the test's virtual clock.
class FakeComPort : public ComPort {
public:
    struct State {
        bool open = false;
        bool openFails = false;
        bool closeFails = false;
        bool writeFails = false;
        bool readFails = false;    // reads fail once the queued chunks are read (the device gone)
        bool waitFails = false;    // waits report a failed device (a hang-up)
        std::size_t maxWrite = std::numeric_limits<std::size_t>::max();
        int writesThatBlock = 0;   // writes that take nothing before the port accepts again
        std::vector<std::string> opened;
        int closes = 0;
        std::string written;
        std::deque<std::string> chunks;
        // Called with each complete write; may queue the reply chunks.
        std::function<void(State&, const std::string&)> onWrite;
    };

    explicit FakeComPort(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool open(const std::string& path) override;
    bool close() override;
    bool isOpen() const override { return m_state->open; }
    long read(char* buffer, std::size_t size) override;
    long write(const char* data, std::size_t size) override;
    Wait waitReadable(int microseconds) override;
    Wait waitWritable(int microseconds) override;

private:
    std::shared_ptr<State> m_state;
    std::string m_pendingWrite;
};
