/*
 * Opens, reads, writes and closes one serial device through a single descriptor, where m_fd below
 * zero means closed. open() fills m_fd as its last step, so a failed open leaves the object
 * closed. read() and write() return at once with a byte count, 0 for "try again later" or -1 for
 * an error, and the caller does the waiting and the resending of unwritten bytes.
 */
#include "Core/PosixComPort.h"

#include <cerrno>
#include <fcntl.h>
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

    // Built from zero rather than from the port's current settings, so nothing an earlier user
    // configured carries over.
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
    // Linux has already freed the descriptor when close is interrupted, so EINTR counts as closed.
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
    if (n >= 0)
        return static_cast<long>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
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
