// The main window on the real worker channel against modemsim (tests/support/WorkerFixture.h):
// MainController and its modules on the main loop, the worker with the real serial code on a
// pseudo-terminal and the simulated device folder, the modem in storage mode as `make run` starts
// it. Both loops run on the test thread on virtual time; a loop's clock moves only once every
// request handed to the worker is answered, so no timer of the window races the modem.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/ImageView.h"
#include "MainController/APPShell.h"
#include "MainController/MainController.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/PIN/PINController.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/TestApplication.h"
#include "support/WorkerFixture.h"

#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using modemsim::ModemState;
namespace WM = WorkMessage;

namespace {

// The console line the start-up prints once the communication module is initialised (the
// screenshot script waits for it too).
std::atomic<int> g_modulesInitialised { 0 };
QtMessageHandler g_previousHandler = nullptr;

void countModulesInitialised(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("modules initialised")))
        ++g_modulesInitialised;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class MainWindowEndToEndIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        g_modulesInitialised = 0;
        // One program a process: each case starts with the PIN module's process-wide memory fresh.
        PINController::resetProcessState();
        g_previousHandler = qInstallMessageHandler(countModulesInitialised);
        initAppShell(nullptr);
        start(GetParam(), true);
        sim.withState([](ModemState& s) { s.network.bearer = "HSDPA"; });
    }

    void TearDown() override
    {
        stop();
        controller.reset();
        APPShell_Internal::setWorkResponser(nullptr);
        releaseAppShell();
        qInstallMessageHandler(g_previousHandler);
    }

    // The window start: the controller hands itself the fixture's channel on the main loop, as
    // the agent does once the worker thread runs.
    void launch()
    {
        MainControllerServices services { GetParam(), mainLoop, center, sounds, opener,
                                          [this](std::function<void(WorkNotification*)> connected) {
                                              APPShell_Internal::setWorkResponser(agent->server());
                                              mainLoop.post([this, connected] { connected(mainNote); });
                                          } };
        controller = std::make_unique<MainController>(std::move(services));
        EXPECT_EQ(controller->statusText(), localizedText("IDS_NO_DEVICE"));
        drain();
    }

    // Runs both loops until the worker has nothing new to do: every request is answered and every
    // answer handled.
    void drain()
    {
        for (int round = 0; round < 1000; ++round) {
            workerLoop.runPending();
            const auto handedOver = workerLoop.posted();
            mainLoop.runPending();
            if (workerLoop.posted() == handedOver)
                return;
        }
        ADD_FAILURE() << "the loops never settled";
    }

    // Moves both virtual clocks by `ms`, in steps, each step only after the loops settled.
    void elapse(int ms)
    {
        constexpr int kStep = 50;
        for (int done = 0; done < ms; done += kStep) {
            const int step = std::min(kStep, ms - done);
            workerLoop.advance(step);
            drain();
            mainLoop.advance(step);
            drain();
        }
    }

    // Lets virtual time run, a second at a time, until `done` holds (at most `limitMs`).
    bool elapseUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int waited = 0; !done(); waited += 1000) {
            if (waited >= limitMs) {
                QStringList codes;
                for (const auto& r : mainWindow)
                    if (r.name == WM::INIT_WORK_THREAD)
                        codes << QString::number(WorkNotification::GetErrorCode(r.info));
                ADD_FAILURE() << "still waiting after " << limitMs << " virtual ms: device state "
                              << controller->deviceStatus() << ", SIM state " << controller->simStatus()
                              << ", status \"" << controller->statusText().toStdString() << "\", start-up answers "
                              << codes.join(' ').toStdString();
                return false;
            }
            elapse(1000);
        }
        return true;
    }

    // From launch to the end of the start-up chain: the storage-mode switch, the retry 2 s later,
    // the modem found, then PIN, equipment, network and the communication module.
    void launchUntilModulesInitialised()
    {
        launch();
        ASSERT_TRUE(elapseUntil([] { return g_modulesInitialised == 1; }, 10000));
    }

    bool shown(QWidget* widget) const { return widget && !widget->isHidden(); }

    struct Strip {
        int signal;
        QString status;
        bool roaming;
        QString bearer;
    };
    Strip strip() const
    {
        return { controller->signalLevel(), controller->statusText(), shown(controller->roamingImage()),
                 controller->bearerLabel()->text() };
    }

    FakeSoundPlayer sounds;
    FakeDesktopOpener opener;
    std::unique_ptr<MainController> controller;
};

void expectStrip(const auto& actual, int signal, const QString& status, bool roaming, const QString& bearer)
{
    EXPECT_EQ(actual.signal, signal);
    EXPECT_EQ(actual.status, status);
    EXPECT_EQ(actual.roaming, roaming);
    EXPECT_EQ(actual.bearer, bearer);
}

TEST_P(MainWindowEndToEndIT, StartUpFillsTheStripAndDiagnosticsThenTheStripFollowsTheModem)
{
    launch();
    // The first start-up switched the modem out of storage mode: no modem yet, a retry armed.
    EXPECT_EQ(controller->statusText(), localizedText("IDS_NO_DEVICE"));
    EXPECT_TRUE(controller->retryPending());

    QString statusWhenFound;
    center.addObserver(WM::DEVICE_FIND, [&](auto&&...) { statusWhenFound = controller->statusText(); }, this);
    ASSERT_TRUE(elapseUntil([] { return g_modulesInitialised == 1; }, 10000));
    center.removeObserversOf(this);
    EXPECT_EQ(statusWhenFound, localizedText("IDS_INITIALIZING"));
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceReady);
    EXPECT_EQ(controller->simStatus(), 1);
    EXPECT_FALSE(controller->retryPending());
    EXPECT_FALSE(controller->waitForDevicePending());

    // RSSI 21 is level 5; the home network without a service provider name shows its own name.
    expectStrip(strip(), 5, "00101", false, "HSDPA");
    EXPECT_TRUE(shown(controller->signalImage()));

    const QString report = controller->diagnosticsText()->toPlainText();
    EXPECT_TRUE(report.contains(QRegularExpression("IMEI :\\s*351234567890125"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression("IMSI :\\s*001010123456789"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression("Firmware version :\\s*11\\.608\\.12\\.02\\.00")))
        << report.toStdString();
    EXPECT_TRUE(controller->diagnosticsRefreshButton()->isEnabled());

    // Weaker signal, a service provider name shown at home (display condition 0: mask 2), another
    // bearer: the strip changes with the next poll, five seconds after the last answer.
    sim.withState([](ModemState& s) {
        s.network.rssi = 10;
        s.network.bearer = "UMTS";
        s.network.hasSpn = true;
        s.network.spnDisplay = 0;
        s.network.spnName = u"Spark";
    });
    elapse(4000);
    expectStrip(strip(), 5, "00101", false, "HSDPA");
    elapse(1000);
    expectStrip(strip(), 2, "Spark", false, "UMTS");

    // Roaming abroad: the roaming image, and both names (mask 3).
    sim.withState([](ModemState& s) {
        s.network.operators.push_back({ "Far Away Net", "FAR", "00201", 2, false });
        s.network.current = 2;
        s.network.cregStat = s.network.cgregStat = 5;
        s.network.rssi = 13;
    });
    elapse(5000);
    expectStrip(strip(), 3, "Spark - 00201", true, "UMTS");

    // A message arrives: the worker's next detect tick reports it, and the indicator's next turn
    // shows the new-message icon.
    // The message service started as the communication module's SMS start-up does it: set up,
    // then the stored messages read (arrivals are taken only after that).
    Module sms("SmsController", agent->server(), center);
    sms.observe({ WM::SMS_INIT, WM::SMS_GET_LIST });
    ASSERT_EQ(code(sms, WM::SMS_INIT), 0);
    ASSERT_EQ(code(sms, WM::SMS_GET_LIST), 0);
    modemsim::SmsNetwork smsNet(sim);
    modemsim::IncomingSms arriving;
    arriving.originator = "+4930555666";
    arriving.text = u"Ping";
    observeAsMainWindow({ WM::RPT_RECEIVE_SMS });
    ASSERT_GT(smsNet.deliver(arriving), 0);
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::RPT_RECEIVE_SMS) == 1; }, WorkThread::kDetectIntervalMs));
    ASSERT_TRUE(elapseUntil([&] { return controller->shownSMSIcon() == 0; }, 5000));
    EXPECT_TRUE(shown(controller->smsImage()));
    EXPECT_EQ(g_modulesInitialised, 1);
}

TEST_P(MainWindowEndToEndIT, UnplugShowsNoDeviceAndRetriesEveryFiveSecondsUntilThePlugComesBack)
{
    launchUntilModulesInitialised();
    observeAsMainWindow({ WM::USB_UNPLUGGED });

    devices->unplug();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    drain();
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceNone);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_NO_DEVICE"));
    EXPECT_FALSE(shown(controller->signalImage()));
    EXPECT_EQ(controller->bearerLabel()->text(), "");

    // One start-up request every five seconds, each answered as a failure.
    const int before = mainWindowCount(WM::INIT_WORK_THREAD);
    elapse(4900);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), before);
    elapse(100);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), before + 1);
    elapse(5000);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), before + 2);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_NO_DEVICE"));

    // Plugged in again (in storage mode once more): switched, found, and started up again.
    devices->plug();
    ASSERT_TRUE(elapseUntil([] { return g_modulesInitialised == 2; }, 20000));
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceReady);
    EXPECT_EQ(controller->simStatus(), 1);
    expectStrip(strip(), 5, "00101", false, "HSDPA");
}

TEST_P(MainWindowEndToEndIT, NoSimShowsNoSim)
{
    sim.withState([](ModemState& s) { s.sim.present = false; });
    launch();
    ASSERT_TRUE(elapseUntil([&] { return controller->simStatus() == 3; }, 10000));
    elapse(1000);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_NO_SIM"));
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceReady);
    EXPECT_EQ(g_modulesInitialised, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, MainWindowEndToEndIT, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return info.param == Edition::A ? "A" : "B"; });

} // namespace
