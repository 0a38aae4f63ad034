// A scan reply of 60 operators reaching the Network page: from the reply's notification to the
// operator table drawn (names looked up in the configuration store's PLMN table, rows built, the
// model reset, the shown table painted once), against a QTableWidget filled with the same 60 x 3
// texts and painted the same way in the same run. Required: under 20 ms.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Netwrok/NetworkController.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "BenchClock.h"
#include "RatioReporter.h"

namespace {

constexpr int kOperators = 60;

BLNetworkListItem entry(int i)
{
    BLNetworkListItem item;
    item.strLongAlpha = QStringLiteral("Operator number %1 of the scan").arg(i);
    item.strShortAlpha = QStringLiteral("OP%1").arg(i);
    item.strNumericAlpha = QStringLiteral("2%1").arg(1000 + i * 7, 4, 10, QLatin1Char('0'));
    item.nState = i == 0 ? 2 : (i % 9 == 0 ? 3 : 1);
    item.nAcT = (i % 3 == 1) ? 0 : 2;
    return item;
}

QVariant scanReply()
{
    QVariantList list;
    for (int i = 0; i < kOperators; ++i)
        list.append(QVariant::fromValue(entry(i)));
    return list;
}

// The module started and its search view shown offscreen; each iteration posts the reply and
// paints the table.
void moduleFillsTable(benchmark::State& state)
{
    ManualScheduler scheduler;
    NotificationCenter center;
    RecordingWorkRequester worker;
    NetworkController network(ModuleContext { Edition::A, scheduler, center, [&worker] { return &worker; } });
    network.initModule();
    center.post(WorkMessage::NETWORK_INIT, {});
    QWidget* page = network.tabViewFrame()->view();
    page->setAttribute(Qt::WA_DontShowOnScreen);
    network.tabViewFrame()->switchTab(NetworkController::kSearchView);
    page->show();
    QTableView* table = network.views()._tableNetworks;
    QVariantMap reply;
    WorkNotification::SetValueObject(reply, scanReply());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        center.post(WorkMessage::NETWORK_GET_LIST, reply);
        benchmark::DoNotOptimize(table->grab());
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
    if (network.tableRows().size() != static_cast<std::size_t>(kOperators))
        state.SkipWithError("the table was not filled");
}

// The same texts put into a plain table widget.
void tableWidgetFilled(benchmark::State& state)
{
    QTableWidget table(0, 3);
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.resize(440, 220);
    table.setHorizontalHeaderLabels({ QStringLiteral("Operator"), QStringLiteral("Service"), QStringLiteral("State") });
    table.verticalHeader()->hide();
    table.show();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        table.setRowCount(0);
        table.setRowCount(kOperators);
        for (int i = 0; i < kOperators; ++i) {
            const BLNetworkListItem item = entry(i);
            table.setItem(i, 0, new QTableWidgetItem(item.strLongAlpha));
            table.setItem(i, 1, new QTableWidgetItem(item.nAcT == 0 ? QStringLiteral("GSM") : QStringLiteral("UMTS")));
            table.setItem(i, 2, new QTableWidgetItem(QStringLiteral("Available")));
        }
        benchmark::DoNotOptimize(table.grab());
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    // The configuration store over the bundle's real PLMN table, so each row's name is looked up.
    QTemporaryDir data;
    initAppShell(nullptr, AppConfig::Services { data.path(), nullptr, std::make_shared<MemoryCredentialStore>() });

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ScanFill/NetworkController", moduleFillsTable)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScanFill/QTableWidget", tableWidgetFilled)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double module = reporter.time("ScanFill/NetworkController");
    const double baseline = reporter.time("ScanFill/QTableWidget");
    std::printf("%d operators\n", kOperators);
    std::printf("scan reply to painted table: NetworkController %.2f ms, QTableWidget %.2f ms, ratio %.2f "
                "(required: under 20 ms)\n",
                module, baseline, baseline > 0 ? module / baseline : 0.0);
    releaseAppShell();
    return 0;
}
