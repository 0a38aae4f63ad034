// Zelmora's SMS tab over 1,000 messages, each figure beside edition A's page measured in the same
// run on the same data:
// - a list reply of 1,000 modem messages handled (boxes rebuilt and sorted) and the tab painted,
//   offscreen (required: under 300 ms);
// - a sort of a 1,000-row box by the date column (under 20 ms), beside edition A's newest-first
//   sort of the same records (A has no column sorting);
// - the resident memory a loaded tab adds (under 20 MB).
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSBoxes.h"
#include "Module/SMS/SMSController.h"
#include "editions/c/SMSController.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "RatioReporter.h"
#include "ShownPageHost.h"

namespace {

constexpr int kZSmsBenchMessages = 1000;

// Builds the shared input once for both editions. The refs run from 1 to 1,000 without repeats,
// and both the store number and the tag alternate with i, so read and unread rows are mixed evenly
// through the list.
QVariantList zSmsBench_reply()
{
    QVariantList reply;
    const QDateTime start(QDate(2010, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < kZSmsBenchMessages; ++i) {
        BLSmsListItem item;
        item.nStoreIn = i % 2 ? 1 : 2;
        item.nTag = i % 2; // unread, read: all in the inbox
        item.nRef = i + 1;
        // The number part keeps eight digits over the whole range, from 20000000 for i = 0 to
        // 20012987 for i = 999, and no two messages share an address.
        item.strAddress = QStringLiteral("+4917%1").arg(20000000 + i * 13);
        item.strContent = QStringLiteral("Message %1: the papers for Friday are in the office").arg(i);
        // The product is taken first, then the remainder, so times climb by 97 seconds and wrap: i
        // = 515 gives 49955 and i = 516 gives 52. The 1,000 times stay distinct, but the list is
        // not in date order, which gives the sorts real work.
        item.dateTime = start.addSecs(i * 97L % 50000);
        item.nTotalPacket = 1;
        reply.append(QVariant::fromValue(item));
    }
    return reply;
}

// Edition C's tab shown in a window, its list reply on the recording worker end.
struct ZSmsBenchTab : ShownPageHost {
    // The order matters: the edition is set before the controller is built from the context, and
    // the boxes folder is set before initModule(). The SMS_INIT reply is then posted by hand with
    // the worker as sender, so the tab is past its start when a list reply comes.
    ZSmsBenchTab()
    {
        context.edition = Edition::C;
        tab = std::make_unique<zelmora::SMSController>(context, [] {});
        tab->setBoxesFolder(dataDir.path());
        showInWindow(tab->view());
        tab->initModule();
        center.post(WorkMessage::SMS_INIT, workReply(0), &worker);
    }
    // Releases the controller while the base's context, center, worker and window still exist.
    ~ZSmsBenchTab() { tab.reset(); }
    void listReplyAndPaint(const QVariantList& reply)
    {
        center.post(WorkMessage::SMS_GET_LIST, workReply(0, reply), &worker);
        // grab() renders the window into a pixmap at once, so the painting falls inside the
        // measured time without an event loop having to run.
        benchmark::DoNotOptimize(window.grab());
    }
    qsizetype inboxSize() const { return tab->getViewArrayListByBoxType(zelmora::SMSController::BoxInbox)->size(); }
    std::unique_ptr<zelmora::SMSController> tab;
};

// Edition A's page on the same reply.
struct ZSmsBenchPageA : ShownPageHost {
    ZSmsBenchPageA()
    {
        page = std::make_unique<SMSController>(context, dataDir.path());
        showInWindow(page->view());
        page->initModule();
        center.post(WorkMessage::SMS_INIT, workReply(0), &worker);
    }
    ~ZSmsBenchPageA() { page.reset(); }
    void listReplyAndPaint(const QVariantList& reply)
    {
        center.post(WorkMessage::SMS_GET_LIST, workReply(0, reply), &worker);
        benchmark::DoNotOptimize(window.grab());
    }
    qsizetype inboxSize() const { return page->getViewArrayListByBoxType(SMSController::BoxInbox)->size(); }
    std::unique_ptr<SMSController> page;
};

// One body measures both editions, so Host must offer listReplyAndPaint() and inboxSize(). The
// time is reported by hand through SetIterationTime(), which counts just because the registrations
// in main() ask for UseManualTime().
template <class Host>
void zSmsBench_replyAndPaint(benchmark::State& state, const QVariantList* reply)
{
    for (auto _ : state) {
        // A fresh host for each iteration means the reply always meets an empty tab. Building and
        // destroying it lie outside the two clock readings and do not count.
        Host host;
        const auto start = std::chrono::steady_clock::now();
        host.listReplyAndPaint(*reply);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Checked after the clock has stopped. A reply that was dropped or sorted into another box
        // would otherwise pass as a very fast run.
        if (host.inboxSize() != kZSmsBenchMessages)
            state.SkipWithError("the inbox does not hold the reply");
    }
}

void zSmsBench_sortC(benchmark::State& state, const QVariantList* reply)
{
    ZSmsBenchTab host;
    host.listReplyAndPaint(*reply);
    // An error set before the loop makes the loop below run zero times, so no figure is produced
    // for a list that was not filled.
    if (host.tab->currentViewList().size() != kZSmsBenchMessages)
        state.SkipWithError("the inbox does not hold the reply");
    // One loaded tab serves all iterations, so a click starts from the state the click before it
    // left.
    for (auto _ : state)
        host.tab->tableViewDidClickTableColumn(zelmora::SMSController::ColumnTime);
}

void zSmsBench_sortA(benchmark::State& state, const QVariantList* reply)
{
    QList<MessageItem> records = SMSBoxes::fromListReply(Edition::A, *reply);
    for (auto _ : state) {
        // QList shares its data on copy, so this line is cheap and the real copy is made when the
        // sort first writes. That copy is part of the measured time, and it keeps the records
        // unsorted for the next iteration.
        QList<MessageItem> copy = records;
        SMSBoxes::sortNewestFirst(copy);
        benchmark::DoNotOptimize(copy);
    }
}

// The second field of statm is the resident size in pages. With 4,096-byte pages, 25,600 pages
// give 100 MB. If the file cannot be read, both fields stay 0 and so does the result.
double zSmsBench_residentMb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The host is handed out through keep rather than destroyed here, so its memory is still in use at
// the second reading.
template <class Host>
double zSmsBench_residentAdded(const QVariantList& reply, std::unique_ptr<Host>& keep)
{
    const double before = zSmsBench_residentMb();
    keep = std::make_unique<Host>();
    keep->listReplyAndPaint(reply);
    return zSmsBench_residentMb() - before;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs its application object before the first widget is made, and the hosts below make
    // widgets.
    ensureTestApplication();
    const QVariantList reply = zSmsBench_reply();
    // Fonts, styles and the offscreen backing store are set up once per process: pay that first.
    {
        ZSmsBenchTab warmC;
        warmC.listReplyAndPaint(reply);
        ZSmsBenchPageA warmA;
        warmA.listReplyAndPaint(reply);
    }
    std::unique_ptr<ZSmsBenchTab> keptC;
    std::unique_ptr<ZSmsBenchPageA> keptA;
    // The C host stays alive while A is measured. If it were freed first, A could reuse its pages
    // and seem to add less than it does.
    const double residentC = zSmsBench_residentAdded(reply, keptC);
    const double residentA = zSmsBench_residentAdded(reply, keptA);

    benchmark::Initialize(&argc, argv);
    // The benchmarks keep a pointer to reply, which lives until the end of main() and is shared
    // unchanged by the four of them.
    benchmark::RegisterBenchmark("C/ReplyAndPaint", zSmsBench_replyAndPaint<ZSmsBenchTab>, &reply)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("A/ReplyAndPaint", zSmsBench_replyAndPaint<ZSmsBenchPageA>, &reply)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("C/SortByDate", zSmsBench_sortC, &reply)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("A/SortNewestFirst", zSmsBench_sortA, &reply)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // A baseline of zero prints a ratio of 0.00 instead of dividing by zero; 12 ms against 4 ms
    // prints 3.00.
    const auto ratio = [](double c, double a) { return a > 0 ? c / a : 0.0; };
    const double replyC = reporter.time("C/ReplyAndPaint");
    const double replyA = reporter.time("A/ReplyAndPaint");
    const double sortC = reporter.time("C/SortByDate");
    const double sortA = reporter.time("A/SortNewestFirst");
    std::printf("%d messages in the list reply\n", kZSmsBenchMessages);
    std::printf("list reply handled + tab painted: %.2f ms, ratio %.2f to edition A's page (%.2f ms) "
                "(required: under 300 ms)\n",
                replyC, ratio(replyC, replyA), replyA);
    std::printf("sort of %d rows by date: %.2f ms, ratio %.2f to edition A's newest-first sort (%.2f ms) "
                "(required: under 20 ms)\n",
                kZSmsBenchMessages, sortC, ratio(sortC, sortA), sortA);
    std::printf("the loaded tab adds %.2f MB resident, ratio %.2f to edition A's page (%.2f MB) "
                "(required: under 20 MB)\n",
                residentC, ratio(residentC, residentA), residentA);
    keptC.reset();
    keptA.reset();
    return 0;
}
