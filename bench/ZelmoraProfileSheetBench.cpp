// Edition C's profile sheet with 20 operator and 500 user profiles: a reload (showInit: the
// default markers worked out, the model refilled) and a paint of the shown sheet, against a plain
// QTableView over a QStandardItemModel of the same rows filled and painted the same way in the same
// run. Required: fill and paint under 50 ms, and painting writes no file in the user-data folder.
#include "Shell/APPShell.h"
#include "Platform/PropertyList.h"
#include "editions/c/ConnectProfileWindow.h"
#include "support/TestApplication.h"
#include "support/ZelmoraStoreFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "RatioReporter.h"

namespace {

constexpr int kZProfBenchOperators = 20;
constexpr int kZProfBenchUsers = 500;

// The sheet is declared after the store and the window, so it would be destroyed before them in
// any case. names holds the texts for the plain table.
struct ZProfBenchData {
    ZelmoraStoreFixture store;
    QWidget window;
    std::unique_ptr<zelmora::ConnectProfileWindow> sheet;
    QStringList names;
};

void zprofBenchMake(ZProfBenchData& data)
{
    // The encoder writes the byte order mark once, at the start of its output, so the whole table
    // is encoded in a single call.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // One profile per line, fields separated by tabs. This line is the first profile and the loop
    // starts at 1, which makes 20 in total.
    QString table = QStringLiteral("Drovanse Rororiz\t20820\t*99#\t\t\tapn.dr\t0\t\r\n");
    for (int i = 1; i < kZProfBenchOperators; ++i)
        table += QStringLiteral("Operator profile %1\t20820\t*99#\t\t\tapn%1\t0\t\r\n").arg(i);
    QFile file(QDir(data.store.resourcesPath()).filePath(QStringLiteral("PredefinedProfile")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(utf16.encode(table));
    // Closing flushes the table to disk before the store is opened further down.
    file.close();
    QVariantList users;
    for (int i = 0; i < kZProfBenchUsers; ++i) {
        APNInfo profile;
        profile.strAccount = QStringLiteral("User profile %1 with a longer name").arg(i);
        profile.strDialNum = QStringLiteral("*99#");
        profile.strApn = QStringLiteral("internet.example");
        users.append(profile.toDictionary());
    }
    // Both lists are written straight into the user-data folder and must be there before
    // store.open() is called.
    PropertyList::writeFile(QDir(data.store.userDataPath()).filePath(QStringLiteral("UserAPNList.plist")), users);
    PropertyList::writeFile(QDir(data.store.userDataPath()).filePath(QStringLiteral("SystemConfig.plist")),
                            QVariantMap { { QStringLiteral("DEFAULT_APN_SET"), QStringLiteral("TRUE") } });

    // The store and the device info get the same SIM, and both are set before the configuration is
    // opened.
    data.store.imsi = ZelmoraStoreFixture::kOperatorSIM;
    DeviceInfo device;
    device.blOK = true;
    device.strImsi = data.store.imsi;
    APPShell_Internal::setDeviceInfo(device);
    // The global configuration takes ownership of what open() returns and keeps it until main
    // clears it.
    zelmora::setAppConfig(std::shared_ptr<zelmora::AppConfig>(data.store.open()));

    data.window.setAttribute(Qt::WA_DontShowOnScreen);
    data.window.resize(700, 500);
    data.window.show();
    data.sheet = std::make_unique<zelmora::ConnectProfileWindow>();
    data.sheet->setAttribute(Qt::WA_DontShowOnScreen);
    data.sheet->showOn(&data.window);
    // The plain table gets 520 names, as many as the sheet has rows. Only the first differs:
    // "Operator profile 0" here, the fixed name there.
    for (int i = 0; i < kZProfBenchOperators; ++i)
        data.names << QStringLiteral("Operator profile %1").arg(i);
    for (int i = 0; i < kZProfBenchUsers; ++i)
        data.names << QStringLiteral("User profile %1 with a longer name").arg(i);
}

// Every file of the folder with its size, time and bytes.
QStringList zprofBenchFolderState(const QString& folder)
{
    QStringList state;
    // Hidden files and subfolders are included, so a temporary or nested file left behind would
    // show up too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        // Path, size, time and content go into one string, so a new, removed or changed file
        // alters the result, and so does one rewritten with the same bytes but a later time.
        state << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                     + info.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                     + QString::fromLatin1(file.readAll().toBase64());
    }
    // The directory iterator promises no order; without sorting, two equal folders could compare
    // as different.
    state.sort();
    return state;
}

void zprofBenchSheet(benchmark::State& state, ZProfBenchData* data)
{
    for (auto _ : state) {
        // showInit refills the model and grab() paints at once, so one iteration is a full reload
        // plus a paint without an event loop.
        data->sheet->showInit();
        const QPixmap shot = data->sheet->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    // 20 + 500 = 520 rows are expected; with fewer, the time would be for a smaller sheet.
    if (data->sheet->findChild<QTableView*>()->model()->rowCount() != kZProfBenchOperators + kZProfBenchUsers)
        state.SkipWithError("the sheet does not show every profile");
}

void zprofBenchBaseline(benchmark::State& state, ZProfBenchData* data)
{
    QTableView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(340, 240);
    QStandardItemModel model(0, 2);
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        // The model owns its items, so removing the rows also frees those created in the iteration
        // before. This cost is part of the refill, as in the sheet.
        model.removeRows(0, model.rowCount());
        for (const QString& name : data->names)
            model.appendRow({ new QStandardItem, new QStandardItem(name) });
        const QPixmap shot = view.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    // Holds a QWidget and so must come after the application.
    ZProfBenchData data;
    zprofBenchMake(data);

    // Painting alone must leave the user-data folder as it is. The store is switched to a SIM it
    // has not seen: a default looked up while painting would record that SIM and write the file.
    const QStringList before = zprofBenchFolderState(data.store.userDataPath());
    data.store.imsi = ZelmoraStoreFixture::kOperatorSIM2;
    // Repeated grabs with no showInit in between, so whatever changes in the folder comes from
    // painting.
    for (int i = 0; i < 20; ++i)
        data.sheet->grab();
    // The first SIM is put back before the benchmarks, so they run with the setup zprofBenchMake
    // prepared.
    data.store.imsi = ZelmoraStoreFixture::kOperatorSIM;
    // Compared before the benchmarks start, because their showInit calls are not covered by the
    // rule that painting writes nothing.
    const bool paintWrites = zprofBenchFolderState(data.store.userDataPath()) != before;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ProfileSheet/FillAndPaint", zprofBenchSheet, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileSheet/PlainTable", zprofBenchBaseline, &data)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double sheet = reporter.time("ProfileSheet/FillAndPaint");
    const double plain = reporter.time("ProfileSheet/PlainTable");
    std::printf("%d operator + %d user profiles: sheet fill and paint %.2f ms, plain table %.2f ms, ratio %.2f "
                "(required: under 50 ms); painting wrote %s\n",
                kZProfBenchOperators, kZProfBenchUsers, sheet, plain, plain > 0 ? sheet / plain : 0.0,
                paintWrites ? "a file (FAULT)" : "no file");
    // The sheet goes before the configuration, so that it never outlives the global it was created
    // under. The window and the store follow when main returns.
    data.sheet.reset();
    zelmora::setAppConfig(nullptr);
    // The exit code reports the write check; the time limit is printed for the reader to compare.
    return paintWrites ? 1 : 0;
}
