#include "AT_Sublayer/Port/PosixComPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PosixComPort::~PosixComPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PosixComPort::open(const std::string& path)
{
    if (m_fd >= 0)
        return false;
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // TIOCEXCL keeps other opens out (root excepted); flock also stops a second copy of us.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);

    termios attrs {};
    attrs.c_iflag = IGNPAR;
    attrs.c_oflag = 0;
    attrs.c_cflag = CS8 | CSTOPB | CREAD | PARENB | CLOCAL | CRTSCTS;
    attrs.c_lflag = 0;
    attrs.c_cc[VMIN] = 1;
    attrs.c_cc[VTIME] = 0;
    // An all-zero speed is B0, which drops DTR: the modem would hang up.
    cfsetispeed(&attrs, B115200);
    cfsetospeed(&attrs, B115200);
    ::tcflush(fd, TCIFLUSH);
    ::tcsetattr(fd, TCSANOW, &attrs);
    m_fd = fd;
    return true;
}

bool PosixComPort::close()
{
    if (m_fd < 0)
        return true;
    ::ioctl(m_fd, TIOCNXCL);
    if (::close(m_fd) != 0 && errno != EINTR)
        return false;
    m_fd = -1;
    return true;
}

long PosixComPort::read(char* buffer, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    ssize_t n = ::read(m_fd, buffer, size);
    // Raw mode with VMIN 1 and O_NONBLOCK: no data is EAGAIN, so 0 is the end of the stream (the
    // device hung up, as a pty does when its master closes). EIO is the device gone.
    if (n > 0)
        return static_cast<long>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return -1;
}

long PosixComPort::write(const char* data, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    ssize_t n = ::write(m_fd, data, size);
    if (n >= 0)
        return static_cast<long>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    return -1;
}

ComPort::Wait PosixComPort::waitFor(short events, int microseconds)
{
    if (m_fd < 0)
        return Wait::Failed;
    pollfd p { m_fd, events, 0 };
    const long us = microseconds > 0 ? microseconds : 0;
    const timespec timeout { us / 1000000, (us % 1000000) * 1000 };
    const int n = ::ppoll(&p, 1, &timeout, nullptr);
    if (n < 0)
        return errno == EINTR ? Wait::Quiet : Wait::Failed;
    if (n == 0)
        return Wait::Quiet;
    // What is still buffered is read first; the read then reports the hang-up.
    if (p.revents & events)
        return Wait::Ready;
    return Wait::Failed; // POLLHUP, POLLERR or POLLNVAL alone
}

ComPort::Wait PosixComPort::waitReadable(int microseconds)
{
    return waitFor(POLLIN, microseconds);
}

ComPort::Wait PosixComPort::waitWritable(int microseconds)
{
    return waitFor(POLLOUT, microseconds);
}
