/*
 * Opens a pseudo-terminal master and its slave, puts the slave in raw mode and keeps both
 * descriptors until destruction.
 */
#include "modemsim/PtyPair.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace modemsim {

namespace {
// Reads errno, so it must directly follow the failed call.
[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}
} // namespace

PtyPair::PtyPair()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        fail("posix_openpt");
    // The destructor does not run when a constructor throws, so the descriptors opened so far are
    // closed here.
    try {
        if (::grantpt(master_) != 0)
            fail("grantpt");
        if (::unlockpt(master_) != 0)
            fail("unlockpt");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0)
            fail("ptsname_r");
        slavePath_ = name;

        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave_ < 0)
            fail("open pty slave");
        termios tio{};
        if (::tcgetattr(slave_, &tio) != 0)
            fail("tcgetattr");
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem control lines and CREAD enables the receiver.
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        if (::tcsetattr(slave_, TCSANOW, &tio) != 0)
            fail("tcsetattr");
    } catch (...) {
        if (slave_ >= 0)
            ::close(slave_);
        ::close(master_);
        throw;
    }
}

PtyPair::~PtyPair()
{
    ::close(slave_);
    ::close(master_);
}

} // namespace modemsim
