#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// A serial client on a tty opened the way the program opens its modem port (O_NONBLOCK,
// O_NOCTTY, TIOCEXCL, flock, raw 8N1 with CRTSCTS), reading with bounded polls only.
class PtyClient {
public:
    enum class Setup {
        Raw,   // as the program does
        AsIs,  // open only, keeping whatever termios the tty has
    };
    explicit PtyClient(const std::string& path, Setup setup = Setup::Raw);  // throws std::system_error
    ~PtyClient();                                 // drops TIOCEXCL so the tty can be opened again
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    void write(std::string_view bytes);

    // Everything received up to and including the first `marker`; later bytes stay for the next
    // read. On time-out, everything received so far (so a failed assertion shows it).
    std::string readUntil(std::string_view marker, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Exactly n bytes, or fewer on time-out.
    std::string readBytes(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    int fd() const { return fd_; }

private:
    // Waits at most until deadline for more bytes; false when none came.
    bool receiveMore(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string pending_;
};
