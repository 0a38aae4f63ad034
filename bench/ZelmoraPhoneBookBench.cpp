// Edition C's contacts over 1,500 computer, 250 SIM and 500 modem contacts, each against edition
// A's page or service measured in the same run:
// - the page: the file read + the list reply + the answers that make it ready + the first paint
//   (offscreen). Required: under 150 ms;
// - the lookup service: 1,000 fuzzyQueryNameByNumber calls, half found by the tail match and half
//   found by nothing. Required: under 250 ms in total.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookService.h"
#include "editions/c/PhoneBookContoroller.h"
#include "editions/c/PhoneBookService.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "ContactsBenchData.h"
#include "RatioReporter.h"
#include "ShownPageHost.h"

namespace {

constexpr int kZPbBenchLocal = 1500;
constexpr int kZPbBenchSim = 250;
constexpr int kZPbBenchMe = 500;
// Must be even: the service check below expects exactly half of the queries to be found.
constexpr int kZPbBenchQueries = 1000;

using ZPbBenchData = ContactsBenchData;

ZPbBenchData zPbBenchMake()
{
    return contactsBenchMake(kZPbBenchSim, kZPbBenchMe, kZPbBenchLocal, kZPbBenchQueries);
}

// Edition C's page (or A's) shown in a window over a data folder holding the computer store.
template <class Page>
struct ZPbBenchPage : ShownPageHost {
    // The clock, centre, worker, window and data folder come from the base class, so they are
    // ready before the page is built and outlive it.
    explicit ZPbBenchPage(const ZPbBenchData& data) : items(data.items)
    {
        // The computer contacts are on disk before the page exists, so the file read falls into
        // load() and not into the setup.
        LocalPhoneBookFile::save(dataDir.path(), data.lists->local);
        // The two page classes have different constructors. The branch is chosen at compile time,
        // so the call that does not fit the page type is never instantiated; edition C's page also
        // needs its own context and an init() call.
        if constexpr (std::is_same_v<Page, zelmora::PhoneBookContoroller>) {
            page = std::make_unique<Page>(zContext, dataDir.path(), [this] { return &window; });
            page->init();
        } else {
            page = std::make_unique<Page>(context, dataDir.path());
        }
        showInWindow(page->view());
    }
    // Drops the page before the context and the base class's members it was built with.
    ~ZPbBenchPage() { page.reset(); }

    // The measured path: start the module, move the clock past the list delay, deliver the replies
    // that make the page ready, then paint. The delay is stepped over on the manual clock and adds
    // no waiting time.
    void load()
    {
        page->initModule();
        clock.advance(Page::kListDelayMs);
        contactsBenchReplyReady(*this, items);
        // grab() renders the window at once, which forces the first paint inside the measured
        // span.
        benchmark::DoNotOptimize(window.grab());
    }

    // The lambda holds this, so a fixture must not be copied or moved. Being declared before page,
    // the context is ready when the constructor body uses it.
    ModuleContext zContext { Edition::C, clock, center, [this] { return &worker; } };
    QVariantList items;
    std::unique_ptr<Page> page;
};

template <class Page>
void zPbBenchLoad(benchmark::State& state, const ZPbBenchData* data)
{
    for (auto _ : state) {
        // A new fixture for each iteration, because a second load on the same page would no longer
        // be a first one. Its setup lies before the start time and is not counted.
        ZPbBenchPage<Page> fixture(*data);
        const auto start = std::chrono::steady_clock::now();
        fixture.load();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Checked after the time is taken, so it costs the result nothing.
        if (fixture.page->lists()->sim.size() != kZPbBenchSim || fixture.page->lists()->local.size() != kZPbBenchLocal)
            state.SkipWithError("the page did not load every contact");
    }
}

void zPbBenchServiceC(benchmark::State& state, const ZPbBenchData* data)
{
    zelmora::PhoneBookService service;
    service.setSimList(data->lists);
    int found = 0;
    for (auto _ : state)
        for (const QString& query : data->queries)
            found += service.fuzzyQueryNameByNumber(query, false).isEmpty() ? 0 : 1;
    // found adds up over all iterations: 3 iterations of 1000 queries must give 1500 hits.
    if (found != static_cast<int>(state.iterations()) * kZPbBenchQueries / 2)
        state.SkipWithError("hits and misses are not half and half");
}

void zPbBenchServiceA(benchmark::State& state, const ZPbBenchData* data)
{
    ::PhoneBookService service(Edition::A);
    service.setSimList(data->lists);
    int found = 0;
    for (auto _ : state)
        for (const QString& query : data->queries)
            found += service.fuzzyQueryNameByNumber(query, false, false).isEmpty() ? 0 : 1;
    // The count is used for nothing else; this keeps the calls from being optimised away.
    benchmark::DoNotOptimize(found);
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    const ZPbBenchData data = zPbBenchMake();
    // Fonts, styles and the offscreen backing store are set up once per process: pay that first.
    {
        // Both pages live until the end of this block and are gone before the first measurement.
        ZPbBenchPage<zelmora::PhoneBookContoroller> warmC(data);
        warmC.load();
        ZPbBenchPage<::PhoneBookContoroller> warmA(data);
        warmA.load();
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PageLoad/Zelmora", zPbBenchLoad<zelmora::PhoneBookContoroller>, &data)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageLoad/EditionA", zPbBenchLoad<::PhoneBookContoroller>, &data)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    // One iteration runs all 1000 queries, so the reported time is already the total that the
    // limit refers to. Setup lies outside the loop, so no manual time is needed.
    benchmark::RegisterBenchmark("FuzzyQuery1000/Zelmora", zPbBenchServiceC, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FuzzyQuery1000/EditionA", zPbBenchServiceA, &data)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double loadC = reporter.time("PageLoad/Zelmora");
    const double loadA = reporter.time("PageLoad/EditionA");
    const double fuzzyC = reporter.time("FuzzyQuery1000/Zelmora");
    const double fuzzyA = reporter.time("FuzzyQuery1000/EditionA");
    std::printf("%d SIM + %d modem + %d computer contacts\n", kZPbBenchSim, kZPbBenchMe, kZPbBenchLocal);
    // The ratio is edition C over edition A: below 1 means C is faster.
    std::printf("load + first paint: %.2f ms, edition A %.2f ms, ratio %.2f (required: under 150 ms)\n", loadC,
                loadA, loadA > 0 ? loadC / loadA : 0.0);
    std::printf("fuzzyQueryNameByNumber x %d: %.2f ms, edition A %.2f ms, ratio %.2f (required: under 250 ms)\n",
                kZPbBenchQueries, fuzzyC, fuzzyA, fuzzyA > 0 ? fuzzyC / fuzzyA : 0.0);
    return 0;
}
