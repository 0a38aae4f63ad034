// Edition C's connect view: one statistics reply while connected (traffic added, five counters
// shown on the page), against the five texts formatted alone. Required: the reply under 1 ms.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/ConvertUtilty.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/ConnectView.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchClock.h"
#include "RatioReporter.h"

namespace {

// Connected; each iteration one reply with counters that moved.
void zConnectBenchReply(benchmark::State& state)
{
    ManualScheduler scheduler;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // The lambda hands out the recorder by reference. The scheduler, centre and worker are
    // declared before the module, so they are destroyed after it and stay valid for as long as the
    // module can use them.
    const ModuleContext context { Edition::C, scheduler, center, [&worker] { return &worker; } };
    // A fixed time of 12:00 on 1 March 2026 stands in for the current time, so the result does not
    // depend on the day of the run.
    zelmora::ConnectContoroller module(context, [] {},
                                       zelmora::ConnectContoroller::Services {
                                           [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0)); }, nullptr,
                                           [] {}, nullptr });
    module.view()->setAttribute(Qt::WA_DontShowOnScreen);
    module.view()->show();
    // The order matters: the module is started, then told of the modem, then given a profile to
    // dial, and last the status that ends the dial. The statistics replies in the loop are handled
    // in the state these steps leave behind.
    module.initModule();
    center.post(WorkMessage::MODEM_INIT, {});
    APNInfo profile;
    profile.strAccount = QStringLiteral("Bench");
    module.dialByAPNInfo(profile);
    QVariantMap status;
    WorkNotification::SetValueObject(status, 2);
    center.post(WorkMessage::CONNECT_STATUS, status);
    BLConnectStatistics stats;
    // The speed stays at 64000 and matches the 64000 bytes added per counted second below, so its
    // text stays the same while the duration and byte texts have new values to show.
    stats.nReceivedBPS = 64000;
    for (auto _ : state) {
        ++stats.nDurationSeconds;
        stats.nSentBytes += 16000;
        stats.nReceivedBytes += 64000;
        QVariantMap reply;
        // The reply is packed before the clock starts, so the figure covers the post and its
        // handling but not the building of the message.
        WorkNotification::SetValueObject(reply, QVariant::fromValue(stats));
        const auto start = std::chrono::steady_clock::now();
        center.post(WorkMessage::CONNECT_GET_STATISTICS, reply);
        // SetIterationTime takes seconds and benchMsSince gives milliseconds: 0.05 ms becomes
        // 0.00005 s and is reported as 50 us.
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
    // If the received total is still zero, the replies never reached the module and the loop timed
    // empty posts, so the run is marked as failed.
    if (module.shownCounters().noRoamingReceiveBytes == 0)
        state.SkipWithError("no reply was shown");
}

void zConnectBenchTextsAlone(benchmark::State& state)
{
    // Same start and same steps as the reply benchmark, so both format numbers of the same length.
    BLConnectStatistics stats;
    stats.nReceivedBPS = 64000;
    for (auto _ : state) {
        ++stats.nDurationSeconds;
        stats.nSentBytes += 16000;
        stats.nReceivedBytes += 64000;
        const auto start = std::chrono::steady_clock::now();
        // DoNotOptimize keeps the compiler from dropping texts that nobody reads.
        benchmark::DoNotOptimize(ConvertUtilty::byte2String(stats.nSentBytes, Edition::C) + QLatin1Char('o'));
        benchmark::DoNotOptimize(ConvertUtilty::byte2String(stats.nReceivedBytes, Edition::C) + QLatin1Char('o'));
        benchmark::DoNotOptimize(ConvertUtilty::byte2String(stats.nSentBytes + stats.nReceivedBytes, Edition::C)
                                 + QLatin1Char('o'));
        benchmark::DoNotOptimize(ConvertUtilty::byte2String(stats.nReceivedBPS, Edition::C) + QStringLiteral("o/S"));
        benchmark::DoNotOptimize(ConvertUtilty::secondToTimeFormat(stats.nDurationSeconds));
        state.SetIterationTime(benchMsSince(start) / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    // The folder is deleted when main returns, so it has to outlive the configuration that points
    // into it.
    QTemporaryDir data;
    zelmora::AppConfig::Services services;
    services.userDataPath = data.path();
    services.credentials = std::make_shared<MemoryCredentialStore>();
    services.currentIMSI = [] { return QStringLiteral("208101111111111"); };
    zelmora::setAppConfig(std::make_shared<zelmora::AppConfig>(std::move(services)));
    DeviceInfo device;
    device.blOK = true;
    // The same IMSI as in the configuration's services, so both sources name one SIM.
    device.strImsi = QStringLiteral("208101111111111");
    APPShell_Internal::setDeviceInfo(device);

    benchmark::Initialize(&argc, argv);
    // With manual time the report uses the SetIterationTime values; without it, packing the reply
    // would count too.
    benchmark::RegisterBenchmark("StatisticsReply/ConnectContoroller", zConnectBenchReply)
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatisticsReply/TextsAlone", zConnectBenchTextsAlone)
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // These names must match the registered ones exactly.
    const double reply = reporter.time("StatisticsReply/ConnectContoroller");
    const double replyBase = reporter.time("StatisticsReply/TextsAlone");
    std::printf("one statistics reply: ConnectContoroller %.1f us, texts alone %.1f us, ratio %.2f "
                "(required: under 1000 us)\n",
                reply, replyBase, replyBase > 0 ? reply / replyBase : 0.0);
    // The global configuration is released here, before the temporary folder goes out of scope.
    zelmora::setAppConfig(nullptr);
    APPShell_Internal::reset();
    return 0;
}
