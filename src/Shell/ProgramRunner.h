#pragma once

// What every edition's program shares around its window: the command line (`--device-dir`),
// SIGINT/SIGTERM turned into a normal exit, the log, the serial port, the worker's services, and
// the worker stopped at quit before anything of the window goes.

#include "AT_Sublayer/Edition.h"
#include "Core/WorkerServices.h"

#include <QString>

#include <functional>
#include <memory>

class ComOperation;

// A program's window and worker, built once the application object exists.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;
    virtual void show() = 0;
    // At quit: the worker's quit handling runs and its thread ends; safe to call twice.
    virtual void stop() = 0;
};

struct ProgramStart {
    Edition edition;
    QString deviceDir; // modemsim's device folder; empty: the USB devices
    WorkerServices::Options workerOptions;
    ComOperation& com;
};

using MakeProgram = std::function<std::unique_ptr<RunningProgram>(ProgramStart start)>;

// Runs one edition's program until it is asked to quit; answers the exit code.
int runProgram(Edition edition, int argc, char** argv, const MakeProgram& makeProgram);

// The worker's services as the programs build them: modemsim's device folder when one is given,
// else the USB devices.
WorkerServices::Options programWorkerOptions(Edition edition, const QString& simulatedDeviceDir);
