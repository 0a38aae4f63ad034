// The connect module: 500 profiles all named "Home" fill its pop-up (unique titles) and the
// profiles page's table, against a QComboBox and a QTableWidget filled with the same 500 names;
// and one statistics reply while connected (traffic added, six texts, the post), against the six
// texts formatted alone. Required: the fill under 50 ms, the reply under 1 ms.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "GUIUtility/CNSTableView.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/ConnectSetting.h"
#include "Module/Connector/ConnectStatisticsTexts.h"
#include "Module/Connector/ConnectorController.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchClock.h"
#include "RatioReporter.h"

namespace {

// Sizes the store filled in main, the baseline's widgets and the final count check alike, so both
// sides of the ratio handle the same number of profiles.
constexpr int kConnectorBenchProfiles = 500;

// A started module with its own scheduler, notification center and recording worker, built afresh
// for each benchmark function call. The worker lambda captures this, so an instance has to stay
// where it was constructed.
struct ConnectorBenchModule {
    // The module's clock is fixed at noon on 1 March 2024, so its results don't depend on when the
    // bench runs.
    ConnectorBenchModule()
        : connector(ModuleContext { Edition::A, scheduler, center, [this] { return &worker; } },
                    ConnectorController::Services { [] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); },
                                                    nullptr, [] {} })
    {
        connector.initModule();
        center.post(WorkMessage::MODEM_INIT, {});
        center.post(ModuleNotification::NETWORK_INFO_UPDATE,
                    { { ModuleNotification::OPERATOR, QStringLiteral("Unicom") }, { ModuleNotification::GPRSSTATE, 3 } });
    }
    // These three come before connector because members are built in declaration order and
    // destroyed in reverse: the connector refers to them for its whole life.
    ManualScheduler scheduler;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ConnectorController connector;
};

// The profiles page shows its list (table reloaded from the store) and posts it; the module fills
// its pop-up. Both painted.
void connectorFillsPopupAndTable(benchmark::State& state)
{
    ConnectorBenchModule module;
    ConnectSetting* page = module.connector.connectSetting();
    QWidget* view = page->view();
    // Set before show(), so the page is laid out and counts as visible without a window appearing.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page->showAPNSetting();
        // grab() renders the widget at once into a pixmap, which brings the painting inside the
        // timed span instead of leaving it to a later event loop pass.
        benchmark::DoNotOptimize(page->widgets().tableView->grab());
        benchmark::DoNotOptimize(module.connector.popupButton()->grab());
        // SetIterationTime takes seconds while benchMsSince gives milliseconds: 25 ms is passed as
        // 0.025.
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
    // Checked after the loop, so an unfilled pop-up ends as an error and not as a very good time.
    // With every profile named "Home", the second entry has to read "Home_1".
    if (module.connector.popupButton()->count() != kConnectorBenchProfiles
        || module.connector.popupButton()->itemText(1) != QStringLiteral("Home_1"))
        state.SkipWithError("the pop-up was not filled");
}

// The baseline: stock widgets emptied, refilled and painted in each iteration, with no store, no
// unique titles and no notifications.
void plainWidgetsFilled(benchmark::State& state)
{
    QComboBox combo;
    QTableWidget table(0, 1);
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.resize(440, 220);
    table.show();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        combo.clear();
        // Dropping to zero rows deletes the previous items, so every iteration pays for creating
        // all of them again.
        table.setRowCount(0);
        table.setRowCount(kConnectorBenchProfiles);
        for (int i = 0; i < kConnectorBenchProfiles; ++i) {
            combo.addItem(QStringLiteral("Home"));
            // The table takes ownership of the item, hence no delete here.
            table.setItem(i, 0, new QTableWidgetItem(QStringLiteral("Home")));
        }
        benchmark::DoNotOptimize(table.grab());
        benchmark::DoNotOptimize(combo.grab());
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
}

// Connected; each iteration one statistics reply with counters that moved.
void connectorHandlesStatisticsReply(benchmark::State& state)
{
    ConnectorBenchModule module;
    module.connector.connectButton()->click();
    QVariantMap status;
    WorkNotification::SetValueObject(status, 2);
    module.center.post(WorkMessage::CONNECT_STATUS, status);
    int posts = 0;
    // Counts the module's own traffic notifications, which proves below that the replies were
    // really processed.
    module.center.addObserver(ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
                              [&posts](const QString&, const QVariantMap&, const void*) { ++posts; });
    BLConnectStatistics stats;
    stats.nSentBPS = 16000;
    stats.nReceivedBPS = 64000;
    for (auto _ : state) {
        // The counters grow before the clock starts, so each reply differs from the last: sent
        // bytes go 16000, 32000, 48000. Building the reply map is left out of the time too.
        ++stats.nDurationSeconds;
        stats.nSentBytes += 16000;
        stats.nReceivedBytes += 64000;
        QVariantMap reply;
        WorkNotification::SetValueObject(reply, QVariant::fromValue(stats));
        const auto start = std::chrono::steady_clock::now();
        module.center.post(WorkMessage::CONNECT_GET_STATISTICS, reply);
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
    if (posts == 0)
        state.SkipWithError("no traffic was posted");
}

// The baseline for the reply: the same counter steps as above, but only the formatting call is
// timed.
void textsAlone(benchmark::State& state)
{
    BLConnectStatistics stats;
    stats.nSentBPS = 16000;
    stats.nReceivedBPS = 64000;
    for (auto _ : state) {
        ++stats.nDurationSeconds;
        stats.nSentBytes += 16000;
        stats.nReceivedBytes += 64000;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ConnectStatisticsTexts::texts(stats, false, Edition::A));
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first because Qt widgets can't be created without an application object.
    ensureTestApplication();
    // Declared ahead of the shell's setup and destroyed when main returns, so the folder outlives
    // releaseAppShell().
    QTemporaryDir data;
    initAppShell(nullptr, AppConfig::Services { data.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
    APPShell_Internal::setDeviceFoundOK(true);
    // The profiles go in before any benchmark runs; the store is shared, so every module built
    // later works on the same list.
    for (int i = 0; i < kConnectorBenchProfiles; ++i) {
        APNInfo home;
        home.strAccount = QStringLiteral("Home");
        APPShell::getAppConfig()->addUserAPNItem(home);
    }

    benchmark::Initialize(&argc, argv);
    // UseManualTime makes the library count the SetIterationTime values instead of the whole loop
    // body. The unit chosen here is also the one the reporter returns, so it must agree with the
    // "ms" and "us" printed below.
    benchmark::RegisterBenchmark("ProfilesFill/ConnectorController", connectorFillsPopupAndTable)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfilesFill/QComboBox+QTableWidget", plainWidgetsFilled)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StatisticsReply/ConnectorController", connectorHandlesStatisticsReply)
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatisticsReply/TextsAlone", textsAlone)
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The names must match the registered ones exactly. One that didn't run, for example because
    // of a filter flag, gives 0, and the guards below then print a ratio of 0.00 instead of
    // dividing by zero.
    const double fill = reporter.time("ProfilesFill/ConnectorController");
    const double fillBase = reporter.time("ProfilesFill/QComboBox+QTableWidget");
    const double reply = reporter.time("StatisticsReply/ConnectorController");
    const double replyBase = reporter.time("StatisticsReply/TextsAlone");
    std::printf("%d profiles named Home\n", kConnectorBenchProfiles);
    std::printf("pop-up and table filled: ConnectorController %.2f ms, plain widgets %.2f ms, ratio %.2f "
                "(required: under 50 ms)\n",
                fill, fillBase, fillBase > 0 ? fill / fillBase : 0.0);
    std::printf("one statistics reply: ConnectorController %.1f us, texts alone %.1f us, ratio %.2f "
                "(required: under 1000 us)\n",
                reply, replyBase, replyBase > 0 ? reply / replyBase : 0.0);
    releaseAppShell();
    return 0;
}
