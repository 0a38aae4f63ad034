// The SMS page over 1,000 messages (500 computer messages in a boxes file of about 0.35 MB, 500
// modem messages in one list reply) and 1,500 contacts for the names, each figure against a bare
// libplist parse of the same file measured in the same run:
// - the store's load of the file (required: under 150 ms);
// - the list reply handled (boxes rebuilt and sorted) and the table's first paint, offscreen, with
//   the names looked up for the drawn rows (under 300 ms);
// - one save of the boxes (under 100 ms);
// - the resident memory the loaded page adds (under 20 MB), against the parsed tree held.
#include "Core/BusinessMessageParam.h"
#include "GUIUtility/CNSTableView.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookService.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSStorage.h"
#include "Module/SMS/SMSTextCounter.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "RatioReporter.h"
#include "ShownPageHost.h"

namespace {

// The checks further down are derived from these counts: 500 computer messages over four boxes
// give 125 in each, and half of the 500 modem messages land in the inbox. A new value for the
// first must divide by 4 and for the second by 4 as well, or those checks no longer match.
constexpr int kSmsBenchComputer = 500;
constexpr int kSmsBenchModem = 500;
constexpr int kSmsBenchContacts = 1500;

// Steps of 13 keep the numbers distinct: 0 gives +491720000000 and 1 gives +491720000013. Contacts
// and messages both take their numbers from here, so a message belongs to a contact exactly when
// its index is below kSmsBenchContacts.
QString smsBenchNumber(int i)
{
    return QStringLiteral("+4917%1").arg(20000000 + i * 13);
}

// About 600 characters: a long message of several parts, as archives hold them.
QString smsBenchText(int i)
{
    // The repeated sentence alone makes 325 characters, so cutting the text to 160 yields a full
    // 160 characters for any index.
    return QStringLiteral("Message %1: ").arg(i)
        + QStringLiteral("Die Unterlagen für Freitag liegen im Büro, bitte vorher anrufen. ").repeated(5);
}

// The input of a page, built once and shared by the fixtures. They keep a reference to it, so it
// has to outlive them.
struct SmsBenchData {
    std::shared_ptr<PhoneBookLists> contacts = std::make_shared<PhoneBookLists>();
    QVariantList reply;
};

SmsBenchData smsBenchMake()
{
    SmsBenchData data;
    for (int i = 0; i < kSmsBenchContacts; ++i)
        data.contacts->local.append(PBRecord::create(QStringLiteral("Contact %1").arg(i), smsBenchNumber(i),
                                                     PBRecord::kStoreLocal));
    // The contacts were appended straight to the local list, so the rebuild comes once, after the
    // last of them.
    data.contacts->rebuildAll();
    const QDateTime start(QDate(2010, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < kSmsBenchModem; ++i) {
        BLSmsListItem item;
        // Even indexes get 2 and odd ones 1, so the reply mixes both values of the field.
        item.nStoreIn = i % 2 ? 1 : 2;
        // Values 0 and 1 are the inbox ones, so 250 of the 500 messages are expected there.
        item.nTag = i % 4; // unread, read, stored unsent, stored sent
        item.nRef = i + 1;
        // i * 5 stays below 1,500 up to i = 299: the first 300 messages carry a contact's number,
        // the last 200 a number without one. The name lookup thus meets both hits and misses.
        item.strAddress = smsBenchNumber(i * 5); // every third one is nobody's
        item.strContent = smsBenchText(i).left(160);
        // The largest offset is 499 * 97 = 48403 seconds, so the remainder changes nothing at this
        // count and the times rise in steps of 97 seconds. It would first wrap at i = 516, after
        // which the reply would no longer be in time order.
        item.dateTime = start.addSecs(i * 97L % 50000);
        item.nTotalPacket = 1;
        data.reply.append(QVariant::fromValue(item));
    }
    return data;
}

// The boxes file of 500 computer messages spread over the four boxes, written by the store.
void smsBenchWriteFile(const QString& folder)
{
    // The store itself writes the file, so the layout is the one it reads back later. init() comes
    // before the first save.
    SMSStorage store(Edition::A, folder);
    store.init();
    // These spellings are the box names handed to the store and have to stay as they are. Indexing
    // with i % 4 puts 125 messages in each box, which the archive check counts on.
    const char* boxes[4] = { "OUTBOX", "SENDBOX", "DRAFTDBOX", "ACHIVEBOX" };
    const QDateTime start(QDate(2009, 6, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < kSmsBenchComputer; ++i) {
        // The highest index is 499 * 3 = 1497, below the 1,500 contacts, so all computer messages
        // have a number that is in the contact list.
        const QStringList numbers { smsBenchNumber(i * 3) };
        store.saveMessageItem(MessageItem::createMessageItem(Edition::A, &numbers, smsBenchText(i),
                                                             QStringLiteral("READ"), QStringLiteral("LOCAL"),
                                                             start.addSecs(i * 3600), i,
                                                             QString::fromLatin1(boxes[i % 4])));
    }
}

QString smsBenchFile(const QString& folder)
{
    // The name has to be the one the store uses in its folder: the benchmarks open, copy and
    // remove the store's file through this path.
    return QDir(folder).filePath(QStringLiteral("LocalSMS.plist"));
}

// A shown page in a window over a data folder holding the boxes file, with the contacts' lookup.
struct SmsBenchPage : ShownPageHost {
    // The boxes file is in place before the page is created over its folder. The contacts are
    // posted after the page exists, so that it can receive the notification. The page is not
    // started yet, which leaves a caller time to replace the file.
    explicit SmsBenchPage(const SmsBenchData& data) : data(data)
    {
        smsBenchWriteFile(dataDir.path());
        page = std::make_unique<SMSController>(context, dataDir.path());
        showInWindow(page->view());
        auto service = std::make_shared<PhoneBookService>(Edition::A);
        // The service gets the shared contact lists, so building a page does not create 1,500
        // records again.
        service->setSimList(data.contacts);
        center.post(PhoneBookNotification::PB_INIT_COMPLETE,
                    { { PhoneBookNotification::PB_SERVICE, QVariant::fromValue(service) } });
    }
    // The page is destroyed here, while the base's window, worker and context still exist; the
    // base destructor releases the shell after this.
    ~SmsBenchPage() { page.reset(); }
    // Plays the worker's part: the page is initialised and then gets a reply with result 0 at
    // once. It has to run before listReplyAndPaint().
    void start()
    {
        page->initModule();
        center.post(WorkMessage::SMS_INIT, workReply(0), &worker);
    }
    // grab() renders the window and its children into a pixmap before it returns, so layout and
    // first paint fall inside the caller's timing without an event loop run.
    void listReplyAndPaint()
    {
        center.post(WorkMessage::SMS_GET_LIST, workReply(0, data.reply), &worker);
        benchmark::DoNotOptimize(window.grab());
    }

    // A reference, not a copy: main's data and inbox objects stay alive until the benchmarks are
    // over.
    const SmsBenchData& data;
    std::unique_ptr<SMSController> page;
};

// Points to main's temporary folder for the benchmarks registered without an argument. It is set
// before they run, and the file in it has to stay unchanged because the load, the parse and the
// save all start from it.
QTemporaryDir* g_smsBenchFolder = nullptr;

void smsBenchBareParse(benchmark::State& state)
{
    QFile file(smsBenchFile(g_smsBenchFolder->path()));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no boxes file");
        return;
    }
    // Read before the loop, so the baseline is parsing and freeing the tree without any disk
    // access.
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
}

void smsBenchStoreLoad(benchmark::State& state)
{
    for (auto _ : state) {
        // A new store per iteration, so the load starts from nothing each time.
        SMSStorage store(Edition::A, g_smsBenchFolder->path());
        store.init();
        // The sum over the four boxes is compared, so a lost message shows up whichever box it was
        // in.
        if (store.getOutBoxList().size() + store.getSendBoxList().size() + store.getDarftList().size()
                + store.getAchieveBoxList().size()
            != kSmsBenchComputer)
            state.SkipWithError("the store did not load every message");
    }
}

void smsBenchStoreSave(benchmark::State& state)
{
    QTemporaryDir folder;
    // Saving goes to a private copy, which leaves the shared file as the other benchmarks expect
    // it. The folder is new for each call, so the copy never meets an existing target, which
    // QFile::copy would refuse to overwrite.
    QFile::copy(smsBenchFile(g_smsBenchFolder->path()), smsBenchFile(folder.path()));
    SMSStorage store(Edition::A, folder.path());
    store.init();
    for (auto _ : state) {
        if (store.saveMessageData() != 0)
            state.SkipWithError("the save failed");
    }
}

void smsBenchReplyAndPaint(benchmark::State& state, const SmsBenchData* data)
{
    // A first paint needs a page that has not painted its rows yet, so each iteration builds one.
    // Manual timing leaves the building, the file writing and the start out of the figure.
    for (auto _ : state) {
        SmsBenchPage fixture(*data);
        fixture.start();
        const auto start = std::chrono::steady_clock::now();
        fixture.listReplyAndPaint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // 500 / 2 = 250: the messages with nTag 0 or 1.
        if (fixture.page->getViewArrayListByBoxType(SMSController::BoxInbox)->size() != kSmsBenchModem / 2)
            state.SkipWithError("the inbox does not hold the reply's inbox messages");
    }
}

// The second field of statm is the resident size in pages; for example 25,600 pages of 4,096 bytes
// are 100 MB. If the file cannot be read, both values stay 0 and so does the result.
double smsBenchResidentMb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ---- Deleting computer messages (the editor's side of the page) ----

constexpr int kSmsBenchDeleteCount = 1000;

// A boxes file of 1,000 computer messages in the outbox, written at once.
void smsBenchWriteOutbox(const QString& folder)
{
    // Without this the store would load the 500 messages a fixture has already written and add the
    // new ones to them. In a new folder there is nothing to remove and the call has no effect.
    QFile::remove(smsBenchFile(folder));
    SMSStorage store(Edition::A, folder);
    store.init();
    QList<MessageItem> items;
    for (int i = 0; i < kSmsBenchDeleteCount; ++i)
        items << MessageItem::createMessageItemByNumbers(Edition::A, { smsBenchNumber(i) }, smsBenchText(i));
    store.saveMessageItems(items);
}

// The delete run over every outbox message of a started page: the progress sheet, the boxes and
// the store's writes (one per stretch of computer messages).
void smsBenchComposeDelete(benchmark::State& state, const SmsBenchData* data)
{
    for (auto _ : state) {
        SmsBenchPage fixture(*data);
        // Replaces the file between the page's construction and start(), so this relies on the
        // page reading it no earlier than start(). The size check below reports it if that
        // changes.
        smsBenchWriteOutbox(fixture.dataDir.path());
        fixture.start();
        fixture.listReplyAndPaint();
        // A copy of the list, because the page's own box shrinks while the delete runs.
        QList<MessageItem> outbox = *fixture.page->getViewArrayListByBoxType(SMSController::BoxOutbox);
        // The page's box can also hold messages from the list reply; only those from the
        // computer's store are left for the run.
        outbox.removeIf([](const MessageItem& item) { return item.getStore() != SmsKeys::kStorageLocal; });
        if (outbox.size() != kSmsBenchDeleteCount)
            state.SkipWithError("the outbox does not hold the messages");
        const auto start = std::chrono::steady_clock::now();
        fixture.page->deleteMessage(outbox);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Checked right after the call without running the event loop, so the delete has to be
        // complete when deleteMessage() returns.
        if (fixture.page->deleteRunning() || !fixture.page->storage()->getOutBoxList().isEmpty())
            state.SkipWithError("the computer messages were not all deleted");
    }
}

// One save of the same 1,000-message file, the delete's yardstick.
void smsBenchComposeDeleteSave(benchmark::State& state)
{
    QTemporaryDir folder;
    smsBenchWriteOutbox(folder.path());
    SMSStorage store(Edition::A, folder.path());
    // Loads the 1,000 messages back from the file, so the timed save writes the same content the
    // delete starts from.
    store.init();
    for (auto _ : state)
        if (store.saveMessageData() != 0)
            state.SkipWithError("the save failed");
}

void smsBenchComposeReport(RatioReporter& reporter)
{
    // Google Benchmark appends "/iterations:3" to the name of a benchmark with a fixed iteration
    // count, so this string has to follow the count given at registration.
    const double remove = reporter.time("Compose/Delete1000Computer/iterations:3");
    const double save = reporter.time("Compose/SaveOf1000");
    std::printf("delete %d computer messages: %.2f ms, ratio %.2f to one save of the same file (%.2f ms) "
                "(required: under 1 s)\n",
                kSmsBenchDeleteCount, remove, save > 0 ? remove / save : 0.0, save);
}

// A 100,000-character paste cut to the longest message, against one counting pass over the same text.
QString smsBenchPaste()
{
    // The letter a is in the GSM 7-bit alphabet and U+0416 is not, so the paste changes its
    // encoding need halfway through.
    return QString(50000, u'a') + QString(50000, QChar(0x0416));
}

void smsBenchComposeCut(benchmark::State& state)
{
    // Built once outside the loop, so only the cut is timed.
    const QString paste = smsBenchPaste();
    for (auto _ : state)
        benchmark::DoNotOptimize(SMSTextCounter::cutToFit(paste, Edition::A));
}

// The yardstick of the cut, run over the same text: a ratio near 1 means the cut costs about one
// such pass.
void smsBenchComposeCount(benchmark::State& state)
{
    const QString paste = smsBenchPaste();
    for (auto _ : state)
        benchmark::DoNotOptimize(SMSTextCounter::fittingLength(paste, Edition::A));
}

void smsBenchComposeCutReport(RatioReporter& reporter)
{
    const double cut = reporter.time("Compose/CutPaste100000");
    const double count = reporter.time("Compose/CountPaste100000");
    std::printf("cut of a 100,000-character paste: %.2f ms, ratio %.2f to one fitting-length pass (%.2f ms) "
                "(required: under 50 ms)\n",
                cut, count > 0 ? cut / count : 0.0, count);
}

// ---- Archive and export (the settings side of the page) ----

constexpr int kSmsBenchArchiveCount = 1000;

// A list reply of 1,000 inbox messages.
SmsBenchData smsBenchInboxData(const SmsBenchData& base)
{
    SmsBenchData data;
    // Shares the contact lists of the base data; only the list reply is new.
    data.contacts = base.contacts;
    const QDateTime start(QDate(2010, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < kSmsBenchArchiveCount; ++i) {
        BLSmsListItem item;
        item.nStoreIn = i % 2 ? 1 : 2;
        // Only the two inbox values, so all 1,000 messages end up in the one box that is selected
        // later.
        item.nTag = i % 2; // unread, read
        item.nRef = i + 1;
        item.strAddress = smsBenchNumber(i * 5);
        item.strContent = smsBenchText(i).left(160);
        item.dateTime = start.addSecs(i * 61L);
        item.nTotalPacket = 1;
        data.reply.append(QVariant::fromValue(item));
    }
    return data;
}

// A started page showing the 1,000 inbox messages, all selected.
void smsBenchSelectInbox(SmsBenchPage& fixture, benchmark::State& state)
{
    // No box is chosen here: the page has to show the inbox by itself after the start, and the row
    // count below confirms it.
    fixture.start();
    fixture.listReplyAndPaint();
    // The table is found by its object name, so renaming it in the page breaks this lookup.
    auto* table = fixture.page->view()->findChild<CNSTableView*>(QStringLiteral("_tableView"));
    table->selectAll();
    if (fixture.page->selectedRows().size() != kSmsBenchArchiveCount)
        state.SkipWithError("the inbox rows are not all selected");
}

void smsBenchSettingsArchive(benchmark::State& state, const SmsBenchData* data)
{
    for (auto _ : state) {
        // Archiving adds to the boxes, so each iteration needs a page over a newly written file;
        // otherwise the expected count would hold only once.
        SmsBenchPage fixture(*data);
        smsBenchSelectInbox(fixture, state);
        const auto start = std::chrono::steady_clock::now();
        fixture.page->actionAchieved();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // 500 / 4 = 125 messages were in the archive box from the start, so 1,125 are expected
        // after the 1,000 copies.
        if (fixture.page->storage()->getAchieveBoxList().size() != kSmsBenchComputer / 4 + kSmsBenchArchiveCount)
            state.SkipWithError("the copies are not all archived");
    }
}

void smsBenchSettingsExport(benchmark::State& state, const SmsBenchData* data)
{
    for (auto _ : state) {
        SmsBenchPage fixture(*data);
        smsBenchSelectInbox(fixture, state);
        // Inside the fixture's data folder, so the exported file disappears together with the
        // fixture.
        const QString target = QDir(fixture.dataDir.path()).filePath(QStringLiteral("SMSBackup.txt"));
        fixture.page->actionExport();
        QFileDialog* panel = fixture.page->exportDialog();
        if (!panel) {
            // There is no panel to accept, so the loop is left before the pointer is used.
            state.SkipWithError("no export panel");
            break;
        }
        panel->selectFile(target);
        const auto start = std::chrono::steady_clock::now();
        // done() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still reaches the panel. Timing starts here, so opening the panel and
        // choosing the file are not counted.
        static_cast<QDialog*>(panel)->done(QDialog::Accepted);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Each text is 160 characters, so the message texts alone need at least 160,000 bytes. A
        // file that was never written has size 0 and fails here too.
        if (QFileInfo(target).size() < kSmsBenchArchiveCount * 160)
            state.SkipWithError("the export is missing messages");
    }
}

// One save of the boxes file once it holds the 1,000 archived copies: the yardstick of both.
void smsBenchSettingsSave(benchmark::State& state, const SmsBenchData* data)
{
    // One page serves all iterations, since saving leaves the boxes as they are. Archiving happens
    // once before the loop, so each save writes 500 + 1,000 = 1,500 messages.
    SmsBenchPage fixture(*data);
    smsBenchSelectInbox(fixture, state);
    fixture.page->actionAchieved();
    for (auto _ : state)
        if (fixture.page->storage()->saveMessageData() != 0)
            state.SkipWithError("the save failed");
}

void smsBenchSettingsReport(RatioReporter& reporter)
{
    const double save = reporter.time("Settings/SaveWithArchive1000");
    const double archive = reporter.time("Settings/Archive1000Inbox");
    const double exported = reporter.time("Settings/Export1000");
    // Without a positive time for the save the ratio prints as 0.0 and nothing is divided by zero.
    const auto ratio = [save](double value) { return save > 0 ? value / save : 0.0; };
    std::printf("one save of the boxes file with %d archived copies: %.2f ms\n", kSmsBenchArchiveCount, save);
    std::printf("archive %d inbox messages: %.2f ms, ratio %.2f to that save (required: under 1 s)\n",
                kSmsBenchArchiveCount, archive, ratio(archive));
    std::printf("export %d messages: %.2f ms, ratio %.2f to that save (required: under 300 ms)\n",
                kSmsBenchArchiveCount, exported, ratio(exported));
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first because widgets need the application object.
    ensureTestApplication();
    const SmsBenchData data = smsBenchMake();
    QTemporaryDir folder;
    smsBenchWriteFile(folder.path());
    g_smsBenchFolder = &folder;
    const double fileMb = static_cast<double>(QFileInfo(smsBenchFile(folder.path())).size()) / (1024.0 * 1024.0);

    // Fonts, styles and the offscreen backing store are set up once per process: pay that first.
    {
        SmsBenchPage warm(data);
        warm.start();
        warm.listReplyAndPaint();
    }
    // The memory figures are taken before the benchmarks run: heap left over from them could be
    // reused and hide what a page adds.
    const double residentBefore = smsBenchResidentMb();
    auto loaded = std::make_unique<SmsBenchPage>(data);
    loaded->start();
    loaded->listReplyAndPaint();
    // The difference covers the whole fixture, with its shell and window as well as the page and
    // its messages.
    const double residentAdded = smsBenchResidentMb() - residentBefore;
    // The baseline of memory: the parsed tree of the file, held.
    double bareResident = 0;
    {
        QFile file(smsBenchFile(folder.path()));
        file.open(QIODevice::ReadOnly);
        // Read before the starting figure is taken, so the file's bytes are not counted as part of
        // the trees.
        const QByteArray bytes = file.readAll();
        // Ten trees held, so the figure rises above the page size and the heap's slack.
        const double before = smsBenchResidentMb();
        plist_t roots[10] = {};
        for (plist_t& root : roots)
            plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
        // Measured while all ten trees are still held, and divided by ten to give one tree.
        bareResident = (smsBenchResidentMb() - before) / 10;
        for (plist_t root : roots)
            plist_free(root);
    }

    // Takes the library's own options out of the command line, so it comes before the benchmarks
    // are run.
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Boxes/BareParse", smsBenchBareParse)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Boxes/StoreLoad", smsBenchStoreLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Boxes/Save", smsBenchStoreSave)->Unit(benchmark::kMillisecond);
    // Only the address is stored at registration; data has to stay alive until
    // RunSpecifiedBenchmarks() has returned.
    benchmark::RegisterBenchmark("Boxes/ReplyAndPaint", smsBenchReplyAndPaint, &data)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compose/SaveOf1000", smsBenchComposeDeleteSave)->Unit(benchmark::kMillisecond);
    // Each run builds a page over a fresh file: a few runs, not a time budget.
    benchmark::RegisterBenchmark("Compose/Delete1000Computer", smsBenchComposeDelete, &data)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compose/CutPaste100000", smsBenchComposeCut)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compose/CountPaste100000", smsBenchComposeCount)->Unit(benchmark::kMillisecond);
    // Declared here in main and not in a narrower block, because the three Settings benchmarks
    // keep its address.
    const SmsBenchData inbox = smsBenchInboxData(data);
    benchmark::RegisterBenchmark("Settings/SaveWithArchive1000", smsBenchSettingsSave, &inbox)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Settings/Archive1000Inbox", smsBenchSettingsArchive, &inbox)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Settings/Export1000", smsBenchSettingsExport, &inbox)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The times are looked up by registered name, so a renamed benchmark has to be renamed here
    // and in the report functions as well.
    const double bare = reporter.time("Boxes/BareParse");
    const auto ratio = [bare](double value) { return bare > 0 ? value / bare : 0.0; };
    const double load = reporter.time("Boxes/StoreLoad");
    const double save = reporter.time("Boxes/Save");
    const double reply = reporter.time("Boxes/ReplyAndPaint");
    std::printf("%d computer messages in a %.2f MB file, %d in the list reply, %d contacts\n", kSmsBenchComputer, fileMb,
                kSmsBenchModem, kSmsBenchContacts);
    std::printf("bare libplist parse of the file: %.2f ms\n", bare);
    std::printf("store load: %.2f ms, ratio %.2f (required: under 150 ms)\n", load, ratio(load));
    std::printf("list reply handled + table painted: %.2f ms, ratio %.2f (required: under 300 ms)\n", reply,
                ratio(reply));
    std::printf("one save: %.2f ms, ratio %.2f (required: under 100 ms)\n", save, ratio(save));
    std::printf("the loaded page adds %.2f MB resident, the bare parsed tree %.2f MB, ratio %.2f (required: under 20 MB)\n",
                residentAdded, bareResident, bareResident > 0 ? residentAdded / bareResident : 0.0);
    smsBenchComposeReport(reporter);
    smsBenchComposeCutReport(reporter);
    smsBenchSettingsReport(reporter);
    loaded.reset();
    // The limits are only printed beside the figures; a missed one does not change the exit code.
    return 0;
}
