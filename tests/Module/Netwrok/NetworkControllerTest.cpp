/*
 * Tests the network controller alone, with a recording requester in place of the worker and a
 * scheduler whose time moves when a test advances it. A test starts the controller, posts the
 * replies a worker would send through the notification center, and then checks the recorded
 * requests, the page's widgets and the broadcasts. The order of the replies matters:
 * initialisation, then band, then mode, and after that information every five seconds. The
 * fixture's start helpers play that chain and clear the record, so later counts begin at zero.
 * Each test runs for both editions.
 */
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Shell/SettingItemAgent.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Netwrok/NetworkController.h"
#include "Module/Netwrok/NetworkTableModel.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/OpenAlerts.h"
#include "support/ConfigFixture.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// Builds an information reply in which the operator id and the selection mode vary (0 automatic, 1
// manual). The other values are fixed, and the broadcast test expects exactly these.
BLNetworkInfo networkInfo(const char* op, int mode = 0)
{
    BLNetworkInfo i;
    i.nMode = mode;
    i.strOperator = QString::fromUtf8(op);
    i.nDisplayMask = 1;
    i.strSpName = QStringLiteral("BrandX");
    i.nRssi = 4;
    i.nRoamState = 1;
    i.nBearer = 5;
    i.nGprsState = 1;
    return i;
}

// Mind the order of the two numbers: the state comes first (1 available, 2 current, 3 forbidden),
// then the access technology (0 GSM, 1 GSMCOMPACT, 2 UMTS). Other values, such as state 0 or
// technology 7, give empty cells.
BLNetworkListItem listItem(const char* numeric, const char* longName, const char* shortName, int state, int act)
{
    BLNetworkListItem item;
    item.nState = state;
    item.strNumericAlpha = QString::fromUtf8(numeric);
    item.strLongAlpha = QString::fromUtf8(longName);
    item.strShortAlpha = QString::fromUtf8(shortName);
    item.nAcT = act;
    return item;
}

// Wraps each entry in a QVariant of its own, the list form in which the controller takes a scan's
// result.
QVariant scanReply(std::initializer_list<BLNetworkListItem> items)
{
    QVariantList list;
    for (const BLNetworkListItem& item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

// Holds the controller with its whole surroundings. Replies are handled before post returns, so a
// test can check the effect on the line after an answer; only retries and polls need the clock.
class NetworkControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    // The members, the controller among them, are built before this body runs. The controller's
    // constructor therefore cannot rely on the shell or the configuration that are set up here.
    NetworkControllerTest()
    {
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        // The configuration store names "46001" "Unicom".
        APPShell_Internal::setAppConfig(config.open(std::make_shared<MemoryCredentialStore>()));
        APPShell_Internal::setMainTarget(&mainTarget);
        APPShell_Internal::setSwith2SettingSelector([this](const QVariant& page) { switched << page.toString(); });
        center.addObserver(MN::NETWORK_INFO_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            updates.push_back(info);
        });
        // Keeps the module names and not just a count, so a test can see which module gave up and
        // how often.
        center.addObserver(MN::MODULE_INIT_FAILED, [this](const QString&, const QVariantMap& info, const void*) {
            failedModules.push_back(info.value(MN::MODULE).toString());
        });
        network.setScanCancel([this] { ++scanCancels; });
    }
    // Runs while all members are still alive: alerts left open are deleted first, then the shell
    // is released, and after that the controller and the window are destroyed.
    ~NetworkControllerTest() override
    {
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
        releaseAppShell();
    }

    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        // The worker is named as the sender, as for a genuine reply, so the controller sees the
        // requester it was given as the origin.
        center.post(name, workReply(error, value), &worker);
    }
    // A reply that carries the request it answers, as the worker sends it.
    void answerRequest(const QString& name, int error, const QVariant& requestValue)
    {
        // The mode reply is handled with the value of the request it answers: on success the
        // stored row is derived from that value, so a plain answer() would leave it out.
        QVariantMap reply = workReply(error);
        WorkNotification::SetUserInfo(reply, { { WM::VALUE_OBJECT, requestValue } });
        center.post(name, reply, &worker);
    }
    void answerInfo(const BLNetworkInfo& info) { answer(WM::NETWORK_GET_INFO, 0, QVariant::fromValue(info)); }
    // initModule and successful init, band and mode replies; the poll is armed at the init reply.
    void start(int modeCode = 0)
    {
        // The replies must come in this order, because each successful one triggers the next
        // request. Clearing the record at the end lets a test count from the finished start.
        network.initModule();
        answer(WM::NETWORK_INIT, 0);
        answer(WM::NETWORK_GET_BAND, 0, 0x3FFFFFFF);
        answer(WM::NETWORK_GET_MODE, 0, modeCode);
        worker.clear();
    }
    // A start whose first information reply reports that selection mode.
    void startIn(int selectionMode, int modeCode = 0)
    {
        // With selectionMode 1 the information reply also starts a scan. Its request is dropped
        // from the record, but the scan stays open until the test answers it.
        start(modeCode);
        answerInfo(networkInfo("46001", selectionMode));
        worker.clear();
    }

    const NetworkPageViews& views() const { return network.views(); }
    // Gives -1 while no row is shown, which is the case when the selection is unknown or the page
    // is off.
    int selectionRow() const { return views()._matrixNetworkSelection->selectedIndex(); }
    int modeRow() const { return views()._matrixModePref->selectedIndex(); }
    void clickSelection(int row) { views()._matrixNetworkSelection->cells()[row]->click(); }
    void clickMode(int row) { views()._matrixModePref->cells()[row]->click(); }
    bool applyEnabled() const { return views()._btnSettingApply->isEnabled(); }
    QString frameShows() const { return network.tabViewFrame()->tabView()->currentIdentifier(); }
    void selectTableRow(int row) { views()._tableNetworks->selectRow(row); }

    // The open alerts on the main window, oldest first.
    QStringList alertTexts() const { return alerts::openAlertTexts(&mainWindow); }
    void pressAlertOK()
    {
        // A missing alert is reported without ending the test, so the checks after it still run
        // and show what else differs.
        if (alerts::pressFirstAlertOK(&mainWindow).isNull())
            ADD_FAILURE() << "no alert";
    }
    // The values the requests of that name carried.
    QVariantList sent(const QString& name) const
    {
        // Keeps the order of sending. A request that carried no value adds an invalid QVariant, so
        // the length still equals the number of requests.
        QVariantList values;
        for (const auto& r : worker.requests)
            if (r.name == name)
                values << r.userInfo.value(WM::VALUE_OBJECT);
        return values;
    }
    void connectState(const QVariant& value)
    {
        // An invalid value is posted as a notification without the key, which is a different case
        // from a key with an unknown number.
        center.post(ModuleNotification::CONNECT_STATE,
                    value.isValid() ? QVariantMap { { ModuleNotification::KEY_VALUE_OBJECT, value } } : QVariantMap {});
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    TestStringTable strings { { "IDS_NETWORK_SETTINGS", "Network" }, { "IDS_SECURITY_SETTINGS", "Security" },
                              { "IDS_AVAILABLE", "Available" }, { "IDS_CURRENT", "Current" },
                              { "IDS_FORBIDDEN", "Forbidden" } };
    QTemporaryDir shellDir;
    ConfigFixture config;
    QWidget mainWindow;
    QObject mainTarget;
    QStringList switched;
    // Virtual time: retries and polls run inside advance(), so a wait of a minute costs nothing
    // and limits can be checked to the millisecond.
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // The context refers to clock, center and worker, so these are declared before it and the
    // controller after it; destruction then runs the other way round.
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    NetworkController network { context };
    std::vector<QVariantMap> updates;
    std::vector<QString> failedModules;
    int scanCancels = 0;
};

TEST_P(NetworkControllerTest, StartChainInitialisesThenReadsBandAndMode)
{
    // -1 stands for a mode that has not been read, as opposed to row 0, the automatic mode.
    EXPECT_EQ(network.networkModePref(), -1);
    network.initModule();
    ASSERT_EQ(worker.names(), QStringList { WM::NETWORK_INIT });
    EXPECT_EQ(worker.requests[0].requester, QStringLiteral("NetworkController"));
    EXPECT_FALSE(network.pollPending()) << "the poll starts with a successful initialisation";

    answer(WM::NETWORK_INIT, 0);
    EXPECT_TRUE(network.pollPending());
    answer(WM::NETWORK_GET_BAND, 0, 0x3FFFFFFF);
    // The modem's codes are not the matrix rows: codes 0, 1 and 3 belong to rows 0, 1 and 2. The
    // tests pass codes in replies and compare rows.
    answer(WM::NETWORK_GET_MODE, 0, 3);
    EXPECT_EQ(worker.names(), (QStringList { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE }));
    EXPECT_EQ(network.networkModePref(), 2) << "GSM only (code 3) is row 2";
}

TEST_P(NetworkControllerTest, InformationIsAskedFiveSecondsAfterEachReplyOneAtATime)
{
    start();
    clock.advance(4999);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 0);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    // Twelve intervals pass without an answer. The next poll is armed by the reply, so a slow
    // modem cannot pile up requests.
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1) << "no second request while one is unanswered";

    // The five seconds count from this reply and not from the request, which was sent a minute
    // earlier.
    answerInfo(networkInfo("46001"));
    clock.advance(4999);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);

    answer(WM::NETWORK_GET_INFO, 1); // a failed read is followed by the next poll all the same
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 3);
    answer(WM::NETWORK_GET_INFO, 0, 7); // as is a reply whose value is no network information
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 4);
    // Of the three replies just the first was successful and carried network information, so the
    // other two are not broadcast.
    EXPECT_EQ(updates.size(), 1u);
}

TEST_P(NetworkControllerTest, EachInformationReplyIsBroadcastWithTheOperatorNameOfTheStore)
{
    start();
    answerInfo(networkInfo("46001", 1));
    ASSERT_EQ(updates.size(), 1u);
    const QVariantMap expected {
        { MN::RSSI, 4 }, { MN::BEARER, 5 }, { MN::ROAMSTATE, 1 }, { MN::OPERATOR, QStringLiteral("Unicom") },
        { MN::SPNNAME, QStringLiteral("BrandX") }, { MN::DISPLAYMASK, 1 }, { MN::SELMODE, 1 }, { MN::GPRSSTATE, 1 },
    };
    // Compares the whole map, so a key that is missing or added fails as well as a wrong value.
    EXPECT_EQ(updates[0], expected);
    EXPECT_EQ(network.networkSelection(), 1);

    // The default mode 0 also takes the stored selection from 1 back to 0: each good reply
    // replaces it.
    answerInfo(networkInfo("99999"));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].value(MN::OPERATOR), QStringLiteral("99999")) << "an unknown id is shown as it is";
    EXPECT_EQ(network.networkSelection(), 0);
}

TEST_P(NetworkControllerTest, AFailedInitialisationIsResentOneSecondApartTenTimesThenTheFailureIsPosted)
{
    network.initModule();
    int resent = 0;
    // Eleven failures: the first request's and those of the ten resends. The record is cleared in
    // each round, so resent adds one for rounds 0 to 9 and nothing for round 10, which posts the
    // failure instead.
    for (int reply = 0; reply < 11; ++reply) {
        worker.clear();
        answer(WM::NETWORK_INIT, 1);
        clock.advance(999);
        EXPECT_TRUE(worker.requests.empty()) << "never at once";
        clock.advance(1);
        resent += worker.count(WM::NETWORK_INIT);
    }
    EXPECT_EQ(resent, 10);
    EXPECT_EQ(failedModules, std::vector<QString> { QStringLiteral("NetworkController") });
    EXPECT_FALSE(network.pollPending());
    // After the failure neither a retry nor a poll is left on the clock.
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty());

    // A new start counts again and polls once initialised.
    network.initModule();
    // One failure and one success: had the ten used retries still counted, this failure would have
    // been final and posted a second time.
    answer(WM::NETWORK_INIT, 1);
    clock.advance(1000);
    answer(WM::NETWORK_INIT, 0);
    EXPECT_TRUE(network.pollPending());
    EXPECT_EQ(failedModules.size(), 1u);
}

TEST_P(NetworkControllerTest, AFailedBandReadEndsTheChainAndAFailedModeReadIsRetriedLater)
{
    // The poll is armed by the initialisation reply, before the band is read, so a failed band
    // read stops the mode request without touching the poll.
    network.initModule();
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 0);
    EXPECT_TRUE(network.pollPending()) << "the poll runs all the same";

    network.initModule();
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 0, 1);
    answer(WM::NETWORK_GET_MODE, 1);
    // The failed read is the single request so far; the retry goes out one second later, the same
    // spacing as for the initialisation.
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 1);
    clock.advance(1000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 2);
    answer(WM::NETWORK_GET_MODE, 0, 1);
    EXPECT_EQ(network.networkModePref(), 1);
}

TEST_P(NetworkControllerTest, ResetStopsThePollAndTheRetriesAndIsSafeBeforeInitModule)
{
    // Nothing has been started, so reset must cope without a channel and send nothing.
    network.reset();
    EXPECT_TRUE(worker.requests.empty());

    start();
    answerInfo(networkInfo("46001"));
    ASSERT_TRUE(network.pollPending());
    network.reset();
    EXPECT_FALSE(network.pollPending());
    EXPECT_EQ(network.networkSelection(), -1) << "unknown again, as at creation";
    EXPECT_EQ(network.networkModePref(), -1);
    // The observers of all seven replies must be gone. One that stayed would handle late replies
    // and be doubled by the next start.
    for (const QString& name : { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE, WM::NETWORK_SET_MODE,
                                 WM::NETWORK_GET_INFO, WM::NETWORK_GET_LIST, WM::NETWORK_SET })
        EXPECT_EQ(center.observerCount(name), 0u) << qPrintable(name);
    answerInfo(networkInfo("46001")); // a late reply reaches nobody
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(updates.size(), 1u);

    // The record is empty at this point, so the final count of one is this start's own request and
    // shows that the retry due after a second never ran.
    network.initModule();
    answer(WM::NETWORK_INIT, 1);
    network.reset();
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::NETWORK_INIT), 1) << "reset cancels the pending retry";
}

TEST_P(NetworkControllerTest, ASecondInitModuleReplacesTheChannelAndThePoll)
{
    start();
    network.initModule(); // the poll armed by the first start goes with its channel
    // The first start's poll would have been due now; just the new initialisation request is
    // recorded, since the new channel has had no reply yet.
    clock.advance(5000);
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_INIT });
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 0, 1);
    answer(WM::NETWORK_GET_MODE, 0, 0);
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    // With two observers on a name each reply would be handled twice: two broadcasts for one
    // reading and two polls armed.
    for (const QString& name : { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE, WM::NETWORK_GET_INFO })
        EXPECT_EQ(center.observerCount(name), 1u) << qPrintable(name);
    answerInfo(networkInfo("46001"));
    EXPECT_EQ(updates.size(), 1u);
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);
}

TEST_P(NetworkControllerTest, NetworkPageAnswersOnlyForItsLocalisedTitle)
{
    SettingItemAgent* page = network.getSettingItemByID(QStringLiteral("Network"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->identifier(), QStringLiteral("Network"));
    EXPECT_EQ(page->titleString(), QStringLiteral("Network"));
    EXPECT_EQ(page->view(), network.tabViewFrame()->view());
    EXPECT_EQ(network.tabViewFrame()->tabView()->identifiers(),
              (QStringList { QStringLiteral("networkSelection"), QStringLiteral("networkSearch") }));
    // "Security" is a valid title of another page, the second is the untranslated key and the last
    // is empty. None of them may return this page.
    for (const char* other : { "Security", "IDS_NETWORK_SETTINGS", "" })
        EXPECT_EQ(network.getSettingItemByID(QString::fromUtf8(other)), nullptr) << other;
}

TEST_P(NetworkControllerTest, ThePageIsUsableOnceTheModeIsReadAndShowsWhatTheModemReports)
{
    EXPECT_FALSE(network.pageEnabled());
    network.initModule();
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 0, 1);
    EXPECT_FALSE(network.pageEnabled()) << "not before the mode is known";
    answer(WM::NETWORK_GET_MODE, 0, 3);
    EXPECT_TRUE(network.pageEnabled());
    EXPECT_EQ(modeRow(), 2);
    // The mode row can be shown already, but the selection arrives with the first information
    // reply and until then no row is chosen.
    EXPECT_EQ(selectionRow(), -1);
    EXPECT_FALSE(applyEnabled()) << "nothing to change while the selection is unknown";

    answerInfo(networkInfo("46001", 0));
    EXPECT_EQ(selectionRow(), 0);
    EXPECT_FALSE(applyEnabled());
    // Apply compares the rows shown with the stored ones and does not remember clicks: row 1
    // differs from the stored row 2 and enables it, a click back to row 2 disables it.
    clickMode(1);
    EXPECT_TRUE(applyEnabled());
    clickMode(2);
    EXPECT_FALSE(applyEnabled()) << "back to what is stored";
    clickSelection(1);
    EXPECT_TRUE(applyEnabled());
    // Cancel puts both rows back from the stored values, here selection 0 and mode row 2, without
    // asking the modem.
    views()._btnSettingCancel->click();
    EXPECT_EQ(selectionRow(), 0);
    EXPECT_EQ(modeRow(), 2);
    EXPECT_FALSE(applyEnabled());
    // This test does not use start(), so the record still holds the three requests of the chain
    // and would show anything sent since.
    EXPECT_EQ(worker.names(), (QStringList { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE }))
        << "clicks and Cancel send nothing";
}

TEST_P(NetworkControllerTest, ConnectionStateTogglesThePage)
{
    // State 3 is the one value that enables the page, and even it is not enough until the mode has
    // been read.
    connectState(3);
    EXPECT_FALSE(network.pageEnabled()) << "a disconnected modem whose mode is unread keeps the page off";
    startIn(0, 1);
    ASSERT_TRUE(network.pageEnabled());

    // State 3 stands between the others so that 0 and 1 are each tried on an enabled page. An
    // unknown number and a missing value count as not usable.
    const struct {
        QVariant value;
        bool enabled;
    } cases[] = {
        { 2, false }, { 99, false }, { QVariant(), false }, { 3, true }, { 0, false }, { 3, true }, { 1, false },
    };
    for (const auto& c : cases) {
        connectState(c.value);
        EXPECT_EQ(network.pageEnabled(), c.enabled) << qPrintable(c.value.toString());
        EXPECT_EQ(views()._matrixModePref->isEnabled(), c.enabled);
        if (!c.enabled) {
            // The stored rows survive while the page is off; only the display is emptied, which is
            // why the next state 3 can bring them back without a read.
            EXPECT_EQ(selectionRow(), -1) << "a disabled page shows no row";
            EXPECT_FALSE(applyEnabled());
        } else {
            EXPECT_EQ(selectionRow(), 0) << "enabled again with the stored rows";
            EXPECT_EQ(modeRow(), 1);
            EXPECT_FALSE(applyEnabled()) << "and nothing to apply";
        }
    }
}

// Apply: what goes to the modem for each stored selection and the rows the user shows.
TEST_P(NetworkControllerTest, ApplySendsWhatTheRowsAskFor)
{
    // Rows and codes both appear here: modeRow is the row clicked, storedModeCode and modeCodes
    // are codes. In the last case a click on row 2 sends code 3.
    const struct {
        const char* name;
        int storedSelection;
        int storedModeCode;
        int selectionRow;
        int modeRow;
        QStringList requests;
        QVariantList modeCodes;
    } cases[] = {
        { "manual to automatic with 3G only shown sends the automatic mode", 1, 0, 0, 1, { WM::NETWORK_SET, WM::NETWORK_SET_MODE }, { 0 } },
        { "manual to automatic with GSM only stored and shown sends the automatic mode", 1, 3, 0, 2, { WM::NETWORK_SET, WM::NETWORK_SET_MODE }, { 0 } },
        { "automatic, GSM only unchanged", 0, 3, 0, 2, {}, {} },
        { "automatic, mode changed", 0, 0, 0, 1, { WM::NETWORK_SET_MODE }, { 1 } },
        { "manual, mode unchanged: a scan", 0, 1, 1, 1, { WM::NETWORK_GET_LIST }, {} },
        { "manual with a new mode", 0, 0, 1, 2, { WM::NETWORK_SET_MODE, WM::NETWORK_GET_LIST }, { 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh start, because the stored rows and the once-per-start scan would
        // otherwise carry over from the case before.
        network.reset();
        startIn(c.storedSelection, c.storedModeCode);
        worker.clear();
        clickSelection(c.selectionRow);
        clickMode(c.modeRow);
        // Called directly, since in the unchanged case the Apply button is off and a click would
        // not reach the method.
        network.actionNetworkSelectionApply();
        // The order counts too: the selection is set before the mode, and a new mode is sent
        // before the scan.
        EXPECT_EQ(worker.names(), c.requests);
        EXPECT_EQ(sent(WM::NETWORK_SET_MODE), c.modeCodes);
        if (c.requests.contains(WM::NETWORK_SET)) {
            const auto set = sent(WM::NETWORK_SET).value(0).value<BLNetworkSet>();
            // Mask 1 goes with the request for automatic selection, which needs no operator; the
            // selection of a listed network uses 0xF and fills in the operator and its format.
            EXPECT_EQ(set.nMask, 1);
            EXPECT_EQ(set.nMode, 0) << "automatic selection";
        }
        if (c.selectionRow == 1) {
            EXPECT_EQ(frameShows(), NetworkController::kSearchView);
        }
    }
}

TEST_P(NetworkControllerTest, ModeReplySetsTheStoredRowFromTheRequestAndTellsTheUserInAutomaticSelection)
{
    startIn(0, 0);
    clickMode(1);
    network.actionNetworkSelectionApply();
    // The reply brings back the requested code 1, from which the stored row 1 is taken. With the
    // stored row now equal to the shown one, Apply goes off.
    answerRequest(WM::NETWORK_SET_MODE, 0, 1);
    EXPECT_EQ(network.networkModePref(), 1);
    EXPECT_EQ(modeRow(), 1);
    EXPECT_FALSE(applyEnabled());
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("IDS_SELECT_OK") });
    // Closes the success alert, so the list checked further down holds the failure's alert alone.
    pressAlertOK();

    clickMode(2);
    network.actionNetworkSelectionApply();
    answerRequest(WM::NETWORK_SET_MODE, 1, 3);
    EXPECT_EQ(network.networkModePref(), 1) << "a failed change keeps the stored row";
    EXPECT_EQ(modeRow(), 1) << "and the matrix goes back to it";
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("IDS_SELECT_KO") });
}

TEST_P(NetworkControllerTest, AModemInManualSelectionOpensThePageAndScansOnceWithoutAClick)
{
    // The argument is the mode code, not the selection; manual selection is first reported by the
    // information reply below.
    start(1);
    answerInfo(networkInfo("46001", 1));
    EXPECT_EQ(switched, QStringList { QStringLiteral("Network") });
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_LIST });
    EXPECT_EQ(frameShows(), NetworkController::kSearchView);
    ASSERT_NE(network.waitingWindow(), nullptr);
    EXPECT_TRUE(network.waitingWindow()->isShown());
    ASSERT_EQ(updates.size(), 1u) << "the reply is broadcast all the same";

    // Completes the scan, so that the missing second scan below is due to the rule of one per
    // start and not to a scan still running.
    answer(WM::NETWORK_GET_LIST, 0, scanReply({ listItem("46001", "Op One", "One", 2, 2) }));
    clock.advance(5000);
    answerInfo(networkInfo("46001", 1));
    EXPECT_EQ(switched.size(), 1) << "later replies do not";
    EXPECT_EQ(worker.count(WM::NETWORK_GET_LIST), 1);

    // After a reset the next start does it again.
    network.reset();
    // start() clears the record, so the count of one afterwards belongs to this second start,
    // while switched keeps both entries.
    start(1);
    answerInfo(networkInfo("46001", 1));
    EXPECT_EQ(switched.size(), 2);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_LIST), 1);
}

TEST_P(NetworkControllerTest, AnApplyBeforeTheFirstManualReplyEndsTheWaitInEditionAOnly)
{
    start(0);
    // Automatic selection, so the controller goes on waiting for a first manual report when the
    // user applies a mode change.
    answerInfo(networkInfo("46001", 0));
    clickMode(1);
    network.actionNetworkSelectionApply();
    answerInfo(networkInfo("46001", 1)); // the modem went to manual selection meanwhile
    const bool scanned = worker.count(WM::NETWORK_GET_LIST) == 1;
    // In edition A the Apply has ended the wait and the manual report starts no scan; in edition B
    // the same report still starts one. Either way the flag is false afterwards.
    EXPECT_EQ(scanned, GetParam() == Edition::B);
    EXPECT_EQ(network.firstGetNetworkSelection(), false);
}

TEST_P(NetworkControllerTest, AScanFillsTheTableAndAnEmptyOrFailedOneKeepsTheRows)
{
    startIn(0);
    views()._btnSearch->click();
    ASSERT_NE(network.waitingWindow(), nullptr);
    EXPECT_TRUE(network.waitingWindow()->isShown());
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_LIST });
    // Each entry covers another way to a name: the store's name for a known id, the long name, the
    // short name where the long one is empty, and no name at all.
    answer(WM::NETWORK_GET_LIST, 0,
           scanReply({ listItem("46001", "Long One", "One", 2, 2), listItem("46099", "Long Two", "Two", 1, 0),
                       listItem("46088", "", "Three", 3, 1), listItem("", "", "", 0, 7) }));
    EXPECT_FALSE(network.waitingWindow()->isShown());
    const auto& rows = network.tableRows();
    ASSERT_EQ(rows.size(), 4u);
    const QStringList expected[] = {
        { "Unicom", "UMTS", "Current" }, { "Long Two", "GSM", "Available" },
        { "Three", "GSMCOMPACT", "Forbidden" }, { "", "", "" },
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ((QStringList { rows[i].strOperator, rows[i].strService, rows[i].strState }), expected[i]) << i;
    QAbstractItemModel* model = views()._tableNetworks->model();
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("Long Two"));
    EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);

    // Three replies without rows: success without a value, success with an empty list, and an
    // error. Each must close the wait sheet and enable Search again while the four rows stay.
    for (const QVariantMap& reply : { workReply(0), workReply(0, QVariantList {}), workReply(30) }) {
        views()._btnSearch->click();
        EXPECT_TRUE(network.waitingWindow()->isShown());
        center.post(WM::NETWORK_GET_LIST, reply, &worker);
        EXPECT_FALSE(network.waitingWindow()->isShown());
        EXPECT_EQ(network.tableRows().size(), 4u);
        EXPECT_TRUE(views()._btnSearch->isEnabled());
    }
}

TEST_P(NetworkControllerTest, WaitSheetCancelAbortsTheScan)
{
    startIn(0);
    views()._btnSearch->click();
    // The sheet closes on the press itself, before any reply; the scan is ended through the
    // function given to setScanCancel.
    network.waitingWindow()->cancelButton()->click();
    EXPECT_EQ(scanCancels, 1);
    EXPECT_FALSE(network.waitingWindow()->isShown());
}

TEST_P(NetworkControllerTest, SelectSendsTheEntryByItsBestNameAndTellsTheOutcome)
{
    // The manual report has already started a scan, so the answer below needs no click on Search.
    startIn(1);
    answer(WM::NETWORK_GET_LIST, 0,
           scanReply({ listItem("46001", "Long One", "One", 1, 2), listItem("", "Long Only", "", 1, 0),
                       listItem("", "", "", 1, 0) }));
    EXPECT_FALSE(views()._btnSelect->isEnabled());
    // Bypasses the disabled button to show that the method itself checks for a selected row.
    network.actionSelect();
    EXPECT_TRUE(worker.requests.empty()) << "no row selected";

    // The button follows the row selection and not the entry's names, so the method has to reject
    // an entry that offers no name to send.
    selectTableRow(2);
    EXPECT_TRUE(views()._btnSelect->isEnabled());
    network.actionSelect();
    EXPECT_TRUE(worker.requests.empty()) << "an entry without a name";

    // This entry has no numeric id, so its long name is sent with format 0.
    selectTableRow(1);
    views()._btnSelect->click();
    ASSERT_EQ(worker.names(), QStringList { WM::NETWORK_SET });
    const auto set = sent(WM::NETWORK_SET).value(0).value<BLNetworkSet>();
    EXPECT_EQ(set.nMask, 0xF);
    EXPECT_EQ(set.nMode, 1);
    EXPECT_EQ(set.nFormat, 0) << "long name";
    EXPECT_EQ(set.strOperator, QStringLiteral("Long Only"));
    // The window is never shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the bar itself was hidden.
    EXPECT_FALSE(views()._progressSelect->isHidden());
    EXPECT_FALSE(views()._btnSelect->isEnabled());
    EXPECT_FALSE(views()._btnSearch->isEnabled());

    // Refused (a forbidden network): told, rows emptied, band and mode read again.
    worker.clear();
    answer(WM::NETWORK_SET, 32);
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("IDS_SELECT_KO") });
    EXPECT_TRUE(network.tableRows().empty());
    EXPECT_TRUE(views()._progressSelect->isHidden());
    EXPECT_TRUE(views()._btnSearch->isEnabled());
    // Just the band request is recorded, because the mode read waits for the band's reply, which
    // this test does not give.
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_GET_BAND });
    pressAlertOK();
    EXPECT_EQ(frameShows(), NetworkController::kSearchView) << "the refusal's alert keeps the table";

    // Accepted: the alert's OK goes back to the selection view.
    answer(WM::NETWORK_GET_LIST, 0, scanReply({ listItem("46001", "Long One", "One", 1, 2) }));
    selectTableRow(0);
    worker.clear();
    network.actionSelect();
    // The entry has a numeric id as well as names, and the id is preferred, with format 2.
    EXPECT_EQ(sent(WM::NETWORK_SET).value(0).value<BLNetworkSet>().nFormat, 2) << "numeric id";
    answer(WM::NETWORK_SET, 0);
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("IDS_SELECT_OK") });
    // Unlike a refusal, an accepted selection keeps the rows and merely clears the selected one.
    EXPECT_EQ(network.tableRows().size(), 1u);
    EXPECT_TRUE(views()._tableNetworks->selectionModel()->selectedRows().isEmpty());
    pressAlertOK();
    EXPECT_EQ(frameShows(), NetworkController::kSelectionView);
}

TEST_P(NetworkControllerTest, AfterResetTheNextStartShowsTheModemsRowsWithApplyOff)
{
    // Manual selection and mode row 1 are stored and the table is filled, all unlike the second
    // start, so anything that survived the reset would show.
    startIn(1, 1);
    answer(WM::NETWORK_GET_LIST, 0, scanReply({ listItem("46001", "Long One", "One", 1, 2) }));
    ASSERT_EQ(network.tableRows().size(), 1u);
    network.reset();
    EXPECT_TRUE(network.tableRows().empty());
    EXPECT_FALSE(views()._btnSearch->isEnabled());
    EXPECT_FALSE(network.pageEnabled());
    EXPECT_EQ(frameShows(), NetworkController::kSelectionView);
    EXPECT_FALSE(network.waitingWindow()->isShown());

    start(0);
    // The mode row comes from the new start's mode reply; the selection row stays empty until the
    // information reply below.
    EXPECT_EQ(modeRow(), 0);
    EXPECT_EQ(selectionRow(), -1) << "no guess before the modem reports its selection";
    EXPECT_FALSE(applyEnabled());
    answerInfo(networkInfo("46001", 0));
    EXPECT_EQ(selectionRow(), 0);
    EXPECT_FALSE(applyEnabled()) << "nothing changed";
}

TEST_P(NetworkControllerTest, FiftyResetAndStartCyclesLeaveOnePoll)
{
    // Each cycle arms a poll at the initialisation reply. Without the cancel in reset, fifty of
    // them would be waiting and the advance below would bring more than one request.
    for (int cycle = 0; cycle < 50; ++cycle) {
        network.reset();
        network.initModule();
        answer(WM::NETWORK_INIT, 0);
    }
    EXPECT_EQ(clock.pendingCount(), 1u);
    worker.clear();
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
}

TEST_P(NetworkControllerTest, AFailedModeReadIsRetriedTenTimesThenThePageStaysOff)
{
    network.initModule();
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 0, 1);
    // Drops the chain's own mode request from the record, so the ten counted below are retries.
    worker.clear();
    // The eleventh failure finds the retries used up and sends nothing, which leaves ten requests
    // for eleven failures.
    for (int reply = 0; reply < 11; ++reply) {
        answer(WM::NETWORK_GET_MODE, 1);
        clock.advance(1000);
    }
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 10);
    EXPECT_FALSE(network.pageEnabled());
    // A connection state that would otherwise enable the page does not make up for a mode that was
    // never read.
    connectState(3);
    EXPECT_FALSE(network.pageEnabled());
}

// The lambda turns the edition's program name into the test's suffix, so that name has to be one
// that googletest accepts and must differ between the editions.
INSTANTIATE_TEST_SUITE_P(Editions, NetworkControllerTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
