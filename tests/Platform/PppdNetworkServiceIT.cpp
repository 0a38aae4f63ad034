// The pppd backend with the system's pppd (its option check, on a pseudo-terminal) and with the
// pppd stand-in on modemsim's modem port: the link's states, counters, stop and exit statuses,
// and where the password does not go.
#include "Platform/PppdNetworkService.h"

#include "Core/ModemOperator.h"
#include "support/Eventually.h"

#include "modemsim/DataPort.h"
#include "modemsim/ModemSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

namespace K = NetworkServiceKeys;
using namespace std::chrono_literals;

const QString kService = QStringLiteral("USB Modem 1");
// The peers file of the source tree, so the dry run checks the options kept there and not an
// installed copy.
const QString kPeersFile = QStringLiteral(CM_RESOURCES_SOURCE_DIR "/ppp/usbmodem-connection");
// A distinctive text, so that finding it in a command line, an environment or the log can be no
// coincidence.
const QString kPassword = QStringLiteral("Pw-9f3a7c");

// As the cases below label them, authType 1 is PAP, 2 is CHAP and 0 is no authentication.
BLConnectDialinfo profile(int authType = 1)
{
    BLConnectDialinfo info;
    info.strDialNumber = QStringLiteral("*99#");
    info.strAccountName = QStringLiteral("web");
    info.strPassword = kPassword;
    info.authType = authType;
    return info;
}

// Gone and reaped: no zombie left.
bool processGone(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the pid exists. A zombie still exists, so
    // ESRCH comes only after the parent has reaped it.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Ended: gone, or a zombie of a parent other than the test (an orphan waits for init to reap it).
bool processEnded(pid_t pid)
{
    if (processGone(pid))
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The process can vanish between the check above and this open, which counts as ended too.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the command name, which stands in parentheses and may itself
    // contain one, hence the search from the end. In "123 (sh) Z 1" the last parenthesis is at
    // index 7 and the state at 9.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

// Empty when the file cannot be opened, for instance because the process has ended, so the
// password test also asks for a non-empty cmdline.
QByteArray procFile(pid_t pid, const char* name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// pid and every process below it.
std::vector<pid_t> processTree(pid_t root)
{
    // The list grows while the loop walks it, each process adding its children behind the ones
    // already found. That is why the loop uses an index: push_back would invalidate iterators.
    std::vector<pid_t> tree { root };
    for (std::size_t i = 0; i < tree.size(); ++i) {
        // Linux lists children under the thread that created them, so every thread of the process
        // is read.
        const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(tree[i])).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            QFile f(QStringLiteral("/proc/%1/task/%2/children").arg(tree[i]).arg(task));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // The text ends with a space, which leaves an empty last piece; it converts to 0 and
            // is skipped.
            for (const QByteArray& child : f.readAll().split(' '))
                if (const int pid = child.trimmed().toInt())
                    tree.push_back(pid);
        }
    }
    return tree;
}

// A pppd backend running the stand-in, with its options file and sysfs root in a folder.
struct FakePppdLink {
    explicit FakePppdLink(const QByteArray& extraOptions = {}, int graceMs = 3000)
    {
        sim.dataPort().setRates(2000, 4000);
        QFile options(dir.path() + "/options");
        EXPECT_TRUE(options.open(QIODevice::WriteOnly));
        options.write("fake-sysfs-root " + sysfs().toUtf8() + "\n" + extraOptions);
        options.close();
        PppdSettings settings;
        settings.pppdPath = QStringLiteral(CM_FAKE_PPPD);
        settings.optionArgs = { QStringLiteral("file"), options.fileName() };
        settings.sysfsRoot = sysfs();
        settings.stopGraceMs = graceMs;
        // The clock is fixed at 4242, the value the connect test expects as ConnectTime.
        service = std::make_unique<PppdNetworkService>(settings, [] { return std::int64_t(4242); },
                                                       [this](const QString& line) {
                                                           // The lock allows lines to arrive on another thread
                                                           // while logText() reads the list.
                                                           std::lock_guard lock(logMutex);
                                                           log << line;
                                                       });
        // The entry names ttyUSB2, but the path passed with it is the simulator's modem port.
        service->addService({ kService, QStringLiteral("ttyUSB2"), true, QStringLiteral("PPP") },
                            QString::fromStdString(sim.modemPortPath()));
    }
    QString sysfs() const { return dir.path() + "/sys"; }
    bool start(const BLConnectDialinfo& info = profile())
    {
        return service->start(kService, ModemOperator::dialOptions(info, Edition::A));
    }
    int status() const { return service->status(kService); }
    // Polls until the status is reached and answers false once the bound has passed, so callers
    // have to assert the result.
    bool becomes(int wanted, std::chrono::milliseconds bound = 20s)
    {
        return eventually([&] { return status() == wanted; }, bound);
    }
    // A missing LastCause also reads as 0, so a test for its absence must look into the map
    // itself, as the connect test does.
    int lastCause() const
    {
        return service->extendedStatus(kService).value(K::PPP).toMap().value(K::LastCause).toInt();
    }
    // Missing counters read as 0, in the order bytes in, bytes out.
    std::pair<quint64, quint64> counters() const
    {
        const QVariantMap ppp = service->statistics(kService)->value(K::PPP).toMap();
        return { ppp.value(K::BytesIn).toULongLong(), ppp.value(K::BytesOut).toULongLong() };
    }
    std::string logText()
    {
        std::lock_guard lock(logMutex);
        return log.join('\n').toStdString();
    }

    QTemporaryDir dir;
    modemsim::ModemSim sim;
    std::mutex logMutex;
    QStringList log;
    // Declared last and so destroyed first: while the service ends its pppd, the log, its mutex,
    // the simulator and the folder still exist.
    std::unique_ptr<PppdNetworkService> service;
};

} // namespace

// Lets the real pppd parse the full command line. With dryrun it stops after the option check, so
// no link is made and a fresh pseudo-terminal is enough as the port. The test is skipped where
// pppd is not installed.
TEST(PppdDryRun, TheSystemPppdAcceptsEveryOptionOfOursWithThePeersFile)
{
    const QString pppd = QStringLiteral("/usr/sbin/pppd");
    if (!QFileInfo(pppd).isExecutable())
        GTEST_SKIP() << "no pppd here: install the Debian package ppp (make deps does)";
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_CLOEXEC
    // keeps the master end out of the pppd started later.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    // The other end cannot be opened before it is granted and unlocked, so both calls come before
    // pppd gets its name.
    ASSERT_EQ(::unlockpt(master), 0);
    const QString tty = QString::fromLocal8Bit(::ptsname(master));
    // Decides the cause expected below: without /dev/ppp even a good command line ends in
    // DialNoKernelSupport.
    const bool kernelHasPpp = QFileInfo::exists(QStringLiteral("/dev/ppp"));

    QTemporaryDir dir;
    PppdSettings settings;
    settings.optionArgs = { QStringLiteral("file"), kPeersFile, QStringLiteral("dryrun") };
    settings.sysfsRoot = dir.path();
    QStringList log;
    std::mutex logMutex;
    PppdNetworkService service(settings, {}, [&](const QString& line) {
        std::lock_guard lock(logMutex);
        log << line;
    });
    service.addService({ kService, QStringLiteral("pty"), true, QStringLiteral("PPP") }, tty);

    BLConnectDialinfo idle = profile(2);
    idle.strDNS1 = QStringLiteral("10.0.0.53");
    const struct {
        const char* what;
        QVariantMap options;
    } cases[] = {
        { "edition A, PAP", ModemOperator::dialOptions(profile(1), Edition::A) },
        { "edition B, CHAP, DNS", ModemOperator::dialOptions(idle, Edition::B) },
        { "edition C, no authentication", ModemOperator::dialOptions(profile(0), Edition::C) },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(service.start(kService, c.options)) << c.what;
        // One service runs all the cases, so each pppd must have ended before the next start,
        // which would otherwise be refused.
        ASSERT_TRUE(eventually([&] { return service.status(kService) == NetworkService::Disconnected; }, 60s));
        const int cause = service.extendedStatus(kService).value(K::PPP).toMap().value(K::LastCause).toInt();
        // Taken only after the wait, because the log callback needs the same mutex while pppd is
        // still writing.
        std::lock_guard lock(logMutex);
        EXPECT_NE(cause, NetworkService::DialOptionError) << c.what << "\n" << log.join('\n').toStdString();
        EXPECT_EQ(cause, kernelHasPpp ? NetworkService::DialOk : NetworkService::DialNoKernelSupport)
            << c.what << "\n" << log.join('\n').toStdString();
    }
    ::close(master);
}

TEST(PppdLink, ConnectsCountsTheInterfaceAndStopsOnRequest)
{
    FakePppdLink link("fake-expect-password " + kPassword.toUtf8() + "\n");
    ASSERT_TRUE(link.start());
    EXPECT_FALSE(link.start()) << "one pppd per service";
    ASSERT_TRUE(link.becomes(NetworkService::Connected)) << link.logText();
    const QVariantMap ppp = link.service->extendedStatus(kService).value(K::PPP).toMap();
    EXPECT_EQ(ppp.value(K::Status).toInt(), NetworkService::kPppRunning);
    EXPECT_EQ(ppp.value(K::ConnectTime).toLongLong(), 4242);
    EXPECT_FALSE(ppp.contains(K::LastCause));

    // The interface's counters move: the modem's filler in, the stand-in's own count out.
    const auto first = link.counters();
    // Both counters must have grown within one reading, compared with an earlier reading and not
    // with 0, so a fixed value cannot pass.
    ASSERT_TRUE(eventually([&] {
        const auto now = link.counters();
        return now.first > first.first && now.second > first.second;
    }, 10s));
    // The port got the dial script and nothing after it.
    EXPECT_EQ(link.sim.dataPort().commandLog(), (std::vector<std::string> { "AT", "ATD*99#" }));
    EXPECT_EQ(link.sim.dataPort().bytesUp(), 0u);

    // Read while the link is up, so that the check after the stop looks for this very process.
    const pid_t pid = link.service->pppdPid(kService);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(link.service->stop(kService));
    // stop() need not wait for pppd to end, so either state is right at this moment.
    EXPECT_TRUE(link.status() == NetworkService::Disconnecting || link.status() == NetworkService::Disconnected);
    ASSERT_TRUE(link.becomes(NetworkService::Disconnected));
    EXPECT_TRUE(processGone(pid)) << "reaped, no zombie";
    EXPECT_EQ(link.lastCause(), NetworkService::DialOk) << "a stop is no failure";
    EXPECT_EQ(link.counters(), (std::pair<quint64, quint64> { 0, 0 }));
    // The modem may notice the hang-up later than the service does, hence the polling.
    EXPECT_TRUE(eventually([&] { return !link.sim.dataPort().inCall(); }));
}

TEST(PppdLink, EachExitStatusBecomesItsCause)
{
    // Changes the dial answer in a copy of the current settings, so the rest stay as they are. It
    // has to run before the start, as the connect script reads the answer while dialling.
    const auto noCarrier = [](FakePppdLink& l) {
        auto s = l.sim.dataPort().settings();
        s.dialResult = "NO CARRIER";
        l.sim.dataPort().setSettings(s);
    };
    const auto hangUpOnceUp = [](FakePppdLink& l) {
        // A failed ASSERT leaves only this lambda; the loop below goes on to its own checks.
        ASSERT_TRUE(l.becomes(NetworkService::Connected)) << l.logText();
        l.sim.dataPort().hangUpFromNetwork();
    };
    struct Case {
        const char* what;
        QByteArray options;
        std::function<void(FakePppdLink&)> before;   // the dial
        std::function<void(FakePppdLink&)> after;
        int cause;
    };
    const Case cases[] = {
        { "bad options (2)", "fake-exit 2\n", {}, {}, NetworkService::DialOptionError },
        { "no kernel support (4)", "fake-exit 4\n", {}, {}, NetworkService::DialNoKernelSupport },
        { "the modem answers NO CARRIER (8)", "", noCarrier, {}, NetworkService::DialScriptFailed },
        { "wrong password (19)", "fake-expect-password other\n", {}, {}, NetworkService::DialAuthFailed },
        { "the network hangs up (16)", "", {}, hangUpOnceUp, NetworkService::DialHangup },
    };
    for (const Case& c : cases) {
        // A new link for each case, so no earlier cause or log line can satisfy the checks.
        FakePppdLink link(c.options);
        if (c.before)
            c.before(link);
        ASSERT_TRUE(link.start()) << c.what;
        if (c.after)
            c.after(link);
        ASSERT_TRUE(link.becomes(NetworkService::Disconnected)) << c.what << "\n" << link.logText();
        EXPECT_EQ(link.lastCause(), c.cause) << c.what << "\n" << link.logText();
    }
}

TEST(PppdLink, ThePasswordReachesNoArgumentOrEnvironment)
{
    FakePppdLink link("fake-expect-password " + kPassword.toUtf8() + "\n");
    auto settings = link.sim.dataPort().settings();
    settings.dialDelayMs = 3000;  // the connect script waits for the answer meanwhile
    link.sim.dataPort().setSettings(settings);
    ASSERT_TRUE(link.start());
    // The second command is the dial itself. Its answer is held back for three seconds, so pppd
    // and its connect script are both alive when the tree is read.
    ASSERT_TRUE(eventually([&] { return link.sim.dataPort().commandLog().size() == 2; }, 10s));
    const pid_t pid = link.service->pppdPid(kService);
    ASSERT_GT(pid, 0);
    const std::vector<pid_t> tree = processTree(pid);
    EXPECT_GE(tree.size(), 2u) << "pppd and its connect script";
    const QByteArray secret = kPassword.toUtf8();
    for (const pid_t p : tree) {
        const QByteArray cmdline = procFile(p, "cmdline");
        // Shows that the process was still there to be read; an empty text would pass the next
        // check without proving anything.
        EXPECT_FALSE(cmdline.isEmpty()) << p;
        EXPECT_FALSE(cmdline.contains(secret)) << cmdline.toStdString();
        EXPECT_FALSE(procFile(p, "environ").contains(secret)) << p;
    }
    // And it did reach pppd: the stand-in checks it before the link comes up.
    ASSERT_TRUE(link.becomes(NetworkService::Connected)) << link.logText();
    EXPECT_FALSE(QString::fromStdString(link.logText()).contains(kPassword));
}

TEST(PppdLink, APppdDeafToSigtermIsKilledAfterTheGraceTimeAndNoneOutlivesTheService)
{
    QTemporaryDir dir;
    const QString deaf = dir.path() + "/deaf-pppd";
    QFile script(deaf);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Ignores SIGTERM, so only SIGKILL ends it, and keeps starting sleep, so there is a child to
    // look after as well.
    script.write("#!/bin/sh\ntrap '' TERM\necho 'Using interface ppp7'\nwhile :; do sleep 1; done\n");
    // Closed before the start: the text must be written out, and Linux refuses to run a file that
    // is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    PppdSettings settings;
    settings.pppdPath = deaf;
    settings.optionArgs = {};
    settings.sysfsRoot = dir.path();
    // A short grace time, so the kill comes well within the ten seconds allowed below.
    settings.stopGraceMs = 300;
    auto service = std::make_unique<PppdNetworkService>(settings);
    service->addService({ kService, QStringLiteral("ttyUSB2"), true, QStringLiteral("PPP") }, "/dev/null");
    const QVariantMap options = ModemOperator::dialOptions(profile(), Edition::A);

    ASSERT_TRUE(service->start(kService, options));
    const pid_t first = service->pppdPid(kService);
    ASSERT_TRUE(service->stop(kService));
    ASSERT_TRUE(eventually([&] { return service->status(kService) == NetworkService::Disconnected; }, 10s));
    EXPECT_TRUE(processGone(first));

    ASSERT_TRUE(service->start(kService, options)) << "a new start after the last one ended";
    const pid_t second = service->pppdPid(kService);
    ASSERT_GT(second, 0);
    // Waits for the sleep child, so that the list taken next includes it.
    ASSERT_TRUE(eventually([&] { return processTree(second).size() >= 2; }));  // its sleep too
    const std::vector<pid_t> tree = processTree(second);
    // Destroyed while pppd runs. The process itself must be reaped by the time this returns, so it
    // is checked once without polling; its children belong to another parent and need only end,
    // which may take a moment.
    service.reset();  // the program quits
    EXPECT_TRUE(processGone(second));
    for (const pid_t p : tree)
        EXPECT_TRUE(eventually([&] { return processEnded(p); })) << p;
}

TEST(PppdLink, APppdThatCannotRunIsToldAsSuch)
{
    QTemporaryDir dir;
    PppdSettings settings;
    settings.pppdPath = dir.path() + "/no-pppd";
    PppdNetworkService service(settings);
    service.addService({ kService, QStringLiteral("ttyUSB2"), true, QStringLiteral("PPP") }, "/dev/null");
    // A failed start still records a cause: the status stays Disconnected and LastCause becomes
    // DialNotStarted.
    EXPECT_FALSE(service.start(kService, ModemOperator::dialOptions(profile(), Edition::A)));
    EXPECT_EQ(service.status(kService), NetworkService::Disconnected);
    EXPECT_EQ(service.extendedStatus(kService).value(K::PPP).toMap().value(K::LastCause).toInt(),
              NetworkService::DialNotStarted);
    // A service that was not added is refused as well.
    EXPECT_FALSE(service.start("unknown", ModemOperator::dialOptions(profile(), Edition::A)));
}
