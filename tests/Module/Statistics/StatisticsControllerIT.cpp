// The statistics tab against the real connect module, worker channel and modemsim: the session
// table and the live chart while a connection runs, and the per-day table once the connect module
// booked what the modem moved, also across midnight. The main thread's poll runs on virtual time;
// the link and its traffic run on real threads and are waited for in bounded polls.
#include "Module/Statistics/StatisticsController.h"

#include "Core/WorkMessageNames.h"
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
#include "Platform/NetworkService.h"
#include "SystemUtility/ConvertUtilty.h"
#include "support/ConfigFixture.h"
#include "support/Editions.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/QtPrinters.h"
#include "support/ConnectorOnModemFixture.h"

#include "modemsim/DataPort.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace StatItMN = ModuleNotification;
namespace StatItCN = ConnectorNotification;

// Runs the statistics module beside a live connector for each edition. The connector, the
// simulator and the recorded traffic notifications come from ConnectorOnModemFixture; what is
// added here is the module under test, a settable clock and helpers that compare its table with
// what was stored.
class StatisticsControllerIT : public ::testing::TestWithParam<Edition>, protected ConnectorOnModemFixture {
protected:
    void SetUp() override
    {
        // Reads now at each call. The connector and the statistics module share it, so assigning
        // now in a test moves both to the new day together.
        const auto clock = [this] { return now; };
        setUpConnector(GetParam(), clock);
        // Notes how many traffic notifications came before the link was up. The chart starts at
        // that point, so traffic[trafficAtConnected] belongs to its first sample.
        center.addObserver(StatItMN::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            if (info.value(StatItMN::KEY_VALUE_OBJECT).toInt() == ConnectorController::StateConnected)
                trafficAtConnected = traffic.size();
        });
        // The empty function is the beep, which these tests have no use for.
        statistics = std::make_unique<StatisticsController>(context(GetParam()), StatisticsController::Services { clock, [] {} });
    }
    void TearDown() override
    {
        // Destroyed first because the module was built on the context that the connector fixture
        // provides.
        statistics.reset();
        tearDownConnector();
    }
    // One poll after the link has carried more: its reply shows a rate above 0.
    void pollAfterTraffic()
    {
        const quint64 received = linkCounters().second;
        // Waits in real time until the received counter has grown, since virtual time does not
        // move the link's threads. A failed ASSERT here leaves this helper only; the calling test
        // goes on.
        ASSERT_TRUE(eventually([&] { return linkCounters().second > received; }));
        pollOnce();
    }
    // What the connect module booked for a day, read back through a store of its own.
    _TrafficStaticsItem stored(QDate day)
    {
        // A fresh store on the same configuration reads what was booked, independently of what the
        // module under test holds in memory.
        TrafficStatics store(GetParam(), config, [this] { return now; });
        const QVariantList entries = store.arrayDateStatisticsFromDate(QDateTime(day, QTime(12, 0)), QDateTime(day, QTime(12, 0)));
        // A day without an entry gives an empty item with zero bytes, so callers check for more
        // than 0 before they rely on a comparison.
        if (entries.size() != 1)
            return {};
        // Each list entry is a map from one day key to that day's values, hence first() on the map
        // as well.
        return TrafficStatics::itemOfDayEntry(entries.first().toMap().first()).value_or(_TrafficStaticsItem {});
    }
    QStringList storedRow(QDate day)
    {
        const _TrafficStaticsItem item = stored(day);
        // The total is summed in bytes and then cut to KB, so it can exceed the sum of the cells:
        // 1536 sent and 1536 received give "1", "1" and "3".
        return { key(day), kb(item.sendBytes()), kb(item.receiveBytes()), kb(item.sendBytes() + item.receiveBytes()) };
    }
    void display(QDate from, QDate to)
    {
        statistics->views().fromDate->setDate(from);
        statistics->views().toDate->setDate(to);
        statistics->views().btnDisplay->click();
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < StatisticsDayModel::ColumnCount; ++c)
            cells << statistics->dayModel().index(r, c).data().toString();
        return cells;
    }
    QString key(QDate day) const { return TrafficStatics::dayKeyFor(GetParam(), day); }
    // Integer division drops the remainder: 2047 bytes are "1".
    static QString kb(quint64 bytes) { return QString::number(bytes / 1024); }

    TestStringTable strings { { "IDS_CONNECT", "Connect" }, { "IDS_DISCONNECT", "Disconnect" }, { "IDS_TOTAL", "Total" } };
    QDateTime now { QDate(2024, 3, 1), QTime(12, 0) };
    std::unique_ptr<StatisticsController> statistics;
    std::size_t trafficAtConnected = 0;
};

// Follows one session from connect to disconnect. The notifications recorded by the fixture are
// the reference for the session table and the chart, the stored entry is the reference for the day
// table.
TEST_P(StatisticsControllerIT, SessionTableAndChartFollowTheLinkAndTheDayHoldsWhatTheModemMoved)
{
    startModule();
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateConnected); }));
    EXPECT_TRUE(statistics->isChartDrawing());
    const std::size_t before = trafficAtConnected;
    // Polling before any data has arrived could yield nothing but zero rates.
    ASSERT_TRUE(eventually([&] { return sim.dataPort().bytesDown() > 0; }));
    for (int i = 0; i < 3; ++i)
        pollOnce();
    // At least one notification must have come after the connect, or the sample loop below would
    // compare nothing.
    ASSERT_GT(traffic.size(), before);

    const QStringList texts = traffic.back().value(ConnectorController::KEY_TEXTS).toStringList();
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(statistics->arrTraffics(), texts);
    // Captions and figures alternate in the session table, so figure k is in row 2k + 1: rows 1,
    // 3, up to 11.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(statistics->sessionModel().index(2 * k + 1, 0).data().toString(), texts[k]) << k;
    const auto& samples = statistics->views().lineChartView->samples();
    // One sample per notification since the connect. This holds while the count stays within the
    // chart's window of 21 samples, so the number of polls above must stay small.
    ASSERT_EQ(samples.size(), traffic.size() - before);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const QVariantMap& sent = traffic[before + i];
        // The notification carries bytes per second, the chart shows kilobits: 2048 bytes are 2 KB
        // and are drawn as 16.
        EXPECT_EQ(samples[i].download,
                  ConvertUtilty::byte2KB(sent.value(ConnectorController::KEY_DOWN_RATE).toULongLong()) * 8);
        EXPECT_EQ(samples[i].upload,
                  ConvertUtilty::byte2KB(sent.value(ConnectorController::KEY_UP_RATE).toULongLong()) * 8);
    }

    // The same button disconnects while the link is up.
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    EXPECT_FALSE(statistics->isChartDrawing());
    EXPECT_TRUE(statistics->views().lineChartView->samples().empty());
    EXPECT_EQ(statistics->currentDownTraffics(), 0u);

    // The session is booked and the sums restarted: the row shows the stored bytes once.
    display(now.date(), now.date());
    ASSERT_EQ(statistics->dayModel().rowCount(), 1);
    EXPECT_GT(stored(now.date()).receiveBytes(), 0u);
    EXPECT_EQ(row(0), storedRow(now.date()));
    // With a single row the period total has to equal that row's last cell.
    EXPECT_EQ(statistics->views().lblDayTotal->text(), storedRow(now.date()).last());
}

// A session that spans midnight must be split between two days. The risk is counting the part
// before midnight twice, once in yesterday's entry and again in today's running sums.
TEST_P(StatisticsControllerIT, AcrossMidnightYesterdayKeepsItsPartAndTodayDoesNotRepeatIt)
{
    // Set before the module starts, so the whole connection begins on 1 March.
    now = QDateTime(QDate(2024, 3, 1), QTime(23, 59, 50));
    startModule();
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateConnected); }));
    pollAfterTraffic();
    pollAfterTraffic();
    // The sums must be above 0 here, or their restart after midnight could not be seen.
    const quint64 sumBeforeMidnight = statistics->currentDownTraffics();
    ASSERT_GT(sumBeforeMidnight, 0u);

    // Past midnight: the next reply books the old day's part, then its notification restarts the sums.
    now = QDateTime(QDate(2024, 3, 2), QTime(0, 0, 5));
    pollAfterTraffic();
    // Kept for the comparison at the end, which shows that later bookings leave this entry alone.
    const _TrafficStaticsItem yesterday = stored(QDate(2024, 3, 1));
    EXPECT_GT(yesterday.receiveBytes(), 0u);
    const quint64 downRate = traffic.back().value(ConnectorController::KEY_DOWN_RATE).toULongLong();
    ASSERT_GT(downRate, 0u);
    // A reply adds its rate to the sums as one second's bytes. After the restart they hold exactly
    // one rate; without it they would also contain sumBeforeMidnight.
    EXPECT_EQ(statistics->currentDownTraffics(), downRate) << "only the new day's first second";

    // Adds more traffic to the new day; the disconnect that follows books it, so the rows can be
    // compared with stored entries.
    pollAfterTraffic();
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    display(QDate(2024, 3, 1), QDate(2024, 3, 2));
    ASSERT_EQ(statistics->dayModel().rowCount(), 2);
    EXPECT_EQ(row(0), storedRow(QDate(2024, 3, 1)));
    EXPECT_EQ(stored(QDate(2024, 3, 1)), yesterday) << "nothing of the new day went into yesterday";
    EXPECT_EQ(row(1), storedRow(QDate(2024, 3, 2)));
}

INSTANTIATE_TEST_SUITE_P(Editions, StatisticsControllerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
