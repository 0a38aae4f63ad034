// The statistics tab over a day file of 3,650 days (ten years):
//   - Display of one year (store read, period, per-day model, totals) against reading the file
//     alone; required under 100 ms;
//   - one booking (read, add, atomic write) against the atomic write alone; required under 100 ms;
//   - one paint of a 600 x 300 live chart with 21 samples against filling a 600 x 300 widget;
//     required under 5 ms;
//   - the chart after 10,000 samples: it holds 21 and its heap does not grow.
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Shell/ModuleContext.h"
#include "Module/Statistics/CNSDatePicker.h"
#include "Module/Statistics/CNSLineChartView.h"
#include "Module/Statistics/StatisticsController.h"
#include "Module/Statistics/StatisticsDayModel.h"
#include "Module/Statistics/StatisticsPageViews.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/AppConfig.h"
#include "support/TestApplication.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <malloc.h>
#include "RatioReporter.h"

namespace {

// Times the statistics page, its day file and its live chart, pairing each operation with a
// cheaper one that serves as its baseline. main builds one StatBenchStore, which writes the day
// file into a temporary folder, and publishes it through g_statBench; the reading, booking and
// writing benchmarks all work on that same file. The chart benchmarks need no store and create
// their own widgets. The chart's heap use is measured first, before the benchmark library is
// initialised, and the ratios are worked out from the reporter's times at the end.
constexpr int kStatBenchDays = 3650;
// A fixed clock shared by the file, the store and the controller, so the result does not depend on
// the day of the run. Adding or subtracting days from noon stays well away from midnight.
const QDateTime kStatBenchNow(QDate(2026, 6, 30), QTime(12, 0), Qt::LocalTime);

struct StatBenchStore {
    StatBenchStore()
    {
        config = std::make_shared<AppConfig>(AppConfig::Services {
            dir.filePath(QStringLiteral("data")), nullptr, std::make_shared<MemoryCredentialStore>() });
        // displayOneYear hands its controller neither a config nor a file path, so the shared
        // config has to be set before that controller is built.
        APPShell_Internal::setAppConfig(config);
        store = std::make_unique<TrafficStatics>(Edition::A, config, [] { return kStatBenchNow; });
        // The entries run from d = 0 to d = 3649, so the oldest lies one day after this creation
        // time.
        QVariantMap file { { TrafficStatics::kCreationTimeKey, kStatBenchNow.addDays(-kStatBenchDays) } };
        // One entry per day with values that differ by day: d = 10 has 1,000,010 bytes sent and
        // 9,000,010 received, plus 10 and 20 while roaming. The explicit quint64 fixes the type
        // stored in the variant.
        for (int d = 0; d < kStatBenchDays; ++d)
            file.insert(store->getKeyOfDate(kStatBenchNow.addDays(-d)),
                        QVariantMap { { TrafficStatics::kNoRoamingSendKey, QVariant::fromValue<quint64>(1'000'000 + d) },
                                      { TrafficStatics::kNoRoamingReceiveKey, QVariant::fromValue<quint64>(9'000'000 + d) },
                                      { TrafficStatics::kRoamingSendKey, QVariant::fromValue<quint64>(d) },
                                      { TrafficStatics::kRoamingReceiveKey, QVariant::fromValue<quint64>(2 * d) } });
        store->writeDateTrafficsToDictionary(file, store->filePath());
        // Kept in memory so that writeFileOnly can write the same content without reading it
        // first.
        dictionary = file;
    }

    // Declared first and therefore destroyed last: the store and this struct's hold on the config
    // are released before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<AppConfig> config;
    std::unique_ptr<TrafficStatics> store;
    QVariantMap dictionary;
};

// Not owned. It points at main's local store, and the benchmarks use it without a null check, so
// it must be set before they run.
StatBenchStore* g_statBench = nullptr;

void displayOneYear(benchmark::State& state)
{
    // Declared before the module so that both outlive it. Building the controller stays outside
    // the timed loop.
    ManualScheduler scheduler;
    NotificationCenter center;
    StatisticsController module(ModuleContext { Edition::A, scheduler, center, [] { return nullptr; } },
                                StatisticsController::Services { [] { return kStatBenchNow; }, [] {} });
    const StatisticsPageViews& ui = module.views();
    // Both ends count, so going back 364 days gives 365 days: 1 July 2025 to 30 June 2026.
    ui.fromDate->setDate(kStatBenchNow.date().addDays(-364));
    ui.toDate->setDate(kStatBenchNow.date());
    for (auto _ : state) {
        module.actionForButtonDisplay();
        benchmark::DoNotOptimize(module.dayModel().rowCount());
    }
    // Checked once after the loop, so the check costs no measured time; a different row count
    // turns the result into an error.
    if (module.dayModel().rowCount() != 365)
        state.SkipWithError("the year did not fill 365 rows");
}

void readFileOnly(benchmark::State& state)
{
    for (auto _ : state) {
        // Reads the same file as the store, but builds no day model and no totals.
        auto read = PropertyList::readFile(g_statBench->store->filePath(), QMetaType::QVariantMap);
        benchmark::DoNotOptimize(read);
    }
}

void bookOneSession(benchmark::State& state)
{
    // The same item is booked on the same day in each iteration. That day is already in the file,
    // so the number of days stays at 3,650 while its byte counts grow.
    _TrafficStaticsItem item;
    item.noRoamingSendBytes = 4096;
    item.noRoamingReceiveBytes = 65536;
    for (auto _ : state)
        if (!g_statBench->store->updateDateStatisticsWithItem(item, kStatBenchNow))
            state.SkipWithError("booking failed");
}

void writeFileOnly(benchmark::State& state)
{
    // Writes the dictionary as first generated, which also overwrites whatever bookOneSession
    // added to the file.
    for (auto _ : state)
        if (!g_statBench->store->writeDateTrafficsToDictionary(g_statBench->dictionary, g_statBench->store->filePath()))
            state.SkipWithError("write failed");
}

void paintChart(benchmark::State& state)
{
    CNSLineChartView chart;
    chart.resize(600, 300);
    chart.start();
    // 25 samples are more than the 21 the chart holds, so the painted window is full. No sample is
    // added inside the timed loop, so each pass paints the same data.
    for (int i = 0; i < 25; ++i)
        chart.setData1(20 + (i % 7) * 3, 4 + (i % 3));
    QImage target(600, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

void paintPlainWidget(benchmark::State& state)
{
    QWidget plain;
    plain.resize(600, 300);
    // Without this the widget would not fill its own background, and the baseline is meant to cost
    // a fill of the same 600 x 300 pixels.
    plain.setAutoFillBackground(true);
    QImage target(600, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        plain.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

// Counts malloc's bytes in use for the process, not for the chart alone, so nothing else should
// allocate between two readings. As a double, the difference can go below zero instead of
// wrapping.
double heapBytes()
{
    return double(mallinfo2().uordblks);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget is created.
    ensureTestApplication();
    StatBenchStore store;
    g_statBench = &store;

    // Memory of the chart: 10,000 samples after a warm-up of 100.
    CNSLineChartView chart;
    chart.resize(600, 300);
    chart.start();
    // The warm-up fills the chart past its 21 samples, so first-time allocations are not mistaken
    // for growth.
    for (int i = 0; i < 100; ++i)
        chart.setData1(i % 50, i % 10);
    const double before = heapBytes();
    for (int i = 0; i < 10'000; ++i)
        chart.setData1(i % 50, i % 10);
    const double after = heapBytes();

    benchmark::Initialize(&argc, argv);
    // The names must match the lookups further down. The display and read benchmarks are
    // registered ahead of the booking, so they come first on the unmodified file.
    benchmark::RegisterBenchmark("Display/OneYearOf3650Days", displayOneYear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Display/ReadFileOnly", readFileOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Booking/ReadAddWrite", bookOneSession)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Booking/WriteOnly", writeFileOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Chart/Paint600x300", paintChart)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Chart/PlainWidget600x300", paintPlainWidget)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Time of a over time of b: 6 ms against 2 ms gives 3. Without a positive baseline time the
    // answer is 0.0.
    const auto ratio = [&](const char* a, const char* b) {
        const double base = reporter.time(b);
        return base > 0 ? reporter.time(a) / base : 0.0;
    };
    std::printf("%d days in the file\n", kStatBenchDays);
    std::printf("Display of one year: %.2f ms, reading the file alone %.2f ms, ratio %.2f (required: under 100 ms)\n",
                reporter.time("Display/OneYearOf3650Days"), reporter.time("Display/ReadFileOnly"),
                ratio("Display/OneYearOf3650Days", "Display/ReadFileOnly"));
    std::printf("one booking: %.2f ms, the atomic write alone %.2f ms, ratio %.2f (required: under 100 ms)\n",
                reporter.time("Booking/ReadAddWrite"), reporter.time("Booking/WriteOnly"),
                ratio("Booking/ReadAddWrite", "Booking/WriteOnly"));
    std::printf("chart paint 600x300: %.3f ms, a plain widget %.3f ms, ratio %.2f (required: under 5 ms)\n",
                reporter.time("Chart/Paint600x300"), reporter.time("Chart/PlainWidget600x300"),
                ratio("Chart/Paint600x300", "Chart/PlainWidget600x300"));
    // The sign is always printed, so a shrinking heap shows as a negative number.
    std::printf("chart after 10,000 samples: %zu held, heap change %+.0f bytes (required: 21 held, no growth)\n",
                chart.samples().size(), after - before);
    // Cleared while the store still exists, so the pointer never outlives it.
    g_statBench = nullptr;
    return 0;
}
