// The program's start-up on modemsim, in-process with real threads: the main window of edition A
// built and started as the program does it (MainWindowProgram: shell, controller, worker thread on
// the simulated device folder, the modem in storage mode as `make run` starts it), offscreen.
// Figures: start to window painted (target under 1 s), modem found to modules initialised (under
// 3 s), and the longest main-thread stall from the window shown to modules initialised (under
// 50 ms), measured by a 5 ms probe timer's lateness. The baseline is the same probe on an idle
// event loop, measured first in the same run; the stall is printed as a ratio to it.
#include "MainController/MainController.h"
#include "MainController/MainWindowProgram.h"
#include "Module/PIN/PINController.h"

#include "StartupBenchSupport.h"

int main(int argc, char** argv)
{
    startupBench::StartupSubject subject;
    subject.edition = Edition::A;
    // Each run is a fresh program: the PIN module's process-wide memory starts empty.
    subject.beforeRun = [] { PINController::resetProcessState(); };
    subject.build = [](WorkerServices::Options workerOptions, ComOperation& com) {
        return std::make_unique<startupBench::BenchProgramOf<MainWindowProgram>>(Edition::A, std::move(workerOptions),
                                                                                  com);
    };
    return startupBench::runStartupBench(argc, argv, subject);
}
