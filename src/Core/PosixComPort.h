#pragma once

#include "Core/ComPort.h"

// The modem's serial data port: non-blocking, no controlling terminal, exclusive (TIOCEXCL and
// flock), raw 8 data bits with two stop bits, even parity and hardware flow control.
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

    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};
