// A scan reply of 60 operators reaching edition C's manual-selection window: from the reply's
// notification to the operator table drawn (names looked up in a store-like table, rows built,
// the model reset, the shown table painted once), against a bare NetworkTableModel filled with the
// same 60 x 3 texts and painted in the same kind of table in the same run. Required: under 20 ms.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"
#include "Module/Netwrok/NetworkTableModel.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/NetworkController.h"
#include "editions/c/NetworkSearchWindow.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchClock.h"
#include "RatioReporter.h"

namespace {

constexpr int kZNetBench_operators = 60;

BLNetworkListItem zNetBench_entry(int i)
{
    BLNetworkListItem item;
    item.strLongAlpha = QStringLiteral("Operator %1").arg(i);
    item.strShortAlpha = QStringLiteral("OP%1").arg(i);
    item.strNumericAlpha = QStringLiteral("2%1").arg(1000 + i * 7, 4, 10, QLatin1Char('0'));
    item.nState = i == 0 ? 2 : (i % 9 == 0 ? 3 : 1);
    item.nAcT = (i % 3 == 1) ? 0 : 2;
    return item;
}

// Half the operators have a name in the table, as a store's PLMN list would give.
QHash<QString, QString> zNetBench_names()
{
    QHash<QString, QString> names;
    for (int i = 0; i < kZNetBench_operators; i += 2)
        names.insert(zNetBench_entry(i).strNumericAlpha, QStringLiteral("Stored name %1").arg(i));
    return names;
}

// The module started, its window shown offscreen; each iteration posts the reply and paints.
void zNetBench_window(benchmark::State& state)
{
    ManualScheduler scheduler;
    NotificationCenter center;
    RecordingWorkRequester worker;
    const QHash<QString, QString> names = zNetBench_names();
    const ModuleContext context { Edition::C, scheduler, center, [&worker] { return &worker; } };
    zelmora::NetworkController network(context, {}, [&names](const QString& numeric) { return names.value(numeric); });
    network.initModule();
    network.showNetworkSerachWindow();
    zelmora::NetworkSearchWindow* window = network.searchWindow();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QVariantList list;
    for (int i = 0; i < kZNetBench_operators; ++i)
        list.append(QVariant::fromValue(zNetBench_entry(i)));
    QVariantMap reply;
    WorkNotification::SetValueObject(reply, list);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        center.post(WorkMessage::NETWORK_GET_LIST, reply);
        benchmark::DoNotOptimize(window->_tableNetworks->grab());
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
    if (network.tableRows().size() != static_cast<std::size_t>(kZNetBench_operators))
        state.SkipWithError("the table was not filled");
}

// The same texts put straight into the model of a plain table of the window's size.
void zNetBench_bareModel(benchmark::State& state)
{
    QTableView table;
    auto* model = new NetworkTableModel(&table);
    table.setModel(model);
    model->setHeaders({ QStringLiteral("Operator"), QStringLiteral("Service"), QStringLiteral("State") });
    table.verticalHeader()->hide();
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.resize(zelmora::NetworkSearchWindow::kWidth - 20, zelmora::NetworkSearchWindow::kHeight - 120);
    table.show();
    std::vector<NetworkTableRow> rows;
    for (int i = 0; i < kZNetBench_operators; ++i) {
        const BLNetworkListItem item = zNetBench_entry(i);
        rows.push_back({ item.strLongAlpha, item.nAcT == 0 ? QStringLiteral("GSM") : QStringLiteral("UMTS"),
                         QStringLiteral("Available") });
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model->setRows(rows);
        benchmark::DoNotOptimize(table.grab());
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ZelmoraScanFill/NetworkSearchWindow", zNetBench_window)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ZelmoraScanFill/BareModel", zNetBench_bareModel)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double window = reporter.time("ZelmoraScanFill/NetworkSearchWindow");
    const double baseline = reporter.time("ZelmoraScanFill/BareModel");
    std::printf("%d operators\n", kZNetBench_operators);
    std::printf("scan reply to painted table: window %.2f ms, bare model %.2f ms, ratio %.2f (required: under 20 ms)\n",
                window, baseline, baseline > 0 ? window / baseline : 0.0);
    return 0;
}
