// Edition C's configuration store loading 500 user profiles ("UserAPNList.plist", passwords in
// the credential store) and 2,000 per-SIM default records ("defaultApnInfo.plist"), against a bare
// libplist parse of the same two files measured in the same run. Required: the load under 100 ms.
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>
#include <memory>

#include "RatioReporter.h"

namespace {

constexpr int kZelmoraBenchProfiles = 500;
constexpr int kZelmoraBenchRecords = 2000;

// Holds what both benchmarks read. The temporary folder and its files are removed when this object
// goes, so it has to outlive the run; main() keeps it as a local for that reason.
struct ZelmoraBenchData {
    QTemporaryDir dir;
    std::shared_ptr<Bundle> bundle;
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    QString dataPath() const { return dir.filePath(QStringLiteral("data")); }
};

void zelmoraBenchPut(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Writes the resource files before the Bundle is made over their folder, and creates the data
// folder before the property lists go into it.
void zelmoraBenchMake(ZelmoraBenchData& data)
{
    const QString resources = data.dir.filePath(QStringLiteral("resources"));
    QDir().mkpath(resources);
    QDir().mkpath(data.dataPath());
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QString table;
    // Fills the operator table with 100 tab-separated rows. For i = 7 the row starts with
    // "Operator 7" and the code 210007 and has the access point "apn7". The codes run from 210000
    // to 210099, so none equals the 20820 of the user profiles.
    for (int i = 0; i < 100; ++i)
        table += QStringLiteral("Operator %1\t2%2\t*99#\tuser\tpw\tapn%1\t1\t\r\n").arg(i).arg(10000 + i);
    zelmoraBenchPut(QDir(resources).filePath(QStringLiteral("PredefinedProfile")), utf16.encode(table));
    zelmoraBenchPut(QDir(resources).filePath(QStringLiteral("PLMN")),
                    utf16.encode(QStringLiteral("20820\tDR Mobile\r\n")));
    data.bundle = std::make_shared<Bundle>(resources);

    QVariantList profiles;
    for (int i = 0; i < kZelmoraBenchProfiles; ++i) {
        APNInfo profile;
        profile.strAccount = QStringLiteral("Profile %1").arg(i);
        profile.strMCCMNC = QStringLiteral("20820");
        profile.strDialNum = QStringLiteral("*99#");
        profile.strUserName = QStringLiteral("user%1").arg(i);
        profile.strApn = QStringLiteral("internet.example");
        // Cycles through 0, 1 and 2, so the three values are spread evenly over the profiles.
        profile.nAuthType = i % 3;
        // The index is padded with zeros to twelve digits, so profile 42 ends in 000000000042 and
        // the ID stays unique and of fixed length.
        profile.strProfileID = QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
        // The password goes into the credential store under the profile's own ID and is not set on
        // the profile, so the list written to disk is built without it. The two must use the same
        // ID to belong together.
        data.credentials->save(profile.strProfileID, QString(), QStringLiteral("secret-%1").arg(i));
        profiles.append(profile.toDictionary());
    }
    QVariantList records;
    // Each IMSI is "2082" plus the index padded to eleven digits, fifteen in total. The last
    // record, i = 1999, gets 208200000001999, the very number that the load benchmark hands to the
    // store, and its odd index gives it "TRUE".
    for (int i = 0; i < kZelmoraBenchRecords; ++i)
        records.append(QVariantMap {
            { QStringLiteral("IMSI"), QStringLiteral("2082%1").arg(i, 11, 10, QLatin1Char('0')) },
            { QStringLiteral("DEFAULT_APN_NAME"), QStringLiteral("Drovanse Rororiz") },
            { QStringLiteral("CANCEL_DEFAULT"), i % 2 ? QStringLiteral("TRUE") : QStringLiteral("FALSE") },
        });
    const QDir folder(data.dataPath());
    PropertyList::writeFile(folder.filePath(QStringLiteral("UserAPNList.plist")), profiles);
    PropertyList::writeFile(folder.filePath(QStringLiteral("defaultApnInfo.plist")), records);
    PropertyList::writeFile(folder.filePath(QStringLiteral("SystemConfig.plist")),
                            QVariantMap { { QStringLiteral("SMS_VP"), 167 },
                                          { QStringLiteral("SOUND_CONNECT"), QStringLiteral("TRUE") } });
}

void zelmoraBenchLoad(benchmark::State& state, ZelmoraBenchData* data)
{
    for (auto _ : state) {
        // A new store is built in each iteration, so the files are loaded again instead of being
        // answered from an earlier object's memory. Its construction and destruction are both
        // timed.
        zelmora::AppConfig store(zelmora::AppConfig::Services { data->dataPath(), data->bundle, data->credentials,
                                                                [] { return QStringLiteral("208200000001999"); },
                                                                {} });
        // Asking for both lists inside the timed loop counts their loading even if the store puts
        // it off until first use. The sizes prove that no record was dropped on the way.
        if (store.getUserApnList().size() != kZelmoraBenchProfiles
            || store.defaultApnInfoList().size() != kZelmoraBenchRecords)
            state.SkipWithError("the store did not load every profile and record");
        benchmark::DoNotOptimize(store.isSetDefaultSIMApn());
    }
}

void zelmoraBenchBareParse(benchmark::State& state, ZelmoraBenchData* data)
{
    const QDir folder(data->dataPath());
    for (auto _ : state) {
        // The small SystemConfig.plist is parsed as well as the two large lists, so the baseline
        // covers the three property lists written to the data folder.
        for (const char* name : { "UserAPNList.plist", "defaultApnInfo.plist", "SystemConfig.plist" }) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("a file is missing");
                // An iteration that has reported an error must leave the loop, and returning does
                // so at once.
                return;
            }
            const QByteArray bytes = file.readAll();
            // Starts as null, so a failed parse leaves nothing to free. The parsed tree belongs to
            // the caller and is freed in the same iteration, which keeps memory level and puts the
            // freeing into the baseline.
            plist_t root = nullptr;
            plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    ZelmoraBenchData data;
    zelmoraBenchMake(data);

    benchmark::Initialize(&argc, argv);
    // Both benchmarks get the same data object by pointer and change none of its files, so their
    // order does not affect the figures.
    benchmark::RegisterBenchmark("Load/Store", zelmoraBenchLoad, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Load/BareParse", zelmoraBenchBareParse, &data)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double load = reporter.time("Load/Store");
    const double parse = reporter.time("Load/BareParse");
    // The ratio is load time over parse time, so 30 ms against 10 ms prints 3.00. A parse time of
    // zero prints 0.00.
    std::printf("%d user profiles + %d SIM records: store load %.2f ms, bare libplist parse %.2f ms, ratio %.2f "
                "(required: under 100 ms)\n",
                kZelmoraBenchProfiles, kZelmoraBenchRecords, load, parse, parse > 0 ? load / parse : 0.0);
    return 0;
}
