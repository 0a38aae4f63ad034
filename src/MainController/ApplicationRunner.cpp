#include "MainController/ApplicationRunner.h"

#include "Core/BusinessMessageParam.h"
#include "Core/ComOperation.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Core/WorkerServices.h"
#include "MainController/APPShell.h"
#include "Platform/Bundle.h"
#include "Platform/LogindSleepWatcher.h"
#include "Platform/QtScheduler.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/CNSLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtDebug>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace WM = WorkMessage;

namespace {

// A signal handler may only write to a descriptor; the event loop reads it and quits normally.
int g_signalPipe[2] = { -1, -1 };

void quitOnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Stands in for the main window until it exists: drives the start-up through the worker channel
// the way the window will (start-up, retries, unplug, sleep and wake) and tells the console.
class ConsoleStartup {
public:
    explicit ConsoleStartup(Scheduler& mainThread) : m_mainThread(mainThread) {}

    void attach(WorkNotification& channel)
    {
        m_channel = &channel;
        channel.regeditNotifySelector(WM::DEVICE_FIND, [](auto&&...) { qInfo().noquote() << "modem found"; });
        channel.regeditNotifySelector(WM::INIT_WORK_THREAD, [this](auto&, auto& reply, auto) { initialised(reply); });
        channel.regeditNotifySelector(WM::SYSTEM_GET_EQUIPMENT_INFO, [](auto&, auto& reply, auto) {
            const auto info = WorkNotification::GetValueObject(reply).template value<BLEquipmentInfo>();
            if (WorkNotification::GetErrorCode(reply) == 0)
                APPShell_Internal::setDeviceInfo({ true, info.strManufacturer, info.strModel, info.strRevision,
                                                   info.strSerialNumber, info.strImsi });
            qInfo().noquote() << "modem:" << info.strManufacturer << info.strModel << "revision" << info.strRevision
                              << "result" << WorkNotification::GetErrorCode(reply);
        });
        channel.regeditNotifySelector(WM::PIN_CHECK_STATE, [](auto&, auto& reply, auto) {
            const auto state = WorkNotification::GetValueObject(reply).template value<BLPinCheckState>();
            APPShell_Internal::setSimState(state.nState);
            qInfo().noquote() << "SIM state" << state.nState << "PIN tries" << state.nPinCnt << "PUK tries"
                              << state.nPukCnt << "result" << WorkNotification::GetErrorCode(reply);
        });
        channel.regeditNotifySelector(WM::NETWORK_GET_INFO, [](auto&, auto& reply, auto) {
            const auto info = WorkNotification::GetValueObject(reply).template value<BLNetworkInfo>();
            APPShell_Internal::setSPN(info.strSpName);
            qInfo().noquote() << "network:" << info.strOperator << "signal" << info.nRssi << "roaming"
                              << info.nRoamState << "result" << WorkNotification::GetErrorCode(reply);
        });
        channel.regeditNotifySelector(WM::RPT_RECEIVE_SMS, [](auto&&...) { qInfo().noquote() << "new message"; });
        channel.regeditNotifySelector(WM::RPT_RECEIVE_USSD, [](auto&&...) { qInfo().noquote() << "USSD answer"; });
        channel.regeditNotifySelector(WM::USB_UNPLUGGED, [this](auto&&...) {
            qInfo().noquote() << "modem unplugged";
            m_reset = true;
            APPShell_Internal::reset();
            if (!m_sleeping)
                retryAfter(5000);
        });
        channel.regeditNotifySelector(WM::WILL_SLEEP, [this](auto&&...) {
            qInfo().noquote() << "going to sleep";
            m_sleeping = true;
            m_reset = true;
            APPShell_Internal::reset();
        });
        channel.regeditNotifySelector(WM::WILL_AWAKE, [this](auto&&...) {
            qInfo().noquote() << "awake";
            if (m_sleeping) {
                m_sleeping = false;
                retryAfter(1000);
            }
        });
        send(WM::INIT_WORK_THREAD);
    }

private:
    void initialised(const QVariantMap& reply)
    {
        const int code = WorkNotification::GetErrorCode(reply);
        if (code != 0) {
            qInfo().noquote() << "modem start-up result" << code << "- trying again";
            retryAfter(m_reset ? 5000 : 2000);
            return;
        }
        m_reset = false;
        qInfo().noquote() << "modem initialised";
        send(WM::SYSTEM_GET_EQUIPMENT_INFO);
        send(WM::PIN_CHECK_STATE);
        send(WM::NETWORK_GET_INFO);
    }

    void retryAfter(int ms)
    {
        m_mainThread.postAfter(ms, [this] { send(WM::INIT_WORK_THREAD); });
    }

    void send(const QString& name)
    {
        if (m_channel)
            m_channel->sendASyncWorkMessage(name, {});
    }

    Scheduler& m_mainThread;
    WorkNotification* m_channel = nullptr;
    bool m_reset = false;
    bool m_sleeping = false;
};

} // namespace

int runApplication(Edition edition, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(editionProgramName(edition));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption deviceDirOption(
        "device-dir", "Use the simulated modem's device folder (modemsim --device-dir) instead of the USB devices.",
        "folder");
    parser.addOption(deviceDirOption);
    parser.process(app);

    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe);
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);

    CNSLog::setProcessEdition(edition);
    CNSLog::instance();

    ComOperation* com = ComOperation::GetInstance();
    com->setEdition(edition);

    WorkerServices::Options options(edition);
    options.simulatedDeviceDir = parser.value(deviceDirOption);
    options.userDataPath = AppConfig::getUserDataPath();
    options.proxyFile = Bundle::main()->pathForResource(QStringLiteral("ForTestProxy"), QStringLiteral("plist"));
    options.trace = [](const std::string& line) { qInfo().noquote() << QString::fromStdString(line); };
    WorkerServices services(options);

    // Edition C's window keeps these facts itself: it has no shell object.
    const bool shell = edition != Edition::C;
    if (shell)
        initAppShell(nullptr);

    QtScheduler mainThread(&app);
    LogindSleepWatcher sleepWatcher;
    ConsoleStartup console(mainThread);
    GUIThreadAgent agent(mainThread, &console, QStringLiteral("MainController"));
    agent.setServerSetupCompleteTargetCallBack([&console, &agent](WorkNotification& channel) {
        APPShell_Internal::setWorkResponser(agent.server());
        console.attach(channel);
    });
    qInfo().noquote() << editionProgramName(edition) << "looking for the modem"
                      << (options.simulatedDeviceDir.isEmpty() ? QStringLiteral("on USB")
                                                               : "in " + options.simulatedDeviceDir);
    std::function<void(bool)> deviceFound;
    if (shell)
        deviceFound = [](bool found) { APPShell_Internal::setDeviceFoundOK(found); };
    agent.createWorkThread(services.dependencies(*com, deviceFound), &sleepWatcher);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&agent] {
        agent.stopWorkThread();
        APPShell_Internal::setWorkResponser(nullptr);
        releaseAppShell();
    });

    return app.exec();
}
