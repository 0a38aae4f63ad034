#include "MainController/ApplicationRunner.h"

#include "Core/ComOperation.h"
#include "Core/GUIThreadAgent.h"
#include "MainController/APPShell.h"
#include "MainController/ConsoleStartup.h"
#include "MainController/MainController.h"
#include "MainController/MainWindowProgram.h"
#include "Platform/Bundle.h"
#include "Platform/LogindSleepWatcher.h"
#include "Platform/QtScheduler.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/CNSLog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtDebug>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the event loop reads it and quits normally,
// without asking the user.
int g_signalPipe[2] = { -1, -1 };

void quitOnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

class QuitOnSignals {
public:
    QuitOnSignals()
    {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe);
        m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        // exit(), not quit(): a GUI application's quit() first asks every window to close, and the
        // main window answers a close with the quit question.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, qApp, [] { QCoreApplication::exit(0); });
        std::signal(SIGINT, quitOnSignal);
        std::signal(SIGTERM, quitOnSignal);
    }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The command line; answers the simulated device folder (empty: USB).
QString parseCommandLine(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption deviceDirOption(
        "device-dir", "Use the simulated modem's device folder (modemsim --device-dir) instead of the USB devices.",
        "folder");
    parser.addOption(deviceDirOption);
    parser.process(app);
    return parser.value(deviceDirOption);
}

void startLog(Edition edition)
{
    CNSLog::setProcessEdition(edition);
    CNSLog::instance();
}

ComOperation& programPort(Edition edition)
{
    ComOperation* com = ComOperation::GetInstance();
    com->setEdition(edition);
    return *com;
}

int runMainWindow(Edition edition, int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(editionProgramName(edition));
    const QString deviceDir = parseCommandLine(app);
    QuitOnSignals quitOnSignals;
    startLog(edition);

    MainWindowProgram program(edition, programWorkerOptions(edition, deviceDir), programPort(edition));
    // Quitting from the menu, Ctrl+Q or the window's close button is confirmed by the controller.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&program.controller(), &MainController::quitRequested, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&program] { program.stop(); });
    program.show();
    return app.exec();
}

// Edition C: the modem's start-up on the console; its window keeps the process facts itself.
int runConsole(Edition edition, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(editionProgramName(edition));
    const QString deviceDir = parseCommandLine(app);
    QuitOnSignals quitOnSignals;
    startLog(edition);

    ComOperation& com = programPort(edition);
    WorkerServices services(programWorkerOptions(edition, deviceDir));
    QtScheduler mainThread(&app);
    LogindSleepWatcher sleepWatcher;
    ConsoleStartup console(mainThread);
    GUIThreadAgent agent(mainThread, &console, QStringLiteral("MainController"));
    agent.setServerSetupCompleteTargetCallBack([&console, &agent](WorkNotification& channel) {
        APPShell_Internal::setWorkResponser(agent.server());
        console.attach(channel);
    });
    qInfo().noquote() << editionProgramName(edition) << "looking for the modem"
                      << (deviceDir.isEmpty() ? QStringLiteral("on USB") : "in " + deviceDir);
    agent.createWorkThread(services.dependencies(com, {}), &sleepWatcher);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&agent] {
        agent.stopWorkThread();
        APPShell_Internal::setWorkResponser(nullptr);
    });
    return app.exec();
}

} // namespace

WorkerServices::Options programWorkerOptions(Edition edition, const QString& simulatedDeviceDir)
{
    WorkerServices::Options options(edition);
    options.simulatedDeviceDir = simulatedDeviceDir;
    options.userDataPath = AppConfig::getUserDataPath();
    options.proxyFile = Bundle::main()->pathForResource(QStringLiteral("ForTestProxy"), QStringLiteral("plist"));
    options.trace = [](const std::string& line) { qInfo().noquote() << QString::fromStdString(line); };
    return options;
}

int runApplication(Edition edition, int argc, char** argv)
{
    return edition == Edition::C ? runConsole(edition, argc, argv) : runMainWindow(edition, argc, argv);
}
