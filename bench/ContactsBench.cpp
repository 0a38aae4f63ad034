// Contacts over 1,500 computer, 250 SIM and 500 modem contacts, each against a baseline measured
// in the same run:
// - the lookup service: 1,000 fuzzyQueryNameByNumber calls, half found by the tail pass and half
//   found by nothing, against a bare scan of ready-made (name, number) pairs doing the same two
//   passes. Required: the 1,000 calls under 250 ms in total;
// - the page: the file read + the list reply + the table's first paint (offscreen) against a bare
//   PropertyList read of the same file (required: under 150 ms); one searchNow over the computer
//   store (under 5 ms) and one name sort of it (under 20 ms), both against a plain substring walk
//   of the 1,500 records; and the resident memory the loaded page adds (under 15 MB).
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookPageView.h"
#include "Module/PB/PhoneBookService.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PropertyList.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "ContactsBenchData.h"
#include "RatioReporter.h"
#include "ShownPageHost.h"

namespace {

constexpr int kContactsBenchLocal = 1500;
constexpr int kContactsBenchSim = 250;
constexpr int kContactsBenchMe = 500;
constexpr int kContactsBenchQueries = 1000;

void contactsBenchService(benchmark::State& state, const ContactsBenchData* data)
{
    PhoneBookService service(Edition::A);
    service.setSimList(data->lists);
    int found = 0;
    for (auto _ : state) {
        for (const QString& query : data->queries)
            found += service.fuzzyQueryNameByNumber(query, false, false).isEmpty() ? 0 : 1;
    }
    if (found != static_cast<int>(state.iterations()) * kContactsBenchQueries / 2)
        state.SkipWithError("hits and misses are not half and half");
}

// The floor: the same two passes over pairs converted once, queries converted once.
void contactsBenchBareScan(benchmark::State& state, const ContactsBenchData* data)
{
    std::vector<std::pair<std::wstring, std::string>> pairs;
    for (const PBRecordPtr& record : data->lists->all)
        pairs.emplace_back(record->name().toStdWString(), record->number().toStdString());
    std::vector<std::string> queries;
    for (const QString& query : data->queries)
        queries.push_back(query.toStdString());
    int found = 0;
    for (auto _ : state) {
        for (const std::string& query : queries) {
            const std::wstring* name = nullptr;
            for (const auto& pair : pairs)
                if (pair.second == query && !pair.first.empty()) {
                    name = &pair.first;
                    break;
                }
            if (!name) {
                for (const auto& pair : pairs) {
                    const std::string& a = pair.second;
                    const std::string& shorter = a.size() < query.size() ? a : query;
                    const std::string& longer = a.size() < query.size() ? query : a;
                    if (a.size() >= 7 && longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0) {
                        name = &pair.first;
                        break;
                    }
                }
            }
            found += name ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

// A shown page in a window over a data folder holding the computer store of `data`, its replies
// posted as the worker's agent would.
struct ContactsBenchPage : ShownPageHost {
    explicit ContactsBenchPage(const ContactsBenchData& data)
        : items(data.items)
    {
        page = std::make_unique<PhoneBookContoroller>(context, dataDir.path());
        showInWindow(page->view());
    }
    ~ContactsBenchPage() { page.reset(); }

    // initModule (the file read), the list reply, the answers that make the page ready, a paint.
    void load()
    {
        page->initModule();
        clock.advance(PhoneBookContoroller::kListDelayMs);
        contactsBenchReplyReady(*this, items);
        benchmark::DoNotOptimize(window.grab());
    }

    std::unique_ptr<PhoneBookContoroller> page;
    QVariantList items;
};

void contactsBenchLoad(benchmark::State& state, const ContactsBenchData* data)
{
    for (auto _ : state) {
        ContactsBenchPage fixture(*data);
        LocalPhoneBookFile::save(fixture.dataDir.path(), data->lists->local);
        const auto start = std::chrono::steady_clock::now();
        fixture.load();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void contactsBenchBareRead(benchmark::State& state, const ContactsBenchData* data)
{
    QTemporaryDir dir;
    LocalPhoneBookFile::save(dir.path(), data->lists->local);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::readFile(LocalPhoneBookFile::pathIn(dir.path())));
}

ContactsBenchPage* g_contactsBenchPage = nullptr;

void contactsBenchSearchNow(benchmark::State& state)
{
    g_contactsBenchPage->page->page()._txtSearch->setText(QStringLiteral("12"));
    for (auto _ : state)
        g_contactsBenchPage->page->searchNow();
}

void contactsBenchNameSort(benchmark::State& state)
{
    g_contactsBenchPage->page->page()._txtSearch->clear();
    g_contactsBenchPage->page->startSearch();
    for (auto _ : state)
        g_contactsBenchPage->page->tableViewDidClickTableColumn(1);
}

// The floor of a search: the records whose name or number holds the text, walked once.
void contactsBenchBareSubstring(benchmark::State& state, const ContactsBenchData* data)
{
    const QString text = QStringLiteral("12");
    for (auto _ : state) {
        PBRecordList found;
        for (const PBRecordPtr& record : data->lists->local)
            if (record->name().contains(text) || record->number().contains(text))
                found.append(record);
        benchmark::DoNotOptimize(found);
    }
}

double contactsBenchResidentMb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    const ContactsBenchData data =
        contactsBenchMake(kContactsBenchSim, kContactsBenchMe, kContactsBenchLocal, kContactsBenchQueries);

    // Fonts, styles and the offscreen backing store are set up once per process: pay that first.
    {
        ContactsBenchPage warm(data);
        warm.load();
    }
    const double residentBefore = contactsBenchResidentMb();
    auto loaded = std::make_unique<ContactsBenchPage>(data);
    LocalPhoneBookFile::save(loaded->dataDir.path(), data.lists->local);
    loaded->load();
    const double residentAdded = contactsBenchResidentMb() - residentBefore;
    if (loaded->page->lists()->all.size() != kContactsBenchSim + kContactsBenchMe + kContactsBenchLocal) {
        std::fprintf(stderr, "the page did not load every contact (%lld)\n",
                     static_cast<long long>(loaded->page->lists()->all.size()));
        return 1;
    }
    loaded->page->selectStoreAreaTab(PBRecord::kStoreLocal);
    g_contactsBenchPage = loaded.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PageLoad/Page", contactsBenchLoad, &data)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageLoad/BareRead", contactsBenchBareRead, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search/SearchNow", contactsBenchSearchNow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search/NameSort", contactsBenchNameSort)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search/BareSubstring", contactsBenchBareSubstring, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FuzzyQuery1000/Service", contactsBenchService, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FuzzyQuery1000/BareScan", contactsBenchBareScan, &data)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double load = reporter.time("PageLoad/Page");
    const double read = reporter.time("PageLoad/BareRead");
    const double search = reporter.time("Search/SearchNow");
    const double sort = reporter.time("Search/NameSort");
    const double walk = reporter.time("Search/BareSubstring");
    std::printf("file read + list reply + first paint: %.2f ms, bare file read %.2f ms, ratio %.2f (required: under 150 ms)\n",
                load, read, read > 0 ? load / read : 0.0);
    std::printf("searchNow over 1,500: %.3f ms, bare substring walk %.3f ms, ratio %.2f (required: under 5 ms)\n",
                search, walk, walk > 0 ? search / walk : 0.0);
    std::printf("name sort of 1,500: %.3f ms, ratio to the walk %.2f (required: under 20 ms)\n", sort,
                walk > 0 ? sort / walk : 0.0);
    std::printf("the loaded page adds %.2f MB resident (required: under 15 MB)\n", residentAdded);
    loaded.reset();

    const double service = reporter.time("FuzzyQuery1000/Service");
    const double bare = reporter.time("FuzzyQuery1000/BareScan");
    std::printf("%d SIM + %d modem + %d computer contacts, %d queries (half tail hits, half misses)\n",
                kContactsBenchSim, kContactsBenchMe, kContactsBenchLocal, kContactsBenchQueries);
    std::printf("fuzzyQueryNameByNumber x %d: %.2f ms, bare scan %.2f ms, ratio %.2f (required: under 250 ms)\n",
                kContactsBenchQueries, service, bare, bare > 0 ? service / bare : 0.0);
    return 0;
}
