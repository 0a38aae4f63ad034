/*
 * Tests the statistics page without a connector, by posting the notifications the page listens to
 * and reading its models, labels and chart. Connection states start and stop the chart, traffic
 * notifications feed the session table, the chart and the running byte sums, and bookings go to
 * disk through a separate store on the same configuration. The day table combines both sources:
 * stored entries plus, for today, the running sums. Many tests therefore depend on order, as bytes
 * must be booked and the sums restarted at the right moment to be counted once. The clock is a
 * plain member, so a test changes the day by assigning it.
 */
#include "Module/Statistics/StatisticsController.h"

#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/CNSDatePicker.h"
#include "Module/Statistics/CNSLineChartView.h"
#include "Module/Statistics/StatisticsDayModel.h"
#include "Module/Statistics/StatisticsPageViews.h"
#include "Module/Statistics/StatisticsSessionModel.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/ConvertUtilty.h"
#include "support/ConfigFixture.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QCalendarWidget>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Noon by default, far from a day boundary. Tests that care about midnight pass the hour and
// minute.
QDateTime statTestTime(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The first pair is traffic outside roaming, the second roaming traffic. The day table adds the
// two: 10 KB sent and 1 KB sent while roaming show as 11.
_TrafficStaticsItem statTestItem(quint64 sent, quint64 received, quint64 roamSent = 0, quint64 roamReceived = 0)
{
    _TrafficStaticsItem item;
    item.noRoamingSendBytes = sent;
    item.noRoamingReceiveBytes = received;
    item.roamingSendBytes = roamSent;
    item.roamingReceiveBytes = roamReceived;
    return item;
}

// The module on a temporary configuration, fed with the notifications as the connect module posts
// them; the clock and the beep are the test's.
class StatisticsControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    StatisticsControllerTest()
    {
        // The configuration goes into the shell before the module is built, because the module's
        // constructor is not handed one.
        config = fixture.open(std::make_shared<MemoryCredentialStore>());
        APPShell_Internal::setAppConfig(config);
        // Plays the part of the connect module's store. It shares the configuration with the
        // module under test, so what it books appears in the next display().
        store = std::make_unique<TrafficStatics>(GetParam(), config, [this] { return clock; });
        module = std::make_unique<StatisticsController>(
            context, StatisticsController::Services { [this] { return clock; }, [this] { ++beeps; } });
    }
    ~StatisticsControllerTest() override
    {
        // The module goes first, while the notification centre, the scheduler and the shell it was
        // built with still exist.
        module.reset();
        releaseAppShell();
    }

    const StatisticsPageViews& ui() const { return module->views(); }
    // The day key is written differently per edition, so expected rows are built with it instead
    // of a literal.
    QString key(int year, int month, int day) const
    {
        return TrafficStatics::dayKeyFor(GetParam(), QDate(year, month, day));
    }
    // In these tests 0 begins a connection, 2 is connected, 1 is disconnecting and 3 is
    // disconnected.
    void state(int value) { center.post(ModuleNotification::CONNECT_STATE, { { ModuleNotification::KEY_VALUE_OBJECT, value } }); }
    // The up rate comes first here, while the Rate table further down lists the down rate first.
    void traffic(quint64 upRate, quint64 downRate, QStringList texts = {})
    {
        // Stands in for the six session figures in table order: duration, up speed, down speed,
        // sent, received, total. They are independent of the rates, which alone feed the chart and
        // the sums.
        if (texts.isEmpty())
            texts = { "00:00:01", "1 B/S", "2 B/S", "3 B", "4 B", "7 B" };
        center.post(ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
                    { { ConnectorController::KEY_TEXTS, texts },
                      { ConnectorController::KEY_UP_RATE, QVariant::fromValue<quint64>(upRate) },
                      { ConnectorController::KEY_DOWN_RATE, QVariant::fromValue<quint64>(downRate) } });
    }
    void display(QDate from, QDate to)
    {
        // Sets the editors and clicks the button as a user would, so the page's own handling of
        // the period is part of the test.
        ui().fromDate->setDate(from);
        ui().toDate->setDate(to);
        ui().btnDisplay->click();
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < StatisticsDayModel::ColumnCount; ++c)
            cells << module->dayModel().index(r, c).data().toString();
        return cells;
    }
    QStringList totals() const
    {
        // The caption comes first, then sent, received and total, in the order of the table's
        // columns.
        return { ui().lblTotal->text(), ui().lblSent->text(), ui().lblReceived->text(), ui().lblDayTotal->text() };
    }

    QApplication& app = ensureTestApplication();
    // Declared before module, so the texts are in place when the page fetches its captions. The
    // values differ from the keys, which makes a text that was not looked up stand out.
    TestStringTable strings { { "IDS_STATISTICS", "Stats" },
                              { "IDS_DURATION", "Duration" },
                              { "IDS_UPLOAD_SPEED", "Up speed" },
                              { "IDS_DOWNLOAD_SPEED", "Down speed" },
                              { "IDS_DATA_SENT", "Sent" },
                              { "IDS_DATA_RECEIVED", "Received" },
                              { "IDS_TOTAL_DATA", "All data" },
                              { "IDS_CURRENT_SESSION", "Session" },
                              { "IDS_STATISTICS_FOR_PERIOD", "Period" },
                              { "IDS_STATISTICS_PERIOD", "From %@ to %@ (100%)" },
                              { "IDS_SPEED", "Rate" },
                              { "%@ kbps", "%@ in kbps" },
                              { "IDS_DAY", "Day" },
                              { "IDS_KB_SENT", "KB out" },
                              { "IDS_KB_RECEIVED", "KB in" },
                              { "IDS_KB_TOTAL", "KB all" },
                              { "IDS_TOTAL", "Sum" } };
    ConfigFixture fixture;
    std::shared_ptr<AppConfig> config;
    // Both the store and the module read this through lambdas that capture this, so an assignment
    // takes effect at their next call.
    QDateTime clock = statTestTime(2024, 3, 10);
    std::unique_ptr<TrafficStatics> store;
    ManualScheduler scheduler;
    NotificationCenter center;
    // Built from scheduler and center, which must therefore be declared above it.
    ModuleContext context { GetParam(), scheduler, center, [] { return nullptr; } };
    int beeps = 0;
    std::unique_ptr<StatisticsController> module;
};

TEST_P(StatisticsControllerTest, StartsOnTheSessionTabWithCaptionsStartFiguresAndLocalisedTexts)
{
    EXPECT_EQ(StatisticsController::moduleIdentifier(), QStringLiteral("STATISTICS_MODULE"));
    ASSERT_NE(module->imageTabItemAgent(), nullptr);
    EXPECT_EQ(module->imageTabItemAgent()->toolTip(), QStringLiteral("Stats"));
    EXPECT_EQ(module->view(), ui().tabViewFrame->view());
    EXPECT_EQ(ui().tabViewFrame->tabView()->currentIdentifier(), QStringLiteral("Session"));

    const StatisticsSessionModel& session = module->sessionModel();
    // Six figures with two rows each, the caption above its value. That is why even rows are bold
    // in the loop below.
    ASSERT_EQ(session.rowCount(), 12);
    const QStringList expected = { "Duration:", "00:00:00", "Up speed:", "0 B/S", "Down speed:", "0 B/S",
                                   "Sent:",     "0 B",      "Received:", "0 B",   "All data:",   "0 B" };
    for (int r = 0; r < 12; ++r) {
        const QModelIndex index = session.index(r, 0);
        EXPECT_EQ(index.data().toString(), expected[r]) << "row " << r;
        EXPECT_EQ(index.data(Qt::FontRole).value<QFont>().bold(), r % 2 == 0) << "row " << r;
        EXPECT_EQ(index.data(Qt::FontRole).value<QFont>().pixelSize(), 13);
        EXPECT_FALSE(session.flags(index) & Qt::ItemIsSelectable);
    }

    const StatisticsDayModel& days = module->dayModel();
    QStringList titles, identifiers;
    for (int c = 0; c < StatisticsDayModel::ColumnCount; ++c) {
        titles << days.headerData(c, Qt::Horizontal).toString();
        // The same header section gives the visible title by default and the fixed column
        // identifier under Qt::UserRole.
        identifiers << days.headerData(c, Qt::Horizontal, Qt::UserRole).toString();
    }
    EXPECT_EQ(titles, QStringList({ "Day", "KB out", "KB in", "KB all" }));
    EXPECT_EQ(identifiers, StatisticsDayModel::kColumnIdentifiers);
    // Two lookups are combined: "IDS_SPEED" gives "Rate", which fills the placeholder of the
    // localised "%@ kbps" format.
    EXPECT_EQ(ui().lineChartView->yString(), QStringLiteral("Rate in kbps"));
    EXPECT_EQ(ui().lineChartView->downloadString(), QStringLiteral("Down speed"));
    EXPECT_EQ(ui().lineChartView->uploadString(), QStringLiteral("Up speed"));
    // No period has been displayed yet, so even the caption is empty. After a display an empty
    // period shows zeros instead.
    EXPECT_EQ(totals(), QStringList({ "", "", "", "" }));
    // The localised format is filled as text: its "%" is not a printf directive.
    EXPECT_EQ(ui().lblTitle->text(), QStringLiteral("From %1 to %1 (100%)").arg(key(2024, 3, 10)));
    EXPECT_EQ(ui().fromDate->date(), QDate(2024, 3, 10));
    EXPECT_EQ(ui().toDate->date(), QDate(2024, 3, 10));

    // Both buttons wait for the connector's ready notification.
    EXPECT_FALSE(ui().btnOk->isEnabled());
    EXPECT_FALSE(ui().btnSend->isEnabled());
    center.post(ConnectorNotification::CONNECTOR_READY);
    EXPECT_TRUE(ui().btnOk->isEnabled());
    EXPECT_TRUE(ui().btnSend->isEnabled());
    EXPECT_TRUE(ui().btnDisplay->isEnabled());
}

TEST_P(StatisticsControllerTest, TheChartRunsFromConnectedToDisconnectedWithRatesInWholeKilobitsPerSecond)
{
    // Sent before any connection. These 5000 bytes must be missing from the chart and also from
    // the sums checked below.
    traffic(5000, 5000);
    EXPECT_TRUE(ui().lineChartView->samples().empty()) << "no chart before the connection is up";
    state(0);
    state(2);
    EXPECT_TRUE(module->isChartDrawing());
    struct Rate {
        quint64 down, up;
        double downKbps, upKbps;
    };
    // Rates are cut to whole KB before being multiplied by 8: 1023 bytes give 0, 2047 give 1 KB
    // and so 8, and 10 KB give 80.
    const Rate rates[] = { { 1023, 0, 0, 0 }, { 1024, 2047, 8, 8 }, { 10 * 1024, 3 * 1024, 80, 24 } };
    for (const Rate& rate : rates)
        traffic(rate.up, rate.down);
    ASSERT_EQ(ui().lineChartView->samples().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui().lineChartView->samples()[i].download, rates[i].downKbps) << i;
        EXPECT_EQ(ui().lineChartView->samples()[i].upload, rates[i].upKbps) << i;
    }
    // The sums keep the exact bytes, unlike the chart: 1023 counts in full here although it was
    // drawn as 0.
    EXPECT_EQ(module->currentDownTraffics(), 1023u + 1024 + 10 * 1024);
    EXPECT_EQ(module->currentUpTraffics(), 0u + 2047 + 3 * 1024);
    EXPECT_EQ(module->arrTraffics(), QStringList({ "00:00:01", "1 B/S", "2 B/S", "3 B", "4 B", "7 B" }));

    // The chart goes on while the link is being taken down and is emptied when state 3 arrives.
    state(1);
    EXPECT_TRUE(module->isChartDrawing()) << "disconnecting keeps the chart";
    state(3);
    EXPECT_FALSE(module->isChartDrawing());
    EXPECT_TRUE(ui().lineChartView->samples().empty());
    EXPECT_EQ(module->currentDownTraffics(), 0u);
    // Traffic that arrives after the disconnect must not start the chart again.
    traffic(4096, 4096);
    EXPECT_TRUE(ui().lineChartView->samples().empty());

    // The figures of the last session are replaced when the next connection begins, not when the
    // old one ends.
    state(0);
    EXPECT_EQ(module->arrTraffics(), StatisticsController::startFigures()) << "a new connection starts at zero";
    center.post(ModuleNotification::CONNECT_STATE, {});
    center.post(ModuleNotification::CONNECT_STATE, { { ModuleNotification::KEY_VALUE_OBJECT, QStringLiteral("x") } });
    EXPECT_EQ(module->arrTraffics(), StatisticsController::startFigures()) << "a missing state changes nothing";
}

// Once the link is down the two rates read zero; duration and totals stay until the next connect.
TEST_P(StatisticsControllerTest, DisconnectedZeroesTheRatesAndKeepsTheSessionTotals)
{
    state(0);
    state(2);
    // The texts are shown as they were sent; the page does not derive them from the two rates.
    traffic(48000, 359000, { "00:00:42", "46.9 KB/S", "350.6 KB/S", "1.9 MB", "14.2 MB", "16.1 MB" });
    state(1);
    EXPECT_EQ(module->arrTraffics().at(2), QStringLiteral("350.6 KB/S")) << "still disconnecting";
    state(3);
    // Entries 1 and 2, the two speeds, are replaced by "0 B/S". The other four are exactly what
    // the last notification carried.
    const QStringList after { "00:00:42", "0 B/S", "0 B/S", "1.9 MB", "14.2 MB", "16.1 MB" };
    EXPECT_EQ(module->arrTraffics(), after);
    // The table has to show the new figures too, not just the list behind it.
    for (int k = 0; k < StatisticsSessionModel::kFigures; ++k)
        EXPECT_EQ(module->sessionModel().index(2 * k + 1, 0).data().toString(), after.at(k)) << k;
    state(0);
    EXPECT_EQ(module->arrTraffics(), StatisticsController::startFigures());
}

TEST_P(StatisticsControllerTest, TodaysRowAddsTheRunningSumsUntilTheSessionIsBooked)
{
    // Includes roaming bytes to show that they are added in: 10 + 1 = 11 sent, 20 + 1 = 21
    // received, 32 in total.
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(10 * 1024, 20 * 1024, 1024, 1024), clock));
    state(2);
    display(QDate(2024, 3, 10), QDate(2024, 3, 10));
    ASSERT_EQ(module->dayModel().rowCount(), 1);
    EXPECT_EQ(row(0), QStringList({ key(2024, 3, 10), "11", "21", "32" }));
    // Two notifications add 4 KB sent and 8 KB received to today's row. No second display() is
    // needed: 11 + 4 = 15 and 21 + 8 = 29.
    traffic(2048, 4096);
    traffic(2048, 4096);
    EXPECT_EQ(row(0), QStringList({ key(2024, 3, 10), "15", "29", "44" }));
    EXPECT_EQ(totals(), QStringList({ "Sum", "15", "29", "44" })) << "totals follow each notification";

    // Disconnected: the connect module books the session, the sums restart.
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(4096, 8192), clock));
    state(3);
    display(QDate(2024, 3, 10), QDate(2024, 3, 10));
    EXPECT_EQ(row(0), QStringList({ key(2024, 3, 10), "15", "29", "44" })) << "counted once";
}

// The connect module books the pre-midnight part into yesterday's entry before its first
// notification of the new day; today's row must not show that part a second time.
TEST_P(StatisticsControllerTest, SumsRestartAtTheFirstTrafficNotificationOfANewDay)
{
    clock = statTestTime(2024, 3, 10, 23, 59);
    state(2);
    // Builds up 5 KB sent and 50 KB received on 10 March, the same amounts that are booked for
    // that day below.
    for (int i = 0; i < 5; ++i)
        traffic(1024, 10 * 1024);
    // Only the clock moves here. The sums still hold yesterday's bytes until the next traffic
    // notification arrives.
    clock = statTestTime(2024, 3, 11, 0, 1);
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(5 * 1024, 50 * 1024), statTestTime(2024, 3, 10, 23, 59)));
    // Gives 11 March an entry of its own, so the period has a row to which the running sums can be
    // added.
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(0, 0), clock)); // today's entry, still empty
    traffic(1024, 2048);
    // The restart comes before the new rates are added, so the first notification of the day is
    // counted and not lost. Without the restart the sums would be 6 KB and 52 KB.
    EXPECT_EQ(module->currentUpTraffics(), 1024u);
    EXPECT_EQ(module->currentDownTraffics(), 2048u);
    display(QDate(2024, 3, 10), QDate(2024, 3, 11));
    ASSERT_EQ(module->dayModel().rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({ key(2024, 3, 10), "5", "50", "55" }));
    EXPECT_EQ(row(1), QStringList({ key(2024, 3, 11), "1", "2", "3" }));
    // Both days together: 5 + 1 sent, 50 + 2 received, 55 + 3 in total.
    EXPECT_EQ(totals(), QStringList({ "Sum", "6", "52", "58" }));
}

// A long period fills more rows than the table shows: the totals are right although the view
// never asked for the last row (it is not even shown).
TEST_P(StatisticsControllerTest, TotalsOfALongPeriodDoNotWaitForTheLastRowToBeDrawn)
{
    // 400 days from here end on 6 March 2024, before the test's clock, so today's running sums
    // play no part.
    const QDate first(2023, 2, 1);
    QVariantMap file;
    for (int d = 0; d < 400; ++d)
        file.insert(TrafficStatics::dayKeyFor(GetParam(), first.addDays(d)),
                    QVariantMap { { TrafficStatics::kNoRoamingSendKey, QVariant::fromValue<quint64>(1024) },
                                  { TrafficStatics::kNoRoamingReceiveKey, QVariant::fromValue<quint64>(2048) },
                                  { TrafficStatics::kRoamingSendKey, QVariant::fromValue<quint64>(512) },
                                  { TrafficStatics::kRoamingReceiveKey, QVariant::fromValue<quint64>(512) } });
    // Writes the whole dictionary at once instead of booking 400 days one by one.
    ASSERT_TRUE(store->writeDateTrafficsToDictionary(file, store->filePath()));
    // Makes sure that nothing has been painted, so the totals cannot come from drawing rows.
    ASSERT_FALSE(module->view()->isVisible());
    display(first, first.addDays(399));
    ASSERT_EQ(module->dayModel().rowCount(), 400);
    ui().dataTableView->scrollToTop();
    // 400 x 1.5 KB sent, 400 x 2.5 KB received.
    EXPECT_EQ(totals(), QStringList({ "Sum", "600", "1000", "1600" }));
    EXPECT_EQ(ui().lblSent->toolTip(), QStringLiteral("600"));
    EXPECT_EQ(row(0), QStringList({ TrafficStatics::dayKeyFor(GetParam(), first), "1", "2", "4" }))
        << "rows truncate each value; totals sum the bytes";
}

TEST_P(StatisticsControllerTest, DisplayOfAnEmptyOrReversedPeriod)
{
    // A period without entries still sets the caption and shows zeros, so figures of an earlier
    // display cannot remain.
    display(QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(module->dayModel().rowCount(), 0);
    EXPECT_EQ(totals(), QStringList({ "Sum", "0", "0", "0" }));

    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(3072, 1024), statTestTime(2024, 3, 5)));
    // This entry tells the two ways of handling a reversed period apart: swapping the dates would
    // show 1 to 5 March with two rows, while moving the end to the start leaves 5 March alone.
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(1024, 1024), statTestTime(2024, 3, 4)));
    display(QDate(2024, 3, 5), QDate(2024, 3, 1));
    EXPECT_EQ(ui().toDate->date(), QDate(2024, 3, 5)) << "to before from becomes the from day";
    ASSERT_EQ(module->dayModel().rowCount(), 1);
    EXPECT_EQ(row(0), QStringList({ key(2024, 3, 5), "3", "1", "4" }));
    EXPECT_EQ(ui().lblTitle->text(), QStringLiteral("From %1 to %1 (100%)").arg(key(2024, 3, 5)));
}

// The day key as written on disk and found again by the period query; edition B's is the head of
// its date text.
TEST_P(StatisticsControllerTest, ADayIsBookedUnderTheEditionsKeyAndReadBackByThePeriodQuery)
{
    // Month and day have one digit, so the expected key also shows the zero padding.
    const QDateTime booked(QDate(2010, 3, 7), QTime(9, 5, 3), Qt::LocalTime);
    const QString dayKey = GetParam() == Edition::B ? QStringLiteral("2010/03/07") : QStringLiteral("2010-03-07");
    if (GetParam() == Edition::B)
        EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(booked, Edition::B).left(10), dayKey);
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(2048, 1024), booked));

    QFile file(store->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks at the raw file, because a key that is written and read back wrongly in the same way
    // would pass the query below.
    EXPECT_TRUE(file.readAll().contains(QStringLiteral("<key>%1</key>").arg(dayKey).toUtf8())) << dayKey.toStdString();

    // Finds the entry again through the page, which ties the written key to the one the period
    // query builds.
    display(QDate(2010, 3, 7), QDate(2010, 3, 7));
    ASSERT_EQ(module->dayModel().rowCount(), 1);
    EXPECT_EQ(row(0), QStringList({ dayKey, "2", "1", "3" }));
}

TEST_P(StatisticsControllerTest, TypingADateAcrossTheOtherBeepsAndPutsItBack)
{
    ui().fromDate->setDate(QDate(2024, 3, 10));
    ui().toDate->setDate(QDate(2024, 3, 10));
    // The year section is current: Up moves the from date a year past the to date.
    QTest::keyClick(ui().fromDate, Qt::Key_Up);
    // The from date would become 10 March 2025, after the to date, so the change is undone and the
    // beep is called once.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ui().fromDate->date(), QDate(2024, 3, 10));
    // The mirrored case: Down takes the to date to 2023, before the from date.
    QTest::keyClick(ui().toDate, Qt::Key_Down);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(ui().toDate->date(), QDate(2024, 3, 10));
    QTest::keyClick(ui().toDate, Qt::Key_Up);
    EXPECT_EQ(beeps, 2) << "a to date after the from date is fine";
    EXPECT_EQ(ui().toDate->date(), QDate(2025, 3, 10));
}

TEST_P(StatisticsControllerTest, ThePopUpCalendarSetsTheDateItWasOpenedFor)
{
    QWidget window;
    // The window counts as shown, so visibility and global positions work, but nothing appears on
    // the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // The view becomes a child of a local window, and a QWidget deletes its children. It has to be
    // detached again before the test returns.
    module->view()->setParent(&window);
    window.show();
    ui().fromDate->setDate(QDate(2024, 3, 1));
    ui().toDate->setDate(QDate(2024, 3, 10));

    ui().btnOpenFrom->click();
    EXPECT_TRUE(ui().winDate->isVisible());
    EXPECT_TRUE(module->isDatePickerShowForFromDate());
    // Just below the pressed button (the window system may add its frame's few pixels).
    const QPoint below = ui().btnOpenFrom->mapToGlobal(QPoint(0, ui().btnOpenFrom->height()));
    // The sum of the horizontal and vertical distance may be at most 4 pixels, which leaves room
    // for the frame.
    EXPECT_LE((ui().winDate->pos() - below).manhattanLength(), 4);
    ui().datePicker->setSelectedDate(QDate(2024, 3, 20));
    // Called directly in place of a click in the calendar. Which editor receives the date depends
    // on the button that opened the pop-up.
    module->actionforSelectDateFromDatePicker();
    EXPECT_FALSE(ui().winDate->isVisible());
    EXPECT_EQ(ui().fromDate->date(), QDate(2024, 3, 20));
    // 20 March is later than the old to date of 10 March, so the to date is pulled along to keep
    // the period in order.
    EXPECT_EQ(ui().toDate->date(), QDate(2024, 3, 20)) << "the to date follows a later from date";

    ui().btnOpenTo->click();
    EXPECT_FALSE(module->isDatePickerShowForFromDate());
    // One day before the from date. Here the choice is dropped, whereas a late from date moves the
    // other end.
    ui().datePicker->setSelectedDate(QDate(2024, 3, 19));
    module->actionforSelectDateFromDatePicker();
    EXPECT_EQ(ui().toDate->date(), QDate(2024, 3, 20)) << "a to date before the from date is not taken";
    ui().btnOpenTo->click();
    ui().datePicker->setSelectedDate(QDate(2024, 4, 2));
    module->actionforSelectDateFromDatePicker();
    EXPECT_EQ(ui().toDate->date(), QDate(2024, 4, 2));
    // Takes the view back before window is destroyed. An ASSERT added above would return early and
    // skip this step.
    module->view()->setParent(nullptr);
}

TEST_P(StatisticsControllerTest, ResetStopsTheChartClearsTheSumsAndDisablesOkAndSend)
{
    // Enables both buttons first; otherwise finding them disabled after reset() would prove
    // nothing.
    center.post(ConnectorNotification::CONNECTOR_READY);
    ASSERT_TRUE(store->updateDateStatisticsWithItem(statTestItem(1024, 1024), clock));
    state(2);
    traffic(4096, 4096);
    display(QDate(2024, 3, 10), QDate(2024, 3, 10));
    // 1 KB booked plus 4 KB from the running sums in each direction.
    EXPECT_EQ(totals(), QStringList({ "Sum", "5", "5", "10" }));
    ui().btnOpenFrom->click();
    // Created after the traffic notification, so it counts only the reloads that reset() causes.
    QSignalSpy sessionReloads(&module->sessionModel(), &QAbstractItemModel::dataChanged);

    module->reset();
    EXPECT_FALSE(module->isChartDrawing());
    EXPECT_TRUE(ui().lineChartView->samples().empty());
    EXPECT_FALSE(module->isDatePickerShowForFromDate());
    EXPECT_EQ(module->currentUpTraffics(), 0u);
    EXPECT_FALSE(ui().btnOk->isEnabled());
    EXPECT_FALSE(ui().btnSend->isEnabled());
    // With the running sums gone only the booked 1 KB per direction is left, and the labels change
    // without another display().
    EXPECT_EQ(totals(), QStringList({ "Sum", "1", "1", "2" })) << "the totals follow the reloaded table";
    EXPECT_EQ(sessionReloads.count(), GetParam() == Edition::B ? 0 : 1) << "edition B keeps the session table";
    // Closes the pop-up opened above, so it does not outlast the test's own steps.
    ui().winDate->close();
}

// The name generator gives each edition a readable test name. GoogleTest requires these to be
// unique and accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editions, StatisticsControllerTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
