#pragma once

#include <cstddef>
#include <string>

// The byte stream under ComOperation: the modem's serial device on Linux, a scripted fake in tests.
class ComPort {
public:
    // What a wait on the port found.
    enum class Wait {
        Ready,  // the port can be read (or written) now
        Quiet,  // the time passed with nothing to do
        Failed, // the device is gone or broken: an error or a hang-up with nothing left to read
    };

    virtual ~ComPort() = default;

    // Opens the device for exclusive use in raw mode. False when it cannot be opened.
    virtual bool open(const std::string& path) = 0;
    // False when closing failed; the port then stays open.
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;

    // Bytes read (> 0), 0 when nothing is waiting, -1 when the device failed or hung up.
    virtual long read(char* buffer, std::size_t size) = 0;
    // Bytes the device took (may be fewer than asked), 0 when it would block, -1 on an error.
    virtual long write(const char* data, std::size_t size) = 0;

    // Waits at most `microseconds` for something to read, returning as soon as there is.
    virtual Wait waitReadable(int microseconds) = 0;
    // Waits at most `microseconds` until a write would take bytes.
    virtual Wait waitWritable(int microseconds) = 0;
};
