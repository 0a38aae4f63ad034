#pragma once

#include <string>

namespace modemsim {

// A pseudo-terminal pair. The master is non-blocking; the slave is held open in raw mode, so
// nothing the client writes is echoed by the line discipline before the client sets its own
// termios, and master reads never fail with EIO while no client has the slave open.
class PtyPair {
public:
    PtyPair();  // throws std::system_error
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace modemsim
