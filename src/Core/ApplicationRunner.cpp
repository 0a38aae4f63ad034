/*
 * Runs the modem program without a window, from command line to exit. The steps depend on each
 * other: the Qt application object comes first, then signal handling, the port, the AT layer with
 * its send callback, and modem initialisation, after which the event loop takes over. Commands go
 * from the layer through the callback to the port, while a timer polls the same port for
 * unsolicited reports. SIGINT and SIGTERM reach the loop as a byte on a socket pair, so shutdown
 * still resets the port and destroys the layer.
 */
#include "Core/ApplicationRunner.h"

#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/SecretMask.h"
#include "AT_Sublayer/Utilities/NetworkTypes.h"
#include "AT_Sublayer/Utilities/SystemUtility.h"
#include "Core/ComExecutor.h"
#include "Core/ComOperation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>

#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Masking runs on the raw text, before carriage returns and line feeds become visible escapes. A
// reply of several lines thus stays on one log line.
QString printable(const std::string& text)
{
    QString out = QString::fromStdString(maskSecrets(text));
    out.replace("\r", "\\r").replace("\n", "\\n");
    return out;
}

// A signal handler may only write to a descriptor; the event loop reads it and quits normally.
int g_signalPipe[2] = { -1, -1 };

// The value of the byte is irrelevant: its arrival at the other end of the pair is what wakes the
// notifier.
void quitOnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

// Returns 2 without a port path, 1 when the port cannot be opened, else the status of the event
// loop. A failed modem initialisation does not end the program.
int runApplication(Edition edition, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(editionProgramName(edition));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Serial data port of the modem.", "path");
    parser.addOption(portOption);
    // Ends the process itself for --help or an unknown option, so nothing below runs then.
    parser.process(app);

    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe);
    // Connected before the handlers are installed. A signal during the modem set-up leaves its
    // byte waiting in the socket, and the loop quits soon after it starts.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);

    ComOperation* port = ComOperation::GetInstance();
    port->setEdition(edition);
    const QByteArray path = parser.value(portOption).toLocal8Bit();
    // A missing option and an empty value look the same here. Both early returns come before the
    // layer exists, so there is nothing to destroy yet.
    if (path.isEmpty()) {
        qWarning().noquote() << "no modem port given (--port)";
        return 2;
    }
    if (port->openCom(path.constData()) != ComOperation::Ok) {
        qWarning().noquote() << "cannot open the modem port" << path;
        return 1;
    }
    qInfo().noquote() << editionProgramName(edition) << "opened" << path;

    TInterfaceAtSublayer* layer = nullptr;
    ATSubLayer_CreateInstance(layer, edition);
    TInterfaceAtSublayerLower lower;
    const bool editionC = edition == Edition::C;
    lower.ExecAT = [port, editionC](const char* cmd, const char* expect, int ms,
                                    const std::vector<std::string>& terminators, std::string& reply) {
        qInfo().noquote() << "SEND: >>" << printable(cmd);
        int result = execATOnPort(*port, cmd, expect, ms, terminators, reply, editionC);
        qInfo().noquote() << "RECEIVE: <<" << printable(reply) << "result" << result;
        return result;
    };
    // Must precede SystemInitComm, whose commands reach the port through this callback.
    layer->RegisterLowerCBs(lower);

    // What the worker's start-up will do: initialise the modem, then read what the main window asks
    // for first.
    const int init = layer->SystemInitComm();
    qInfo().noquote() << "modem initialisation result" << init;
    if (init == 0) {
        auto info = std::make_unique<TEquipmentInfo>();
        if (layer->SystemGetEquipmentInfo(*info) == 0)
            qInfo().noquote() << "modem" << info->manufacturer << info->model << "revision" << info->revision;
        // Stays -1 in the log if the check does not set it.
        int pinState = -1;
        qInfo().noquote() << "PIN check result" << layer->PINCheckState(pinState) << "state" << pinState;
        TNetworkInfo network;
        if (layer->NetworkGetInfo(network) == 0)
            qInfo().noquote() << "operator" << network.base.name.data() << "signal level" << network.signalLevel;
    }

    // Like the worker's detect timer: pull pending input and hand out one queued report a tick.
    QTimer detect;
    QObject::connect(&detect, &QTimer::timeout, [&] {
        std::string ignored;
        port->writeCom("at\r", nullptr, 1, ignored);
        auto& reports = port->getUnsoliciteReportList();
        // One report a tick: five queued reports need five ticks, about five seconds.
        if (!reports.empty()) {
            qInfo().noquote() << "report type" << reports.front().type << printable(reports.front().line);
            reports.pop_front();
        }
    });
    detect.start(1000);

    int status = app.exec();
    // The loop has ended, so no timer tick can use the port from here on.
    port->reset();
    ATSubLayer_DestroyInstance(layer);
    return status;
}
