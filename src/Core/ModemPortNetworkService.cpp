/*
 * Dials a modem over its serial port, then holds the line open and counts the bytes each way.
 * start checks the number and gives a new Link to a thread in runScript, which opens the port,
 * sends the commands, moves data until it is stopped and closes the port. Other threads follow the
 * script through the Link's atomics, while the registry's lock guards the entries. A link ends by
 * raising stopRequested; its destructor also joins the thread.
 */
#include "Core/ModemPortNetworkService.h"

#include "AT_Sublayer/Port/AtResponse.h"

#include <QVariantList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace K = NetworkServiceKeys;

// What one dial shares between its script thread and the service's callers. devicePath is not
// atomic because it is written before the thread starts and only read afterwards.
struct ModemPortNetworkService::Link {
    QString devicePath;
    std::atomic<int> status{NetworkService::Disconnected};
    std::atomic<bool> stopRequested{false};
    std::atomic<std::uint64_t> bytesIn{0};
    std::atomic<std::uint64_t> bytesOut{0};
    std::atomic<std::int64_t> connectTime{0};
    std::thread thread;

    // The flag has to go up before the join, which could otherwise last as long as the call. The
    // join in turn must come before the members are destroyed, as the script still uses them.
    ~Link()
    {
        stopRequested.store(true);
        if (thread.joinable())
            thread.join();
    }
};

namespace {
// The longest single wait in poll, and so roughly how late a stop request is noticed.
constexpr int kPollMs = 10;
constexpr std::size_t kUpChunk = 1024;

// A final result that ends the script's wait in failure.
bool isFailure(ComFinalResult::Kind kind)
{
    using Kind = ComFinalResult::Kind;
    // Ok and Connect are both spared, so whichever of them is not being waited for is passed over
    // and the wait goes on.
    return kind != Kind::None && kind != Kind::Ok && kind != Kind::Connect;
}

void configure(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;  // not a terminal (a test's pipe): nothing to set
    ::cfmakeraw(&tio);
    // CLOCAL makes the port ignore the carrier line, which is down until a call is up; CREAD turns
    // the receiver on.
    tio.c_cflag |= CREAD | CLOCAL | HUPCL;  // HUPCL: closing the port drops DTR
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    ::tcsetattr(fd, TCSANOW, &tio);
}
} // namespace

ModemPortNetworkService::ModemPortNetworkService(UptimeSeconds uptime, LogSink log, Timing timing)
    : m_uptime(std::move(uptime)), m_log(std::move(log)), m_timing(timing)
{
    // runScript calls the clock without testing it, so it must never be empty.
    if (!m_uptime)
        m_uptime = steadyUptimeSeconds;
}

ModemPortNetworkService::~ModemPortNetworkService()
{
    // The script threads reach m_log, m_uptime and m_timing through `this`, so they must have
    // ended before those members go.
    m_registry.takeAll().clear();  // each link joins its script thread, which closes its port
}

void ModemPortNetworkService::addService(const ServiceInfo& info, const QString& devicePath)
{
    m_registry.add(info, devicePath).reset();
}

void ModemPortNetworkService::removeService(const QString& name)
{
    m_registry.remove(name).reset();
}

QList<NetworkService::ServiceInfo> ModemPortNetworkService::services() const
{
    return m_registry.services();
}

std::string ModemPortNetworkService::dialCommand(const QString& number)
{
    return isDialNumber(number) ? "ATD" + number.toStdString() : std::string();
}

bool ModemPortNetworkService::start(const QString& serviceName, const QVariantMap& options)
{
    const QVariantMap ppp = options.value(K::PPP).toMap();
    const std::string dial = dialCommand(ppp.value(K::CommRemoteAddress).toString());
    if (dial.empty()) {
        if (m_log)
            m_log(QStringLiteral("network service %1: the dial number is not a dial string").arg(serviceName));
        return false;
    }
    // Declared before the lock, so destroyed after it: the join in ~Link then runs with the
    // registry unlocked and doesn't hold up status or stop calls from other threads.
    std::shared_ptr<Link> finished;
    const auto lock = m_registry.lock();
    Entry* const it = m_registry.find(serviceName);
    if (!it || !it->info.enabled)
        return false;
    if (it->link) {
        const int status = it->link->status.load();
        // Only a live link refuses a second start. One that is Disconnecting gets replaced, so a
        // redial straight after a stop is accepted.
        if (status == Connecting || status == Connected)
            return false;
        finished = std::move(it->link);  // a link that ended or is ending: joined below
    }
    auto link = std::make_shared<Link>();
    link->devicePath = it->devicePath;
    // Stored before the thread exists: a status call right after start reads Connecting, and the
    // script's final Disconnected can't be overwritten.
    link->status.store(Connecting);
    // The thread gets the bare link: its owner joins it before letting go.
    link->thread = std::thread([this, raw = link.get(), dial] { runScript(*raw, dial); });
    it->link = std::move(link);
    return true;
}

bool ModemPortNetworkService::stop(const QString& serviceName)
{
    const auto lock = m_registry.lock();
    Entry* const it = m_registry.find(serviceName);
    if (!it)
        return false;
    if (it->link) {
        // Only a live state may turn into Disconnecting. If the script has already stored
        // Disconnected, both exchanges fail and the status stays, where a plain store would leave
        // it at Disconnecting for good. A failed exchange writes the value it found into
        // `expected`, hence the new assignment before the second try.
        int expected = Connected;
        if (!it->link->status.compare_exchange_strong(expected, Disconnecting)) {
            expected = Connecting;
            it->link->status.compare_exchange_strong(expected, Disconnecting);
        }
        // No join here: the call returns at once, and the script closes the port and stores
        // Disconnected a little later. A service without a link has nothing to stop and also
        // answers true.
        it->link->stopRequested.store(true);
    }
    return true;
}

int ModemPortNetworkService::status(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return Invalid;
    // A known service that was never started is Disconnected; Invalid is kept for unknown names.
    return entry->link ? entry->link->status.load() : Disconnected;
}

QVariantMap ModemPortNetworkService::extendedStatus(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return {};
    QVariantMap ppp;
    // Dialling and hanging up both read as idle. ConnectTime is given only while connected;
    // without it NetworkOperator starts counting from its own clock.
    const bool up = entry->link && entry->link->status.load() == Connected;
    ppp.insert(K::Status, up ? kPppRunning : kPppIdle);
    if (up)
        ppp.insert(K::ConnectTime, static_cast<qint64>(entry->link->connectTime.load()));
    return { { K::PPP, ppp } };
}

std::optional<QVariantMap> ModemPortNetworkService::statistics(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return std::nullopt;
    QVariantMap ppp;
    // These are the totals of the latest link. They stay readable after it has ended and go back
    // to 0 when the next start makes a new Link.
    ppp.insert(K::BytesIn, static_cast<qulonglong>(entry->link ? entry->link->bytesIn.load() : 0));
    ppp.insert(K::BytesOut, static_cast<qulonglong>(entry->link ? entry->link->bytesOut.load() : 0));
    return QVariantMap{ { K::PPP, ppp } };
}

// Each way out stores Disconnected as its last change to the link, after closing the port if it
// was opened. m_log and m_uptime are called on this thread, so they must cope with that.
void ModemPortNetworkService::runScript(Link& linkRef, std::string dial) const
{
    Link* const link = &linkRef;
    auto log = [this](const QString& text) {
        if (m_log)
            m_log(text);
    };
    // O_NONBLOCK keeps open from waiting for a carrier, and read and write from blocking past a
    // stop request. O_CLOEXEC keeps the port out of child processes, where an open copy would
    // prevent the hang-up on close.
    const int fd = ::open(link->devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        log(QStringLiteral("network service: cannot open %1").arg(link->devicePath));
        link->status.store(Disconnected);
        return;
    }
    configure(fd);

    std::string pending;  // bytes read, not yet cut into lines
    auto writeAll = [&](const std::string& text) {
        // Carries on after a partial write and waits briefly when the port is full. A stop request
        // leaves `done` short of the size, so it counts as a failure.
        std::size_t done = 0;
        while (done < text.size() && !link->stopRequested.load()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, kPollMs);
            }
        }
        return done == text.size();
    };
    // Waits for a final line; what follows it stays in `pending`.
    auto expect = [&](int timeoutMs, bool connect) -> bool {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!link->stopRequested.load() && std::chrono::steady_clock::now() < deadline) {
            // Lines and final results as the AT channel reads them; a dial also ends at the call results.
            const ComFinalResult::Family family { true, connect };
            const auto wanted = connect ? ComFinalResult::Kind::Connect : ComFinalResult::Kind::Ok;
            // Buffered lines are used up before the port is read again. A line that is neither
            // wanted nor a failure, such as an echoed command, is dropped.
            while (const auto taken = AtResponse::takeLine(pending)) {
                const std::string& line = *taken;
                const ComFinalResult::Kind kind = ComFinalResult::classify(line, family);
                if (kind == wanted)
                    return true;
                if (isFailure(kind)) {
                    log(QStringLiteral("network service: modem answered %1").arg(QString::fromStdString(line)));
                    return false;
                }
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, kPollMs);
            char buffer[512];
            // Tried even when poll timed out: with nothing to read it fails with EAGAIN and the
            // loop goes on to the deadline. Bytes that came with a hang-up are still taken first.
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                pending.append(buffer, static_cast<std::size_t>(n));
            else if ((n == 0 || (errno != EAGAIN && errno != EINTR)) || (p.revents & (POLLHUP | POLLERR)))
                return false;
        }
        if (!link->stopRequested.load())
            log(QStringLiteral("network service: no answer from the modem"));
        return false;
    };

    bool up = writeAll("AT\r") && expect(m_timing.commandTimeoutMs, false);
    if (up) {
        log(QStringLiteral("network service: dialling %1").arg(QString::fromStdString(dial)));
        up = writeAll(dial + "\r") && expect(m_timing.connectTimeoutMs, true);
    }
    if (up) {
        // "CONNECT <rate>" ends with CR LF; the line feed is the result's, not data. It may come
        // with the next read.
        bool skipLineFeed = true;
        // What is left in `pending` already belongs to the data phase: with "\nabc" the line feed
        // goes and bytesIn starts at 3. If nothing is left, the first byte of the next read
        // decides.
        if (!pending.empty()) {
            if (pending.front() == '\n')
                pending.erase(0, 1);
            skipLineFeed = false;
        }
        link->bytesIn.store(pending.size());
        link->connectTime.store(m_uptime());
        // An exchange, since a stop may have set Disconnecting in the meantime and must not be
        // undone. The byte count and connect time are stored first, so whoever sees Connected
        // finds them filled in.
        int expected = Connecting;
        link->status.compare_exchange_strong(expected, Connected);
        log(QStringLiteral("network service: connected"));
        std::string tail;
        const std::string upChunk(kUpChunk, '\0');
        while (!link->stopRequested.load()) {
            pollfd p{fd, POLLIN | POLLOUT, 0};
            if (::poll(&p, 1, kPollMs) < 0 && errno != EINTR)
                break;
            if (p.revents & POLLIN) {
                char buffer[4096];
                ssize_t n = ::read(fd, buffer, sizeof buffer);
                const char* data = buffer;
                if (n > 0 && skipLineFeed) {
                    skipLineFeed = false;
                    if (buffer[0] == '\n') {
                        ++data;
                        --n;
                        // The read held nothing but the line feed. Without this `continue`, the 0
                        // would be taken below for the end of the port.
                        if (n == 0)
                            continue;
                    }
                }
                if (n > 0) {
                    link->bytesIn.fetch_add(static_cast<std::uint64_t>(n));
                    tail.append(data, static_cast<std::size_t>(n));
                    if (tail.find("NO CARRIER") != std::string::npos) {
                        log(QStringLiteral("network service: the network hung up"));
                        break;
                    }
                    // Keeps the end of the data so that a "NO CARRIER" split over two reads is
                    // still found, as "NO CAR" and then "RIER". The text has 10 characters, so 9
                    // would do; 16 also keeps the string short.
                    if (tail.size() > 16)
                        tail.erase(0, tail.size() - 16);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    log(QStringLiteral("network service: the port went away"));
                    break;
                }
            } else if (p.revents & (POLLHUP | POLLERR)) {
                // Reached only when there is nothing to read, so bytes that arrived before the
                // hang-up are counted first.
                log(QStringLiteral("network service: the port went away"));
                break;
            }
            if (p.revents & POLLOUT) {
                // The port may take only part of the chunk, and just that part is counted. An
                // error is left for the next round to notice.
                const ssize_t n = ::write(fd, upChunk.data(), upChunk.size());
                if (n > 0)
                    link->bytesOut.fetch_add(static_cast<std::uint64_t>(n));
            }
        }
    }
    ::close(fd);  // DTR drop hangs the call up
    if (up)
        log(QStringLiteral("network service: disconnected"));
    link->status.store(Disconnected);
}
