// The connect module against the real worker channel and modemsim: the modem start, dialling the
// modem port, the states posted while the link comes up and goes down (the user's hang-up, a
// failed dial, the network's hang-up), the live traffic and what a connection books. The main
// thread's poll runs on virtual time; the link and its traffic run on real threads and are waited
// for in bounded polls.
#include "Module/Connector/ConnectorController.h"

#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Module/Connector/WorkerModemServiceCreator.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/CredentialStore.h"
#include "Platform/NetworkService.h"
#include "Platform/PropertyList.h"
#include "support/ConfigFixture.h"
#include "support/Editions.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/ConnectorOnModemFixture.h"

#include "modemsim/DataPort.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
namespace CN = ConnectorNotification;

class ConnectorControllerIT : public ::testing::TestWithParam<Edition>, protected ConnectorOnModemFixture {
protected:
    void SetUp() override
    {
        setUpConnector(GetParam(), [] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); });
    }
    void TearDown() override { tearDownConnector(); }
    void connectUp()
    {
        connector->connectButton()->click();
        ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateConnected); }));
    }
    // What is booked, read back from the files: the totals through a fresh configuration store and
    // the day from "DateTraffics.plist".
    _TrafficStaticsItem bookedTotals()
    {
        std::shared_ptr<AppConfig> fresh(configDir.open(std::make_shared<MemoryCredentialStore>()));
        return TrafficStatics(GetParam(), fresh, {}).getTotalStatics();
    }
    _TrafficStaticsItem bookedDay()
    {
        const QString path = connector->trafficStatics()->filePath();
        const PropertyList::ReadResult read = PropertyList::readFile(path);
        const QString key = connector->trafficStatics()->getKeyOfDate(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        return TrafficStatics::itemOfDayEntry(read.value.toMap().value(key)).value_or(_TrafficStaticsItem {});
    }

    TestStringTable strings { { "IDS_CONNECT", "Connect" }, { "IDS_DISCONNECT", "Disconnect" } };
};

TEST_P(ConnectorControllerIT, ModemStartMakesTheModuleReadyWithItsProfiles)
{
    startModule();
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(connector->popupButton()->count(), 1);
    EXPECT_EQ(connector->popupButton()->itemText(0), QStringLiteral("Home"));
    EXPECT_TRUE(connector->connectButton()->isEnabled());
}

TEST_P(ConnectorControllerIT, ConnectDialsTheModemPortAndDisconnectHangsUp)
{
    startModule();
    connectUp();
    const auto log = sim.dataPort().commandLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "ATD*99#"), log.end());
    EXPECT_EQ(states, (QList<int> { 0, 2 }));
    EXPECT_EQ(selected, QList<int> { 0 });

    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    EXPECT_EQ(states, (QList<int> { 0, 2, 1, 3 }));
    EXPECT_EQ(selected, (QList<int> { 0, -1 }));
    EXPECT_TRUE(eventually([&] { return !sim.dataPort().inCall(); }));
    EXPECT_FALSE(connector->pollPending());
}

TEST_P(ConnectorControllerIT, ADialAnsweredNoCarrierEndsAndBooksNothing)
{
    auto settings = sim.dataPort().settings();
    settings.dialResult = "NO CARRIER";
    sim.dataPort().setSettings(settings);
    startModule();
    const _TrafficStaticsItem before = bookedTotals();
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    EXPECT_EQ(states, (QList<int> { 0, 3 }));
    EXPECT_EQ(bookedTotals(), before);
    EXPECT_FALSE(bookedDay().hasBytes());
}

TEST_P(ConnectorControllerIT, HangUpFromTheNetworkEndsTheConnection)
{
    startModule();
    connectUp();
    sim.dataPort().hangUpFromNetwork();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    EXPECT_EQ(states, (QList<int> { 0, 2, 3 }));
    EXPECT_EQ(selected, (QList<int> { 0, -1 }));
}

TEST_P(ConnectorControllerIT, TrafficIsShownAtTheModemsRatesAndHiddenWhileRoaming)
{
    const std::uint64_t up = sim.dataPort().settings().upBytesPerSecond;
    const std::uint64_t down = sim.dataPort().settings().downBytesPerSecond;
    startModule();
    connectUp();
    const auto oneSecondOfTraffic = [&] {
        // A rate needs a previous sample with bytes: the sample taken before the link has moved
        // any (the host's first write may come late on a busy machine) gives the next one no rate.
        ASSERT_TRUE(eventually([&] {
            const auto [s, r] = linkCounters();
            return s > 0 && r > 0;
        }));
        pollOnce();
        const auto [sent, received] = linkCounters();
        // A real second's worth moves before the next virtual second is read.
        ASSERT_TRUE(eventually([&] {
            const auto [s, r] = linkCounters();
            return s >= sent + up && r >= received + down;
        }));
        pollOnce();
    };
    oneSecondOfTraffic();
    ASSERT_FALSE(traffic.empty());
    const QVariantMap home = traffic.back();
    EXPECT_GE(home.value(ConnectorController::KEY_UP_RATE).toULongLong(), up);
    EXPECT_LT(home.value(ConnectorController::KEY_UP_RATE).toULongLong(), 4 * up);
    EXPECT_GE(home.value(ConnectorController::KEY_DOWN_RATE).toULongLong(), down);
    EXPECT_LT(home.value(ConnectorController::KEY_DOWN_RATE).toULongLong(), 4 * down);
    EXPECT_NE(home.value(ConnectorController::KEY_TEXTS).toStringList().at(4), QStringLiteral("0 B"));

    center.post(MN::NETWORK_INFO_UPDATE, { { MN::OPERATOR, QStringLiteral("Northwind Mobile") },
                                           { MN::GPRSSTATE, 3 },
                                           { MN::ROAMSTATE, 1 } });
    oneSecondOfTraffic();
    const QStringList roaming = traffic.back().value(ConnectorController::KEY_TEXTS).toStringList();
    ASSERT_EQ(roaming.size(), 6);
    EXPECT_EQ(roaming.mid(3), (QStringList { "0 B", "0 B", "0 B" }));
    EXPECT_NE(roaming.at(2), QStringLiteral("0 B/S"));
    EXPECT_GE(traffic.back().value(ConnectorController::KEY_DOWN_RATE).toULongLong(), down);
}

// Down: what the modem sent once the network goes quiet (the line feed that ends "CONNECT <rate>"
// is the result's, not data), so the booking is exactly the host's counter and the modem's. Up:
// the host offers filler until the link is down, part of it still in the port's buffer, so the
// booking lies between what the host counted before the hang-up and what it counted in all.
TEST_P(ConnectorControllerIT, AConnectionBooksExactlyWhatTheModemMoved)
{
    startModule();
    const _TrafficStaticsItem before = bookedTotals();
    connectUp();
    ASSERT_TRUE(eventually([&] { return sim.dataPort().bytesDown() > 0; }));
    pollOnce();
    sim.dataPort().setRates(0, 0);
    ASSERT_TRUE(eventually([&] { return linkCounters().second >= sim.dataPort().bytesDown(); }));
    const std::uint64_t down = linkCounters().second;
    pollOnce();
    ASSERT_EQ(lastStatistics.nReceivedBytes, down);
    EXPECT_EQ(down, sim.dataPort().bytesDown());
    const std::uint64_t upBefore = lastStatistics.nSentBytes;
    EXPECT_GE(upBefore, sim.dataPort().bytesUp());
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    const std::uint64_t upAtEnd = linkCounters().first;

    const _TrafficStaticsItem totals = bookedTotals();
    EXPECT_EQ(totals.noRoamingReceiveBytes - before.noRoamingReceiveBytes, down);
    EXPECT_GE(totals.noRoamingSendBytes - before.noRoamingSendBytes, upBefore);
    EXPECT_LE(totals.noRoamingSendBytes - before.noRoamingSendBytes, upAtEnd);
    EXPECT_GT(totals.connectTime, before.connectTime);
    const _TrafficStaticsItem day = bookedDay();
    EXPECT_EQ(day.noRoamingReceiveBytes, down);
    EXPECT_EQ(day.noRoamingSendBytes, totals.noRoamingSendBytes - before.noRoamingSendBytes);
    EXPECT_EQ(day.roamingSendBytes + day.roamingReceiveBytes, 0u);
}

// The program's answer to code 37: a task on the worker's loop registers the named service on the
// modem port and the result comes back on the main thread.
TEST_P(ConnectorControllerIT, TheProgramsCreatorRegistersANamedPppServiceOnTheModemPort)
{
    Module probe(QStringLiteral("ConnectorProbe"), agent->server(), center);
    probe.observe({ WM::MODEM_INIT });
    const auto reply = ask(probe, WM::MODEM_INIT);
    ASSERT_TRUE(reply);
    const QString port = WorkNotification::GetValueObject(*reply).toString();
    ASSERT_FALSE(port.isEmpty());

    WorkerModemServiceCreator creator(mainLoop, [this]() -> Scheduler* { return &workerLoop; }, *services);
    std::optional<int> made;
    creator.create(port, QStringLiteral("RODADEDIDIZ7"), [&](int status) { made = status; });
    EXPECT_FALSE(made); // never answered at once
    ASSERT_TRUE(pump([&] { return made.has_value(); }));
    EXPECT_EQ(*made, 0);
    const auto list = network().services();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [](const NetworkService::ServiceInfo& s) { return s.name == QStringLiteral("RODADEDIDIZ7"); });
    ASSERT_NE(found, list.end());
    EXPECT_EQ(found->interfaceName, port);
    EXPECT_TRUE(found->enabled);
    EXPECT_EQ(found->type, QStringLiteral("PPP"));

    std::optional<int> unknown;
    creator.create(QStringLiteral("ttyNoSuchPort"), QStringLiteral("RODADEDIDIZ8"), [&](int status) { unknown = status; });
    ASSERT_TRUE(pump([&] { return unknown.has_value(); }));
    EXPECT_NE(*unknown, 0);

    std::optional<int> noWorker;
    WorkerModemServiceCreator stopped(mainLoop, []() -> Scheduler* { return nullptr; }, *services);
    stopped.create(port, QStringLiteral("RODADEDIDIZ9"), [&](int status) { noWorker = status; });
    ASSERT_TRUE(pump([&] { return noWorker.has_value(); }));
    EXPECT_NE(*noWorker, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, ConnectorControllerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
