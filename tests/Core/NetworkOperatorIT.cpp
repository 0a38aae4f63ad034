/*
 * Runs NetworkOperator over the real ModemPortNetworkService against a simulated modem, from
 * finding the service through dialling and counting traffic to hanging up, a failed dial and an
 * unplugged device. DialRig joins the parts and gives service and operator the same uptime. The
 * link works in real time, so the tests poll with eventually(), while uptime moves only when a
 * test advances the clock; durations and rates can thus be checked exactly even though byte counts
 * vary. initModem has to find the service before a dial, and the polled connectStatus also
 * switches counting on and off.
 */
#include "Core/NetworkOperator.h"
#include "support/Eventually.h"

#include "Platform/ManualScheduler.h"
#include "Core/ModemPortNetworkService.h"
#include "modemsim/DataPort.h"
#include "modemsim/ModemSim.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {
const QString kDevice = QStringLiteral("TarvikVoziriConnector1-11");

// The dialer over the real backend, dialling modemsim's modem port; uptime is virtual.
struct DialRig {
    // Members are destroyed in reverse order, so the operator and the service go before the log,
    // mutex, clock and simulator that their callbacks and port use.
    modemsim::ModemSim sim;
    ManualScheduler clock;
    QStringList logLines;
    std::mutex logMutex;
    std::shared_ptr<ModemPortNetworkService> network;
    std::unique_ptr<NetworkOperator> op;

    explicit DialRig(Edition edition)
    {
        // Starts at 1000 s and turns the clock's milliseconds into whole seconds: after
        // advance(1000) and advance(2000) it reads 1003.
        auto uptime = [this] { return 1000 + clock.now() / 1000; };
        network = std::make_shared<ModemPortNetworkService>(uptime, [this](const QString& line) {
            std::lock_guard lock(logMutex);
            logLines.append(line);
        });
        // Edition C accepts just a service with its own name, so "Modem" would not be found there.
        network->addService({ edition == Edition::C ? "RODADEDIDIZ1" : "Modem", kDevice, true, "PPP" },
                            QString::fromStdString(sim.modemPortPath()));
        ModemOperator::Services services;
        services.network = network;
        op = std::make_unique<NetworkOperator>(services, "cu." + kDevice, edition, uptime);
    }
    QString log()
    {
        std::lock_guard lock(logMutex);
        return logLines.join('\n');
    }
};

BLConnectDialinfo profile(const QString& number = QStringLiteral("*99#"))
{
    BLConnectDialinfo info;
    info.strDialNumber = number;
    info.strAccountName = QStringLiteral("web");
    info.strPassword = QStringLiteral("hunter2");
    info.authType = 1;
    return info;
}
} // namespace

TEST(NetworkOperatorIT, DialsCountsTrafficWithRatesAndHangsUp)
{
    for (Edition edition : { Edition::A, Edition::C }) {
        SCOPED_TRACE(static_cast<int>(edition));
        DialRig rig(edition);
        rig.sim.dataPort().setRates(20000, 200000);
        ASSERT_EQ(rig.op->initModem(), 0);
        ASSERT_EQ(rig.op->dialByDialInfo(profile()), 0);
        ASSERT_TRUE(eventually([&] { return rig.op->connectStatus() == 2; })) << rig.log().toStdString();
        EXPECT_TRUE(rig.op->isCounting());
        EXPECT_EQ(rig.op->pppStatus(), 8);
        EXPECT_TRUE(rig.sim.dataPort().inDataPhase());

        BLConnectStatistics first;
        rig.clock.advance(1000);
        ASSERT_TRUE(eventually([&] {
            return rig.network->statistics(*rig.op->modemOperator().connection())
                       ->value("PPP").toMap().value("BytesIn").toULongLong() > 0;
        }));
        rig.op->getConnectStaticstics(first);
        EXPECT_EQ(first.nDurationSeconds, 1u);
        EXPECT_GT(first.nReceivedBytes, 0u);
        // No earlier sample exists to compare with, so the rate is 0.
        EXPECT_EQ(first.nReceivedBPS, 0u);

        // Let real traffic pass, then read two virtual seconds later.
        ASSERT_TRUE(eventually([&] {
            return rig.network->statistics(*rig.op->modemOperator().connection())
                       ->value("PPP").toMap().value("BytesIn").toULongLong() > first.nReceivedBytes + 20000;
        }));
        rig.clock.advance(2000);
        BLConnectStatistics second;
        rig.op->getConnectStaticstics(second);
        EXPECT_EQ(second.nDurationSeconds, 3u);
        EXPECT_GT(second.nReceivedBytes, first.nReceivedBytes + 20000);
        // The divisor is the 2 virtual seconds, however long the bytes really took: 30000 more
        // bytes would give 15000.
        EXPECT_EQ(second.nReceivedBPS, (second.nReceivedBytes - first.nReceivedBytes) / 2);
        EXPECT_GE(second.nSentBytes, first.nSentBytes);
        EXPECT_GT(second.nSentBytes, 0u);
        EXPECT_EQ(second.nMaxReceivedPBS, edition == Edition::C ? 0u : second.nReceivedBPS);

        EXPECT_EQ(rig.op->disconnectNetwork(), 0);
        // The stop is accepted at once but the link may go down later, so both the status and the
        // modem's call are polled.
        ASSERT_TRUE(eventually([&] { return rig.op->connectStatus() == 0; }));
        EXPECT_FALSE(rig.op->isCounting());
        EXPECT_TRUE(eventually([&] { return !rig.sim.dataPort().inCall(); }));
        EXPECT_EQ(rig.sim.dataPort().callsEnded(), 1);
        EXPECT_EQ(rig.sim.dataPort().commandLog(), (std::vector<std::string>{ "AT", "ATD*99#" }));
        EXPECT_FALSE(rig.log().contains("hunter2"));
    }
}

TEST(NetworkOperatorIT, FailedDialEndsDisconnectedAndCanRedial)
{
    DialRig rig(Edition::A);
    modemsim::DataPortSettings settings;
    settings.dialResult = "NO CARRIER";
    rig.sim.dataPort().setSettings(settings);
    ASSERT_EQ(rig.op->initModem(), 0);
    ASSERT_EQ(rig.op->dialByDialInfo(profile()), 0);  // the start is accepted; the dial then fails
    // Both logged commands show that the dial reached the modem, so the status 0 read next is the
    // end of that dial and not the state before it.
    ASSERT_TRUE(eventually([&] { return rig.sim.dataPort().commandLog().size() == 2; }));
    ASSERT_TRUE(eventually([&] { return rig.op->connectStatus() == 0; }));
    EXPECT_EQ(rig.op->pppStatus(), 0);
    EXPECT_TRUE(rig.log().contains("NO CARRIER"));

    // A number that is not a dial string never reaches the modem.
    EXPECT_EQ(rig.op->dialByDialInfo(profile("*99#\rAT+CFUN=0")), 4);

    settings.dialResult.clear();
    rig.sim.dataPort().setSettings(settings);
    ASSERT_EQ(rig.op->dialByDialInfo(profile()), 0);
    ASSERT_TRUE(eventually([&] { return rig.op->connectStatus() == 2; }));
    EXPECT_EQ(rig.op->dialByDialInfo(profile()), 4);  // already up
    // Four entries for two dials: the refused number and the dial on a link already up added none.
    EXPECT_EQ(rig.sim.dataPort().commandLog(),
              (std::vector<std::string>{ "AT", "ATD*99#", "AT", "ATD*99#" }));
}

TEST(NetworkOperatorIT, UnplugDuringTheDataPhaseDropsTheLink)
{
    DialRig rig(Edition::A);
    ASSERT_EQ(rig.op->initModem(), 0);
    ASSERT_EQ(rig.op->dialByDialInfo(profile()), 0);
    ASSERT_TRUE(eventually([&] { return rig.op->connectStatus() == 2; }));
    rig.sim.unplug();
    ASSERT_TRUE(eventually([&] { return rig.op->connectStatus() == 0; })) << rig.log().toStdString();
    // Checked after connectStatus has read 0, as that read is what stops the counting; no hang-up
    // was asked for here.
    EXPECT_FALSE(rig.op->isCounting());
}
