// Zelmora's window on virtual time (offscreen, the worker's end recording, replies through the real
// GUIThreadAgent): one "NETWROKINFO_UPDATE" handled (signal, operator text, bearer, roaming), and a
// band click to its moved mark (the trigger, the request, the worker's success reply). Baseline in
// the same run: the bare widget work of a report (a label's text, an image view's picture, a
// second label) and a bare checkable QAction trigger. Required: the report under 1 ms.
#include "Core/GUIThreadAgent.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/ImageView.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "support/FakeSoundPlayer.h"
#include "support/MainControllerAgent.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "RatioReporter.h"

namespace {

namespace MN = ModuleNotification;
namespace WM = WorkMessage;

// One started main window, shared by the four benchmarks below. The controller works against a
// recording worker, and what is queued on the clock runs when runPending is called, so no thread
// or real delay enters the figures.
struct ZelmoraMenuBenchWindow {
    ManualScheduler clock;
    NotificationCenter center;
    FakeSoundPlayer sounds;
    RecordingWorkRequester worker;
    std::unique_ptr<GUIThreadAgent> agent;
    std::unique_ptr<zelmora::MainController> controller;

    ZelmoraMenuBenchWindow()
    {
        // The controller does not build its agent itself: it calls back with its delegate pointer,
        // and the fixture creates the agent and owns it. The agent pointer is used right after
        // this statement, so the callback must have run during construction.
        controller = std::make_unique<zelmora::MainController>(zelmora::MainControllerServices {
            clock, center, sounds,
            [this](const void* delegate, std::function<void(WorkNotification&)> setServer) {
                agent = makeMainControllerAgent(clock, center, delegate, std::move(setServer));
            },
            [] { return true; }, {}, nullptr, {} });
        agent->setServer(&worker);
        clock.runPending();
        // Plays the worker's answer to the start request by hand, then lets the clock deliver it.
        // The PIN status follows once that has been handled, and the window is shown last.
        agent->asyncResponse(WM::INIT_WORK_THREAD, std::nullopt, workReply(0));
        clock.runPending();
        center.post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, 1 } }, nullptr);
        clock.runPending();
        controller->mainWindow()->show();
    }
    ~ZelmoraMenuBenchWindow()
    {
        // The controller goes first, while the agent, clock and centre it was built on still
        // exist.
        controller.reset();
        agent.reset();
    }
};

void zelmoraMenuBenchReport(benchmark::State& state, ZelmoraMenuBenchWindow* w)
{
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The values change with i so that a report differs from the one before it. For i = 7 they
        // are "Orvane", signal 1, bearer 1, roaming 1; for i = 8 "Orvane Mobile", signal 2, bearer
        // 2, roaming 0. The whole pattern repeats after 42 reports.
        w->center.post(MN::NETWORK_INFO_UPDATE,
                       { { MN::OPERATOR, i % 2 ? QStringLiteral("Orvane") : QStringLiteral("Orvane Mobile") },
                         { MN::SPNNAME, QStringLiteral("Brand") },
                         { MN::DISPLAYMASK, 3 },
                         { MN::RSSI, i % 6 },
                         { MN::BEARER, 1 + i % 7 },
                         { MN::ROAMSTATE, i % 2 } },
                       nullptr);
    }
    // An empty status text means the reports were not shown, and the time would describe a post
    // that nobody handled.
    if (w->controller->statusText().isEmpty())
        state.SkipWithError("the report showed no operator");
}

void zelmoraMenuBenchBareWidgets(benchmark::State& state, ZelmoraMenuBenchWindow* w)
{
    // Children of the main window, but on the stack: they are destroyed on return, before their
    // parent, and so leave its child list in time. Qt keeps children added to a visible parent
    // hidden until they are shown, so setting is timed here and not painting.
    QLabel status(w->controller->mainWindow());
    QLabel bearer(w->controller->mainWindow());
    ImageView signal(w->controller->mainWindow());
    // Two separate pictures, so that setImage gets a different one at each step.
    const QPixmap pictures[2] = { QPixmap(16, 16), QPixmap(16, 16) };
    int i = 0;
    for (auto _ : state) {
        ++i;
        status.setText(i % 2 ? QStringLiteral("Orvane (Brand)") : QStringLiteral("Orvane Mobile (Brand)"));
        signal.setImage(pictures[i % 2]);
        bearer.setText(i % 2 ? QStringLiteral("3G HSDPA") : QStringLiteral("2G EDGE"));
    }
}

void zelmoraMenuBenchBandClick(benchmark::State& state, ZelmoraMenuBenchWindow* w)
{
    const zelmora::MainWindowView& v = w->controller->view();
    int i = 0;
    for (auto _ : state) {
        // i is raised first: click 1 picks EU, click 2 US, click 3 EU. After the first click the
        // target is therefore the item without the mark, and the mark has to move.
        QAction* item = ++i % 2 ? v._menuNetworkBandEUOnly : v._menuNetworkBandUSOnly;
        // Emptying the recorder makes the check and the back() call below refer to this click
        // alone.
        w->worker.clear();
        item->trigger();
        // back() on an empty list is undefined, so a click without a request ends the run here.
        if (w->worker.requests.empty()) {
            state.SkipWithError("the click sent nothing");
            return;
        }
        QVariantMap reply = workReply(0);
        // The request's own user info goes back with the reply, as a worker would return it, so
        // the answer can be tied to the click.
        WorkNotification::SetUserInfo(reply, w->worker.requests.back().userInfo);
        w->agent->asyncResponse(WM::NETWORK_SET_BAND, std::nullopt, reply);
        // Work queued by the reply has to run before the mark is checked, and its cost belongs to
        // the click.
        w->clock.runPending();
        if (!item->isChecked()) {
            state.SkipWithError("the mark did not move");
            return;
        }
    }
}

// Nothing is connected to this action, so the loop measures the toggle and its signals alone. The
// unused parameter keeps the signature in line with the other three, which are registered with the
// window.
void zelmoraMenuBenchBareTrigger(benchmark::State& state, ZelmoraMenuBenchWindow*)
{
    QAction action;
    action.setCheckable(true);
    for (auto _ : state)
        action.trigger();
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application is created, because Qt reads the platform name at that
    // point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureTestApplication();
    // Built once, after the application that its widgets need, and outside the timed loops.
    ZelmoraMenuBenchWindow window;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Report/Controller", zelmoraMenuBenchReport, &window)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Report/BareWidgets", zelmoraMenuBenchBareWidgets, &window)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BandClick/ToMark", zelmoraMenuBenchBandClick, &window)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BandClick/BareTrigger", zelmoraMenuBenchBareTrigger, &window)
        ->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double report = reporter.time("Report/Controller");
    const double bare = reporter.time("Report/BareWidgets");
    const double click = reporter.time("BandClick/ToMark");
    const double trigger = reporter.time("BandClick/BareTrigger");
    // A baseline without a time gives a ratio of 0.00 instead of a division by zero.
    std::printf("one network report handled: %.1f us (required: under 1000 us), bare widget work %.1f us, ratio %.2f\n",
                report, bare, bare > 0 ? report / bare : 0.0);
    std::printf("band click to moved mark (virtual time, recorded worker): %.1f us, bare trigger %.2f us, ratio %.1f\n",
                click, trigger, trigger > 0 ? click / trigger : 0.0);
    return 0;
}
