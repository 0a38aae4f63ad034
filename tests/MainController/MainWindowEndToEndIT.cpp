// The main window on the real worker channel against modemsim (tests/support/WorkerFixture.h):
// MainController and its modules on the main loop, the worker with the real serial code on a
// pseudo-terminal and the simulated device folder, the modem in storage mode as `make run` starts
// it. Both loops run on the test thread on virtual time; a loop's clock moves only once every
// request handed to the worker is answered, so no timer of the window races the modem.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/ImageView.h"
#include "Shell/APPShell.h"
#include "MainController/MainController.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Netwrok/NetworkController.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookEditSheet.h"
#include "Module/PB/PhoneBookPageView.h"
#include "Module/PIN/PINController.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/CredentialStore.h"
#include "SystemUtility/ConvertUtilty.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/TestApplication.h"
#include "support/TwoLoopClock.h"
#include "support/WorkerFixture.h"

#include "modemsim/DataPort.h"
#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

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
        // The window's settings and day file in a folder of the case's own.
        initAppShell(nullptr, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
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

    void drain() { clock.drain(); }
    void elapse(int ms) { clock.elapse(ms); }
    // Lets virtual time run, a second at a time, until `done` holds (at most `limitMs`).
    bool elapseUntil(const std::function<bool()>& done, int limitMs)
    {
        return clock.elapseUntil(done, limitMs, [this] {
            QStringList codes;
            for (const auto& r : mainWindow)
                if (r.name == WM::INIT_WORK_THREAD)
                    codes << QString::number(WorkNotification::GetErrorCode(r.info));
            return "device state " + std::to_string(controller->deviceStatus()) + ", SIM state "
                + std::to_string(controller->simStatus()) + ", status \"" + controller->statusText().toStdString()
                + "\", start-up answers " + codes.join(' ').toStdString();
        });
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

    bool modemGot(const std::string& command) const
    {
        const auto log = sim.commandLog();
        return std::find(log.begin(), log.end(), command) != log.end();
    }
    std::size_t modemGotPrefix(const std::string& prefix) const
    {
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    QTemporaryDir shellDir;
    FakeSoundPlayer sounds;
    FakeDesktopOpener opener;
    TwoLoopClock clock { workerLoop, mainLoop };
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

    // The hardware version: edition B asks "AT+HWV" and never "AT+TRACE?"; the worker's diagnostics
    // carry what it read.
    const bool editionB = GetParam() == Edition::B;
    EXPECT_EQ(modemGot("AT+HWV"), editionB);
    EXPECT_EQ(modemGot("AT+TRACE?"), !editionB);
    Module diagnostics("DiagnosticsProbe", agent->server(), center);
    diagnostics.observe({ WM::SYSTEM_GET_DIAG_INFO });
    const auto diag = ask(diagnostics, WM::SYSTEM_GET_DIAG_INFO);
    ASSERT_TRUE(diag.has_value());
    EXPECT_EQ(WorkNotification::GetValueObject(*diag).value<BLDiagInfo>().strHardwareVersion,
              editionB ? QStringLiteral("CD1TVH3GM Ver.A") : QStringLiteral("CD"));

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

    // "HSPA+" is bearer 8 in edition B's table and 9 in edition A's: both show it.
    sim.withState([](ModemState& s) { s.network.bearer = "HSPA+"; });
    elapse(5000);
    EXPECT_EQ(strip().bearer, QStringLiteral("HSPA+"));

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

// A modem in manual selection: the window scans by itself, and the list holds the operators' names
// as the edition's records keep them (edition B: 16 characters).
TEST_P(MainWindowEndToEndIT, TheScanOfAModemInManualSelectionListsNamesWithinTheEditionsLimit)
{
    sim.withState([](ModemState& s) {
        s.network.selectionMode = 1;
        s.network.operators[1].longName = "Southgate Telecommunications";
    });
    launchUntilModulesInitialised();
    NetworkController* network = controller->networkModule();
    ASSERT_TRUE(elapseUntil(
        [&] {
            return network->waitingWindow() && !network->waitingWindow()->isShown() && network->tableRows().size() == 2u;
        },
        10000));
    EXPECT_EQ(network->tableRows()[0].strOperator, QStringLiteral("Northwind Mobile"));
    EXPECT_EQ(network->tableRows()[1].strOperator, GetParam() == Edition::B ? QStringLiteral("Southgate Teleco")
                                                                            : QStringLiteral("Southgate Telecommunications"));
}

// The contacts sheet, the messages page and a data session on the running window: a double OK adds
// one contact; messages show the edition's date form, and reading an unread one re-marks it in the
// modem in edition A only; the session's traffic is booked under the edition's day key.
TEST_P(MainWindowEndToEndIT, ContactsMessagesAndADataSessionOnTheRunningWindow)
{
    modemsim::SmsNetwork smsNet(sim);
    modemsim::IncomingSms unread;
    unread.originator = "+4930111";
    unread.text = u"unread";
    unread.scts = modemsim::SmsTimestamp { 10, 3, 7, 9, 5, 3, 0 };
    smsNet.file("SM", modemsim::RecUnread, modemsim::smspdu::encodeDeliver(unread));
    APNInfo home;
    home.strAccount = QStringLiteral("Home");
    home.strApn = QStringLiteral("internet");
    APPShell::getAppConfig()->addUserAPNItem(home);
    QList<int> states;
    center.addObserver(ModuleNotification::CONNECT_STATE, [&](const QString&, const QVariantMap& info, const void*) {
        states << info.value(ModuleNotification::KEY_VALUE_OBJECT).toInt();
    }, this);
    // The program binds the worker's device-found report to the shell; the fixture keeps the
    // report to itself, so the shell is told here that the modem is in.
    APPShell_Internal::setDeviceFoundOK(true);
    launchUntilModulesInitialised();
    controller->mainWindow()->show();

    PhoneBookContoroller& contacts = controller->communicationModule()->phoneBook();
    ASSERT_TRUE(elapseUntil([&] { return contacts.page()._btnNew->isEnabled(); }, 10000));
    const PhoneBookEditSheet& sheet = contacts.editSheet();
    const std::size_t writes = modemGotPrefix("AT+CPBW=");
    QTest::mouseClick(contacts.page()._btnNew, Qt::LeftButton);
    sheet._txtName->setFocus();
    QTest::keyClicks(sheet._txtName, QStringLiteral("Dora"));
    QTest::keyClicks(sheet._txtNumber, QStringLiteral("0304"));
    QTest::mouseClick(sheet._btnOK, Qt::LeftButton);
    QTest::mouseClick(sheet._btnOK, Qt::LeftButton);
    ASSERT_TRUE(elapseUntil([&] { return !sheet.isVisible(); }, 5000));
    elapse(1000);
    EXPECT_EQ(modemGotPrefix("AT+CPBW="), writes + 1) << "one add";

    SMSController& sms = controller->communicationModule()->sms();
    ASSERT_TRUE(elapseUntil([&] { return sms.tableModel() && sms.tableModel()->rowCount() == 1; }, 10000));
    const QString shownDate = sms.tableModel()->data(sms.tableModel()->index(0, SMSListModel::ColumnDateTime)).toString();
    const char* dateForm = GetParam() == Edition::B ? "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} ?$"
                                                    : "^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$";
    EXPECT_TRUE(QRegularExpression(dateForm).match(shownDate).hasMatch()) << shownDate.toStdString();
    const std::size_t messageCommandsBeforeReading = modemGotPrefix("AT+CMG");
    sms.view()->findChild<CNSTableView*>(QStringLiteral("_tableView"))->selectRow(0);
    elapse(1000);
    EXPECT_EQ(modemGotPrefix("AT+CMG") > messageCommandsBeforeReading, GetParam() == Edition::A)
        << "edition B sends no unread-status request and re-writes nothing";

    // The link runs on real threads: each round is a second of polling on both loops.
    ConnectorController* connect = controller->connectorModule();
    const auto pollUntil = [&](const std::function<bool()>& done) {
        return eventually([&] {
            elapse(1000);
            return done();
        });
    };
    const auto lastStateIs = [&](int state) { return !states.isEmpty() && states.last() == state; };
    ASSERT_TRUE(elapseUntil([&] { return connect->connectButton()->isEnabled(); }, 10000))
        << "profiles " << connect->popupButton()->count() << ", status " << connect->connectStatus();
    connect->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateConnected); }));
    ASSERT_TRUE(eventually([&] { return sim.dataPort().bytesDown() > 0; }));
    elapse(2000);
    connect->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));

    const QDateTime now = QDateTime::currentDateTime();
    TrafficStatics days(GetParam(), APPShell::getAppConfig(), [now] { return now; });
    const QVariantList booked = days.arrayDateStatisticsFromDate(now, now);
    ASSERT_EQ(booked.size(), 1);
    const QString key = booked.first().toMap().firstKey();
    if (GetParam() == Edition::B) {
        EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d{2}/\\d{2}$").match(key).hasMatch()) << key.toStdString();
        EXPECT_EQ(key, ConvertUtilty::DateStringWithoutZone(now, Edition::B).left(10));
    } else {
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(key).hasMatch()) << key.toStdString();
    }
    const auto item = TrafficStatics::itemOfDayEntry(booked.first().toMap().first());
    ASSERT_TRUE(item.has_value());
    EXPECT_GT(item->receiveBytes(), 0u);
    center.removeObserversOf(this);
}

INSTANTIATE_TEST_SUITE_P(Editions, MainWindowEndToEndIT, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return info.param == Edition::A ? "A" : "B"; });

// The modem shows the third storage product: edition B's switch does not take its driver class.
class MainWindowThirdStorageProductIT : public MainWindowEndToEndIT {
protected:
    void SetUp() override
    {
        storageProductId = 0x1003;
        MainWindowEndToEndIT::SetUp();
    }
};

TEST_P(MainWindowThirdStorageProductIT, IsSwitchedOnlyWhereTheEditionTakesItsDriverClass)
{
    const bool switches = GetParam() == Edition::A;
    launch();
    elapse(12000);
    EXPECT_EQ(devices->storageMode(), !switches);
    EXPECT_EQ(g_modulesInitialised, switches ? 1 : 0);
    EXPECT_EQ(controller->statusText(), switches ? QStringLiteral("00101") : localizedText("IDS_NO_DEVICE"));
}

INSTANTIATE_TEST_SUITE_P(Editions, MainWindowThirdStorageProductIT, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return info.param == Edition::A ? "A" : "B"; });

} // namespace
