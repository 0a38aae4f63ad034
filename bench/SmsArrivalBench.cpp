// One arriving message against one full reload, with 1,000 messages in the inbox shown in the real
// table of each edition's SMS page (offscreen), in the same run and on the same page:
// - arrival: "MESSAGE_RPT_RECEIVE_SMS" handled (record, counters, one row into the model, the
//   table deselected) and the view brought up to date;
// - full reload: the list reply of the same 1,000 messages handled (the boxes rebuilt and sorted,
//   the table reset) and the view brought up to date;
// - beside them, a bare reset of the model over the same rows (the view rebuilt, nothing else).
// "Up to date": the view's pending layout has run. The paint of the visible rows that follows each
// is the same whatever the box holds; it is timed apart (paint_ms) and kept out of the ratios. The
// ratios arrival / reload (required: under 0.1) and arrival / reset are counters of each benchmark.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSTableView.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSListModel.h"
#include "editions/c/SMSController.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "BenchClock.h"
#include "RatioReporter.h"
#include "ShownPageHost.h"

namespace {

constexpr int kSmsArrivalBenchMessages = 1000;

BLSmsListItem smsArrivalBench_item(int i)
{
    BLSmsListItem item;
    item.nStoreIn = i % 2 ? 1 : 2;
    item.nTag = i % 2; // unread, read: all in the inbox
    item.nRef = i + 1;
    item.nClass = 4; // listed, not shown in a sheet
    item.strAddress = QStringLiteral("+4917%1").arg(20000000 + i * 13);
    item.strContent = QStringLiteral("Message %1: the papers for Friday are in the office").arg(i);
    item.dateTime = QDateTime(QDate(2010, 1, 1), QTime(8, 0), Qt::UTC).addSecs(i * 60L);
    item.nTotalPacket = 1;
    return item;
}

QVariantList smsArrivalBench_reply()
{
    QVariantList reply;
    for (int i = 0; i < kSmsArrivalBenchMessages; ++i)
        reply.append(QVariant::fromValue(smsArrivalBench_item(i)));
    return reply;
}

// A page of either edition started on the recording worker, the list answered, the inbox shown.
template <class Page>
struct SmsArrivalBenchPage : ShownPageHost {
    explicit SmsArrivalBenchPage(Edition edition)
    {
        context.edition = edition;
        if constexpr (std::is_same_v<Page, SMSController>) {
            page = std::make_unique<Page>(context, dataDir.path());
        } else {
            page = std::make_unique<Page>(context, [] {});
            page->setBoxesFolder(dataDir.path());
        }
        showInWindow(page->view());
        page->initModule();
        center.post(WorkMessage::SMS_INIT, workReply(0), &worker);
        center.post(WorkMessage::SMS_GET_LIST, workReply(0, smsArrivalBench_reply()), &worker);
        // Room for every arrival: the full-store notice is not what is measured.
        center.post(WorkMessage::SMS_GET_STORAGE_STATE,
                    workReply(0, QVariant::fromValue(BLSmsStorageState { 0, 1 << 30, 0, 1 << 30 })), &worker);
        table = page->view()->template findChild<CNSTableView*>(QStringLiteral("_tableView"));
        settle();
    }
    ~SmsArrivalBenchPage() { page.reset(); }

    // The view's delayed layout; then the visible rows painted, timed into paintMs.
    void settle()
    {
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        table->viewport()->repaint();
        paintMs += benchMsSince(start);
        ++paints;
    }
    double takePaintMs()
    {
        const double ms = paints > 0 ? paintMs / paints : 0.0;
        paintMs = 0;
        paints = 0;
        return ms;
    }
    SMSListModel* model() const { return page->tableModel(); }
    // One arrival, handled and shown; answers the milliseconds it took.
    double arrival(int n)
    {
        const QVariantMap reply = workReply(0, QVariant::fromValue(smsArrivalBench_item(kSmsArrivalBenchMessages + n)));
        const auto start = std::chrono::steady_clock::now();
        center.post(WorkMessage::RPT_RECEIVE_SMS, reply, &worker);
        QCoreApplication::processEvents();
        const double ms = benchMsSince(start);
        table->viewport()->repaint();
        // Back to 1,000 rows for the next round (not timed).
        model()->removeRecord(0, 0);
        settle();
        return ms;
    }
    double fullReload(const QVariantMap& listReply)
    {
        const auto start = std::chrono::steady_clock::now();
        center.post(WorkMessage::SMS_GET_LIST, listReply, &worker);
        QCoreApplication::processEvents();
        const double ms = benchMsSince(start);
        table->viewport()->repaint();
        return ms;
    }
    double reset()
    {
        const auto start = std::chrono::steady_clock::now();
        model()->reload();
        QCoreApplication::processEvents();
        const double ms = benchMsSince(start);
        settle();
        return ms;
    }

    std::unique_ptr<Page> page;
    CNSTableView* table = nullptr;
    double paintMs = 0;
    int paints = 0;
};

template <class Page>
void smsArrivalBench_run(benchmark::State& state, Edition edition)
{
    SmsArrivalBenchPage<Page> host(edition);
    if (host.model()->rowCount() != kSmsArrivalBenchMessages) {
        state.SkipWithError("the inbox does not hold the list");
        return;
    }
    const QVariantMap listReply = workReply(0, smsArrivalBench_reply());
    double arrivals = 0;
    double reloads = 0;
    double resets = 0;
    int n = 0;
    host.takePaintMs();
    for (auto _ : state) {
        const double arrival = host.arrival(n++);
        reloads += host.fullReload(listReply);
        resets += host.reset();
        arrivals += arrival;
        state.SetIterationTime(arrival / 1000.0);
    }
    if (host.model()->rowCount() != kSmsArrivalBenchMessages)
        state.SkipWithError("an arrival did not come and go as one row");
    state.counters["arrival_ms"] = arrivals / n;
    state.counters["reload_ms"] = reloads / n;
    state.counters["reset_ms"] = resets / n;
    state.counters["ratio"] = reloads > 0 ? arrivals / reloads : 0.0;
    state.counters["ratio_reset"] = resets > 0 ? arrivals / resets : 0.0;
    state.counters["paint_ms"] = host.takePaintMs();
}

struct SmsArrivalBenchFigures {
    const char* name;
    double arrivalMs = 0;
    double reloadMs = 0;
    double resetMs = 0;
    double paintMs = 0;
};

// Keeps the counters of each run beside the usual table.
class SmsArrivalBenchReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const auto& run : runs)
            for (SmsArrivalBenchFigures& figures : m_figures)
                if (run.benchmark_name().rfind(figures.name, 0) == 0) {
                    figures.arrivalMs = run.counters.at("arrival_ms");
                    figures.reloadMs = run.counters.at("reload_ms");
                    figures.resetMs = run.counters.at("reset_ms");
                    figures.paintMs = run.counters.at("paint_ms");
                }
    }
    SmsArrivalBenchFigures m_figures[2] = { { "A/" }, { "C/" } };
};

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    // Fonts, styles and the offscreen backing store are set up once per process: pay that first.
    {
        SmsArrivalBenchPage<SMSController> warm(Edition::A);
        warm.arrival(0);
        warm.fullReload(workReply(0, smsArrivalBench_reply()));
        warm.reset();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("A/ArrivalVsFullReload", smsArrivalBench_run<SMSController>, Edition::A)
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("C/ArrivalVsFullReload", smsArrivalBench_run<zelmora::SMSController>, Edition::C)
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMicrosecond);
    SmsArrivalBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("%d messages in the inbox on show\n", kSmsArrivalBenchMessages);
    for (const SmsArrivalBenchFigures& figures : reporter.m_figures) {
        const double ratio = figures.reloadMs > 0 ? figures.arrivalMs / figures.reloadMs : 0.0;
        std::printf("%sone arrival: %.3f ms, one full reload: %.3f ms, ratio %.3f (required: under 0.1: %s); "
                    "a bare reset of the model: %.3f ms, ratio %.2f; painting the visible rows after either: %.3f ms\n",
                    figures.name, figures.arrivalMs, figures.reloadMs, ratio, ratio > 0 && ratio < 0.1 ? "met" : "NOT met",
                    figures.resetMs, figures.resetMs > 0 ? figures.arrivalMs / figures.resetMs : 0.0, figures.paintMs);
    }
    return 0;
}
