// Edition C's connect view on virtual time with a recording worker end and a store over temporary
// folders: the profile choice by the SIM's default rules, dial and hang-up with the states they
// post, the counters (per connection, Reset Counter, booking once, a failed reset), reset, the one
// poll timer, the modem start's codes 37 and 39, and the first-connection page.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/ConnectProfileWindow.h"
#include "editions/c/ConnectSelectProfileWindow.h"
#include "editions/c/ConnectView.h"
#include "SystemUtility/ConvertUtilty.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "support/FakeDesktopOpener.h"
#include "support/OpenAlerts.h"
#include "support/QtPrinters.h"
#include "support/RecordingModemServiceCreator.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/ZelmoraStoreFixture.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using zelmora::ConnectContoroller;

// The byte counts and seconds are running totals since the connection began, not steps since the
// last reply, so a later reply replaces an earlier one. The rate is needed only by the test that
// reads the rate label.
BLConnectStatistics zConnStats(unsigned seconds, quint64 sent, quint64 received, quint64 downRate = 0)
{
    BLConnectStatistics s;
    s.nDurationSeconds = seconds;
    s.nSentBytes = sent;
    s.nReceivedBytes = received;
    s.nReceivedBPS = downRate;
    return s;
}

// Only the name, number and APN vary between tests; user name, password and authentication type
// are fixed. An empty number is allowed and is how the "*99#" fallback gets exercised.
APNInfo zConnProfile(const char* name, const char* number, const char* apn)
{
    APNInfo profile;
    profile.strAccount = QString::fromUtf8(name);
    profile.strDialNum = QString::fromLatin1(number);
    profile.strUserName = QStringLiteral("someone");
    profile.strPassword = QStringLiteral("pw");
    profile.strApn = QString::fromLatin1(apn);
    profile.nAuthType = 2;
    return profile;
}

// Shared fixture: the tests play the worker's part by posting replies by hand, move time by hand,
// and then read the posted states, the recorded requests and the settings file. Member order
// matters, because the context is built from the clock, the notification center and the worker
// declared before it.
class ZelmoraConnectControllerTest : public ::testing::Test {
protected:
    ZelmoraConnectControllerTest()
    {
        // Some module state outlives a module object, such as the count of service retries, so it
        // is cleared both before and after each test. Otherwise the result would depend on which
        // test ran earlier.
        ConnectContoroller::resetProcessState();
        // This number lives in QSettings, outside the temporary folders, and ends up in the name
        // of the next created service. Without the removal the first service of a test would not
        // be numbered 1.
        QSettings().remove(ConnectContoroller::kCreatedModemNumberKey);
        // Each posted state is appended, so a test can check order and repetition and not just the
        // last value. A full connection reads 0, 2, 1, 3: connecting, connected, hanging up,
        // disconnected.
        center.addObserver(MN::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            states << info.value(MN::KEY_VALUE_OBJECT).toInt();
        });
        center.addObserver(ConnectContoroller::CONNECTOR_READY,
                           [this](const QString&, const QVariantMap&, const void*) { ++ready; });
    }
    ~ZelmoraConnectControllerTest() override
    {
        // Alerts a test left open are top-level windows that would otherwise still be found by the
        // next test's alert checks.
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        // The module goes first, while the store and the shell's records it was built on are still
        // in place.
        connect.reset();
        zelmora::setAppConfig(nullptr);
        APPShell_Internal::reset();
        ConnectContoroller::resetProcessState();
        QSettings().remove(ConnectContoroller::kCreatedModemNumberKey);
    }

    // The store and the shell's SIM record for an IMSI (empty: no valid device record), then the module.
    void build(const QString& imsi, const QString& spn = {})
    {
        // The SIM is written to the store folders and to the shell's device record alike, so both
        // tell the same story. Everything is in place before the module is constructed. Calling
        // this twice in one test swaps in a new store and a new module.
        folders.imsi = imsi;
        folders.spn = spn;
        APPShell_Internal::setSPN(spn);
        DeviceInfo device;
        // An empty IMSI marks the whole device record as not valid, which is the case where
        // Connect must do nothing at all.
        device.blOK = !imsi.isEmpty();
        device.strImsi = imsi;
        APPShell_Internal::setDeviceInfo(device);
        store = std::shared_ptr<zelmora::AppConfig>(folders.open());
        zelmora::setAppConfig(store);
        makeModule();
    }
    // Called alone, it gives a fresh module over the same store and the same process-wide state.
    // The new module is constructed before the old one is destroyed, so the two exist together for
    // a moment.
    void makeModule()
    {
        // The time callback reads clockNow at each call, so a test can move the date without
        // firing timers; the virtual clock drives only the timers. The other callbacks just count,
        // which lets a test see a quit or a give-up without either taking place.
        connect = std::make_unique<ConnectContoroller>(
            context, [this] { ++gaveUp; },
            ConnectContoroller::Services { [this] { return clockNow; }, creator, [this] { ++quits; }, &opener });
    }
    // The reply carries the recording worker as its sender, as a reply from the real worker end
    // would. Tests check the effect right after this returns, without running an event loop.
    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReply(error, value), &worker);
    }
    // Brings the module to the point where Connect is enabled. The recorded requests are cleared
    // at the end, so later counts start at zero; tests that count modem starts call initModule
    // themselves instead.
    void start()
    {
        connect->initModule();
        answer(WM::MODEM_INIT, 0, QStringLiteral("ttyUSB0"));
        worker.clear();
    }
    void press() { connect->view()->_btnConnect->click(); }
    // A started module on kOtherSIM, Connect pressed, status connected and one statistics reply:
    // 10 s, 100 bytes sent, 200 received.
    void connectedAfterOneReply()
    {
        // This SIM has exactly one operator profile, so a single press dials without a choice
        // sheet.
        build(ZelmoraStoreFixture::kOtherSIM);
        start();
        press();
        tick(2, zConnStats(10, 100, 200));
    }
    // One poll round: time passes, the status reply arrives, then the statistics if any. The order
    // matters, since statistics count only once the status says connected. The status numbers are
    // not the posted state numbers: status 0 leads to state 3, and status 3 shows
    // "Disconnecting...".
    void tick(int status, std::optional<BLConnectStatistics> stats = std::nullopt)
    {
        clock.advance(ConnectContoroller::kPollIntervalMs);
        answer(WM::CONNECT_STATUS, 0, status);
        if (stats)
            answer(WM::CONNECT_GET_STATISTICS, 0, QVariant::fromValue(*stats));
    }
    // The totals as a fresh reader of the settings file sees them.
    _TrafficStaticsItem storedTotals() const
    {
        // A second AppConfig is opened on the same paths, so the result is what was really written
        // and not what the module's own store holds in memory.
        zelmora::AppConfig reader([this] {
            zelmora::AppConfig::Services s;
            s.userDataPath = folders.userDataPath();
            s.bundle = folders.bundle();
            s.credentials = folders.credentials;
            return s;
        }());
        // The reader is a local object, so the shared pointer gets a deleter that does nothing.
        // The statistics object is a temporary that ends with this statement, before the reader
        // goes out of scope.
        return TrafficStatics(Edition::C, std::shared_ptr<AppSettings>(&reader, [](AppSettings*) {}), {})
            .getTotalStatics();
    }
    // Gives nothing when no dial was recorded since the worker was last cleared, which is how
    // tests tell "did not dial" from "dialled something else".
    std::optional<BLConnectDialinfo> lastDial() const
    {
        const RecordingWorkRequester::Request* request = worker.last(WM::CONNECT_DIALUP);
        if (!request)
            return std::nullopt;
        return WorkNotification::GetValueObject(request->userInfo).value<BLConnectDialinfo>();
    }
    // Fills the non-roaming fields only.
    static _TrafficStaticsItem item(quint64 sent, quint64 received, quint32 seconds)
    {
        _TrafficStaticsItem i;
        i.noRoamingSendBytes = sent;
        i.noRoamingReceiveBytes = received;
        i.connectTime = seconds;
        return i;
    }

    // Widgets need an application object first, so this member stands before all the others.
    QApplication& app = ensureTestApplication();
    ZelmoraStoreFixture folders;
    std::shared_ptr<zelmora::AppConfig> store;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ModuleContext context { Edition::C, clock, center, [this] { return &worker; } };
    // A fixed wall-clock time that stands still until a test changes it; advancing the virtual
    // clock does not touch it.
    QDateTime clockNow { QDate(2026, 3, 1), QTime(12, 0) };
    std::shared_ptr<RecordingModemServiceCreator> creator = std::make_shared<RecordingModemServiceCreator>();
    FakeDesktopOpener opener;
    int quits = 0;
    // Counts the callback the module makes when its retries of the modem start are used up; quits
    // above counts the one for a service that could not be created.
    int gaveUp = 0;
    int ready = 0;
    QList<int> states;
    std::unique_ptr<ConnectContoroller> connect;
};

// ---- choosing the profile -----------------------------------------------------------------------

struct ZConnChoiceRow {
    const char* name;
    QString imsi;
    QString spn;
    // Runs after the store is built and before the modem start, so a row can change stored
    // profiles or defaults. It may be left empty.
    std::function<void(zelmora::AppConfig&)> prepare;
    const char* dialledApn; // null: nothing dialled
    const char* dialledNumber;
    bool choiceSheet;
    bool noProfileAlert;
};

class ZelmoraConnectChoiceTest : public ZelmoraConnectControllerTest,
                                 public ::testing::WithParamInterface<ZConnChoiceRow> {};

// Every row presses Connect once and must end in one of four ways: a dial, the choice sheet, the
// no-profile alert, or nothing. In the last three no state is posted, so observers never see a
// connection attempt that did not start.
TEST_P(ZelmoraConnectChoiceTest, ConnectChoosesByTheDefaultRules)
{
    const ZConnChoiceRow& row = GetParam();
    build(row.imsi, row.spn);
    if (row.prepare)
        row.prepare(*store);
    start();
    press();
    const std::optional<BLConnectDialinfo> dial = lastDial();
    if (row.dialledApn) {
        ASSERT_TRUE(dial.has_value());
        EXPECT_EQ(dial->strAPN, row.dialledApn);
        EXPECT_EQ(dial->strDialNumber, row.dialledNumber);
        EXPECT_EQ(states, QList<int>({ ConnectContoroller::StateConnecting }));
        // The dial itself starts the polling; no reply from the worker is needed first.
        EXPECT_TRUE(connect->pollPending());
    } else {
        EXPECT_FALSE(dial.has_value());
        EXPECT_TRUE(states.isEmpty());
    }
    // The sheet may not have been created yet, so both a null pointer and a hidden sheet count as
    // closed.
    const bool sheetOpen = connect->selectProfileWindow() && connect->selectProfileWindow()->isVisible();
    EXPECT_EQ(sheetOpen, row.choiceSheet);
    EXPECT_EQ(alerts::openAlertTexts(),
              row.noProfileAlert ? QStringList({ localizedText("IDS_DIALUP_CANTFIND") }) : QStringList());
    if (row.noProfileAlert) {
        // The profile sheet follows the alert.
        EXPECT_FALSE(connect->profileWindow() && connect->profileWindow()->isVisible());
        EXPECT_EQ(alerts::pressAlertOK(), localizedText("IDS_DIALUP_CANTFIND"));
        ASSERT_NE(connect->profileWindow(), nullptr);
        EXPECT_TRUE(connect->profileWindow()->isVisible());
    }
}

// The rows follow the order of choice: the user's default, then the SIM's default, then the number
// of operator profiles, where one dials, two ask and none raises the alert. A default that is set
// but cannot be found also ends in the alert, with no fall back to the next rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, ZelmoraConnectChoiceTest,
    ::testing::Values(
        // The user's default wins over the SIM's operator default; an empty number dials "*99#".
        ZConnChoiceRow { "UserDefault", ZelmoraStoreFixture::kOperatorSIM, {},
                         [](zelmora::AppConfig& c) {
                             c.addUserAPNItem(zConnProfile("Mine", "", "my.apn"));
                             c.setDefaultUserApnItemsByIndex(0);
                         },
                         "my.apn", "*99#", false, false },
        // A SIM of the operator seen for the first time gets its main profile as default.
        ZConnChoiceRow { "SimDefault", ZelmoraStoreFixture::kOperatorSIM, {}, {}, "apn.20820", "*99#", false, false },
        ZConnChoiceRow { "TwoOperatorProfilesAsk", ZelmoraStoreFixture::kMvnoSIM, {}, {}, nullptr, nullptr, true,
                         false },
        ZConnChoiceRow { "OneOperatorProfileDials", ZelmoraStoreFixture::kOtherSIM, {}, {}, "apn.20810", "*99#", false,
                         false },
        ZConnChoiceRow { "NoOperatorProfile", QStringLiteral("001010123456789"), {}, {}, nullptr, nullptr, false,
                         true },
        ZConnChoiceRow { "DefaultNameMatchesNothing", ZelmoraStoreFixture::kOperatorSIM, {},
                         [](zelmora::AppConfig& c) {
                             // The SIM does have an operator profile, but its recorded default
                             // names one that does not exist. The module must not quietly dial
                             // another.
                             c.writeItemToApnInfoListIMSI(ZelmoraStoreFixture::kOperatorSIM, QStringLiteral("Gone"),
                                                          false);
                         },
                         nullptr, nullptr, false, true },
        ZConnChoiceRow { "UserDefaultWithEmptyList", ZelmoraStoreFixture::kOperatorSIM, {},
                         [](zelmora::AppConfig& c) {
                             // The store says a user default is set while the user's list is
                             // empty. The SIM's own default is not used in its place.
                             c.saveConfigObject(QStringLiteral("TRUE"), QStringLiteral("DEFAULT_APN_SET"));
                         },
                         nullptr, nullptr, false, true },
        ZConnChoiceRow { "InvalidDeviceInfo", QString(), {}, {}, nullptr, nullptr, false, false }),
    [](const ::testing::TestParamInfo<ZConnChoiceRow>& info) { return std::string(info.param.name); });

// This SIM has two operator profiles, so the press opens the sheet instead of dialling. Row index
// 1 is the second profile, and its APN in the dial shows that the selection was used rather than
// the first entry.
TEST_F(ZelmoraConnectControllerTest, TheChoiceSheetDialsTheChosenProfile)
{
    build(ZelmoraStoreFixture::kMvnoSIM);
    start();
    press();
    zelmora::ConnectSelectProfileWindow* sheet = connect->selectProfileWindow();
    ASSERT_TRUE(sheet && sheet->isVisible());
    auto* table = sheet->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    table->selectionModel()->select(table->model()->index(1, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sheet->actionOK();
    ASSERT_TRUE(lastDial().has_value());
    EXPECT_EQ(lastDial()->strAPN, "apn.20899");
    EXPECT_FALSE(sheet->isVisible());
}

// ---- dial, hang up and counters -----------------------------------------------------------------

TEST_F(ZelmoraConnectControllerTest, ButtonWaitsForTheModemStartAndDialHangUpPostEachStateOnce)
{
    // The button must stay disabled until the modem start is answered, so the view is checked
    // before initModule is called.
    build(ZelmoraStoreFixture::kOtherSIM);
    zelmora::ConnectView& v = *connect->view();
    EXPECT_FALSE(v._btnConnect->isEnabled());
    connect->initModule();
    connect->initModule(); // a second start registers nothing twice
    answer(WM::MODEM_INIT, 0);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(v._btnConnect->isEnabled());

    press();
    // From the press until the connected status the button is disabled, so a second click cannot
    // start a second dial.
    EXPECT_FALSE(v._btnConnect->isEnabled());
    EXPECT_TRUE(v.isBusy());
    EXPECT_EQ(v._btnConnect->text(), localizedText("IDS_CONNECTDLG_CONNECTED"));
    tick(1);
    EXPECT_EQ(v._labelConnectStatus->text(), "Connecting...");
    tick(2, zConnStats(3, 1500, 3000, 1024));
    // Each reply replaces the one before. Sent is 2048 bytes, shown as 2.0Ko; the total is 2048 +
    // 4096 = 6144 bytes, shown as 6.0Ko. Adding the two replies would show more.
    tick(2, zConnStats(4, 2048, 4096, 2048));
    EXPECT_EQ(v._labelConnectStatus->text(), "Connected");
    EXPECT_TRUE(v._btnConnect->isEnabled());
    EXPECT_FALSE(v.isBusy());
    EXPECT_FALSE(v._btnResetTime->isHidden());
    EXPECT_EQ(v._labelSendBytes->text(), "2.0Ko");
    EXPECT_EQ(v._labelTotalBytes->text(), "6.0Ko");
    EXPECT_EQ(v._labelRate->text(), "2.0Ko/S");
    EXPECT_EQ(v._labelConnectTime->text(), "00:00:04");

    // The same button hangs up once connected; the module decides by its current state.
    press();
    EXPECT_EQ(worker.count(WM::CONNECT_DISCONNECT), 1);
    tick(3);
    EXPECT_EQ(v._labelConnectStatus->text(), "Disconnecting...");
    tick(0);
    // The connected status came twice and the hang-up took two rounds, yet each state was posted
    // once. A status that changes nothing posts nothing.
    EXPECT_EQ(states, QList<int>({ 0, 2, 1, 3 }));
    EXPECT_EQ(v._labelConnectStatus->text(), "Disconnected");
    EXPECT_TRUE(v._btnResetTime->isHidden());
    EXPECT_EQ(storedTotals(), item(2048, 4096, 4));
    EXPECT_EQ(connect->shownCounters(), item(2048, 4096, 4));
    // Disconnected: the poll stops.
    EXPECT_FALSE(connect->pollPending());
}

// Worker totals start again with each connection, so values remembered from an earlier one must
// not be booked or subtracted later. The steps cover a failed dial, an early Reset Counter and a
// reply that comes too late.
TEST_F(ZelmoraConnectControllerTest, StaleRepliesAreNeverBookedAgain)
{
    connectedAfterOneReply();
    press();
    tick(0);
    ASSERT_EQ(storedTotals(), item(100, 200, 10));

    // A failed dial starts the counters again and books nothing of the previous connection.
    press();
    // Status 0 straight after a dial means the dial failed. The dial had already set the stored
    // counters to zero, so the 100 and 200 of the first connection must not come back.
    tick(0);
    EXPECT_EQ(storedTotals(), item(0, 0, 0));
    EXPECT_EQ(connect->shownCounters(), item(0, 0, 0));

    // Reset Counter before the new connection's first reply: nothing negative, nothing wraps.
    press();
    // Connected, but without statistics so far. A reset here must not take the old 100 and 200 as
    // its starting point: the counters are unsigned, and 50 - 100 would wrap to a huge number.
    tick(2);
    connect->view()->_btnResetTime->click();
    EXPECT_EQ(alerts::pressAlertOK(), localizedText("IDS_HOMEPAGE_HINT"));
    EXPECT_EQ(connect->shownCounters(), item(0, 0, 0));
    // The reset began from zero, so the first reply of 50, 60 and 5 seconds is shown in full.
    tick(2, zConnStats(5, 50, 60));
    EXPECT_EQ(connect->shownCounters(), item(50, 60, 5));
    // A late reply after the end books nothing.
    press();
    tick(0);
    // The connection has ended with 50 and 60 booked. This reply is ignored, even though its
    // numbers are higher.
    answer(WM::CONNECT_GET_STATISTICS, 0, QVariant::fromValue(zConnStats(6, 70, 80)));
    EXPECT_EQ(storedTotals(), item(50, 60, 5));
    EXPECT_EQ(connect->shownCounters(), item(50, 60, 5));
}

TEST_F(ZelmoraConnectControllerTest, ResetCounterWhileConnectedCountsOnFromZero)
{
    connectedAfterOneReply();
    connect->actionResetConnectTime();
    // Cancel keeps the counters.
    ASSERT_EQ(alerts::openAlerts().size(), 1u);
    // The buttons are told apart by their text. The click closes the alert, and the counters must
    // then still read 100 and 200.
    for (QAbstractButton* button : alerts::openAlerts().front()->buttons())
        if (button->text() == localizedText("IDS_COMMON_CANCEL"))
            button->click();
    ASSERT_TRUE(alerts::openAlerts().empty());
    EXPECT_EQ(connect->shownCounters(), item(100, 200, 10));
    // An hour passes, so the new reset date cannot be mistaken for one set when the connection was
    // dialled.
    clockNow = clockNow.addSecs(3600);
    connect->actionResetConnectTime();
    EXPECT_EQ(alerts::pressAlertOK(), localizedText("IDS_HOMEPAGE_HINT"));
    EXPECT_EQ(connect->shownCounters(), item(0, 0, 0));
    EXPECT_EQ(connect->lastResetDate(), clockNow);
    EXPECT_EQ(connect->view()->_labelLastResetTime->text(), ConvertUtilty::DateStringWithoutHMS(clockNow));
    // The worker keeps counting from the start of the connection, so the module subtracts what it
    // had at the reset: 150 - 100 = 50 sent, 260 - 200 = 60 received, 12 - 10 = 2 seconds.
    tick(2, zConnStats(12, 150, 260));
    EXPECT_EQ(connect->shownCounters(), item(50, 60, 2));
    press();
    tick(0);
    EXPECT_EQ(storedTotals(), item(50, 60, 2));
}

TEST_F(ZelmoraConnectControllerTest, QuitBooksOnlyWhileConnectedAndOnce)
{
    connectedAfterOneReply();
    center.post(ConnectContoroller::kWillTerminate);
    EXPECT_EQ(storedTotals(), item(100, 200, 10));
    // What was booked is not booked again when the connection ends after all.
    tick(2, zConnStats(11, 110, 220));
    press();
    tick(0);
    EXPECT_EQ(storedTotals(), item(110, 220, 11));
}

TEST_F(ZelmoraConnectControllerTest, AFailedCounterResetLeavesMemoryAsTheFileAndTheDialGoesOn)
{
    connectedAfterOneReply();
    press();
    tick(0);
    // These are taken while the file can still be written, to compare with after the failed save.
    const std::optional<QDateTime> resetBefore = connect->lastResetDate();
    const QVariant totalsBefore = store->getConfigObjectByKey(QStringLiteral("SIMPLE_STATICS"));
    const QVariant resetInStore = store->getConfigObjectByKey(QStringLiteral("RESETTIME"));
    // From here on saving the settings fails. The checks that follow therefore read the module's
    // own store, not a fresh reader of the file.
    folders.blockFile(QStringLiteral("SystemConfig.plist"));
    clockNow = clockNow.addSecs(60);
    worker.clear();

    // A dial normally sets the counters to zero and records a new reset date. As that cannot be
    // saved, both keep their old values, but the dial is still sent.
    press();
    EXPECT_EQ(worker.count(WM::CONNECT_DIALUP), 1);
    EXPECT_EQ(connect->shownCounters(), item(100, 200, 10));
    EXPECT_EQ(connect->lastResetDate(), resetBefore);
    EXPECT_EQ(store->getConfigObjectByKey(QStringLiteral("SIMPLE_STATICS")), totalsBefore);
    EXPECT_EQ(store->getConfigObjectByKey(QStringLiteral("RESETTIME")), resetInStore);
    // The failed booking keeps this connection's traffic for later, counted once.
    tick(2, zConnStats(5, 5, 6));
    press();
    tick(0);
    // The counters were never cleared, so this connection adds to the earlier one: 100 + 5 sent,
    // 200 + 6 received, 10 + 5 seconds. The hang-up's own save fails too, and the store keeps its
    // earlier totals.
    EXPECT_EQ(connect->shownCounters(), item(105, 206, 15));
    EXPECT_EQ(store->getConfigObjectByKey(QStringLiteral("SIMPLE_STATICS")), totalsBefore);
}

// ---- reset --------------------------------------------------------------------------------------

TEST_F(ZelmoraConnectControllerTest, ResetWhileConnectedBooksAndShowsTheDisconnectedPage)
{
    connectedAfterOneReply();
    // Emptied so the later check can show that a reset posts no state of its own.
    states.clear();
    connect->reset();
    zelmora::ConnectView& v = *connect->view();
    EXPECT_EQ(storedTotals(), item(100, 200, 10));
    EXPECT_EQ(v._labelConnectStatus->text(), "Disconnected");
    EXPECT_FALSE(v.isBusy());
    EXPECT_TRUE(v._btnResetTime->isHidden());
    EXPECT_FALSE(v._btnConnect->isEnabled());
    EXPECT_EQ(v._btnConnect->text(), localizedText("IDS_CONNECTDLG_DISCONNECTED"));
    EXPECT_TRUE(states.isEmpty());
    EXPECT_FALSE(connect->pollPending());

    // The next modem start: the tick of the old channel is gone, and one booking only.
    start();
    // Five poll intervals pass without a single status request: the reset dropped the old timer,
    // and a modem start alone does not begin polling.
    clock.advance(5 * ConnectContoroller::kPollIntervalMs);
    EXPECT_EQ(worker.count(WM::CONNECT_STATUS), 0);
    // A status that nobody asked for still posts the disconnected state, but the traffic was
    // booked by the reset and is not added a second time.
    answer(WM::CONNECT_STATUS, 0, 0);
    EXPECT_EQ(states, QList<int>({ 3 }));
    EXPECT_EQ(storedTotals(), item(100, 200, 10));
}

TEST_F(ZelmoraConnectControllerTest, ResetClosesEverySheetWithoutDialling)
{
    build(ZelmoraStoreFixture::kMvnoSIM);
    start();
    press();
    ASSERT_TRUE(connect->selectProfileWindow()->isVisible());
    // Opens the Reset Counter question on top of the choice sheet, so one reset has to close both.
    connect->actionResetConnectTime();
    ASSERT_EQ(alerts::openAlerts().size(), 1u);
    connect->reset();
    EXPECT_FALSE(connect->selectProfileWindow()->isVisible());
    EXPECT_TRUE(alerts::openAlerts().empty());

    // A profile handed over after the reset finds no channel: nothing sent, nothing shown.
    connect->dialByAPNInfo(zConnProfile("Late", "*99#", "late.apn"));
    EXPECT_EQ(worker.count(WM::CONNECT_DIALUP), 0);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_FALSE(connect->view()->isBusy());

    // The no-profile alert closed by a reset opens no profile sheet.
    build(QStringLiteral("001010123456789"));
    start();
    press();
    ASSERT_EQ(alerts::openAlertTexts(), QStringList({ localizedText("IDS_DIALUP_CANTFIND") }));
    connect->reset();
    // Objects released with deleteLater go away only when their deferred delete events are
    // handled. Handling them here makes anything tied to the alert's end run before the profile
    // sheet is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_TRUE(connect->profileWindow() == nullptr || !connect->profileWindow()->isVisible());

    // An open profile sheet closes too.
    start();
    connect->showApnSettingWindow();
    ASSERT_TRUE(connect->profileWindow()->isVisible());
    connect->reset();
    EXPECT_FALSE(connect->profileWindow()->isVisible());
}

TEST_F(ZelmoraConnectControllerTest, OnePollTimerAfterManyDialsAndHangUps)
{
    build(ZelmoraStoreFixture::kOtherSIM);
    start();
    // No virtual time passes in the loop, so a timer added for each dial or reply would leave a
    // long queue behind. A single one left after 100 rounds shows that a waiting timer is not
    // joined by another.
    for (int cycle = 0; cycle < 100; ++cycle) {
        press();
        answer(WM::CONNECT_STATUS, 0, 2);
        press();
        answer(WM::CONNECT_STATUS, 0, 0);
    }
    clock.runPending();
    EXPECT_TRUE(connect->pollPending());
    // This counts everything waiting on the clock, so a leftover timer the module no longer knows
    // about would show up too.
    EXPECT_EQ(clock.pendingCount(), 1u);
    // Status -1 keeps polling, still with one timer.
    press();
    answer(WM::CONNECT_STATUS, 0, -1);
    answer(WM::CONNECT_STATUS, 0, -1);
    clock.runPending();
    EXPECT_EQ(clock.pendingCount(), 1u);
}

// ---- modem start --------------------------------------------------------------------------------

TEST_F(ZelmoraConnectControllerTest, ModemStartCode37RunsTheCreatorOnce)
{
    build(ZelmoraStoreFixture::kOtherSIM);
    connect->initModule();
    // The value sent with code 37 is the device name, and it is passed on to the creator as it is.
    // The second reply arrives before the creator has answered and must not start another run.
    answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0")); // while it runs
    ASSERT_EQ(creator->calls.size(), 1u);
    EXPECT_EQ(creator->calls[0].bsdName, QStringLiteral("ttyUSB0"));
    // The suffix is the number kept in QSettings, raised by one for each service, so names do not
    // repeat across modules.
    EXPECT_EQ(creator->calls[0].serviceName, QStringLiteral("RODADEDIDIZ1"));
    EXPECT_EQ(QSettings().value(ConnectContoroller::kCreatedModemNumberKey).toInt(), 1);
    worker.clear();
    // When the creator succeeds, the module sends the modem start again by itself; this is the
    // first of the requests counted below.
    creator->answer(0);
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 1);
    EXPECT_EQ(quits, 0);
    // After the service was made, a 37 is re-sent at once, 19 times in the process's life.
    for (int i = 0; i < 25; ++i)
        answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    // 25 replies give only 19 further requests, so the total is 1 + 19 = 20 and the last six
    // replies go unanswered.
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 1 + ConnectContoroller::kMaxServiceRetries);

    // Failure quits (a fresh module has not made the service).
    makeModule();
    connect->initModule();
    answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    // The new module runs the creator again, but the stored number goes on from 1 to 2.
    EXPECT_EQ(creator->calls.back().serviceName, QStringLiteral("RODADEDIDIZ2"));
    creator->answer(1);
    EXPECT_EQ(quits, 1);
}

TEST_F(ZelmoraConnectControllerTest, ModemStartCode39RetriesASecondApartTenTimes)
{
    build(ZelmoraStoreFixture::kOtherSIM);
    // The shared start helper is not used, as it would clear the record: this first request counts
    // as 1 in all the totals below.
    connect->initModule();
    for (int retry = 1; retry <= 10; ++retry) {
        answer(WM::MODEM_INIT, WorkResult::NoModemDevice);
        // One millisecond short of the second nothing may have been sent; the next millisecond
        // sends exactly one request.
        clock.advance(999);
        EXPECT_EQ(worker.count(WM::MODEM_INIT), retry);
        clock.advance(1);
        EXPECT_EQ(worker.count(WM::MODEM_INIT), retry + 1);
    }
    answer(WM::MODEM_INIT, WorkResult::NoModemDevice);
    clock.advance(5000);
    // One first request plus ten retries make 11. The eleventh code 39 sends nothing more and
    // reports the give-up once instead.
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 11);
    EXPECT_EQ(gaveUp, 1);
    EXPECT_FALSE(connect->view()->_btnConnect->isEnabled());
    // A reset starts over.
    connect->reset();
    connect->initModule();
    answer(WM::MODEM_INIT, WorkResult::NoModemDevice);
    clock.advance(1000);
    // The 11 from before, one for the new start and one retry make 13, so the reset gave the
    // module its retries back.
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 13);
}

// ---- first connection ---------------------------------------------------------------------------

struct ZConnFirstRow {
    // One case of the page opened at a first connection: which SIM and profile are used, which
    // address is stored, and what must be opened and remembered after two connections.
    const char* name;
    QString imsi;
    const char* userDefault; // null: none
    QString storedUrl;       // empty: the default address
    QStringList opened;
    bool flagSet;
};

class ZelmoraConnectFirstPageTest : public ZelmoraConnectControllerTest,
                                    public ::testing::WithParamInterface<ZConnFirstRow> {};

TEST_P(ZelmoraConnectFirstPageTest, TheFirstConnectionOpensTheOperatorPageOnce)
{
    const ZConnFirstRow& row = GetParam();
    build(row.imsi);
    // A user default also lets a SIM with two operator profiles dial directly; without it the
    // press would open the choice sheet and no connection would come about.
    if (row.userDefault) {
        store->addUserAPNItem(zConnProfile(row.userDefault, "", "biz.apn"));
        store->setDefaultUserApnItemsByIndex(0);
    }
    if (!row.storedUrl.isEmpty()) {
        // The address is stored under both keys, so the row holds whichever of the two pages the
        // profile leads to.
        store->saveConfigObject(row.storedUrl, ConnectContoroller::FIRST_CONNECT_CUSTOMER_URL);
        store->saveConfigObject(row.storedUrl, ConnectContoroller::FIRST_CONNECT_BUSINESS_URL);
    }
    start();
    // Two full connections are made in every row, so a single address in the expected list also
    // proves that the second connection opened nothing.
    for (int connection = 0; connection < 2; ++connection) {
        press();
        tick(2);
        press();
        tick(0);
    }
    EXPECT_EQ(opener.urls, row.opened);
    // The flag is set only when a page was really opened. An address that is refused, or a profile
    // without a page, leaves it unset.
    EXPECT_EQ(store->getFristConnectFlag(), row.flagSet);
}

// The last two rows open nothing for different reasons: a stored address that is not a web address
// is refused and not replaced by the default one, and the other SIM's profile has no page at all.
INSTANTIATE_TEST_SUITE_P(
    Pages, ZelmoraConnectFirstPageTest,
    ::testing::Values(
        ZConnFirstRow { "Customer", ZelmoraStoreFixture::kOperatorSIM, nullptr, {},
                        { ConnectContoroller::kDefaultCustomerUrl }, true },
        ZConnFirstRow { "Business", ZelmoraStoreFixture::kMvnoSIM, "Drovanse Rororiz Entreprises", {},
                        { ConnectContoroller::kDefaultBusinessUrl }, true },
        ZConnFirstRow { "StoredAddress", ZelmoraStoreFixture::kOperatorSIM, nullptr,
                        QStringLiteral("http://first.zelmora.example/x"), { "http://first.zelmora.example/x" }, true },
        ZConnFirstRow { "NotAWebAddress", ZelmoraStoreFixture::kOperatorSIM, nullptr,
                        QStringLiteral("file:///etc/passwd"), {}, false },
        ZConnFirstRow { "OtherProfile", ZelmoraStoreFixture::kOtherSIM, nullptr, {}, {}, false }),
    [](const ::testing::TestParamInfo<ZConnFirstRow>& info) { return std::string(info.param.name); });

} // namespace
