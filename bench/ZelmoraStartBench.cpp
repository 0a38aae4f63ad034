// Zelmora's start-up on modemsim, in-process with real threads: the edition C controller built and
// started as the program does it (ZelmoraProgram: store, controller, worker thread behind an agent
// on the simulated device folder, the modem in storage mode as `make run` starts it), offscreen.
// Figures: start to window painted (target under 1 s), modem found to the SMS module started
// ("modules initialised"; under 3 s), and the longest main-thread stall from the window shown to
// then (under 50 ms), measured by a 5 ms probe timer's lateness. The baseline is the same probe on
// an idle event loop, measured first in the same run; the stall is printed as a ratio to it.
#include "editions/c/MainController.h"
#include "editions/c/ZelmoraProgram.h"

#include "StartupBenchSupport.h"

int main(int argc, char** argv)
{
    startupBench::StartupSubject subject;
    subject.edition = Edition::C;
    subject.build = [](WorkerServices::Options workerOptions, ComOperation& com) {
        return std::make_unique<startupBench::BenchProgramOf<zelmora::ZelmoraProgram>>(std::move(workerOptions), com);
    };
    subject.networkReportNote = " (the first 5-second poll)";
    return startupBench::runStartupBench(argc, argv, subject);
}
