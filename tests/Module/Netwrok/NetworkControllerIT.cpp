// The network module against the real worker channel and modemsim: the start chain and the poll,
// what the broadcast says of the modem's state, the scan and the operator table, selections and
// mode changes as the modem sees them, and the bounded retry of a failing start. The main
// thread's timers run on virtual time; every command the modem answers keeps its real limit.
#include "Module/Netwrok/NetworkController.h"

#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/CredentialStore.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/ConfigFixture.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/WorkerFixture.h"

#include "modemsim/AtReply.h"
#include "modemsim/ModemState.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using modemsim::ModemState;
namespace WM = WorkMessage;
namespace MN = ModuleNotification;

namespace {

// Runs each test once per edition against the simulated modem. The base supplies the worker
// channel, the two loops and the pump, settle and eventually helpers. A test sets the modem's
// state, drives the controller through its page or through virtual time, then reads the commands
// the modem logged.
class NetworkControllerIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        start(GetParam());
        sim.withState([](ModemState& s) {
            auto& n = s.network;
            // An entry holds the long name, short name, numeric id, access technology (2 shows as
            // UMTS, 0 as GSM) and the forbidden flag. The third has a long name alone, which
            // forces a selection by name, and the fourth makes the modem refuse.
            n.operators = { modemsim::NetworkOperator { "Long Unicom", "UNI", "46001", 2, false },
                            modemsim::NetworkOperator { "Southgate Telco", "SGT", "00102", 0, false },
                            modemsim::NetworkOperator { "Long Only", "", "", 2, false },
                            modemsim::NetworkOperator { "Barred Net", "BAR", "00103", 2, true } };
            n.homeNumeric = "46001";
            // An index into operators: entry 0 has the numeric id "46001", equal to homeNumeric,
            // so the modem starts out on its home network.
            n.current = 0;
            // The broadcast carries a level and not this raw value: 10 arrives there as 2.
            n.rssi = 10;
            // Automatic selection, mode automatic.
            n.selectionMode = 0;
            n.modeValue1 = 0;
            n.modeValue2 = 0;
        });
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr,
                                                        std::make_shared<MemoryCredentialStore>() });
        // The PLMN table names "46001" "Unicom".
        APPShell_Internal::setAppConfig(config.open(std::make_shared<MemoryCredentialStore>()));
        APPShell_Internal::setMainTarget(&mainTarget);
        APPShell_Internal::setSwith2SettingSelector([this](const QVariant& page) { switched << page.toString(); });
        // Both observers are in place before the controller exists, so the tests can rely on the
        // counts from its first notification on.
        center.addObserver(MN::NETWORK_INFO_UPDATE,
                           [this](const QString&, const QVariantMap& info, const void*) { updates.push_back(info); });
        center.addObserver(MN::MODULE_INIT_FAILED,
                           [this](const QString&, const QVariantMap&, const void*) { ++initFailures; });
        // A failure here skips the test body but still runs TearDown, where network is then null
        // and its reset does nothing.
        ASSERT_EQ(initialise(), 0);
        // The requester is fetched through a callback, so the controller asks the agent for its
        // server when it needs one and keeps no pointer taken at construction.
        network = std::make_unique<NetworkController>(
            ModuleContext { GetParam(), mainLoop, center, [this] { return agent->server(); } });
        // Cancel goes straight to the channel, not through the worker's queue: the worker's loop
        // is busy inside the scan and would not get to a queued request until the scan had ended.
        network->setScanCancel([this] { com.setCopsCancel(); });
    }
    void TearDown() override
    {
        // The controller goes first, while the main window, the shell and the worker it uses are
        // still there. Open alerts are children of mainWindow and are deleted before the shell is
        // released.
        network.reset();
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
        releaseAppShell();
        stop();
    }

    // initModule, then the chain up to the mode read.
    void startModule()
    {
        // The page turns on at the mode reply, the last of the chain, so this one condition covers
        // the initialisation, band and mode steps. A failed ASSERT leaves just this helper; a
        // caller that must stop too wraps the call in ASSERT_NO_FATAL_FAILURE.
        network->initModule();
        ASSERT_TRUE(pump([&] { return network->pageEnabled(); }));
    }
    // Five virtual seconds, then the information reply they bring.
    void poll()
    {
        // Taken before time moves, so that the wait ends on a new broadcast and not on one already
        // recorded.
        const std::size_t before = updates.size();
        mainLoop.advance(NetworkController::kQueryIntervalMs);
        ASSERT_TRUE(pump([&] { return updates.size() > before; }));
    }
    // Counts logged commands that begin with the prefix. A short prefix covers a whole family:
    // "AT+SYSSEL=" matches any mode that is set, while "AT+COPS=?" matches scans but not
    // "AT+COPS=3,2".
    std::size_t modemGot(const std::string& prefix) const
    {
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }
    // False until a first scan has created the wait sheet. After an earlier scan it is true again
    // until the next one shows the sheet, so it must be asked after the click or reply that starts
    // a scan.
    bool scanDone() const { return network->waitingWindow() && !network->waitingWindow()->isShown(); }
    QStringList alertTexts() const { return alerts::openAlertTexts(&mainWindow); }
    // Presses the default button instead of deleting the boxes, so what the controller does on OK,
    // such as going back to the selection view, takes place.
    void closeAlerts()
    {
        for (QMessageBox* box : alerts::openAlerts(&mainWindow))
            box->defaultButton()->click();
    }
    const NetworkPageViews& views() const { return network->views(); }
    int selectionRow() const { return views()._matrixNetworkSelection->selectedIndex(); }
    int modeRow() const { return views()._matrixModePref->selectedIndex(); }
    // The state is read inside withState and copied out, so the comparison in the test works on a
    // copy of its own.
    std::pair<int, int> modemMode()
    {
        std::pair<int, int> values;
        sim.withState([&](ModemState& s) { values = { s.network.modeValue1, s.network.modeValue2 }; });
        return values;
    }
    int modemSelectionMode()
    {
        int mode = -1;
        sim.withState([&](ModemState& s) { mode = s.network.selectionMode; });
        return mode;
    }
    // at() throws on a row that does not exist, which fails the test instead of reading past the
    // end.
    QStringList rowTexts(std::size_t row) const
    {
        const NetworkTableRow& r = network->tableRows().at(row);
        return { r.strOperator, r.strService, r.strState };
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    // A key that is not listed comes back as itself, which is why the alert texts are compared
    // with "IDS_SELECT_OK" and "IDS_SELECT_KO".
    TestStringTable strings { { "IDS_NETWORK_SETTINGS", "Network" }, { "IDS_AVAILABLE", "Available" },
                              { "IDS_CURRENT", "Current" }, { "IDS_FORBIDDEN", "Forbidden" } };
    QTemporaryDir shellDir;
    ConfigFixture config;
    QWidget mainWindow;
    QObject mainTarget;
    QStringList switched;
    std::vector<QVariantMap> updates;
    int initFailures = 0;
    // Declared last, so even without TearDown it would be destroyed before the window and the
    // containers above.
    std::unique_ptr<NetworkController> network;
};

TEST_P(NetworkControllerIT, StartChainThenOneInformationRequestEveryFiveSecondsMatchingTheModem)
{
    startModule();
    EXPECT_EQ(modemGot("AT+COPS=3,2"), 1u) << "numeric operator names";
    EXPECT_EQ(modeRow(), 0);
    // The start chain itself broadcasts nothing; the first information comes with the first poll.
    EXPECT_TRUE(updates.empty());

    poll();
    QVariantMap info = updates.back();
    EXPECT_EQ(info.value(MN::RSSI).toInt(), 2) << "rssi 10";
    EXPECT_EQ(info.value(MN::ROAMSTATE).toInt(), 0) << "home network";
    EXPECT_EQ(info.value(MN::OPERATOR).toString(), QStringLiteral("Unicom")) << "the PLMN table's name";
    EXPECT_EQ(info.value(MN::SPNNAME).toString(), QStringLiteral("")) << "no service-provider name";
    EXPECT_EQ(info.value(MN::SELMODE).toInt(), 0);
    EXPECT_EQ(selectionRow(), 0);
    EXPECT_FALSE(views()._btnSettingApply->isEnabled());

    // Roaming on a network the table does not know.
    sim.withState([](ModemState& s) {
        // Entry 1 is "00102", which is neither the home id nor in the PLMN table. Registration
        // status 5 is the standard value for registered while roaming.
        s.network.current = 1;
        s.network.cregStat = s.network.cgregStat = 5;
    });
    const std::size_t asked = modemGot("AT+COPS?");
    // One millisecond short of the interval must send nothing. The poll() below then passes the
    // due time, and the final count of two broadcasts shows that it brought a single reply.
    mainLoop.advance(NetworkController::kQueryIntervalMs - 1);
    settle();
    EXPECT_EQ(modemGot("AT+COPS?"), asked) << "not before five seconds";
    ASSERT_NO_FATAL_FAILURE(poll());
    EXPECT_EQ(updates.back().value(MN::OPERATOR).toString(), QStringLiteral("00102")) << "an unknown id as it is";
    EXPECT_EQ(updates.back().value(MN::ROAMSTATE).toInt(), 1) << "roaming";
    EXPECT_EQ(updates.size(), 2u);
}

TEST_P(NetworkControllerIT, AModemInManualSelectionOpensThePageAndScansOnce)
{
    // Set before the start, so the first information reply already reports manual selection. That
    // reply opens the page and starts the scan; nothing is clicked in this test.
    sim.withState([](ModemState& s) { s.network.selectionMode = 1; });
    startModule();
    poll();
    EXPECT_EQ(switched, QStringList { QStringLiteral("Network") });
    ASSERT_TRUE(pump([&] { return scanDone(); }));
    EXPECT_EQ(network->tabViewFrame()->tabView()->currentIdentifier(), NetworkController::kSearchView);
    ASSERT_EQ(network->tableRows().size(), 4u);
    // The PLMN table's name wins over the modem's "Long Unicom". The networks below are not in the
    // table and show their long names.
    EXPECT_EQ(rowTexts(0), (QStringList { "Unicom", "UMTS", "Current" }));
    EXPECT_EQ(rowTexts(1), (QStringList { "Southgate Telco", "GSM", "Available" }));
    EXPECT_EQ(rowTexts(2), (QStringList { "Long Only", "UMTS", "Available" }));
    EXPECT_EQ(rowTexts(3), (QStringList { "Barred Net", "UMTS", "Forbidden" }));

    // Two more replies that report manual selection: the page is opened and the scan sent for the
    // first one after a start.
    poll();
    poll();
    EXPECT_EQ(modemGot("AT+COPS=?"), 1u) << "later replies do not scan";
    EXPECT_EQ(switched.size(), 1);
}

TEST_P(NetworkControllerIT, SelectingByLongNameUsesFormatZeroAndAForbiddenNetworkIsRefused)
{
    startModule();
    poll();
    views()._btnSearch->click();
    ASSERT_TRUE(pump([&] { return scanDone() && network->tableRows().size() == 4u; }));

    // Row 2 has no numeric id, so the request falls back to the long name, which is format 0 in
    // AT+COPS; mode 1 is manual selection.
    views()._tableNetworks->selectRow(2);
    views()._btnSelect->click();
    ASSERT_TRUE(pump([&] { return !alertTexts().isEmpty(); }));
    EXPECT_EQ(modemGot("AT+COPS=1,0,\"Long Only\""), 1u);
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("IDS_SELECT_OK") });
    EXPECT_EQ(modemSelectionMode(), 1);
    closeAlerts();
    EXPECT_EQ(network->tabViewFrame()->tabView()->currentIdentifier(), NetworkController::kSelectionView);
    ASSERT_TRUE(pump([&] { return network->pageEnabled(); })) << "band and mode read again";

    views()._btnSearch->click();
    // An accepted selection leaves the four rows in place, so here it is the closed wait sheet
    // that marks the end of the new scan.
    ASSERT_TRUE(pump([&] { return scanDone() && network->tableRows().size() == 4u; }));
    views()._tableNetworks->selectRow(3);
    views()._btnSelect->click();
    ASSERT_TRUE(pump([&] { return !alertTexts().isEmpty(); }));
    // This entry has a numeric id, so it goes out in format 2. The modem's refusal brings the
    // failure alert and empties the table.
    EXPECT_EQ(modemGot("AT+COPS=1,2,\"00103\""), 1u);
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("IDS_SELECT_KO") });
    EXPECT_TRUE(network->tableRows().empty());
}

TEST_P(NetworkControllerIT, CancelOnTheWaitSheetEndsTheScanAndKeepsTheRows)
{
    startModule();
    poll();
    views()._btnSearch->click();
    ASSERT_TRUE(pump([&] { return scanDone() && network->tableRows().size() == 4u; }));

    // Far longer than the test may take: if Cancel did not reach the modem channel, the join below
    // would last about a minute and the one-second limit would fail.
    sim.withState([](ModemState& s) { s.network.scanDelay = 60s; });
    const std::size_t scans = modemGot("AT+COPS=?");
    views()._btnSearch->click();
    ASSERT_TRUE(network->waitingWindow()->isShown());
    // The worker's loop on a thread of its own, so this thread can press Cancel while it scans.
    std::thread workerThread([this] { workerLoop.runPending(); });
    // Kept in a variable and asserted after the join: an ASSERT that returned here would destroy a
    // joinable thread, and that terminates the whole test program.
    const bool scanning = eventually([&] { return modemGot("AT+COPS=?") > scans; });
    const auto pressed = std::chrono::steady_clock::now();
    QTest::mouseClick(network->waitingWindow()->cancelButton(), Qt::LeftButton);
    workerThread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1s);
    ASSERT_TRUE(scanning);
    EXPECT_FALSE(network->waitingWindow()->isShown());

    // The worker posted the scan's error to the main loop, which handles it here. The sheet was
    // already hidden by the press itself, before this reply.
    mainLoop.runPending();
    EXPECT_EQ(network->tableRows().size(), 4u) << "the cancelled scan's error keeps the rows";
    EXPECT_TRUE(views()._btnSearch->isEnabled());
}

// Back to automatic selection from manual: the automatic mode goes with it, whatever mode the
// user shows (3G only here, on a modem in 3G only).
TEST_P(NetworkControllerIT, AutomaticFromManualSendsTheAutomaticModeWhateverIsShown)
{
    // Manual selection with mode value 2, which is 3G only. The mode sent later must therefore
    // differ both from the stored one and from the one shown.
    sim.withState([](ModemState& s) {
        s.network.selectionMode = 1;
        s.network.modeValue1 = 2;
    });
    startModule();
    poll();
    ASSERT_TRUE(pump([&] { return scanDone(); }));
    views()._btnCancel->click();

    views()._matrixNetworkSelection->cells()[0]->click();
    views()._matrixModePref->cells()[1]->click(); // "IDS_3G_ONLY"
    ASSERT_TRUE(views()._btnSettingApply->isEnabled());
    views()._btnSettingApply->click();
    // The command is in the modem's log before its reply has reached the controller, so the stored
    // mode row is awaited as well.
    ASSERT_TRUE(pump([&] { return modemGot("AT+SYSSEL=,") == 1u && network->networkModePref() == 0; }));
    EXPECT_EQ(modemSelectionMode(), 0);
    EXPECT_EQ(modemMode(), std::make_pair(0, 0)) << "automatic";
    // The selection row follows the next information reply, so a poll is needed before the rows
    // are compared.
    poll();
    EXPECT_EQ(selectionRow(), 0);
    EXPECT_EQ(modeRow(), 0);
}

TEST_P(NetworkControllerIT, GsmOnlyStoredAndApplyUnchangedSendsNoMode)
{
    sim.withState([](ModemState& s) {
        s.network.modeValue1 = 1;
        s.network.modeValue2 = 0;
    });
    startModule();
    EXPECT_EQ(modeRow(), 2);
    poll();
    // Called directly because the Apply button is off while the rows match what is stored. Mode
    // value 1 is GSM only, row 2, and it must not be sent again.
    network->actionNetworkSelectionApply();
    settle();
    mainLoop.advance(NetworkController::kQueryIntervalMs - 1);
    settle();
    EXPECT_EQ(modemGot("AT+SYSSEL="), 0u);
    EXPECT_EQ(modemGot("AT+COPS=0"), 0u);
}

TEST_P(NetworkControllerIT, AfterResetANewStartShowsTheModemsRowsWithApplyOff)
{
    startModule();
    poll();
    // The modem's mode changes while the controller is stopped, so a row remembered from the first
    // start would show up as 0 instead of 1.
    network->reset();
    sim.withState([](ModemState& s) {
        s.network.modeValue1 = 2; // 3G only
        s.network.modeValue2 = 0;
    });
    startModule();
    EXPECT_EQ(modeRow(), 1);
    poll();
    EXPECT_EQ(selectionRow(), 0);
    EXPECT_FALSE(views()._btnSettingApply->isEnabled());
}

TEST_P(NetworkControllerIT, AFailingInitialisationRetriesOneSecondApartAndStopsAfterTen)
{
    // The first command of the initialisation is a +COPS one, so each attempt fails at once and
    // none gets as far as the band read.
    sim.setHandler("+COPS", [](const modemsim::AtCommand&) { return modemsim::AtReply::error(); });
    int replies = 0;
    const auto observer =
        center.addObserver(WM::NETWORK_INIT, [&](const QString&, const QVariantMap&, const void*) { ++replies; });
    network->initModule();
    // Eleven replies are the first attempt and ten retries. After 999 ms nothing has been sent and
    // the last millisecond releases the retry; after the eleventh reply that millisecond releases
    // nothing, so the total stays 11.
    for (int reply = 1; reply <= 11; ++reply) {
        ASSERT_TRUE(pump([&] { return replies == reply; })) << reply;
        const std::size_t sent = modemGot("AT+COPS=3,2");
        mainLoop.advance(999);
        settle();
        EXPECT_EQ(modemGot("AT+COPS=3,2"), sent) << "never at once";
        mainLoop.advance(1);
    }
    settle();
    EXPECT_EQ(modemGot("AT+COPS=3,2"), 11u);
    EXPECT_EQ(initFailures, 1);
    mainLoop.advance(60'000);
    settle();
    EXPECT_EQ(modemGot("AT+COPS=3,2"), 11u);
    EXPECT_FALSE(network->pageEnabled());
    // The observer holds a reference to the local replies, so it must go before the test returns.
    center.removeObserver(observer);
}


// Instantiates the suite for both editions; editionTestName supplies the suffix that tells the two
// runs apart.
INSTANTIATE_TEST_SUITE_P(Editions, NetworkControllerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
