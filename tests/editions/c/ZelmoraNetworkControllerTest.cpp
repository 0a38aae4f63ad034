// Edition C's network module on virtual time over a recording worker end: the poll's cadence and
// its single timer across resets and repeated starts, the bounded retries of the start chain, and
// the manual-selection window from opening to a selection, including a reset in the middle of a
// scan or a selection. Texts are the keys (the test bundle's string table is empty).
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Netwrok/NetworkTableModel.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/NetworkController.h"
#include "editions/c/NetworkSearchWindow.h"
#include "support/OpenAlerts.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using zelmora::NetworkController;
using zelmora::NetworkSearchWindow;

// Builds one entry of a scan reply. The rows expected below show how the controller reads the two
// numbers: state 1, 2 and 3 become "Available", "Current" and "Forbidden", and act 0 and 2 become
// "GSM" and "UMTS".
BLNetworkListItem zNetTest_entry(const char* longName, const char* numeric, int state, int act)
{
    BLNetworkListItem item;
    item.strLongAlpha = QString::fromUtf8(longName);
    item.strNumericAlpha = QString::fromUtf8(numeric);
    item.nState = state;
    item.nAcT = act;
    return item;
}

// Packs the entries as a successful reply to a scan request. Each entry travels as a typed
// QVariant inside a list, so the receiver has to take it out as the same type.
QVariantMap zNetTest_scan(const std::vector<BLNetworkListItem>& entries)
{
    QVariantList list;
    for (const BLNetworkListItem& entry : entries)
        list.append(QVariant::fromValue(entry));
    return workReply(0, list);
}

// The store's table knows one operator.
QString zNetTest_storeName(const QString& numeric)
{
    // The null string for an unknown id makes the rows fall back to the scan's own long name, and
    // to the id when that is empty too: "00102" is listed as "Southgate", "00103" as "00103".
    return numeric == QLatin1String("20820") ? QStringLiteral("DR Mobile") : QString();
}

// The controller's requests end in the recording worker and nothing answers them by itself. A test
// plays the worker by posting replies, moves time by hand, and reads the outcome from the two
// broadcast lists, the give-up counter and the window's widgets.
class ZelmoraNetworkControllerTest : public ::testing::Test {
protected:
    ZelmoraNetworkControllerTest()
    {
        // Qt then treats the window as shown without putting it on the screen, so visibility can
        // be tested without a display popping up.
        mainWindow.setAttribute(Qt::WA_DontShowOnScreen);
        mainWindow.resize(640, 480);
        mainWindow.show();
        APPShell_Internal::setMainWindow(&mainWindow);
        // Both observers are in place before the controller exists, so no broadcast of it can be
        // missed.
        center.addObserver(MN::NETWORK_INFO_UPDATE,
                           [this](const QString&, const QVariantMap& info, const void*) { updates.push_back(info); });
        center.addObserver(NetworkController::BAND_AND_MODE,
                           [this](const QString&, const QVariantMap& info, const void*) { bandAndMode.push_back(info); });
        network = std::make_unique<NetworkController>(context, [this] { ++exhausted; }, zNetTest_storeName);
    }
    ~ZelmoraNetworkControllerTest() override
    {
        // The controller goes first, while the clock, the centre and the main window it was built
        // on still live. Work it left queued is then run, and the shell forgets the main window
        // before that member is destroyed.
        network.reset();
        clock.runPending();
        APPShell_Internal::setMainWindow(nullptr);
        // No event loop runs between tests, so widgets released with deleteLater would otherwise
        // outlive this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Delivers a worker reply and runs what is already due, without moving time: polls and retries
    // still need clock.advance. The default empty dictionary counts as success, as the init and
    // selection replies show.
    void reply(const QString& name, const QVariantMap& dictionary = {})
    {
        center.post(name, dictionary);
        clock.runPending();
    }
    // initModule and the init reply: the poll is armed and the band asked.
    void startModule()
    {
        // Leaves two requests in the recorder, the init and the band read, so tests that compare
        // whole request lists clear it afterwards.
        network->initModule();
        reply(WM::NETWORK_INIT);
    }
    // Valid only once showNetworkSerachWindow has made the window. Closing it or resetting the
    // controller keeps the object, so tests may still look at it then.
    NetworkSearchWindow& window() const { return *network->searchWindow(); }
    // The scan of the window tests: a named, an unnamed-by-the-store and a forbidden operator.
    void searchAndList()
    {
        // A click on a disabled button does nothing in Qt, so the window must be open and idle
        // here. Afterwards rows 0, 1 and 2 are current, available and forbidden.
        window()._btnSearch->click();
        reply(WM::NETWORK_GET_LIST, zNetTest_scan({ zNetTest_entry("Drovanse", "20820", 2, 2),
                                                    zNetTest_entry("Southgate", "00102", 1, 0),
                                                    zNetTest_entry("", "00103", 3, 2) }));
    }
    std::vector<QStringList> rowTexts() const
    {
        std::vector<QStringList> rows;
        for (const NetworkTableRow& row : network->tableRows())
            rows.push_back({ row.strOperator, row.strService, row.strState });
        return rows;
    }
    // The window's idle state: Search on, Select off, no spinner turning or shown, no rows.
    void expectIdleWindow() const
    {
        // The spinners are checked with isHidden, which looks at the widget's own flag. isVisible
        // would be false for every child of a closed window and prove nothing after a reset.
        const NetworkSearchWindow& w = window();
        EXPECT_TRUE(w._btnSearch->isEnabled());
        EXPECT_FALSE(w._btnSelect->isEnabled());
        EXPECT_TRUE(w._progressIndicator->isHidden());
        EXPECT_TRUE(w._progressSelect->isHidden());
        EXPECT_FALSE(NetworkSearchWindow::isSpinning(w._progressIndicator));
        EXPECT_FALSE(NetworkSearchWindow::isSpinning(w._progressSelect));
        EXPECT_TRUE(network->tableRows().empty());
    }

    // Members are built in this order: a QWidget needs an existing application, and the context
    // needs the clock and the centre.
    QApplication& app = ensureTestApplication();
    TestStringTable strings {};
    QWidget mainWindow;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ModuleContext context { Edition::C, clock, center, [this] { return &worker; } };
    std::vector<QVariantMap> updates;
    std::vector<QVariantMap> bandAndMode;
    // Counts the calls of the callback by which the controller reports that its retries are used
    // up.
    int exhausted = 0;
    std::unique_ptr<NetworkController> network;
};

TEST_F(ZelmoraNetworkControllerTest, PollsFiveSecondsAfterEachAnswerAndBroadcastsWithoutPacketState)
{
    network->initModule();
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_INIT });
    EXPECT_FALSE(network->pollPending()) << "the poll waits for the init reply";
    reply(WM::NETWORK_INIT);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_BAND), 1);

    // Checks both sides of the limit: nothing one millisecond before the interval ends, one
    // request exactly at its end.
    clock.advance(NetworkController::kQueryIntervalMs - 1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 0);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    // Six intervals pass without a second request, because the answer arms the next poll, not the
    // request.
    clock.advance(30000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1) << "one request outstanding at a time";

    // A failed answer is followed by the next poll all the same.
    reply(WM::NETWORK_GET_INFO, workReply(1));
    // A failed answer must not reach the listeners as if it held real values.
    EXPECT_TRUE(updates.empty());
    clock.advance(NetworkController::kQueryIntervalMs);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);

    BLNetworkInfo info;
    info.nMode = 1;
    info.strOperator = QStringLiteral("20820");
    info.nRssi = 3;
    info.nRoamState = 1;
    info.nBearer = 4;
    info.nDisplayMask = 2;
    // Set to a nonzero value on purpose: the key missing from the broadcast below then means the
    // state is left out, not that it was empty.
    info.nGprsState = 1;
    reply(WM::NETWORK_GET_INFO, workReply(0, QVariant::fromValue(info)));
    ASSERT_EQ(updates.size(), 1u);
    const QVariantMap& update = updates.front();
    // QVariantMap returns its keys sorted, so the expected list is in key order and also proves
    // that nothing extra is sent.
    EXPECT_EQ(update.keys(), (QStringList { MN::BEARER, MN::DISPLAYMASK, MN::OPERATOR, MN::ROAMSTATE, MN::RSSI,
                                            MN::SELMODE, MN::SPNNAME }))
        << "no packet-domain state in this edition";
    EXPECT_EQ(update.value(MN::OPERATOR).toString(), "DR Mobile");
    // The name was never set in the answer, yet its key is sent with an empty text.
    EXPECT_EQ(update.value(MN::SPNNAME).toString(), "");
    EXPECT_EQ(update.value(MN::ROAMSTATE).toInt(), 1);
    EXPECT_TRUE(network->pollPending());

    // The band reply triggers the mode request, and only the mode reply leads to a broadcast,
    // which joins both values: 2 from the first, 3 from the second.
    reply(WM::NETWORK_GET_BAND, workReply(0, 2));
    reply(WM::NETWORK_GET_MODE, workReply(0, 3));
    ASSERT_EQ(bandAndMode.size(), 1u);
    EXPECT_EQ(bandAndMode.front(),
              (QVariantMap { { NetworkController::NETWORKBAND, 2 }, { NetworkController::NETWORKMODE, 3 } }));
}

TEST_F(ZelmoraNetworkControllerTest, FiftyResetsAndStartsLeaveOnePollAndResetStopsIt)
{
    for (int i = 0; i < 50; ++i) {
        // The first round resets a controller that was never started, which must do no harm.
        network->reset();
        startModule();
        clock.advance(1000); // each start inside the previous poll's five seconds
    }
    worker.clear();
    // The last start is 1000 ms old, so its poll falls due 4000 ms into this step. Timers left
    // over from the three starts before it would fall due in the same stretch.
    clock.advance(NetworkController::kQueryIntervalMs);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    reply(WM::NETWORK_GET_INFO, workReply(1));
    clock.advance(NetworkController::kQueryIntervalMs);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);

    network->reset();
    EXPECT_FALSE(network->pollPending());
    clock.advance(4 * NetworkController::kQueryIntervalMs);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);
}

TEST_F(ZelmoraNetworkControllerTest, TwoInitModulesHandleEachReplyOnce)
{
    network->initModule();
    network->initModule();
    // Drops the init requests, so that the list below holds only what the reply caused. A handler
    // registered twice would show as two band requests.
    worker.clear();
    reply(WM::NETWORK_INIT);
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_BAND });
    reply(WM::NETWORK_GET_BAND, workReply(0, 1));
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 1);
    reply(WM::NETWORK_GET_MODE, workReply(0, 0));
    EXPECT_EQ(bandAndMode.size(), 1u);
    clock.advance(NetworkController::kQueryIntervalMs);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    reply(WM::NETWORK_GET_INFO, workReply(0, QVariant::fromValue(BLNetworkInfo {})));
    EXPECT_EQ(updates.size(), 1u);
    clock.advance(NetworkController::kQueryIntervalMs);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);
    // A selection reply makes the controller read the band again even though no window was ever
    // opened: the second request here, after the one from the start.
    reply(WM::NETWORK_SET);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_BAND), 2);
}

// A failing init or mode read is asked again a second later, ten times, then given up once.
class ZelmoraNetworkRetryTest : public ZelmoraNetworkControllerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZelmoraNetworkRetryTest, RetriesOneSecondApartTenTimesThenGivesUp)
{
    const QString name = QString::fromLatin1(GetParam());
    network->initModule();
    // The mode is asked only after the init and band replies, so this case has to walk the chain
    // first. The init case is already waiting for its answer.
    if (name == WM::NETWORK_GET_MODE) {
        reply(WM::NETWORK_INIT);
        reply(WM::NETWORK_GET_BAND, workReply(0, 0));
    }
    ASSERT_EQ(worker.count(name), 1);
    for (int retry = 1; retry <= 10; ++retry) {
        // Traced for the first round: one request is out, it fails, the count is still 1 after 999
        // ms and becomes 2 at 1000 ms. Ten rounds end at eleven requests.
        reply(name, workReply(1));
        clock.advance(999);
        ASSERT_EQ(worker.count(name), retry) << "never at once";
        clock.advance(1);
        ASSERT_EQ(worker.count(name), retry + 1);
    }
    EXPECT_EQ(exhausted, 0);
    // The eleventh failure finds no retry left: the callback runs once and no twelfth request
    // follows.
    reply(name, workReply(1));
    EXPECT_EQ(exhausted, 1);
    clock.advance(10000);
    EXPECT_EQ(worker.count(name), 11);
    // In the mode case the band is already known, but half a result is not broadcast.
    EXPECT_TRUE(bandAndMode.empty());
}

// The literals must equal the worker message names, since the test compares and posts them. A
// mismatch would stop it at the first count.
INSTANTIATE_TEST_SUITE_P(StartChain, ZelmoraNetworkRetryTest,
                         ::testing::Values("MESSAGE_NETWORK_INIT", "NETWORK_GET_MODE"));

TEST_F(ZelmoraNetworkControllerTest, TheWindowOpensEmptyListsTheScanAndClosesOnASelection)
{
    startModule();
    worker.clear();
    network->showNetworkSerachWindow();
    ASSERT_NE(network->searchWindow(), nullptr);
    // Kept to prove at the end that reopening reuses this window.
    NetworkSearchWindow* const made = network->searchWindow();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().parentWidget(), &mainWindow);
    // Window modality blocks the main window behind it, which also requires the parent checked
    // above.
    EXPECT_EQ(window().windowModality(), Qt::WindowModal);
    expectIdleWindow();
    EXPECT_TRUE(worker.requests.empty()) << "no scan on opening";

    window()._btnSearch->click();
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_LIST });
    EXPECT_FALSE(window()._btnSearch->isEnabled());
    EXPECT_FALSE(window()._btnSelect->isEnabled());
    EXPECT_TRUE(NetworkSearchWindow::isSpinning(window()._progressIndicator));
    // The button is disabled while a scan runs, so a second click must not queue a second scan.
    window()._btnSearch->click();
    EXPECT_EQ(worker.count(WM::NETWORK_GET_LIST), 1);

    reply(WM::NETWORK_GET_LIST, zNetTest_scan({ zNetTest_entry("Drovanse", "20820", 2, 2),
                                                zNetTest_entry("Southgate", "00102", 1, 0),
                                                zNetTest_entry("", "00103", 3, 2) }));
    // The three rows take their names from three sources in turn: the store's table, the scan's
    // long name, and the bare id.
    EXPECT_EQ(rowTexts(), (std::vector<QStringList> { { "DR Mobile", "UMTS", "Current" },
                                                      { "Southgate", "GSM", "Available" },
                                                      { "00103", "UMTS", "Forbidden" } }));
    EXPECT_EQ(window()._tableNetworks->model()->rowCount(), 3);
    EXPECT_FALSE(NetworkSearchWindow::isSpinning(window()._progressIndicator));
    EXPECT_TRUE(window()._progressIndicator->isHidden());
    EXPECT_TRUE(window()._btnSearch->isEnabled());
    EXPECT_FALSE(window()._btnSelect->isEnabled()) << "no row chosen yet";

    // A scan that found nothing, or failed, keeps the rows.
    for (const QVariantMap& empty : { workReply(0), workReply(1) }) {
        // The success reply here carries no list at all, and must neither empty the table nor
        // leave Search disabled.
        window()._btnSearch->click();
        reply(WM::NETWORK_GET_LIST, empty);
        EXPECT_EQ(network->tableRows().size(), 3u);
        EXPECT_TRUE(window()._btnSearch->isEnabled());
    }

    window()._tableNetworks->selectRow(1);
    EXPECT_TRUE(window()._btnSelect->isEnabled());
    worker.clear();
    window()._btnSelect->click();
    ASSERT_EQ(worker.names(), QStringList { WM::NETWORK_SET });
    // The request carries the numeric id and the access value of the chosen row, not the name
    // shown in the table. Reading a QVariant as the wrong type would give a default object, which
    // the checks below would catch.
    const auto set = worker.requests.front().userInfo.value(WM::VALUE_OBJECT).value<BLNetworkSet>();
    EXPECT_EQ(set.nMask, 0xF);
    EXPECT_EQ(set.nMode, 1);
    EXPECT_EQ(set.nFormat, 2);
    EXPECT_EQ(set.strOperator, "00102");
    EXPECT_EQ(set.nAcT, 0);
    EXPECT_TRUE(NetworkSearchWindow::isSpinning(window()._progressSelect));
    EXPECT_FALSE(window()._btnSearch->isEnabled());
    EXPECT_FALSE(window()._btnSelect->isEnabled());

    reply(WM::NETWORK_SET);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_FALSE(NetworkSearchWindow::isSpinning(window()._progressSelect));
    // After the selection the band is read again, the first step towards a fresh band and mode
    // broadcast.
    EXPECT_EQ(worker.names(), (QStringList { WM::NETWORK_SET, WM::NETWORK_GET_BAND }));

    // Opened again: the same window, empty.
    network->showNetworkSerachWindow();
    EXPECT_EQ(network->searchWindow(), made);
    EXPECT_TRUE(window().isVisible());
    expectIdleWindow();
}

TEST_F(ZelmoraNetworkControllerTest, AFailedSelectionAlertsOnTheWindowEmptiesTheTableAndStaysOpen)
{
    startModule();
    network->showNetworkSerachWindow();
    searchAndList();
    window()._tableNetworks->selectRow(2);
    window()._btnSelect->click();
    // From here the recorder holds only what the failed reply causes, not the scan and the
    // selection themselves.
    worker.clear();
    reply(WM::NETWORK_SET, workReply(1));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(alerts::openAlertTexts(&window()), QStringList { "IDS_NETWORKSELDLG_SELUNSUC" });
    EXPECT_TRUE(network->tableRows().empty());
    EXPECT_TRUE(window()._btnSearch->isEnabled());
    EXPECT_FALSE(window()._btnSelect->isEnabled());
    EXPECT_FALSE(NetworkSearchWindow::isSpinning(window()._progressSelect));
    // A failed selection reads the band again just as a successful one does.
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_BAND });

    // The alert goes with a reset, as does the window.
    network->reset();
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(ZelmoraNetworkControllerTest, AnAutomaticSelectionWithTheWindowClosedOnlyReadsBandAndModeAgain)
{
    startModule();
    network->showNetworkSerachWindow();
    searchAndList();
    // Closes the window before the reply arrives, so the reply belongs to a request that this
    // window did not make.
    window()._btnCancel->click();
    EXPECT_FALSE(window().isVisible());
    worker.clear();
    // The menu's request failed: no alert for a closed window.
    reply(WM::NETWORK_SET, workReply(1));
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_BAND });
}

// A reset while a scan or a selection waits for its reply leaves the window idle: that reply
// never comes.
class ZelmoraNetworkResetTest : public ZelmoraNetworkControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ZelmoraNetworkResetTest, AResetMidwayLeavesTheWindowIdleAndSearchWorksAfterTheNextStart)
{
    // True interrupts a selection, false a scan. The two use different spinners and wait for
    // different replies.
    const bool duringSelection = GetParam();
    startModule();
    network->showNetworkSerachWindow();
    if (duringSelection) {
        searchAndList();
        window()._tableNetworks->selectRow(0);
        window()._btnSelect->click();
        // Makes sure a request is really under way; otherwise the reset would have nothing to
        // interrupt and the test would pass without proof.
        ASSERT_TRUE(NetworkSearchWindow::isSpinning(window()._progressSelect));
    } else {
        window()._btnSearch->click();
        ASSERT_TRUE(NetworkSearchWindow::isSpinning(window()._progressIndicator));
    }
    network->reset();
    EXPECT_FALSE(window().isVisible());
    expectIdleWindow();
    // The late reply reaches nobody.
    reply(duringSelection ? WM::NETWORK_SET : WM::NETWORK_GET_LIST, workReply(25));
    expectIdleWindow();

    // The reset ended the previous session, so the controller must be started again before Search
    // can send anything.
    startModule();
    network->showNetworkSerachWindow();
    expectIdleWindow();
    worker.clear();
    window()._btnSearch->click();
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_LIST });
}

INSTANTIATE_TEST_SUITE_P(DuringScanOrSelection, ZelmoraNetworkResetTest, ::testing::Bool());

TEST_F(ZelmoraNetworkControllerTest, WithoutAChannelSearchSendsNothingAndTheWindowStaysIdle)
{
    // The module is never initialised here. If Search went busy anyway, it would wait for a reply
    // that cannot come and stay disabled.
    network->showNetworkSerachWindow();
    window()._btnSearch->click();
    EXPECT_TRUE(worker.requests.empty());
    expectIdleWindow();
}

} // namespace
