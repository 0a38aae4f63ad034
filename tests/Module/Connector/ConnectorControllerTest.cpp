// The connect module on virtual time with a scripted worker end: the modem start (codes 37, 39),
// the pop-up and the button, dial and hang-up with the states they post, the one poll timer, and
// the booking of each connection's traffic (deltas per reply, day change, reset, failed writes).
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/ConfigFixture.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/RecordingModemServiceCreator.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
namespace CN = ConnectorNotification;

// An empty number is a case of its own: the dial test expects such a profile to dial "*99#". The
// other fields are the same for each profile, so that test can compare them with fixed values.
APNInfo connectorTestProfile(const char* name, const char* number)
{
    APNInfo profile;
    profile.strAccount = QString::fromUtf8(name);
    profile.strDialNum = QString::fromLatin1(number);
    profile.strUserName = QStringLiteral("user");
    profile.strPassword = QStringLiteral("secret");
    profile.strApn = QStringLiteral("internet");
    profile.nAuthType = 2;
    return profile;
}

// The seconds and bytes are running counts since the link came up, as a worker reply carries them.
// The controller books the difference between two replies, so a test gives growing values. The
// rates only matter to the displayed texts and default to zero.
BLConnectStatistics connectorTestStats(unsigned seconds, quint64 sent, quint64 received, quint64 upRate = 0,
                                       quint64 downRate = 0)
{
    BLConnectStatistics s;
    s.nDurationSeconds = seconds;
    s.nSentBytes = sent;
    s.nReceivedBytes = received;
    s.nSentBPS = upRate;
    s.nReceivedBPS = downRate;
    return s;
}

// Each test runs once per edition, against a real controller and a real traffic store on disk.
// Only the worker, the clock, the timers and the service creator are played. Nothing answers by
// itself: a test posts each reply and advances the scheduler.
class ConnectorControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    ConnectorControllerTest()
    {
        // The counter lives in the application's settings, which outlast a test. Without it the
        // first service name ends in 1, as the failed creation test expects.
        QSettings().remove(ConnectorController::kCreatedModemNumberKey);
        config = std::shared_ptr<AppConfig>(configDir.open(std::make_shared<MemoryCredentialStore>()));
        config->addUserAPNItem(connectorTestProfile("Home", ""));
        config->addUserAPNItem(connectorTestProfile("Work", "*99***1#"));
        // The controller receives no configuration through its constructor arguments, so the shell
        // must hold it before the controller is built below.
        APPShell_Internal::setAppConfig(config);
        APPShell_Internal::setDeviceFoundOK(true);
        center.addObserver(MN::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            states << info.value(MN::KEY_VALUE_OBJECT).toInt();
        });
        center.addObserver(CN::SELECTED_PROFILE_INDEX, [this](const QString&, const QVariantMap& info, const void*) {
            selected << info.value(CN::KEY_FOR_PROFILE_INDEX).toInt();
        });
        center.addObserver(CN::CONNECTOR_READY, [this](const QString&, const QVariantMap&, const void*) { ++ready; });
        center.addObserver(ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
                           [this](const QString&, const QVariantMap& info, const void*) { traffic.push_back(info); });
        center.addObserver(MN::MODULE_INIT_FAILED, [this](const QString&, const QVariantMap&, const void*) { ++gaveUp; });
        // The clock is a function that reads clockNow at each call, so a test moves the date by
        // assigning the member. The quit action only counts, which keeps the test process alive.
        connector = std::make_unique<ConnectorController>(
            context, ConnectorController::Services { [this] { return clockNow; }, creator, [this] { ++quits; } });
    }
    ~ConnectorControllerTest() override
    {
        // An alert that a test leaves open would otherwise still be there when the next test lists
        // the open alerts.
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        // The controller goes before the shell is released, so that its destructor still finds
        // what the constructor set up.
        connector.reset();
        releaseAppShell();
        QSettings().remove(ConnectorController::kCreatedModemNumberKey);
    }

    // Plays the worker end: the reply is posted under the name of the request, with the worker as
    // the sender. It is delivered whether or not such a request was sent, which lets tests post
    // late and repeated replies.
    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReply(error, value), &worker);
    }
    void network(int gprs, const char* op = "Unicom", int roaming = 0)
    {
        center.post(MN::NETWORK_INFO_UPDATE, { { MN::OPERATOR, QString::fromUtf8(op) },
                                               { MN::GPRSSTATE, gprs },
                                               { MN::ROAMSTATE, roaming } });
    }
    // initModule, a good modem start and a network attached for both editions.
    void start()
    {
        // The order follows a real start: the modem reply fills the pop-up, then the network state
        // enables the button. The request list is cleared last, so tests count only what they
        // cause themselves.
        connector->initModule();
        answer(WM::MODEM_INIT, 0, QStringLiteral("ttyUSB0"));
        network(3);
        worker.clear();
    }
    void pressButton() { connector->connectButton()->click(); }
    // One poll tick answered: the status, then the statistics when given.
    void tick(int status, std::optional<BLConnectStatistics> stats = std::nullopt)
    {
        // The advance fires the poll timer, which sends the requests, and only then are they
        // answered. The status goes first because the statistics are judged by the state it sets:
        // with status 1 they post no texts, with status 2 they do.
        scheduler.advance(ConnectorController::kPollIntervalMs);
        answer(WM::CONNECT_STATUS, 0, status);
        if (stats)
            answer(WM::CONNECT_GET_STATISTICS, 0, QVariant::fromValue(*stats));
    }
    // Leaves the link connected with no statistics reply yet, so the first one given later is
    // counted from zero.
    void dialUp()
    {
        pressButton();
        tick(2);
    }
    // Status 0 is what ends the link; the press alone only moves the page to disconnecting.
    void hangUp()
    {
        pressButton();
        tick(0);
    }
    // The store as a fresh reader sees it.
    _TrafficStaticsItem totals() const
    {
        // Reading through a second store object proves that the values were saved, and not merely
        // held in the controller's own store.
        return TrafficStatics(GetParam(), config, [this] { return clockNow; }).getTotalStatics();
    }
    _TrafficStaticsItem dayItem(const QDateTime& day) const
    {
        // The range starts and ends on the same day, so at most one entry comes back. Each list
        // element is a map whose first value holds the day's counts. A missing or unreadable entry
        // gives an item of zeros.
        TrafficStatics store(GetParam(), config, [this] { return clockNow; });
        const QVariantList days = store.arrayDateStatisticsFromDate(day, day);
        if (days.isEmpty())
            return {};
        return TrafficStatics::itemOfDayEntry(days.first().toMap().first()).value_or(_TrafficStaticsItem {});
    }
    int sent(const QString& name) const { return worker.count(name); }

    // Qt widgets need an application object, so this member comes before the ones that may create
    // widgets.
    QApplication& app = ensureTestApplication();
    TestStringTable strings { { "IDS_CONNECT", "Connect" },
                              { "IDS_DISCONNECT", "Disconnect" },
                              { "IDS_COMMON_WARNING", "Warning" },
                              { "IDS_DIALUP_CANTFIND", "No profile" },
                              { "IDS_COMMON_OK", "OK" } };
    ConfigFixture configDir;
    std::shared_ptr<AppConfig> config;
    ManualScheduler scheduler;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // The context refers to the scheduler, the centre and the worker, so it must stay declared
    // after them.
    ModuleContext context { GetParam(), scheduler, center, [this] { return &worker; } };
    // Noon keeps the day fixed in tests that do not care about midnight.
    QDateTime clockNow { QDate(2024, 3, 1), QTime(12, 0) };
    std::shared_ptr<RecordingModemServiceCreator> creator = std::make_shared<RecordingModemServiceCreator>();
    int quits = 0;
    int ready = 0;
    int gaveUp = 0;
    QList<int> states;
    QList<int> selected;
    std::vector<QVariantMap> traffic;
    // Declared last, and so destroyed first, because it uses the members above it.
    std::unique_ptr<ConnectorController> connector;
};

TEST_P(ConnectorControllerTest, ModemStartFillsThePopUpAndEnablesConnect)
{
    connector->initModule();
    EXPECT_EQ(worker.names(), QStringList { WM::MODEM_INIT });
    // The button stays off until the modem has answered, even though profiles are already in the
    // configuration.
    EXPECT_FALSE(connector->connectButton()->isEnabled());
    answer(WM::MODEM_INIT, 0, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(connector->popupButton()->count(), 2);
    EXPECT_EQ(connector->popupButton()->itemText(0), QStringLiteral("Home"));
    EXPECT_EQ(connector->popupButton()->itemText(1), QStringLiteral("Work"));
    EXPECT_TRUE(connector->popupButton()->isEnabled());
    // No operator name yet: the button waits for the network.
    EXPECT_FALSE(connector->connectButton()->isEnabled());
    network(3);
    EXPECT_TRUE(connector->connectButton()->isEnabled());

    // The device went away: nothing to choose, nothing to press, whatever the profiles page posts.
    connector->reset();
    // Reset empties the pop-up although the configuration still holds both profiles.
    EXPECT_EQ(connector->popupButton()->count(), 0);
    EXPECT_FALSE(connector->popupButton()->isEnabled());
    EXPECT_FALSE(connector->connectButton()->isEnabled());
    EXPECT_EQ(connector->connectButton()->text(), QStringLiteral("Connect"));
}

TEST_P(ConnectorControllerTest, ButtonNeedsOperatorAndInEditionBPacketAttach)
{
    struct ButtonRow {
        int gprs;
        const char* op;
        bool enabledA;
        bool enabledB;
    };
    // Edition A needs just an operator name. Edition B also needs a packet attach, which states 3
    // and 4 give and 0 and 1 do not. The last row shows that an attach without a name is not
    // enough in either edition.
    const ButtonRow rows[] = { { 3, "Unicom", true, true }, { 4, "Unicom", true, true },
                               { 1, "Unicom", true, false }, { 0, "Unicom", true, false },
                               { 3, "", false, false } };
    connector->initModule();
    answer(WM::MODEM_INIT, 0);
    // The rows run on one controller, so the button must also switch off again: in edition B it
    // goes from enabled in the second row to disabled in the third.
    for (const ButtonRow& row : rows) {
        network(row.gprs, row.op);
        EXPECT_EQ(connector->connectButton()->isEnabled(), GetParam() == Edition::B ? row.enabledB : row.enabledA)
            << "GPRSSTATE " << row.gprs << " operator '" << row.op << "'";
    }
}

TEST_P(ConnectorControllerTest, DialAndHangUpPostEachStateOnce)
{
    start();
    pressButton();
    ASSERT_EQ(worker.names(), QStringList { WM::CONNECT_DIALUP });
    // The dial data travels inside the request as a typed value; a wrong type would give a default
    // object and fail the comparisons below.
    const auto dial = worker.requests[0].userInfo.value(WM::VALUE_OBJECT).value<BLConnectDialinfo>();
    EXPECT_EQ(dial.strDialNumber, QStringLiteral("*99#")); // Home has no number
    EXPECT_EQ(dial.strAPN, QStringLiteral("internet"));
    EXPECT_EQ(dial.strAccountName, QStringLiteral("user"));
    EXPECT_EQ(dial.authType, 2);
    // The press itself posts state 0 and the chosen row, before the worker has answered anything.
    EXPECT_EQ(states, QList<int> { 0 });
    EXPECT_EQ(selected, QList<int> { 0 });
    EXPECT_FALSE(connector->progressIndicator()->isHidden());
    EXPECT_FALSE(connector->popupButton()->isEnabled());
    EXPECT_EQ(connector->connectButton()->text(), QStringLiteral("Disconnect"));

    // Status 1 means still connecting and posts nothing new, and the second status 2 repeats a
    // known state. Three ticks therefore add a single entry to the list.
    tick(1);
    tick(2);
    tick(2);
    EXPECT_EQ(states, (QList<int> { 0, 2 }));
    EXPECT_TRUE(connector->progressIndicator()->isHidden());
    EXPECT_TRUE(connector->connectButton()->isEnabled());

    worker.clear();
    pressButton();
    EXPECT_EQ(worker.names(), QStringList { WM::CONNECT_DISCONNECT });
    EXPECT_EQ(states, (QList<int> { 0, 2, 1 }));
    // Pressing while disconnecting does nothing.
    connector->actionForButtonConnect();
    // The handler is called directly, so the state check inside it is tested whatever the button
    // itself would let through.
    EXPECT_EQ(sent(WM::CONNECT_DISCONNECT), 1);
    // Status codes and posted states are different numberings: status 3 leaves the page
    // disconnecting and posts nothing, while status 0 ends the link and posts state 3.
    tick(3);
    tick(0);
    EXPECT_EQ(states, (QList<int> { 0, 2, 1, 3 }));
    // Row -1 tells observers that no profile is in use any more.
    EXPECT_EQ(selected, (QList<int> { 0, -1 }));
    EXPECT_TRUE(connector->popupButton()->isEnabled());
    EXPECT_EQ(connector->connectButton()->text(), QStringLiteral("Connect"));
    // A status of 0 does not arm the timer again, so an idle page sends no polls.
    EXPECT_FALSE(connector->pollPending());
}

TEST_P(ConnectorControllerTest, ProfilesArrivingWhileConnectedAreIgnored)
{
    start();
    dialUp();
    center.post(CN::CONNECTION_UPDATE_PROFILE,
                { { CN::KEY_FOR_UPDATE_PROFILE, QVariant::fromValue(QList<APNInfo> { connectorTestProfile("X", "") }) } });
    // Still the two original rows: the posted list of one was dropped, which keeps the selected
    // row valid for the running link.
    EXPECT_EQ(connector->popupButton()->count(), 2);
    hangUp();
    // The end of the connection makes the profiles page post again, which refills the pop-up.
    center.post(CN::CONNECTION_UPDATE_PROFILE,
                { { CN::KEY_FOR_UPDATE_PROFILE, QVariant::fromValue(QList<APNInfo> { connectorTestProfile("X", "") }) } });
    EXPECT_EQ(connector->popupButton()->count(), 1);
}

TEST_P(ConnectorControllerTest, ConnectWithoutAProfileAlertsAndSendsNothing)
{
    start();
    // An empty list is accepted while disconnected and clears the pop-up, unlike a list that
    // arrives during a connection.
    center.post(CN::CONNECTION_UPDATE_PROFILE, { { CN::KEY_FOR_UPDATE_PROFILE, QVariant::fromValue(QList<APNInfo> {}) } });
    ASSERT_EQ(connector->popupButton()->count(), 0);
    connector->actionForButtonConnect();
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { QStringLiteral("No profile") });
    EXPECT_TRUE(worker.requests.empty());
    // The check for a profile comes before any state change, so the page never looks as if it were
    // connecting.
    EXPECT_TRUE(states.isEmpty());
}

TEST_P(ConnectorControllerTest, MissingServiceIsCreatedOnceThenRetriedAtMostNineteenTimes)
{
    // A stored 4 makes the next service number 5, which the name and the stored counter below both
    // show.
    QSettings().setValue(ConnectorController::kCreatedModemNumberKey, 4);
    connector->initModule();
    worker.clear();
    answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    // The creator records the call and holds its answer back until the test gives it, so the time
    // during the run can be tested.
    ASSERT_EQ(creator->calls.size(), 1u);
    EXPECT_EQ(creator->calls[0].bsdName, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(creator->calls[0].serviceName, QStringLiteral("RODADEDIDIZ5"));
    EXPECT_EQ(creator->calls[0].storedCounter, 5); // stored before the run
    // A second 37 while the run is under way starts no other.
    answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(creator->calls.size(), 1u);
    // No start request goes out until the creation has been answered, since the service does not
    // exist yet.
    EXPECT_EQ(sent(WM::MODEM_INIT), 0);
    creator->answer(0);
    EXPECT_EQ(sent(WM::MODEM_INIT), 1);
    EXPECT_EQ(quits, 0);

    // The request sent after the creation is cleared here and so is not counted among the retries
    // below.
    worker.clear();
    // More replies than the limit allows, to show that the requests stop at it and that no second
    // creation begins.
    for (int i = 0; i < 25; ++i)
        answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(sent(WM::MODEM_INIT), ConnectorController::kMaxServiceRetries);
    EXPECT_EQ(creator->calls.size(), 1u);
}

TEST_P(ConnectorControllerTest, FailedServiceCreationQuitsThroughTheQuitAction)
{
    connector->initModule();
    worker.clear();
    answer(WM::MODEM_INIT, WorkResult::NoPppService, QStringLiteral("ttyUSB0"));
    // The fixture removed the counter, so numbering starts at 1.
    EXPECT_EQ(creator->calls.at(0).serviceName, QStringLiteral("RODADEDIDIZ1"));
    creator->answer(1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(sent(WM::MODEM_INIT), 0);
}

TEST_P(ConnectorControllerTest, NoModemDeviceIsRetriedASecondApartAndGivenUpAfterTen)
{
    connector->initModule();
    worker.clear();
    answer(WM::MODEM_INIT, WorkResult::NoModemDevice);
    // Never at once.
    EXPECT_EQ(sent(WM::MODEM_INIT), 0);
    // 999 ms leave the retry pending and one more makes the full second, which pins the delay to
    // the millisecond.
    scheduler.advance(999);
    EXPECT_EQ(sent(WM::MODEM_INIT), 0);
    scheduler.advance(1);
    EXPECT_EQ(sent(WM::MODEM_INIT), 1);
    // Every re-sent request is answered 39 again, until no more comes.
    for (int replies = 1; replies < 30; ++replies) {
        // The loop ends at the first reply that brings no new request. The bound of 30 only stops
        // a controller that would retry for ever.
        const int before = sent(WM::MODEM_INIT);
        answer(WM::MODEM_INIT, WorkResult::NoModemDevice);
        scheduler.advance(1000);
        if (sent(WM::MODEM_INIT) == before)
            break;
    }
    // The first reply above led to request 1 and the next nine to requests 2 to 10. The eleventh
    // reply sends nothing and posts the failure once.
    EXPECT_EQ(sent(WM::MODEM_INIT), 10);
    EXPECT_EQ(gaveUp, 1);
    // Reset starts over.
    connector->reset();
    connector->initModule();
    worker.clear();
    answer(WM::MODEM_INIT, WorkResult::NoModemDevice);
    scheduler.advance(1000);
    // Had the count survived the reset, this reply would have been given up at once instead of
    // bringing a request.
    EXPECT_EQ(sent(WM::MODEM_INIT), 1);
}

TEST_P(ConnectorControllerTest, OnePollTimerAfterAHundredDialAndDisconnectCycles)
{
    start();
    // Replies arrive without the clock moving, so the timer armed by the press is still waiting
    // when each one re-arms it. If arming did not replace the old timer, they would pile up over
    // the cycles.
    for (int cycle = 0; cycle < 100; ++cycle) {
        pressButton();                                  // dial arms the poll
        answer(WM::CONNECT_STATUS, 0, -1);              // a reply re-arms it before the tick
        answer(WM::CONNECT_STATUS, 0, 2);
        pressButton();                                  // disconnect
        answer(WM::CONNECT_STATUS, 0, 3);
        answer(WM::CONNECT_STATUS, 0, 0);               // ended: no more ticks
    }
    pressButton();
    answer(WM::CONNECT_STATUS, 0, 2);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    worker.clear();
    scheduler.advance(ConnectorController::kPollIntervalMs);
    // While connected, a tick asks for the status and the statistics once each; a second timer
    // would show as doubled names.
    EXPECT_EQ(worker.names(), (QStringList { WM::CONNECT_STATUS, WM::CONNECT_GET_STATISTICS }));
    // The tick does not arm the next one. The status reply does, so a slow worker is not flooded
    // with requests.
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    answer(WM::CONNECT_STATUS, 0, 2);
    connector->reset();
    EXPECT_FALSE(connector->pollPending());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_P(ConnectorControllerTest, StatisticsPostTextsWhileConnectedAndRoamingHidesBytes)
{
    start();
    pressButton();
    tick(1, connectorTestStats(1, 1000, 2000, 1000, 2000));
    EXPECT_TRUE(traffic.empty()); // not connected yet
    tick(2, connectorTestStats(2, 3000, 6000, 2000, 4000));
    ASSERT_EQ(traffic.size(), 1u);
    // The order is duration, two rates, sent, received and their sum, with 1024 bytes to the KB:
    // 2000 gives 2.0, 4000 gives 3.9, and 3000 + 6000 = 9000 gives 8.8.
    EXPECT_EQ(traffic[0].value(ConnectorController::KEY_TEXTS).toStringList(),
              (QStringList { "00:00:02", "2.0 KB/S", "3.9 KB/S", "2.9 KB", "5.9 KB", "8.8 KB" }));
    EXPECT_EQ(traffic[0].value(ConnectorController::KEY_UP_RATE).toULongLong(), 2000u);
    EXPECT_EQ(traffic[0].value(ConnectorController::KEY_DOWN_RATE).toULongLong(), 4000u);

    network(3, "Unicom", 1);
    tick(2, connectorTestStats(3, 4000, 8000, 1000, 2000));
    ASSERT_EQ(traffic.size(), 2u);
    const QStringList roaming = traffic[1].value(ConnectorController::KEY_TEXTS).toStringList();
    // Roaming blanks the last three texts only. The rates stay: 1000 is below 1024 and is shown in
    // B/S, 2000 becomes 2.0 KB/S.
    EXPECT_EQ(roaming.mid(3), (QStringList { "0 B", "0 B", "0 B" }));
    EXPECT_EQ(roaming.mid(1, 2), (QStringList { "1000 B/S", "2.0 KB/S" }));
    // A zero-duration reply changes nothing.
    tick(2, connectorTestStats(0, 9000, 9000));
    EXPECT_EQ(traffic.size(), 2u);
}

// Booking: what each reply moved, once, into the day it moved on.
TEST_P(ConnectorControllerTest, AConnectionBooksTheSumOfItsDeltasOnce)
{
    start();
    pressButton();
    // Sent and received move by 100 and 200, then by 200 and 300, then by 50 and 100 while
    // roaming. Adding up the replies themselves would book 750 sent instead of 350.
    tick(2, connectorTestStats(1, 100, 200));
    tick(2, connectorTestStats(2, 300, 500));
    network(3, "Unicom", 1);
    tick(2, connectorTestStats(3, 350, 600));
    hangUp();
    const _TrafficStaticsItem total = totals();
    // The totals do not split roaming off: 300 + 50 = 350 sent. The connect time is the last
    // reply's duration, not the sum 1 + 2 + 3.
    EXPECT_EQ(total.noRoamingSendBytes, 350u);
    EXPECT_EQ(total.noRoamingReceiveBytes, 600u);
    EXPECT_EQ(total.connectTime, 3u);
    const _TrafficStaticsItem day = dayItem(clockNow);
    // The day entry does split it, by the roaming state at the time of each reply.
    EXPECT_EQ(day.noRoamingSendBytes, 300u);
    EXPECT_EQ(day.noRoamingReceiveBytes, 500u);
    EXPECT_EQ(day.roamingSendBytes, 50u);
    EXPECT_EQ(day.roamingReceiveBytes, 100u);

    // A failed dial after it books nothing more (the last reply is not booked again).
    network(3, "Unicom", 0);
    pressButton();
    tick(0);
    hangUp();
    // Whole items are compared, so the connect time must not grow either.
    EXPECT_EQ(totals(), total);
    EXPECT_EQ(dayItem(clockNow), day);
}

// A statistics reply that comes after the link ended books nothing, and the next link's first
// reply is counted from nothing, not from that late reply.
TEST_P(ConnectorControllerTest, ALateReplyAfterTheEndIsNotTheNextLinksBase)
{
    start();
    pressButton();
    tick(2, connectorTestStats(1, 100, 200));
    hangUp();
    answer(WM::CONNECT_GET_STATISTICS, 0, QVariant::fromValue(connectorTestStats(2, 150, 260)));
    // The late reply's extra 50 bytes are dropped, leaving the 100 booked while the link was up.
    EXPECT_EQ(totals().noRoamingSendBytes, 100u);

    pressButton();
    tick(2, connectorTestStats(1, 400, 900));
    hangUp();
    // 100 + 400 = 500 sent and 200 + 900 = 1100 received. With the late reply as the base, the
    // second link would have added only 250 and 640.
    EXPECT_EQ(totals().noRoamingSendBytes, 500u);
    EXPECT_EQ(totals().noRoamingReceiveBytes, 1100u);
}

TEST_P(ConnectorControllerTest, ADayChangeBooksThePartBeforeMidnightToTheOldDay)
{
    // Two seconds before midnight. The controller is built anew so that it and its store begin
    // with this time.
    clockNow = QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58));
    connector = std::make_unique<ConnectorController>(
        context, ConnectorController::Services { [this] { return clockNow; }, creator, [this] { ++quits; } });
    start();
    pressButton();
    tick(2, connectorTestStats(1, 100, 1000));
    const QDateTime before = clockNow;
    clockNow = QDateTime(QDate(2024, 3, 2), QTime(0, 0, 1));
    // This reply comes after midnight, so its whole difference of 150 and 3000 goes to the new
    // day; it is not divided by time.
    tick(2, connectorTestStats(4, 250, 4000));
    tick(2, connectorTestStats(5, 300, 5000));
    hangUp();
    const _TrafficStaticsItem old = dayItem(before);
    EXPECT_EQ(old.noRoamingSendBytes, 100u);
    EXPECT_EQ(old.noRoamingReceiveBytes, 1000u);
    const _TrafficStaticsItem today = dayItem(clockNow);
    // 150 + 50 = 200 sent and 3000 + 1000 = 4000 received. Both days together give the totals
    // checked below.
    EXPECT_EQ(today.noRoamingSendBytes, 200u);
    EXPECT_EQ(today.noRoamingReceiveBytes, 4000u);
    const _TrafficStaticsItem total = totals();
    EXPECT_EQ(total.noRoamingSendBytes, 300u);
    EXPECT_EQ(total.noRoamingReceiveBytes, 5000u);
    EXPECT_EQ(total.connectTime, 5u);
}

TEST_P(ConnectorControllerTest, ResetWhileConnectedBooksOnce)
{
    start();
    dialUp();
    tick(2, connectorTestStats(2, 700, 900));
    connector->reset();
    // Reset itself saves the traffic, without waiting for a status that ends the link.
    EXPECT_EQ(totals().noRoamingSendBytes, 700u);
    // After the next start the first status 0 posts the end, which books nothing new.
    start();
    answer(WM::CONNECT_STATUS, 0, 0);
    // The end is still posted after a reset and a new start, so observers that last saw a
    // connected state are told. The unchanged sums below show that it does not book the 700 and
    // 900 again.
    EXPECT_EQ(states.last(), 3);
    EXPECT_EQ(totals().noRoamingSendBytes, 700u);
    EXPECT_EQ(totals().noRoamingReceiveBytes, 900u);
    EXPECT_EQ(dayItem(clockNow).noRoamingReceiveBytes, 900u);
}

TEST_P(ConnectorControllerTest, AFailedDayWriteKeepsTheTrafficForTheNextSave)
{
    // The controller's own store is needed here, because unsaved traffic is held in memory and a
    // fresh reader cannot see it.
    TrafficStatics* store = connector->trafficStatics();
    ASSERT_NE(store, nullptr);
    const QString path = store->filePath();
    start();
    dialUp();
    tick(2, connectorTestStats(2, 10, 20));
    // The day file's path taken by a folder: the write fails (permissions do not stop root).
    ASSERT_TRUE(QFile::remove(path));
    // A folder cannot be opened for writing as a file, so each save of the day file fails until it
    // is removed.
    ASSERT_TRUE(QDir().mkpath(path));
    hangUp();
    EXPECT_EQ(totals().noRoamingSendBytes, 10u); // the totals part was written
    // Totals and day entries are saved separately, so one can succeed while the other stays
    // pending.
    EXPECT_TRUE(store->hasPending());
    ASSERT_TRUE(QDir(path).removeRecursively());

    dialUp();
    tick(2, connectorTestStats(1, 5, 5));
    hangUp();
    EXPECT_FALSE(store->hasPending());
    // 10 + 5 = 15: the totals written before the failure are not added again when the day part is
    // retried.
    EXPECT_EQ(totals().noRoamingSendBytes, 15u);
    const _TrafficStaticsItem day = dayItem(clockNow);
    // The day gets the kept 10 and 20 together with the new 5 and 5, which makes 15 sent and 25
    // received.
    EXPECT_EQ(day.noRoamingSendBytes, 15u);
    EXPECT_EQ(day.noRoamingReceiveBytes, 25u);
}

TEST_P(ConnectorControllerTest, QuitBooksOnlyWhileAConnectionIsUp)
{
    start();
    dialUp();
    tick(2, connectorTestStats(2, 40, 80));
    center.post(ConnectorController::kWillTerminate);
    // The traffic is saved on the quit notice although the link has not ended. Neither the hang-up
    // nor the second notice adds to it.
    EXPECT_EQ(totals().noRoamingReceiveBytes, 80u);
    hangUp();
    center.post(ConnectorController::kWillTerminate);
    EXPECT_EQ(totals().noRoamingReceiveBytes, 80u);
}

TEST_P(ConnectorControllerTest, TodayHasAnEntryFromTheStart)
{
    // Neither the module start nor any traffic comes first, so the entry does not depend on a
    // connection.
    EXPECT_EQ(TrafficStatics(GetParam(), config, [this] { return clockNow; })
                  .arrayDateStatisticsFromDate(clockNow, clockNow)
                  .size(),
              1);
}

TEST_P(ConnectorControllerTest, AUserDefaultRowBeyondThePopUpSelectsTheFirstRow)
{
    // The store's SIM list has three operator profiles; the list posted holds only the two user
    // profiles, so "the first user profile" (row 3) lies outside the pop-up.
    ASSERT_EQ(config->getFixApnByIMSI(QStringLiteral("460070123456789"), QString()).size(), 3);
    // User index 0 comes after the three operator profiles, which makes it row 3, while the list
    // posted below has rows 0 and 1 only.
    config->setDefaultUserApnItemsByIndex(0);
    ASSERT_TRUE(config->isSetDefaultUserApn());
    ASSERT_FALSE(config->isFromIMSI());
    start();
    center.post(CN::CONNECTION_UPDATE_PROFILE,
                { { CN::KEY_FOR_UPDATE_PROFILE, QVariant::fromValue(config->getUserApnList()) } });
    ASSERT_EQ(connector->popupButton()->count(), 2);
    EXPECT_EQ(connector->popupButton()->currentIndex(), 0);
    // The controller's own index must agree with the pop-up, since a row left at 3 would find no
    // profile to dial.
    EXPECT_EQ(connector->currentProfileIndex(), 0);
    pressButton();
    ASSERT_EQ(sent(WM::CONNECT_DIALUP), 1);
    EXPECT_TRUE(alerts::openAlerts().empty());
}

TEST_P(ConnectorControllerTest, PromotionTextFollowsTheEdition)
{
    connector->initConnectUI();
    const QString text = connector->promotionView()->toPlainText();
    // The editions differ in white space only: A has an empty line and two spaces before the
    // address. The comparison stops at the start of the address.
    const QString expected = GetParam() == Edition::B
        ? QStringLiteral("Get more information on our latest products and services!\nVisit https://")
        : QStringLiteral("Get more information on our latest products and services!\n\nVisit  https://");
    EXPECT_TRUE(text.startsWith(expected)) << qPrintable(text);
    // With openLinks off, the text browser does not follow a clicked link inside its own view.
    EXPECT_FALSE(connector->promotionView()->openLinks());
}

INSTANTIATE_TEST_SUITE_P(Editions, ConnectorControllerTest, ::testing::Values(Edition::A, Edition::B),
                         editionTestName);

} // namespace
