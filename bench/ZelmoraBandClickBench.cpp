// Zelmora's band menu on modemsim with real threads: the program built in-process as it runs
// (ZelmoraProgram: store, controller, worker thread behind its agent, the modem in storage mode as
// `make run` starts it), offscreen. Once the start-up chain is through, each measured click
// triggers the "EU only" band item and waits on the main loop until its check mark moved there
// (the trigger, the controller's request, the worker's AT round trip on modemsim, the reply back on
// the main thread, the marks set). Between clicks "Auto" is clicked, untimed, so every EU click
// moves the mark. Baseline in the same run: the bare "NETWORK_SET_BAND" request sent on the same
// worker channel without the menu or the controller's action, timed to its reply on the main
// thread. Required: the median click under 300 ms.
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/ZelmoraProgram.h"

#include "StartupBenchSupport.h"

#include <QAction>
#include <QCoreApplication>

#include <vector>

namespace {

constexpr int kZBandClickRuns = 7;
constexpr int kZBandClickLimitMs = 10000;

// Runs the main loop until done answers true or the limit passes; answers done().
bool zBandClick_spinUntil(const std::function<bool()>& done, int limitMs = kZBandClickLimitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

double zBandClick_median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct ZBandClickProgram {
    QTemporaryDir dir;
    modemsim::ModemSim sim;
    std::unique_ptr<modemsim::DeviceDirectory> devices;
    std::unique_ptr<zelmora::ZelmoraProgram> program;
    std::vector<double> clicks;
    std::vector<double> bare;

    // Empty when the program reached the band menu, else what went wrong.
    std::string start()
    {
        const std::string error =
            sim.loadScenario(CM_RESOURCES_SOURCE_DIR "/../tools/modemsim/scenarios/default.json");
        if (!error.empty())
            return "scenario: " + error;
        modemsim::DeviceDirectory::Options options;
        options.dir = (dir.path() + "/device").toStdString();
        options.storageMode = true;
        devices = std::make_unique<modemsim::DeviceDirectory>(sim, options);
        ComOperation& com = *ComOperation::GetInstance();
        com.setEdition(Edition::C);
        com.setTrace([](const std::string&) {});
        startupBench::g_modulesInitialised = false;
        program = std::make_unique<zelmora::ZelmoraProgram>(programWorkerOptions(Edition::C, dir.path() + "/device"),
                                                            com);
        program->show();
        zelmora::MainController& c = program->controller();
        const bool ready = zBandClick_spinUntil(
            [&c] {
                return startupBench::g_modulesInitialised && c.view()._menuNetworkBandEUOnly->isEnabled()
                    && c.workNotification();
            },
            startupBench::kStartLimitMs);
        return ready ? std::string() : "the band menu was not enabled within 30 s of the start";
    }

    ~ZBandClickProgram()
    {
        if (program)
            program->stop();
        program.reset();
    }

    // The band commands the modem received so far.
    int bandCommands() const
    {
        int count = 0;
        for (const std::string& command : sim.commandLog())
            if (command.rfind("AT+SYSSEL=", 0) == 0 && command.rfind("AT+SYSSEL=,", 0) != 0)
                ++count;
        return count;
    }

    // Triggers item and waits for its mark; the time taken in ms, or nullopt.
    std::optional<double> click(QAction* item)
    {
        const int before = bandCommands();
        QElapsedTimer clock;
        clock.start();
        item->trigger();
        if (!zBandClick_spinUntil([item] { return item->isChecked(); }))
            return std::nullopt;
        const double ms = clock.nsecsElapsed() / 1e6;
        // A mark that moved without the modem being asked measures nothing.
        if (bandCommands() == before)
            return std::nullopt;
        return ms;
    }

    // Sends the band on the channel and waits for the worker's reply; the time taken in ms.
    std::optional<double> bareRequest(int band)
    {
        bool replied = false;
        const char token = 0;
        NotificationCenter::defaultCenter().addObserver(
            WorkMessage::NETWORK_SET_BAND, [&replied](auto&&...) { replied = true; }, &token);
        const int before = bandCommands();
        QElapsedTimer clock;
        clock.start();
        program->controller().workNotification()->sendValue(WorkMessage::NETWORK_SET_BAND, band);
        const bool ok = zBandClick_spinUntil([&replied] { return replied; });
        const double ms = clock.nsecsElapsed() / 1e6;
        NotificationCenter::defaultCenter().removeObserversOf(&token);
        return ok && bandCommands() > before ? std::optional<double>(ms) : std::nullopt;
    }
};

void zBandClick_bareRoundTrip(benchmark::State& state, ZBandClickProgram* p)
{
    for (auto _ : state) {
        if (!p->bareRequest(0)) {
            state.SkipWithError("no reply to the untimed request");
            return;
        }
        const std::optional<double> ms = p->bareRequest(1);
        if (!ms) {
            state.SkipWithError("no reply within 10 s");
            return;
        }
        p->bare.push_back(*ms);
        state.SetIterationTime(*ms / 1000.0);
    }
}

void zBandClick_euOnlyToMark(benchmark::State& state, ZBandClickProgram* p)
{
    const zelmora::MainWindowView& v = p->program->controller().view();
    for (auto _ : state) {
        if (!p->click(v._menuNetworkBandAuto)) {
            state.SkipWithError("the mark did not move to Auto");
            return;
        }
        const std::optional<double> ms = p->click(v._menuNetworkBandEUOnly);
        if (!ms) {
            state.SkipWithError("the mark did not move to EU only within 10 s");
            return;
        }
        p->clicks.push_back(*ms);
        state.SetIterationTime(*ms / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's settings, documents and logs go to a folder of this run, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("CM_DOCUMENTS_DIR", (home.path() + "/documents").toLocal8Bit());
    qputenv("CM_LOGS_DIR", (home.path() + "/logs").toLocal8Bit());
    ensureTestApplication();
    startupBench::g_previousHandler = qInstallMessageHandler(startupBench::watchConsole);

    int status = 0;
    {
        ZBandClickProgram program;
        const std::string error = program.start();
        if (!error.empty()) {
            std::fprintf(stderr, "band click bench: %s\n", error.c_str());
            status = 1;
        } else {
            benchmark::Initialize(&argc, argv);
            benchmark::RegisterBenchmark("BandClick/BareRoundTrip", zBandClick_bareRoundTrip, &program)
                ->UseManualTime()->Iterations(kZBandClickRuns)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BandClick/EUOnlyToMark", zBandClick_euOnlyToMark, &program)
                ->UseManualTime()->Iterations(kZBandClickRuns)->Unit(benchmark::kMillisecond);
            RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);

            const double click = zBandClick_median(program.clicks);
            const double bare = zBandClick_median(program.bare);
            std::printf("\"EU only\" band click to moved mark (real threads, modemsim): median %.2f ms of %zu "
                        "(required: under 300 ms); bare \"NETWORK_SET_BAND\" round trip median %.2f ms of %zu; "
                        "ratio %.2f\n",
                        click, program.clicks.size(), bare, program.bare.size(), bare > 0 ? click / bare : 0.0);
            if (program.clicks.size() != static_cast<size_t>(kZBandClickRuns) || click >= 300)
                status = 1;
        }
    }
    qInstallMessageHandler(startupBench::g_previousHandler);
    return status;
}
