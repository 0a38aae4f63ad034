/*
 * Runs a simulated modem on a pseudo-terminal, with one serving thread that reads commands, runs
 * due events and writes replies. Other threads hand it work through mutex-guarded lists and wake
 * it through an eventfd. Command handlers, scheduled events, scenario loaders and withState
 * callbacks take turns on the modem state under stateMutex. Unplugging and plugging are scheduled
 * events too, so the terminal changes only between two polls. The public methods at the end mostly
 * forward to Impl.
 */
#include "modemsim/ModemSim.h"

#include "modemsim/BasicCommands.h"
#include "modemsim/CallCommands.h"
#include "modemsim/DataPort.h"
#include "modemsim/GpsCommands.h"
#include "modemsim/StkCommands.h"
#include "modemsim/CharsetCommands.h"
#include "modemsim/PhonebookCommands.h"
#include "modemsim/UssdCommands.h"
#include "modemsim/CommandLog.h"
#include "modemsim/CommandProcessor.h"
#include "modemsim/ErrorReportCommands.h"
#include "modemsim/FaultPlan.h"
#include "modemsim/IdentityCommands.h"
#include "modemsim/ModemState.h"
#include "modemsim/NetworkCommands.h"
#include "modemsim/OutputQueue.h"
#include "modemsim/PtyPair.h"
#include "modemsim/ReplyFramer.h"
#include "modemsim/SimCommands.h"
#include "modemsim/SimContext.h"
#include "modemsim/SmsCommands.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace modemsim {

struct ModemSim::Impl : SimContext {
    // Null while unplugged. Replaced only on the serving thread; ptyMutex guards it for readers
    // of the path on other threads.
    std::unique_ptr<PtyPair> pty = std::make_unique<PtyPair>();
    mutable std::mutex ptyMutex;
    // Goes up on both closing and opening, so serve() notices a new connection even when both
    // happened in one run of the timers. Only the serving thread touches it.
    int ptyGeneration = 0;
    // Handlers and scheduled events hold stateMutex on the serving thread; tests take it through
    // withState.
    std::mutex stateMutex;
    ModemState modemState;
    CommandDispatcher dispatcher;
    FaultPlan faults;
    CommandLog log;

    int wakeFd = -1;
    std::atomic<bool> stopping{false};
    std::mutex urgentMutex;
    // Bytes from any thread, waiting for serve() to move them into its own output queue.
    std::vector<std::string> urgent;

    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::function<void()> fn;
    };
    std::mutex timersMutex;
    // Kept in order of insertion, not by due time; runDueTimers() searches for the earliest.
    std::vector<Timer> timers;

    std::mutex scenarioMutex;
    std::map<std::string, ScenarioLoader> scenarioSections;

    std::mutex linksMutex;
    std::vector<std::string> links;
    // The modem (PPP) port: its own pty and thread.
    std::unique_ptr<DataPort> dataPort = std::make_unique<DataPort>();

    std::thread thread;

    Impl()
    {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0)
            throw std::system_error(errno, std::generic_category(), "eventfd");
        // Handlers are registered before the serving thread exists, because ModemSim starts it
        // only after this constructor has finished.
        registerBasicCommands(dispatcher, modemState);
        registerErrorReportCommands(dispatcher, modemState);
        registerCallCommands(dispatcher, *this);
        registerGpsCommands(dispatcher, *this);
        registerStkCommands(dispatcher, *this);
        registerCharsetCommands(dispatcher, *this);
        registerPhonebookCommands(dispatcher, *this);
        registerUssdCommands(dispatcher, *this);
        registerIdentityCommands(dispatcher, *this);
        registerSimCommands(dispatcher, *this);
        registerSmsCommands(dispatcher, *this);
        registerNetworkCommands(dispatcher, *this);
        addScenarioSection("data", [port = dataPort.get()](const QJsonValue& section, ModemState&) {
            return port->loadScenario(section);
        });
    }

    ~Impl()
    {
        ::close(wakeFd);
        // Needs pty still alive to know which links are its own; members are destroyed only after
        // this body.
        removeLinks();
    }

    std::string slavePath() const
    {
        std::lock_guard lock(ptyMutex);
        return pty ? pty->slavePath() : std::string();
    }

    void removeLinks()
    {
        const std::string path = slavePath();
        std::lock_guard lock(linksMutex);
        for (const std::string& link : links) {
            char target[4096];
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
            // Only a link that still points at this terminal is removed, so one that was since
            // redirected elsewhere stays. readlink adds no terminating zero, hence the explicit
            // length. While unplugged the path is empty and nothing matches.
            if (n > 0 && std::string(target, static_cast<size_t>(n)) == path)
                ::unlink(link.c_str());
        }
        links.clear();
    }

    // Serving thread. Closing the master hangs up every client of the slave: its reads fail.
    void closePty()
    {
        // Must come before the reset, since the links are recognised by the path of the terminal
        // being closed. The list is emptied as well, so plugging in again does not bring the links
        // back.
        removeLinks();
        std::lock_guard lock(ptyMutex);
        pty.reset();
        ++ptyGeneration;
    }

    void openPty()
    {
        // Created before the lock is taken, so an exception here leaves pty and the generation
        // unchanged.
        auto fresh = std::make_unique<PtyPair>();
        std::lock_guard lock(ptyMutex);
        pty = std::move(fresh);
        ++ptyGeneration;
    }

    // Runs fn on the serving thread and waits for it.
    void runOnServingThread(const std::function<void()>& fn)
    {
        // std::function needs a copyable callable and a promise can only be moved, hence the
        // shared pointer. It also keeps the promise alive on both threads until each is done with
        // it.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        schedule(std::chrono::milliseconds(0), [fn, done] {
            try {
                fn();
                done->set_value();
            } catch (...) {
                // Carries the exception to the waiting caller; if it left the serving thread's
                // function, the process would end.
                done->set_exception(std::current_exception());
            }
        });
        finished.get();
    }

    ModemState& state() override { return modemState; }
    void sendUnsolicited(const std::string& text) override { queueUrgent(ReplyFramer::line(text)); }
    void schedule(std::chrono::milliseconds delay, std::function<void()> fn) override
    {
        {
            std::lock_guard lock(timersMutex);
            timers.push_back({std::chrono::steady_clock::now() + delay, std::move(fn)});
        }
        // The loop may already be asleep with a timeout worked out before this event was added, so
        // it has to wake and compute a new one.
        wake();
    }

    void addScenarioSection(const std::string& name, ScenarioLoader loader) override
    {
        std::lock_guard lock(scenarioMutex);
        scenarioSections[name] = std::move(loader);
    }

    // Runs the due timers; returns the time until the next one.
    std::optional<std::chrono::steady_clock::duration> runDueTimers()
    {
        for (;;) {
            std::function<void()> fn;
            std::optional<std::chrono::steady_clock::duration> next;
            {
                std::lock_guard lock(timersMutex);
                const auto now = std::chrono::steady_clock::now();
                // Among equal due times the first in the list wins, so events due together run in
                // the order they were scheduled.
                auto due = std::min_element(timers.begin(), timers.end(),
                                            [](const Timer& a, const Timer& b) { return a.due < b.due; });
                if (due == timers.end())
                    return std::nullopt;
                if (due->due > now)
                    return due->due - now;
                // The event is taken out of the list and timersMutex released before it runs,
                // which lets it schedule further events. The next pass reads the clock again, so
                // one added with no delay runs in this same call.
                fn = std::move(due->fn);
                timers.erase(due);
            }
            std::lock_guard stateLock(stateMutex);
            fn();
        }
    }

    void wake()
    {
        const std::uint64_t one = 1;
        // The write can fail for a full counter, but then the descriptor is already readable and
        // the loop wakes anyway.
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void queueUrgent(std::string bytes)
    {
        {
            std::lock_guard lock(urgentMutex);
            urgent.push_back(std::move(bytes));
        }
        // Waking comes after the push; the other way round, the loop could find the list empty and
        // go back to sleep with the bytes still waiting.
        wake();
    }

    void serve()
    {
        OutputQueue out;
        std::optional<CommandProcessor> processor;
        processor.emplace(modemState, dispatcher, faults, log);
        int generation = ptyGeneration;
        char buffer[4096];

        while (!stopping.load()) {
            // Timers go first because they may close or replace the terminal; the generation check
            // and the descriptor below then see the result. Nothing closes it between here and the
            // read, as that happens only on this thread.
            const auto nextTimer = runDueTimers();
            if (generation != ptyGeneration) {
                // Unplugged or plugged again: nothing of the old connection carries over.
                generation = ptyGeneration;
                out = OutputQueue();
                // A fresh processor drops a half-received command line, while the dispatcher,
                // fault plan and log stay the same.
                processor.emplace(modemState, dispatcher, faults, log);
            }
            const int master = pty ? pty->masterFd() : -1;
            const OutputQueue::Progress progress = out.writeDue(master);
            int timeoutMs = -1;
            for (const auto& dueIn : { progress.nextDueIn, nextTimer }) {
                if (!dueIn)
                    continue;
                // Rounded up so poll does not return just short of the due time and spin. With
                // output due in 40 ms and a timer in 15.3 ms the timeout is 16; with neither it
                // stays -1 and poll waits for a descriptor.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*dueIn).count();
                const int wait = static_cast<int>(ms > 0 ? ms : 1);
                timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
            }
            // poll skips a negative descriptor, so while unplugged only the wake-up counts.
            // POLLOUT is asked for only when a write was blocked, as a writable terminal would
            // otherwise end every wait at once.
            pollfd fds[2] = {
                {master, static_cast<short>(POLLIN | (progress.blocked ? POLLOUT : 0)), 0},
                {wakeFd, POLLIN, 0},
            };
            if (::poll(fds, 2, timeoutMs) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Wake-ups first, so an unsolicited line sent before the client wrote goes out first.
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                // Reading resets the counter, without which poll would return at once from then
                // on. It happens before the swap, so bytes queued in between wake the loop again.
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
                std::vector<std::string> pending;
                {
                    std::lock_guard lock(urgentMutex);
                    pending.swap(urgent);
                }
                for (std::string& bytes : pending)
                    out.pushUrgent(std::move(bytes));
            }
            if (fds[0].revents & POLLIN) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) {
                    // Handlers run inside feed(), so a withState callback sees the state before or
                    // after this chunk of input, not halfway.
                    std::lock_guard stateLock(stateMutex);
                    processor->feed(std::string_view(buffer, static_cast<size_t>(n)), out);
                }
            }
        }
    }
};

ModemSim::ModemSim() : impl_(std::make_unique<Impl>())
{
    impl_->thread = std::thread([this] { impl_->serve(); });
}

ModemSim::~ModemSim()
{
    // The flag is set before the wake-up so the woken loop sees it. Joining here, before impl_ is
    // destroyed, keeps the thread from using freed members.
    impl_->stopping.store(true);
    impl_->wake();
    impl_->thread.join();
}

std::string ModemSim::devicePath() const
{
    return impl_->slavePath();
}

void ModemSim::unplug()
{
    // Returns only when the terminal is closed. It must not be called from a handler, a scheduled
    // event or a withState callback, where the wait would never end; the same holds for plug().
    impl_->runOnServingThread([this] { impl_->closePty(); });
    impl_->dataPort->unplug();
}

void ModemSim::plug()
{
    impl_->runOnServingThread([this] {
        // Plugging in twice keeps the existing terminal, so its path and connection stay as they
        // are.
        if (!impl_->pty)
            impl_->openPty();
    });
    impl_->dataPort->plug();
}

std::string ModemSim::modemPortPath() const
{
    return impl_->dataPort->devicePath();
}

void ModemSim::createModemPortLink(const std::string& path)
{
    impl_->dataPort->createLink(path);
}

DataPort& ModemSim::dataPort()
{
    return *impl_->dataPort;
}

bool ModemSim::plugged() const
{
    std::lock_guard lock(impl_->ptyMutex);
    return impl_->pty != nullptr;
}

void ModemSim::createLink(const std::string& path)
{
    struct stat st{};
    // lstat looks at the link itself; stat would follow it and report a dangling link as missing.
    // Anything other than a link is refused, not deleted.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            throw std::system_error(EEXIST, std::generic_category(), "modemsim link " + path);
        ::unlink(path.c_str());  // a stale link of an earlier run
    }
    const std::string target = devicePath();
    if (target.empty())
        throw std::system_error(ENODEV, std::generic_category(), "modemsim link " + path + ": unplugged");
    if (::symlink(target.c_str(), path.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "symlink " + path);
    std::lock_guard lock(impl_->linksMutex);
    impl_->links.push_back(path);
}

void ModemSim::withState(const std::function<void(ModemState&)>& fn)
{
    // The mutex is not recursive: fn must not call withState, loadScenario, plug or unplug.
    // Scheduling from it is fine.
    std::lock_guard lock(impl_->stateMutex);
    fn(impl_->modemState);
}

void ModemSim::schedule(std::chrono::milliseconds delay, std::function<void()> fn)
{
    impl_->schedule(delay, std::move(fn));
}

std::string ModemSim::loadScenario(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "cannot read scenario " + path;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject())
        return "scenario " + path + ": " + parseError.errorString().toStdString();
    const QJsonObject root = doc.object();
    // Both locks are held while loaders run, so a loader must not register a section or call
    // withState.
    std::lock_guard scenarioLock(impl_->scenarioMutex);
    std::lock_guard stateLock(impl_->stateMutex);
    for (auto it = root.begin(); it != root.end(); ++it) {
        const auto section = impl_->scenarioSections.find(it.key().toStdString());
        if (section == impl_->scenarioSections.end())
            return "scenario " + path + ": unknown section \"" + it.key().toStdString() + "\"";
        // The first error stops the load; sections applied before it keep their effect. An empty
        // text means success.
        const std::string error = section->second(it.value(), impl_->modemState);
        if (!error.empty())
            return "scenario " + path + ", section \"" + it.key().toStdString() + "\": " + error;
    }
    return {};
}

SimContext& ModemSim::context()
{
    return *impl_;
}

void ModemSim::setHandler(const std::string& name, CommandHandler handler)
{
    impl_->dispatcher.setHandler(name, std::move(handler));
}

void ModemSim::sendUnsolicited(const std::string& text)
{
    // Adds the line framing, whereas sendRaw() queues its bytes exactly as given.
    impl_->queueUrgent(ReplyFramer::line(text));
}

void ModemSim::sendRaw(const std::string& bytes)
{
    impl_->queueUrgent(bytes);
}

void ModemSim::injectIntoNextReply(Injection injection)
{
    impl_->faults.addInjection(std::move(injection));
}

void ModemSim::splitNextReply(std::vector<std::size_t> offsets, std::chrono::milliseconds gap)
{
    impl_->faults.setSplit(std::move(offsets), gap);
}

void ModemSim::delayNextReply(std::chrono::milliseconds delay)
{
    impl_->faults.setDelay(delay);
}

void ModemSim::setProcessingTime(std::chrono::milliseconds time)
{
    impl_->faults.setProcessingTime(time);
}

void ModemSim::holdNextReplyUntilNextCommand()
{
    impl_->faults.setHoldUntilNextCommand();
}

void ModemSim::silenceNextCommands(int count)
{
    impl_->faults.setSilence(count);
}

std::vector<std::string> ModemSim::commandLog() const
{
    return impl_->log.entries();
}

bool ModemSim::waitForLogSize(std::size_t count, std::chrono::milliseconds timeout) const
{
    return impl_->log.waitForSize(count, timeout);
}

} // namespace modemsim
