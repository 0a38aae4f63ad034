// The worker against Debian's ModemManager daemon: the modem is plugged in while the program runs,
// the daemon starts probing it at once, and the program must get the port alone. Run through
// tests/support/with-modemmanager.sh, which provides the daemon (CM_MODEMMANAGER_ROOT).
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Platform/DBusModemManagerInhibitor.h"
#include "support/Eventually.h"
#include "support/PrivateDBus.h"
#include "support/SimulatedDeviceWorker.h"
#include "support/TestApplication.h"

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;
namespace WM = WorkMessage;

namespace realModemManager {

// polkit's answer to CheckAuthorization: (is authorised, is challenge, details).
struct PolkitAnswer {
    bool authorized = true;
    bool challenge = false;
    QMap<QString, QString> details;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PolkitAnswer& answer)
{
    argument.beginStructure();
    argument << answer.authorized << answer.challenge << answer.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PolkitAnswer& answer)
{
    argument.beginStructure();
    argument >> answer.authorized >> answer.challenge >> answer.details;
    argument.endStructure();
    return argument;
}

} // namespace realModemManager

Q_DECLARE_METATYPE(realModemManager::PolkitAnswer)

namespace realModemManager {

const QString kPolkitService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString kPolkitPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");

// The daemon asks polkit before it takes a kernel event or an inhibition; on the private bus this
// stand-in allows everything. Lives on its own thread.
class AllowingPolkit : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("CheckAuthorization")) {
            connection.send(message.createReply(QVariant::fromValue(PolkitAnswer {})));
            return true;
        }
        if (message.member() == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(QVariantMap {})));
            return true;
        }
        return false;
    }
};

QString findFile(const QString& root, const QString& name)
{
    QDirIterator it(root, { name }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The index of the first line holding text, from `from` on; -1 when none does.
int lineWith(const QStringList& lines, const QString& text, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

TEST(RealModemManager, AModemPluggedInWhileTheProgramRunsIsTheProgramsAloneUntilItQuits)
{
    const QString root = qEnvironmentVariable("CM_MODEMMANAGER_ROOT");
    ASSERT_FALSE(root.isEmpty()) << "run through tests/support/with-modemmanager.sh";
    const QString mmcli = root + "/usr/bin/mmcli";
    const QString genericPlugin = findFile(root + "/usr/lib", "libmm-plugin-generic.so");
    ASSERT_FALSE(genericPlugin.isEmpty());

    ensureTestApplication();
    qDBusRegisterMetaType<PolkitAnswer>();
    PrivateDBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QThread polkitThread;
    polkitThread.start();
    auto* polkit = new AllowingPolkit;
    QDBusConnection polkitConnection = bus.connect(QStringLiteral("polkit"));
    polkitConnection.registerVirtualObject(kPolkitPath, polkit);
    polkit->moveToThread(&polkitThread);
    ASSERT_TRUE(polkitConnection.registerService(kPolkitService));

    // The modem is not plugged in when the program starts.
    QTemporaryDir dir;
    modemsim::ModemSim sim;
    modemsim::DeviceDirectory::Options deviceOptions;
    deviceOptions.dir = (dir.path() + "/device").toStdString();
    modemsim::DeviceDirectory devices(sim, deviceOptions);
    devices.unplug();

    // The daemon, with only the generic plugin, in a mount namespace of its own; it dies with us.
    QDir().mkpath(dir.path() + "/plugins");
    ASSERT_TRUE(QFile::link(genericPlugin, dir.path() + "/plugins/libmm-plugin-generic.so"));
    const QString daemonLog = dir.path() + "/modemmanager.log";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
    QProcess daemon;
    daemon.setProcessEnvironment(environment);
    daemon.setProcessChannelMode(QProcess::ForwardedChannels);
    daemon.start("setpriv", { "--pdeathsig", "TERM", "unshare", "--mount", "--propagation", "private", "sh",
                              CM_MODEMMANAGER_NAMESPACE_SCRIPT, dir.path() + "/device", root,
                              dir.path() + "/plugins", daemonLog });
    ASSERT_TRUE(daemon.waitForStarted(30000));
    {
        QFile pidFile(qEnvironmentVariable("CM_MODEMMANAGER_PIDFILE"));
        if (pidFile.open(QIODevice::WriteOnly))
            pidFile.write(QByteArray::number(daemon.processId()));
    }
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    ASSERT_TRUE(pumpUntil(
        [&] {
            return daemon.state() != QProcess::Running
                || program.interface()->isServiceRegistered("org.freedesktop.ModemManager1").value();
        },
        60s));
    ASSERT_EQ(daemon.state(), QProcess::Running) << fileLines(daemonLog).join('\n').toStdString();

    // The program's worker, as the program builds it.
    SimulatedDeviceWorker worker(dir.path() + "/device", std::make_shared<DBusModemManagerInhibitor>(program));
    ASSERT_TRUE(worker.start());
    WorkNotification* channel = worker.channel;
    std::optional<int> startUp;
    std::optional<int> pinCheck;
    channel->regeditNotifySelector(WM::INIT_WORK_THREAD, [&](const QString&, const QVariantMap& reply, const void*) {
        startUp = WorkNotification::GetErrorCode(reply);
    });
    channel->regeditNotifySelector(WM::PIN_CHECK_STATE, [&](const QString&, const QVariantMap& reply, const void*) {
        pinCheck = WorkNotification::GetErrorCode(reply);
    });
    ASSERT_EQ(channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}), 0);
    ASSERT_TRUE(pumpUntil([&] { return startUp.has_value(); }));
    EXPECT_NE(*startUp, 0) << "no modem yet";

    // Plugged in: the system tells the daemon of the AT port, and the window tries again.
    devices.plug();
    QProcess report;
    report.setProcessEnvironment(environment);
    report.start(mmcli, { "--report-kernel-event=action=add,subsystem=tty,name=ttyUSB2" });
    ASSERT_TRUE(report.waitForFinished(30000));
    EXPECT_EQ(report.exitCode(), 0) << report.readAll().toStdString();
    startUp.reset();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}), 0);
    ASSERT_TRUE(pumpUntil([&] { return startUp.has_value(); }, 90s));
    EXPECT_EQ(*startUp, 0);
    std::printf("start-up answered after %lld ms\n", static_cast<long long>(clock.elapsed()));
    ASSERT_EQ(channel->sendASyncWorkMessage(WM::PIN_CHECK_STATE, {}), 0);
    ASSERT_TRUE(pumpUntil([&] { return pinCheck.has_value(); }));
    EXPECT_EQ(*pinCheck, 0) << "PIN check failed";
    const std::vector<std::string> commandsBeforeQuit = sim.commandLog();
    const QString device = QFileInfo(dir.path() + "/device/sys/devices/usb1/1-1").canonicalFilePath();
    const QString setup = "device inhibition setup for uid '" + device + "'";
    const QString teardown = "device inhibition teardown for uid '" + device + "'";
    QStringList log = fileLines(daemonLog);
    EXPECT_EQ(lineWith(log, teardown), -1) << "released before the program quit";

    // Quitting hands the modem back.
    worker.agent.stopWorkThread();
    EXPECT_TRUE(pumpUntil([&] { return lineWith(log = fileLines(daemonLog), teardown) >= 0; }, 30s));
    daemon.terminate();
    if (!daemon.waitForFinished(10000)) {
        daemon.kill();
        daemon.waitForFinished(10000);
    }
    log = fileLines(daemonLog);
    polkitConnection.unregisterObject(kPolkitPath);
    polkitThread.quit();
    polkitThread.wait();
    delete polkit;

    // The daemon probed the port, let go of it when asked, sent nothing while the program had it,
    // and took it back at the release.
    const int setupAt = lineWith(log, setup);
    ASSERT_GE(setupAt, 0) << log.join('\n').toStdString();
    const int teardownAt = lineWith(log, teardown, setupAt);
    ASSERT_GT(teardownAt, setupAt);
    int probes = 0;
    for (int i = 0; i < setupAt; ++i)
        probes += log[i].contains("-->") ? 1 : 0;
    EXPECT_GT(probes, 0) << "the daemon never probed the port";
    const int sentWhileHeld = lineWith(log, "-->", setupAt);
    EXPECT_TRUE(sentWhileHeld < 0 || sentWhileHeld > teardownAt)
        << "the daemon sent while the program had the port: " << log.value(sentWhileHeld).toStdString();
    // The modem heard the daemon's probes first, then the program alone: its PIN check among them.
    ASSERT_GT(commandsBeforeQuit.size(), static_cast<std::size_t>(probes));
    bool pinAsked = false;
    for (std::size_t i = static_cast<std::size_t>(probes); i < commandsBeforeQuit.size(); ++i)
        pinAsked = pinAsked || commandsBeforeQuit[i].find("AT+CPIN?") != std::string::npos;
    EXPECT_TRUE(pinAsked);
}

} // namespace realModemManager
