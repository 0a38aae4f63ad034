#pragma once

#include "AT_Sublayer/Port/ComPort.h"

// The modem's serial data port: non-blocking, no controlling terminal, exclusive (TIOCEXCL and
// flock), raw 8 data bits with two stop bits, even parity and hardware flow control. Waits are
// poll(2) on the descriptor, so a reply is read the moment it arrives.
class PosixComPort : public ComPort {
public:
    PosixComPort() = default;
    ~PosixComPort() override;
    PosixComPort(const PosixComPort&) = delete;
    PosixComPort& operator=(const PosixComPort&) = delete;

    bool open(const std::string& path) override;
    bool close() override;
    bool isOpen() const override { return m_fd >= 0; }
    long read(char* buffer, std::size_t size) override;
    long write(const char* data, std::size_t size) override;
    Wait waitReadable(int microseconds) override;
    Wait waitWritable(int microseconds) override;

    int descriptor() const { return m_fd; }

private:
    Wait waitFor(short events, int microseconds);

    int m_fd = -1;
};
