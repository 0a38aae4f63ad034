/*
 * Opens a tty, by default sets it up as a raw serial line, and exchanges bytes with whatever is at
 * its other end. The descriptor is non-blocking, so waiting happens in poll() with a time limit.
 * Both read calls draw on one buffer, pending_, which receiveMore() fills and which carries bytes
 * beyond one answer over to the next read. Failures to open, configure or write throw
 * std::system_error.
 */
#include "PtyClient.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {
[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}
} // namespace

PtyClient::PtyClient(const std::string& path, Setup setup)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        fail("open " + path);
    if (setup == Setup::AsIs)
        return;
    // The destructor does not run for an object whose constructor throws, so the descriptor is
    // closed here before the error goes on.
    try {
        if (::ioctl(fd_, TIOCEXCL) != 0)
            fail("TIOCEXCL");
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            fail("flock");
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0)
            fail("tcgetattr");
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
        tio.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
            fail("tcsetattr");
        ::tcflush(fd_, TCIOFLUSH);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

PtyClient::~PtyClient()
{
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

void PtyClient::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            fail("write");
        // The tty takes no more bytes for now, or the call was interrupted. The five seconds apply
        // to each stall, not to the whole write.
        pollfd pfd{fd_, POLLOUT, 0};
        if (::poll(&pfd, 1, 5000) == 0)
            throw std::system_error(ETIMEDOUT, std::generic_category(), "write");
    }
}

bool PtyClient::receiveMore(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Checked before polling too, so a peer that never stops talking cannot hold us past it.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Rounding up keeps a remainder such as 0.3 ms at 1 ms, so the wait does not end before
        // the deadline.
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
}

std::string PtyClient::readUntil(std::string_view marker, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t at;
    // The search covers the whole buffer, so a marker split between two reads is still found.
    while ((at = pending_.find(marker)) == std::string::npos) {
        if (!receiveMore(deadline))
            return std::exchange(pending_, {});
    }
    std::string out = pending_.substr(0, at + marker.size());
    // With "OK\r\nRING" pending and the marker "\r\n", at is 2: four characters are returned and
    // "RING" stays.
    pending_.erase(0, at + marker.size());
    return out;
}

std::string PtyClient::readBytes(std::size_t n, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pending_.size() < n) {
        if (!receiveMore(deadline))
            return std::exchange(pending_, {});
    }
    std::string out = pending_.substr(0, n);
    pending_.erase(0, n);
    return out;
}
