/*
 * Runs one pppd process per started service and derives the service's state from it. A start
 * builds the arguments, spawns pppd with a password pipe and an output pipe, and hands the process
 * to a watcher thread. That thread alone signals and reaps pppd; a stop merely raises a flag that
 * it polls. Watcher and callers share the Link record through atomics and one mutex, while the
 * registry lock guards the entries. Status queries combine the record with the interface's state
 * in sysfs.
 */
#include "Platform/PppdNetworkService.h"

#include "Platform/PppdArguments.h"
#include "Platform/SysfsScanner.h"

#include <QVariantList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace K = NetworkServiceKeys;

namespace {
constexpr int kPasswordFd = 3;
// Upper bound on one wait for output, and so roughly how late the watcher notices a stop request
// or an exit.
constexpr int kWatchMs = 50;

// Resetting the descriptor to -1 makes a second call harmless and keeps a reused number from being
// closed by mistake.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
} // namespace

// State of one pppd run, shared by its watcher thread and the callers. The watcher owns outFd
// while it runs; pid and graceMs are set before the thread starts and do not change after that.
struct PppdNetworkService::Link {
    pid_t pid = 0;
    int outFd = -1;   // pppd's stdout and stderr
    int graceMs = 5000;
    std::atomic<bool> running{true};
    std::atomic<bool> stopRequested{false};
    // Meaningful once running is false: the watcher stores it first and clears running last.
    std::atomic<int> cause{DialOk};
    // 0 means that the link has not been seen up yet.
    std::atomic<std::int64_t> connectTime{0};
    mutable std::mutex mutex;
    QString interfaceName;   // guarded by mutex
    std::thread thread;

    QString interface() const
    {
        std::lock_guard lock(mutex);
        return interfaceName;
    }

    // The watcher works on this object's members, so it must be joined before they go. If pppd
    // still runs, this blocks until it has ended, which can take the whole grace time.
    ~Link()
    {
        stopRequested.store(true);
        if (thread.joinable())
            thread.join();
        closeFd(outFd);
    }
};

PppdNetworkService::PppdNetworkService(PppdSettings settings, UptimeSeconds uptime, LogSink log)
    : m_settings(std::move(settings)), m_uptime(std::move(uptime)), m_log(std::move(log))
{
    if (!m_uptime)
        m_uptime = steadyUptimeSeconds;
}

PppdNetworkService::~PppdNetworkService()
{
    // The watchers use m_log through this object, so all of them must end before the members are
    // destroyed.
    std::vector<std::shared_ptr<Link>> links = m_registry.takeAll();
    for (const auto& link : links)
        link->stopRequested.store(true);  // all stop together, then each is joined
    links.clear();
}

void PppdNetworkService::addService(const ServiceInfo& info, const QString& devicePath)
{
    m_registry.add(info, devicePath).reset();  // stopped and joined outside the lock
}

void PppdNetworkService::removeService(const QString& name)
{
    m_registry.remove(name).reset();
}

QList<NetworkService::ServiceInfo> PppdNetworkService::services() const
{
    return m_registry.services();
}

int PppdNetworkService::failureOfExitStatus(int exitStatus)
{
    switch (exitStatus) {
    case 0:   // the link ended normally
    case 5:   // pppd was asked to end
        return DialOk;
    case 2: return DialOptionError;
    case 4: return DialNoKernelSupport;
    case 8: return DialScriptFailed;
    case 16: return DialHangup;
    case 19: return DialAuthFailed;
    default: return DialFailed;
    }
}

QString PppdNetworkService::interfaceOfLine(const QString& line)
{
    static const QLatin1String notice("Using interface ");
    if (!line.startsWith(notice))
        return {};
    return line.mid(notice.size()).trimmed();
}

// True means that pppd was spawned, not that the link is up; progress shows in status(). A service
// that is unknown, disabled or still running, even if it is stopping, is refused.
bool PppdNetworkService::start(const QString& serviceName, const QVariantMap& options)
{
    auto log = [this](const QString& text) {
        if (m_log)
            m_log(text);
    };
    // Declared before the lock so that it is destroyed after the lock is released: the old link's
    // join then happens without holding up other callers.
    std::shared_ptr<Link> finished;
    const auto lock = m_registry.lock();
    Entry* entry = m_registry.find(serviceName);
    if (!entry || !entry->info.enabled)
        return false;
    if (entry->link) {
        if (entry->link->running.load())
            return false;
        finished = std::move(entry->link);  // its watcher has ended: the join is at once
    }
    // Clears the result of an earlier failed start, so that extendedStatus() does not report it
    // for this one.
    entry->lastCause = DialOk;

    PppdArguments::Setup setup;
    setup.devicePath = entry->devicePath;
    setup.speed = m_settings.speed;
    setup.chatPath = m_settings.chatPath;
    setup.optionArgs = m_settings.optionArgs;
    setup.passwordFd = kPasswordFd;
    QString error;
    const std::optional<QStringList> args = PppdArguments::build(options, setup, &error);
    if (!args) {
        log(QStringLiteral("network service %1: %2").arg(serviceName, error));
        return false;
    }
    const QVariantList servers = options.value(K::DNS).toMap().value(K::ServerAddresses).toList();
    if (!servers.isEmpty())
        log(QStringLiteral("network service %1: the profile's DNS servers are not applied; the operator's are used")
                .arg(serviceName));

    // The password: written whole into a pipe before pppd starts (far below the pipe's size), the
    // read end inherited by pppd alone as descriptor 3.
    int passwordPipe[2] = { -1, -1 };
    // The -1 values let the failure path close the first pipe correctly whether or not it was
    // created.
    int outPipe[2] = { -1, -1 };
    if (::pipe2(passwordPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) {
        closeFd(passwordPipe[0]);
        closeFd(passwordPipe[1]);
        log(QStringLiteral("network service %1: no pipe for pppd").arg(serviceName));
        entry->lastCause = DialNotStarted;
        return false;
    }
    QByteArray password = options.value(K::PPP).toMap().value(K::AuthPassword).toString().toUtf8();
    // A short or failed write does not return here. It becomes EIO in place of the spawn below, so
    // both failures share one cleanup.
    const bool written = ::write(passwordPipe[1], password.constData(), static_cast<size_t>(password.size()))
        == password.size();
    password.fill('\0');
    // With the write end closed, the reader gets end of file after the last password byte instead
    // of waiting for more.
    closeFd(passwordPipe[1]);

    std::vector<QByteArray> argvBytes;
    argvBytes.push_back(m_settings.pppdPath.toLocal8Bit());
    for (const QString& arg : *args)
        argvBytes.push_back(arg.toLocal8Bit());
    // The pointers refer into argvBytes, so that vector is filled completely first and must
    // outlive the spawn call.
    std::vector<char*> argv;
    for (QByteArray& arg : argvBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the child in this order. The output pipe is copied to 1 and 2 before
    // descriptor 3 is overwritten, so it does not matter if the pipe itself was number 3. The
    // copies lose the close-on-exec flag and survive into pppd.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 2);
    posix_spawn_file_actions_adddup2(&actions, passwordPipe[0], kPasswordFd);
    // Closes everything from 4 up, including descriptors that other code in this process opened
    // without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, kPasswordFd + 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Blocked and ignored signals would otherwise carry over into pppd, and an ignored or blocked
    // SIGTERM would defeat a normal stop.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : { SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD })
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own: a SIGKILL after the grace time also ends its connect script.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, which is why the value goes
    // straight to strerror below.
    const int spawned = written ? ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) : EIO;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    closeFd(passwordPipe[0]);
    // The parent must drop its copy of the write end, or the watcher would never see end of file
    // on the output.
    closeFd(outPipe[1]);
    if (spawned != 0) {
        closeFd(outPipe[0]);
        log(QStringLiteral("network service %1: cannot run %2: %3")
                .arg(serviceName, m_settings.pppdPath, QString::fromLocal8Bit(::strerror(spawned))));
        entry->lastCause = DialNotStarted;
        return false;
    }

    auto link = std::make_shared<Link>();
    link->pid = pid;
    link->outFd = outPipe[0];
    link->graceMs = m_settings.stopGraceMs;
    log(QStringLiteral("network service %1: pppd %2 started on %3").arg(serviceName).arg(pid).arg(entry->devicePath));
    // The thread gets the bare link: its owner joins it before letting go.
    link->thread = std::thread([this, raw = link.get()] { watch(*raw); });
    entry->link = std::move(link);
    return true;
}

// Body of the watcher thread: read output, pass on a stop, reap, then drain the pipe and publish
// the cause. It takes no registry lock, so it can finish while a caller holds one. The log sink is
// called from this thread as well as from the thread that calls start().
void PppdNetworkService::watch(Link& link) const
{
    auto log = [this](const QString& text) {
        if (m_log)
            m_log(text);
    };
    std::string pending;
    // A read may end in the middle of a line. "Using inter" stays in pending until "face ppp0" and
    // its newline arrive, and only then is the line logged and searched for an interface name.
    auto takeLines = [&] {
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const QString line = QString::fromLocal8Bit(pending.data(), static_cast<qsizetype>(eol)).trimmed();
            pending.erase(0, eol + 1);
            if (line.isEmpty())
                continue;
            log(QStringLiteral("pppd: ") + line);
            const QString name = interfaceOfLine(line);
            if (!name.isEmpty()) {
                std::lock_guard lock(link.mutex);
                link.interfaceName = name;
            }
        }
        if (pending.size() > 4096)
            pending.clear();  // no line that long comes from pppd
    };
    auto readOutput = [&](int timeoutMs) {
        // pppd may close its output and keep running. Sleeping here keeps the main loop at its
        // usual pace instead of spinning.
        if (link.outFd < 0) {
            if (timeoutMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return;
        }
        pollfd p { link.outFd, POLLIN, 0 };
        if (::poll(&p, 1, timeoutMs) <= 0)
            return;
        char buffer[1024];
        const ssize_t n = ::read(link.outFd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            takeLines();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            closeFd(link.outFd);
        }
    };

    using Clock = std::chrono::steady_clock;
    bool termSent = false;
    bool killSent = false;
    Clock::time_point termAt;
    int waitStatus = 0;
    for (;;) {
        readOutput(kWatchMs);
        // SIGTERM goes out once and starts the clock. With a grace time of 5000 ms, the first pass
        // more than 5 s later sends SIGKILL, also once, to the process group and to pppd itself.
        if (link.stopRequested.load() && !termSent) {
            ::kill(link.pid, SIGTERM);
            termSent = true;
            termAt = Clock::now();
        } else if (termSent && !killSent && Clock::now() - termAt > std::chrono::milliseconds(link.graceMs)) {
            log(QStringLiteral("network service: pppd %1 did not end, killed").arg(link.pid));
            ::kill(-link.pid, SIGKILL);
            ::kill(link.pid, SIGKILL);
            killSent = true;
        }
        // The signals above come before this call on purpose: until pppd is reaped its pid cannot
        // be reused, and the loop ends as soon as it is. ECHILD also ends it, since there is no
        // child left to wait for.
        const pid_t done = ::waitpid(link.pid, &waitStatus, WNOHANG);
        if (done == link.pid || (done < 0 && errno == ECHILD))
            break;
    }
    // What pppd wrote last, its reason among it.
    if (link.outFd >= 0) {
        ::fcntl(link.outFd, F_SETFL, O_NONBLOCK);
        // Non-blocking, because a surviving child of pppd could hold the pipe open and a plain
        // read would hang. The limit of 64 reads of 1024 bytes, 64 KiB in all, stops a process
        // that keeps writing.
        for (int i = 0; i < 64 && link.outFd >= 0; ++i) {
            char buffer[1024];
            const ssize_t n = ::read(link.outFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<std::size_t>(n));
            takeLines();
        }
        closeFd(link.outFd);
    }

    int cause = DialOk;
    if (WIFEXITED(waitStatus)) {
        const int code = WEXITSTATUS(waitStatus);
        // After a requested stop no exit status or signal counts as a failure.
        cause = link.stopRequested.load() ? DialOk : failureOfExitStatus(code);
        log(QStringLiteral("network service: pppd exited with status %1").arg(code));
        if (cause == DialOptionError)
            log(QStringLiteral("network service: pppd refused the options it was started with"));
    } else if (WIFSIGNALED(waitStatus)) {
        cause = link.stopRequested.load() ? DialOk : DialFailed;
        log(QStringLiteral("network service: pppd ended by signal %1").arg(WTERMSIG(waitStatus)));
    }
    // The cause must be stored before running is cleared: a reader that sees running as false
    // takes the cause as final.
    link.cause.store(cause);
    link.running.store(false);
}

// Returns at once; the watcher does the work. The result is true for any known service, even with
// nothing running.
bool PppdNetworkService::stop(const QString& serviceName)
{
    const auto lock = m_registry.lock();
    Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return false;
    if (entry->link)
        entry->link->stopRequested.store(true);
    return true;
}

// The link counts as up when pppd runs, no stop is pending, pppd has named its interface and sysfs
// shows that interface as up. The first call that finds all this also records the connect time.
bool PppdNetworkService::linkUp(Link& link) const
{
    if (!link.running.load() || link.stopRequested.load())
        return false;
    const QString name = link.interface();
    if (name.isEmpty())
        return false;
    const std::optional<SysfsScanner::NetInterface> state = SysfsScanner(m_settings.sysfsRoot).netInterface(name);
    if (!state || !state->up)
        return false;
    std::int64_t none = 0;
    // Stores the time only while the field is still 0. If one query sees the link up at 120 s and
    // another at 150 s, the value stays 120.
    link.connectTime.compare_exchange_strong(none, m_uptime());
    return true;
}

int PppdNetworkService::status(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return Invalid;
    const std::shared_ptr<Link>& link = entry->link;
    if (!link || !link->running.load())
        return Disconnected;
    // Checked before linkUp(), which returns false during a stop and would make the service look
    // as if it were connecting.
    if (link->stopRequested.load())
        return Disconnecting;
    return linkUp(*link) ? Connected : Connecting;
}

QVariantMap PppdNetworkService::extendedStatus(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return {};
    QVariantMap ppp;
    const bool up = entry->link && linkUp(*entry->link);
    ppp.insert(K::Status, up ? kPppRunning : kPppIdle);
    if (up)
        ppp.insert(K::ConnectTime, static_cast<qint64>(entry->link->connectTime.load()));
    // lastCause covers a start that never got pppd running; once a link has ended, its own cause
    // replaces it. While pppd runs, the value is DialOk and no cause is reported.
    int cause = entry->lastCause;
    if (entry->link && !entry->link->running.load())
        cause = entry->link->cause.load();
    if (cause != DialOk)
        ppp.insert(K::LastCause, cause);
    return { { K::PPP, ppp } };
}

// Nothing is returned only for an unknown service. A known one without a running pppd or a
// readable interface reports zero for both counters, which start again with each new interface.
std::optional<QVariantMap> PppdNetworkService::statistics(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    if (!entry)
        return std::nullopt;
    std::uint64_t in = 0;
    std::uint64_t out = 0;
    if (entry->link && entry->link->running.load()) {
        const QString name = entry->link->interface();
        if (!name.isEmpty())
            if (const auto state = SysfsScanner(m_settings.sysfsRoot).netInterface(name)) {
                in = state->rxBytes;
                out = state->txBytes;
            }
    }
    QVariantMap ppp;
    ppp.insert(K::BytesIn, static_cast<qulonglong>(in));
    ppp.insert(K::BytesOut, static_cast<qulonglong>(out));
    return QVariantMap { { K::PPP, ppp } };
}

pid_t PppdNetworkService::pppdPid(const QString& serviceName) const
{
    const auto lock = m_registry.lock();
    const Entry* entry = m_registry.find(serviceName);
    return entry && entry->link && entry->link->running.load() ? entry->link->pid : 0;
}
