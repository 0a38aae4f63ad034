#include "modemsim/DataPort.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace modemsim {

namespace {
[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

constexpr auto kStep = std::chrono::milliseconds(5);
// The line always lets a few bytes a second up, so "+++" reaches the modem even at rate 0.
constexpr double kMinUpBytesPerSecond = 64;
constexpr std::size_t kChunk = 4096;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

// The master side only: unlike the AT port, the slave is not held open, so the master sees a
// hang-up (POLLHUP) when the client closes the port, as a modem sees DTR drop.
struct DataPort::Pty {
    int master = -1;
    std::string slavePath;

    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0)
            fail("posix_openpt");
        try {
            if (::grantpt(master) != 0)
                fail("grantpt");
            if (::unlockpt(master) != 0)
                fail("unlockpt");
            char name[128];
            if (::ptsname_r(master, name, sizeof name) != 0)
                fail("ptsname_r");
            slavePath = name;
            // Raw from the start, so nothing is echoed by the line discipline before the client
            // sets its own termios; the settings stay with the pty while the master is open.
            const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (slave < 0)
                fail("open pty slave");
            termios tio{};
            if (::tcgetattr(slave, &tio) == 0) {
                ::cfmakeraw(&tio);
                tio.c_cflag |= CLOCAL | CREAD;
                ::cfsetispeed(&tio, B115200);
                ::cfsetospeed(&tio, B115200);
                ::tcsetattr(slave, TCSANOW, &tio);
            }
            ::close(slave);
        } catch (...) {
            ::close(master);
            throw;
        }
    }
    ~Pty() { ::close(master); }
};

DataPort::DataPort() : pty_(std::make_unique<Pty>())
{
    lastStep_ = std::chrono::steady_clock::now();
    thread_ = std::thread([this] { serve(); });
}

DataPort::~DataPort()
{
    stopping_.store(true);
    thread_.join();
    std::lock_guard lock(mutex_);
    removeLinks();
}

std::string DataPort::devicePath() const
{
    std::lock_guard lock(mutex_);
    return pty_ ? pty_->slavePath : std::string();
}

void DataPort::createLink(const std::string& path)
{
    std::lock_guard lock(mutex_);
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            throw std::system_error(EEXIST, std::generic_category(), "modemsim link " + path);
        ::unlink(path.c_str());
    }
    if (!pty_)
        throw std::system_error(ENODEV, std::generic_category(), "modemsim link " + path + ": unplugged");
    if (::symlink(pty_->slavePath.c_str(), path.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "symlink " + path);
    links_.push_back(path);
}

void DataPort::removeLinks()
{
    for (const std::string& link : links_)
        ::unlink(link.c_str());
    links_.clear();
}

void DataPort::unplug()
{
    std::lock_guard lock(mutex_);
    removeLinks();
    if (inCall_.load())
        endCall();
    pty_.reset();
    line_.clear();
}

void DataPort::plug()
{
    std::lock_guard lock(mutex_);
    if (!pty_)
        pty_ = std::make_unique<Pty>();
    echo_ = true;
}

DataPortSettings DataPort::settings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

void DataPort::setSettings(const DataPortSettings& settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void DataPort::setRates(std::uint64_t upBytesPerSecond, std::uint64_t downBytesPerSecond)
{
    std::lock_guard lock(mutex_);
    settings_.upBytesPerSecond = upBytesPerSecond;
    settings_.downBytesPerSecond = downBytesPerSecond;
    // The new rates hold from now on: what the old ones had allowed and a full port left unsent
    // is not sent after a rate of 0.
    upBudget_ = downBudget_ = 0;
}

std::string DataPort::loadScenario(const QJsonValue& section)
{
    if (!section.isObject())
        return "expected an object";
    const QJsonObject object = section.toObject();
    DataPortSettings next = settings();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        auto count = [&](auto& field) -> std::string {
            if (!value.isDouble() || value.toDouble() < 0)
                return "\"" + key.toStdString() + "\" must be a number of at least 0";
            field = static_cast<std::remove_reference_t<decltype(field)>>(value.toDouble());
            return {};
        };
        std::string error;
        if (key == QLatin1String("upBytesPerSecond"))
            error = count(next.upBytesPerSecond);
        else if (key == QLatin1String("downBytesPerSecond"))
            error = count(next.downBytesPerSecond);
        else if (key == QLatin1String("dialDelayMs"))
            error = count(next.dialDelayMs);
        else if (key == QLatin1String("escapeGuardMs"))
            error = count(next.escapeGuardMs);
        else if (key == QLatin1String("connectRate") && value.isString())
            next.connectRate = value.toString().toStdString();
        else if (key == QLatin1String("dialResult") && value.isString())
            next.dialResult = value.toString().toStdString();
        else
            error = "unknown or mistyped key \"" + key.toStdString() + "\"";
        if (!error.empty())
            return error;
    }
    setSettings(next);
    return {};
}

void DataPort::hangUpFromNetwork()
{
    std::lock_guard lock(mutex_);
    networkHangUp_ = true;
}

std::vector<std::string> DataPort::commandLog() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

void DataPort::serve()
{
    // A fixed step rather than waiting on the pty: with no client the master reports a hang-up
    // at once, and in the data phase it is readable while the up rate holds bytes back.
    while (!stopping_.load()) {
        std::this_thread::sleep_for(kStep);
        std::lock_guard lock(mutex_);
        step(std::chrono::steady_clock::now());
    }
}

void DataPort::send(const std::string& bytes)
{
    if (!pty_)
        return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(pty_->master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;  // nobody reads: a modem's output is lost the same way
        done += static_cast<std::size_t>(n);
    }
}

void DataPort::enterData(std::chrono::steady_clock::time_point now)
{
    mode_ = Mode::Data;
    dataPhase_.store(true);
    lastData_ = now;
    plusCount_ = 0;
    upBudget_ = downBudget_ = 0;
}

void DataPort::endCall()
{
    mode_ = Mode::Command;
    dialPending_ = false;
    plusCount_ = 0;
    dataPhase_.store(false);
    if (inCall_.exchange(false))
        callsEnded_.fetch_add(1);
}

void DataPort::step(std::chrono::steady_clock::time_point now)
{
    const double dt = std::chrono::duration<double>(now - lastStep_).count();
    lastStep_ = now;
    if (!pty_)
        return;
    const int fd = pty_->master;

    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 0);
    const bool hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
    if (hungUp && inCall_.load()) {
        endCall();  // DTR drop: the client closed the port
        line_.clear();
        echo_ = true;
        return;
    }
    if (hungUp) {
        line_.clear();
        return;
    }

    if (networkHangUp_) {
        networkHangUp_ = false;
        if (inCall_.load()) {
            endCall();
            reply("NO CARRIER");
        }
    }

    if (dialPending_ && now >= dialDue_) {
        dialPending_ = false;
        if (settings_.dialResult.empty()) {
            inCall_.store(true);
            bytesUp_.store(0);
            bytesDown_.store(0);
            // In the data phase before the client can read CONNECT, so one who saw it finds it so.
            enterData(now);
            reply("CONNECT " + settings_.connectRate);
        } else {
            reply(settings_.dialResult);
        }
    }

    char buffer[kChunk];
    if (mode_ != Mode::Data) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            handleCommandBytes(buffer, static_cast<std::size_t>(n), now);
        return;
    }

    // Data phase: the network takes the host's bytes at the up rate and sends at the down rate.
    const double upRate = std::max<double>(kMinUpBytesPerSecond, static_cast<double>(settings_.upBytesPerSecond));
    upBudget_ = std::min(upBudget_ + upRate * dt, std::max(upRate, static_cast<double>(kChunk)));
    const std::size_t upAllowed = std::min<std::size_t>(kChunk, static_cast<std::size_t>(upBudget_));
    if (upAllowed > 0) {
        const ssize_t n = ::read(fd, buffer, upAllowed);
        if (n > 0) {
            upBudget_ -= static_cast<double>(n);
            handleData(buffer, static_cast<std::size_t>(n), now);
        }
    }
    if (mode_ == Mode::Data && plusCount_ == 3
        && now - plusTime_ >= std::chrono::milliseconds(settings_.escapeGuardMs)) {
        plusCount_ = 0;
        mode_ = Mode::OnlineCommand;
        dataPhase_.store(false);
        log_.push_back("+++");
        reply("OK");
        return;
    }
    if (mode_ != Mode::Data || plusCount_ > 0)
        return;  // during an escape sequence the modem holds its own data back
    const double downRate = static_cast<double>(settings_.downBytesPerSecond);
    downBudget_ = std::min(downBudget_ + downRate * dt, std::max(downRate, static_cast<double>(kChunk)));
    const std::size_t downAllowed = std::min<std::size_t>(kChunk, static_cast<std::size_t>(downBudget_));
    if (downAllowed > 0) {
        std::fill_n(buffer, downAllowed, static_cast<char>(kFiller));
        const ssize_t n = ::write(fd, buffer, downAllowed);
        if (n > 0) {
            downBudget_ -= static_cast<double>(n);
            bytesDown_.fetch_add(static_cast<std::uint64_t>(n));
        }
    }
}

void DataPort::handleData(const char* data, std::size_t size, std::chrono::steady_clock::time_point now)
{
    const auto guard = std::chrono::milliseconds(settings_.escapeGuardMs);
    for (std::size_t i = 0; i < size; ++i) {
        const bool plus = data[i] == '+';
        if (plus && plusCount_ == 0 && now - lastData_ >= guard) {
            plusCount_ = 1;
            plusTime_ = now;
        } else if (plus && plusCount_ > 0 && plusCount_ < 3 && now - plusTime_ < guard) {
            ++plusCount_;
            plusTime_ = now;
        } else {
            // Escape characters not framed by silence are data (and so is anything after them).
            if (plusCount_ > 0)
                bytesUp_.fetch_add(static_cast<std::uint64_t>(plusCount_));
            plusCount_ = 0;
            lastData_ = now;
            bytesUp_.fetch_add(1);
        }
    }
}

void DataPort::handleCommandBytes(const char* data, std::size_t size, std::chrono::steady_clock::time_point now)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (echo_)
            send(std::string(1, c));
        if (c == '\r') {
            std::string line;
            line.swap(line_);
            const auto start = upper(line).find("AT");
            if (start != std::string::npos)
                handleLine(line.substr(start), now);
        } else if (c == '\b' || c == 0x7f) {
            if (!line_.empty())
                line_.pop_back();
        } else if (c != '\n' && line_.size() < 256) {
            line_.push_back(c);
        }
    }
}

void DataPort::handleLine(const std::string& line, std::chrono::steady_clock::time_point now)
{
    log_.push_back(line);
    const std::string command = upper(line);
    static const std::regex packetDial(R"(ATD\*99(\*\*\*[0-9]+)?#)");
    static const std::regex plain(R"(AT(Z|&F|&C[01]?|&D[0-2]?|Q0|V1|X[0-4]|L[0-3]|M[0-2]|S0=0|H0?)*)");
    if (command.rfind("ATD", 0) == 0) {
        if (inCall_.load() || dialPending_) {
            reply("ERROR");
        } else if (std::regex_match(command, packetDial)) {
            dialPending_ = true;
            dialDue_ = now + std::chrono::milliseconds(settings_.dialDelayMs);
        } else {
            reply("NO CARRIER");  // this port carries packet data only
        }
    } else if (command == "ATO" || command == "ATO0") {
        if (mode_ == Mode::OnlineCommand) {
            // In the data phase before the client can read CONNECT, so one who saw it finds it so.
            enterData(now);
            reply("CONNECT " + settings_.connectRate);
        } else {
            reply("NO CARRIER");
        }
    } else if (command == "ATE0" || command == "ATE1" || command == "ATE") {
        echo_ = command == "ATE1";
        reply("OK");
    } else if (command.rfind("AT+CGDCONT=", 0) == 0) {
        reply("OK");
    } else if (std::regex_match(command, plain)) {
        if (command.find('H') != std::string::npos && inCall_.load())
            endCall();
        reply("OK");
    } else {
        reply("ERROR");
    }
}

} // namespace modemsim
