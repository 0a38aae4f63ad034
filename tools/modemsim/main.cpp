// modemsim: a simulated USB modem data port on a pseudo-terminal, for `make run` and by-hand tests.

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <pthread.h>

// Returns 0 after SIGINT or SIGTERM, and 1 when the scenario cannot be loaded or a standard
// exception is thrown.
int main(int argc, char* argv[])
{
    // Blocked before the serving thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, which is why this precedes
    // everything else. sigwait also needs the signals blocked here: unblocked, their default
    // action would end the process without running destructors.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Needed for the command line parsing; exec() is not called, so this thread runs no Qt event
    // loop.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modemsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated USB modem on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("Also reach the data port through a symlink at <path>."),
                                        QStringLiteral("path"));
    parser.addOption(linkOption);
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"),
                                            QStringLiteral("Start from the modem state in the JSON file <path>."),
                                            QStringLiteral("path"));
    parser.addOption(scenarioOption);
    const QCommandLineOption deviceDirOption(QStringLiteral("device-dir"),
                                             QStringLiteral("Show the modem as a USB device in the folder <path> "
                                                            "(read by the program's simulated device layer)."),
                                             QStringLiteral("path"));
    parser.addOption(deviceDirOption);
    // Without a value name as third argument, an option is a plain flag, queried with isSet alone.
    const QCommandLineOption storageModeOption(QStringLiteral("storage-mode"),
                                               QStringLiteral("With --device-dir: start as a storage device that "
                                                              "must be switched to modem mode."));
    parser.addOption(storageModeOption);
    const QCommandLineOption ejectKeepsStorageOption(QStringLiteral("eject-keeps-storage"),
                                                     QStringLiteral("With --storage-mode: ejecting the card medium "
                                                                    "does not switch to modem mode."));
    parser.addOption(ejectKeepsStorageOption);
    const QCommandLineOption modemManagerIgnoresOption(QStringLiteral("modem-manager-ignores"),
                                                       QStringLiteral("With --device-dir: the modem's ports carry "
                                                                      "udev's ID_MM_DEVICE_IGNORE=1."));
    parser.addOption(modemManagerIgnoresOption);
    // Ends the process itself for --help and for unknown options, so the code below sees only a
    // successful parse. No simulator exists yet at that point.
    parser.process(app);

    try {
        modemsim::ModemSim sim;
        // Loaded before the data port is announced, so a reader of that output finds the scenario
        // already in place.
        if (parser.isSet(scenarioOption)) {
            const std::string error = sim.loadScenario(parser.value(scenarioOption).toStdString());
            if (!error.empty()) {
                std::cerr << "modemsim: " << error << std::endl;
                return 1;
            }
        }
        // std::endl flushes, so a script reading this output through a pipe gets the path at once,
        // although the process then keeps running.
        std::cout << "modemsim: data port " << sim.devicePath() << std::endl;
        if (parser.isSet(linkOption)) {
            const std::string link = parser.value(linkOption).toStdString();
            sim.createLink(link);
            std::cout << "modemsim: link " << link << " -> " << sim.devicePath() << std::endl;
        }
        // Declared outside the branch so that the device folder object lives until the signal
        // arrives. Being declared after `sim`, it is destroyed first, while the simulator it was
        // given still exists.
        std::unique_ptr<modemsim::DeviceDirectory> devices;
        if (parser.isSet(deviceDirOption)) {
            modemsim::DeviceDirectory::Options options;
            options.dir = parser.value(deviceDirOption).toStdString();
            // The three flags are read only in this branch, so without --device-dir they have no
            // effect.
            options.storageMode = parser.isSet(storageModeOption);
            // Inverted: ejecting switches to modem mode unless the option is given.
            options.ejectSwitches = !parser.isSet(ejectKeepsStorageOption);
            options.modemManagerIgnores = parser.isSet(modemManagerIgnoresOption);
            devices = std::make_unique<modemsim::DeviceDirectory>(sim, options);
            std::cout << "modemsim: device folder " << options.dir
                      << (options.storageMode ? " (storage mode)" : "") << std::endl;
        }
        int signal = 0;
        // Blocks the main thread while the simulator serves; on return the scope ends and the
        // destructors run in the normal way.
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::cerr << "modemsim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
