/*
 * Starts the Qt application around a program that makeProgram builds, runs its event loop and
 * takes it down again. The QApplication comes first, then the command line, because the device
 * folder read there goes into the worker options. SIGINT and SIGTERM travel from the handler
 * through a socket pair to a notifier in the event loop, which ends exec() with code 0. After the
 * loop the worker is stopped before the window is destroyed.
 */
#include "Shell/ProgramRunner.h"

#include "AT_Sublayer/Port/ComOperation.h"
#include "GUIUtility/FixedSizeWindows.h"
#include "Shell/ProgramVersion.h"
#include "Platform/Bundle.h"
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
int g_programSignalPipe[2] = { -1, -1 };

void programRunner_quitOnSignal(int)
{
    // The value carries nothing: the notifier's slot exits as soon as the other end is readable
    // and never reads the byte.
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_programSignalPipe[1], &byte, 1);
}

class ProgramQuitOnSignals {
public:
    ProgramQuitOnSignals()
    {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_programSignalPipe);
        m_notifier = std::make_unique<QSocketNotifier>(g_programSignalPipe[0], QSocketNotifier::Read);
        // exit(), not quit(): a GUI application's quit() first asks every window to close, and a
        // main window may answer a close with the quit question.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, qApp, [] { QCoreApplication::exit(0); });
        // Installed last, once the socket pair and the notifier exist. A signal that arrives
        // before exec() leaves its byte in the socket, and the loop exits on it when it starts.
        std::signal(SIGINT, programRunner_quitOnSignal);
        std::signal(SIGTERM, programRunner_quitOnSignal);
    }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The command line; answers the simulated device folder (empty: USB).
QString programRunner_parseCommandLine(const QCoreApplication& app)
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

int runProgram(Edition edition, int argc, char** argv, const MakeProgram& makeProgram)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(editionProgramName(edition));
    QApplication::setApplicationVersion(programVersion());
    FixedSizeWindows::installOnApplication();
    const QString deviceDir = programRunner_parseCommandLine(app);
    ProgramQuitOnSignals quitOnSignals;
    CNSLog::setProcessEdition(edition);
    CNSLog::instance();

    ComOperation& com = *ComOperation::GetInstance();
    com.setEdition(edition);
    std::unique_ptr<RunningProgram> program =
        makeProgram(ProgramStart { edition, deviceDir, programWorkerOptions(edition, deviceDir), com });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&program] { program->stop(); });
    program->show();
    const int code = app.exec();
    // Runs even when aboutToQuit has already stopped the program, which is why stop() must bear a
    // second call. The reset that follows destroys the window while the QApplication still exists,
    // as widgets need.
    program->stop();
    program.reset();
    return code;
}
