#pragma once

// The measuring of a program's start-up on modemsim, shared by the edition benches: each bench
// names its program and edition, this runs it. A run builds the program in-process with real
// threads, the modem in storage mode as `make run` starts it, offscreen, and waits for the console
// line "modules initialised". Figures: start to window painted, modem found to modules initialised,
// and the longest main-thread stall from the window shown to then, measured by a 5 ms probe timer's
// lateness. The baseline is the same probe on an idle event loop, measured first in the same run;
// the stall is printed as a ratio to it.
#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "Core/WorkMessageNames.h"
#include "Shell/ProgramRunner.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "support/TestApplication.h"

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "RatioReporter.h"

namespace startupBench {

inline constexpr int kProbeMs = 5;
inline constexpr int kIdleWindowMs = 1000;
inline constexpr int kStartLimitMs = 30000;

// The longest lateness of a 5 ms timer on the main thread while it runs.
class StallProbe {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kProbeMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, now - m_last - kProbeMs);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        // The time since the last tick counts too: a stall at the very end is still a stall.
        const double now = m_clock.nsecsElapsed() / 1e6;
        return std::max(m_longest, now - m_last - kProbeMs);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// The controller's console line that ends the start-up; the program's other chatter is kept off
// the benchmark's table.
inline std::atomic<bool> g_modulesInitialised { false };
inline QtMessageHandler g_previousHandler = nullptr;

inline void watchConsole(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("modules initialised")))
        g_modulesInitialised = true;
    if (type >= QtWarningMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

struct StartupFigures {
    double shownMs = 0;                // start to the window's first paint
    double foundToInitialisedMs = 0;   // "MESSAGE_DEVICE_FIND" to modules initialised
    double foundToNetworkInitMs = 0;   // to the network module's "MESSAGE_NETWORK_INIT" answer
    double networkInitToReportMs = 0;  // from there to its first "NETWROKINFO_UPDATE"
    double totalMs = 0;                // start to modules initialised
    double longestStallMs = 0;         // window shown to modules initialised
    bool completed = false;
};

// Marks the first paint of the main window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : m_clock(clock) {}
    std::optional<double> at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!at && event->type() == QEvent::Paint)
            at = m_clock.nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
};

// A built program as a run drives it.
class BenchProgram {
public:
    virtual ~BenchProgram() = default;
    virtual QMainWindow* window() = 0;
    virtual void show() = 0;
    virtual void stop() = 0;
};

// Any program class with controller().mainWindow(), show() and stop().
template <class Program>
class BenchProgramOf : public BenchProgram {
public:
    template <class... Args>
    explicit BenchProgramOf(Args&&... args) : m_program(std::forward<Args>(args)...)
    {
    }
    QMainWindow* window() override { return m_program.controller().mainWindow(); }
    void show() override { m_program.show(); }
    void stop() override { m_program.stop(); }

private:
    Program m_program;
};

// What a bench measures.
struct StartupSubject {
    Edition edition = Edition::C;
    // Before each run's clock starts (process-wide state a fresh program expects); may be empty.
    std::function<void()> beforeRun;
    std::function<std::unique_ptr<BenchProgram>(WorkerServices::Options, ComOperation&)> build;
    // Appended to the line about the network module's first report.
    const char* networkReportNote = "";
};

inline StartupFigures startOnce(const StartupSubject& subject)
{
    StartupFigures figures;
    QTemporaryDir dir;
    modemsim::ModemSim sim;
    const std::string error = sim.loadScenario(CM_RESOURCES_SOURCE_DIR "/../tools/modemsim/scenarios/default.json");
    if (!error.empty()) {
        std::fprintf(stderr, "scenario: %s\n", error.c_str());
        return figures;
    }
    modemsim::DeviceDirectory::Options options;
    options.dir = (dir.path() + "/device").toStdString();
    options.storageMode = true;
    modemsim::DeviceDirectory devices(sim, options);

    if (subject.beforeRun)
        subject.beforeRun();
    std::optional<double> found;
    std::optional<double> networkInit;
    std::optional<double> networkReport;
    const char token = 0;
    g_modulesInitialised = false;
    QElapsedTimer clock;
    clock.start();
    const auto stamp = [&](const QString& name, std::optional<double>& at) {
        NotificationCenter::defaultCenter().addObserver(
            name, [&](auto&&...) {
                if (!at)
                    at = clock.nsecsElapsed() / 1e6;
            },
            &token);
    };
    stamp(WorkMessage::DEVICE_FIND, found);
    stamp(WorkMessage::NETWORK_INIT, networkInit);
    stamp(ModuleNotification::NETWORK_INFO_UPDATE, networkReport);

    {
        ComOperation& com = *ComOperation::GetInstance();
        com.setEdition(subject.edition);
        com.setTrace([](const std::string&) {});
        const std::unique_ptr<BenchProgram> program =
            subject.build(programWorkerOptions(subject.edition, dir.path() + "/device"), com);
        FirstPaint paint(clock);
        program->window()->installEventFilter(&paint);
        program->show();

        StallProbe probe;
        probe.start();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (g_modulesInitialised || clock.elapsed() > kStartLimitMs)
                loop.quit();
        });
        poll.start();
        loop.exec();
        figures.longestStallMs = probe.stop();
        figures.totalMs = clock.nsecsElapsed() / 1e6;
        figures.completed = g_modulesInitialised && found && paint.at;
        figures.shownMs = paint.at.value_or(0);
        figures.foundToInitialisedMs = found ? figures.totalMs - *found : 0;
        if (found && networkInit)
            figures.foundToNetworkInitMs = *networkInit - *found;
        if (networkInit && networkReport)
            figures.networkInitToReportMs = *networkReport - *networkInit;
        program->window()->removeEventFilter(&paint);
        program->stop();
    }
    NotificationCenter::defaultCenter().removeObserversOf(&token);
    return figures;
}

inline StartupFigures g_last;
inline double g_shownWorst = 0;
inline double g_foundWorst = 0;
inline double g_stallWorst = 0;

inline void measureStartup(benchmark::State& state, const StartupSubject& subject)
{
    for (auto _ : state) {
        const StartupFigures figures = startOnce(subject);
        if (!figures.completed) {
            state.SkipWithError("the start-up did not reach modules initialised within 30 s");
            break;
        }
        g_shownWorst = std::max(g_shownWorst, figures.shownMs);
        g_foundWorst = std::max(g_foundWorst, figures.foundToInitialisedMs);
        g_stallWorst = std::max(g_stallWorst, figures.longestStallMs);
        g_last = figures;
        state.SetIterationTime(figures.longestStallMs / 1000.0);
        state.counters["shown_ms"] = figures.shownMs;
        state.counters["found_to_init_ms"] = figures.foundToInitialisedMs;
        state.counters["network_poll_wait_ms"] = figures.networkInitToReportMs;
        state.counters["total_ms"] = figures.totalMs;
    }
}

inline void idleLoop(benchmark::State& state)
{
    for (auto _ : state) {
        StallProbe probe;
        probe.start();
        QEventLoop loop;
        QTimer::singleShot(kIdleWindowMs, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(probe.stop() / 1000.0);
    }
}

// The whole bench program: the baseline, the start-up runs, and the figures against their targets.
inline int runStartupBench(int argc, char** argv, const StartupSubject& subject)
{
    // The program's settings, documents and logs go to a folder of this run, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("CM_DOCUMENTS_DIR", (home.path() + "/documents").toLocal8Bit());
    qputenv("CM_LOGS_DIR", (home.path() + "/logs").toLocal8Bit());
    ensureTestApplication();
    g_previousHandler = qInstallMessageHandler(watchConsole);

    benchmark::Initialize(&argc, argv);
    // The baseline first: the same probe on the idle loop.
    benchmark::RegisterBenchmark("LongestStall/IdleLoop", idleLoop)
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LongestStall/StartUp",
                                 [&subject](benchmark::State& state) { measureStartup(state, subject); })
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double idle = reporter.time("LongestStall/IdleLoop/iterations:3");
    const double stall = reporter.time("LongestStall/StartUp/iterations:3");
    std::printf("start to window painted: %.1f ms, worst %.1f ms (target: under 1000 ms)\n", g_last.shownMs,
                g_shownWorst);
    std::printf("modem found to modules initialised: %.1f ms, worst %.1f ms (target: under 3000 ms); of the "
                "last run, %.1f ms to the network module's start-up answer, then %.1f ms to its first report%s\n",
                g_last.foundToInitialisedMs, g_foundWorst, g_last.foundToNetworkInitMs, g_last.networkInitToReportMs,
                subject.networkReportNote);
    std::printf("longest main-thread stall from window shown to modules initialised: %.2f ms on average, "
                "worst %.2f ms; idle loop %.2f ms; ratio %.2f (target: under 50 ms)\n",
                stall, g_stallWorst, idle, idle > 0 ? stall / idle : 0.0);
    qInstallMessageHandler(g_previousHandler);
    return 0;
}

} // namespace startupBench
