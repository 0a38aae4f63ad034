// A SelectList of 1,000 items: the time of its first paint (grab() of the shown widget, offscreen)
// and the memory that the list with its items adds, against a QListWidget of the same 1,000
// items measured the same way in the same run. Required: first paint under 50 ms, under 10 MB.
#include "GUIUtility/SelectList.h"
#include "support/TestApplication.h"

#include <QListWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <malloc.h>
#include <unistd.h>
#include "RatioReporter.h"

namespace {

constexpr int kItems = 1000;
const QSize kSize(200, 400);

QString itemName(int i)
{
    return QStringLiteral("Settings page %1 with a name long enough to be shortened").arg(i);
}

std::unique_ptr<QWidget> makeSelectList()
{
    auto list = std::make_unique<SelectList>();
    for (int i = 0; i < kItems; ++i)
        list->addListItem(itemName(i));
    list->selectItemByIndex(0);
    return list;
}

std::unique_ptr<QWidget> makeListWidget()
{
    auto list = std::make_unique<QListWidget>();
    for (int i = 0; i < kItems; ++i)
        list->addItem(itemName(i));
    list->setCurrentRow(0);
    return list;
}

using Maker = std::function<std::unique_ptr<QWidget>()>;

// Shows the widget offscreen and draws it once; answers the milliseconds from show() to the end of
// that first paint (the layout that showing starts included).
double showAndFirstPaint(QWidget& widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(kSize);
    const auto start = std::chrono::steady_clock::now();
    widget.show();
    benchmark::DoNotOptimize(widget.grab());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void firstPaint(benchmark::State& state, const Maker& make)
{
    for (auto _ : state) {
        std::unique_ptr<QWidget> widget = make();
        state.SetIterationTime(showAndFirstPaint(*widget) / 1000.0);
    }
}

struct Memory {
    double heapMb;
    double rssMb;
};

Memory memoryNow()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    const struct mallinfo2 info = mallinfo2();
    return { static_cast<double>(info.uordblks) / (1024.0 * 1024.0),
             static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) };
}

// What building, filling, showing and painting one widget adds (it stays alive while measured).
Memory added(const Maker& make)
{
    const Memory before = memoryNow();
    std::unique_ptr<QWidget> widget = make();
    showAndFirstPaint(*widget);
    const Memory after = memoryNow();
    return { after.heapMb - before.heapMb, after.rssMb - before.rssMb };
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    // Fonts, styles and the offscreen backing store are set up once per process: pay that before
    // anything is measured, so neither side is charged with it.
    for (const Maker& warm : { Maker(makeListWidget), Maker(makeSelectList) }) {
        std::unique_ptr<QWidget> widget = warm();
        showAndFirstPaint(*widget);
    }
    const Memory baselineMemory = added(makeListWidget);
    const Memory listMemory = added(makeSelectList);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("FirstPaint/SelectList", firstPaint, Maker(makeSelectList))
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstPaint/QListWidget", firstPaint, Maker(makeListWidget))
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double list = reporter.time("FirstPaint/SelectList");
    const double baseline = reporter.time("FirstPaint/QListWidget");
    std::printf("%d items, %dx%d\n", kItems, kSize.width(), kSize.height());
    std::printf("first paint: SelectList %.2f ms, QListWidget %.2f ms, ratio %.2f (required: under 50 ms)\n", list,
                baseline, baseline > 0 ? list / baseline : 0.0);
    std::printf("memory added: SelectList heap %.2f MB, resident %.2f MB; QListWidget heap %.2f MB, resident "
                "%.2f MB; heap ratio %.2f (required: under 10 MB)\n",
                listMemory.heapMb, listMemory.rssMb, baselineMemory.heapMb, baselineMemory.rssMb,
                baselineMemory.heapMb > 0 ? listMemory.heapMb / baselineMemory.heapMb : 0.0);
    return 0;
}
