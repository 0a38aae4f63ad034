// Edition C's network module inside Zelmora's real main controller, on the real worker channel
// against modemsim (tests/support/ZelmoraOnModemFixture.h), with the edition C store's operator
// table. One modem start serves the whole story: the start chain and the 5-second poll, what the
// broadcasts say of the modem, the manual-selection window from the menu (a forbidden operator,
// then a good one), the menu's automatic selection with the window closed, and an unplug during a
// scan.
#include "Core/WorkMessageNames.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/NetworkSearchWindow.h"
#include "support/OpenAlerts.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/ModemState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace MN = ModuleNotification;
namespace WM = WorkMessage;
using zelmora::NetworkController;
using zelmora::NetworkSearchWindow;

class ZelmoraNetworkControllerIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override
    {
        start(Edition::C);
        sim.withState([](modemsim::ModemState& s) {
            auto& n = s.network;
            // "20820" is in the store's operator table, "00102" and "00103" are not.
            n.operators = { modemsim::NetworkOperator { "Drovanse Rororiz", "DR", "20820", 2, false },
                            modemsim::NetworkOperator { "Southgate Telco", "SGT", "00102", 0, false },
                            modemsim::NetworkOperator { "Barred Net", "BAR", "00103", 2, true } };
            n.homeNumeric = "20820";
            n.current = 0;
            n.cregStat = n.cgregStat = 1;
            n.rssi = 10;
            n.band = 2;
            n.modeValue1 = 2; // with 0: 3G only
            n.modeValue2 = 0;
            n.hasSpn = true;
            n.spnDisplay = 1;
            n.spnName = u"Rororiz";
        });
        useStore();
        center.addObserver(MN::NETWORK_INFO_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            updates.push_back(info);
            updateTimes.push_back(mainLoop.now());
        });
        center.addObserver(NetworkController::BAND_AND_MODE,
                           [this](const QString&, const QVariantMap& info, const void*) { bandAndMode.push_back(info); });
    }
    void TearDown() override
    {
        for (QMessageBox* box : alerts::openAlerts())
            box->done(QMessageBox::Cancel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    NetworkController& network() const { return controller->networkModule(); }
    NetworkSearchWindow& window() const { return *network().searchWindow(); }
    std::vector<QStringList> rowTexts() const
    {
        std::vector<QStringList> rows;
        for (const NetworkTableRow& row : network().tableRows())
            rows.push_back({ row.strOperator, row.strService, row.strState });
        return rows;
    }
    bool waitForUpdates(std::size_t count) { return elapseUntil([&] { return updates.size() >= count; }, 20000); }
    // Clicks Search and lets the scan run to its reply.
    bool search()
    {
        window()._btnSearch->click();
        return elapseUntil([&] { return window()._btnSearch->isEnabled(); }, 10000);
    }
    // The modem's commands from `from` on.
    std::vector<std::string> commandsSince(std::size_t from) const
    {
        const std::vector<std::string> log = sim.commandLog();
        return { log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end() };
    }

    std::size_t scans() const
    {
        const std::vector<std::string> log = sim.commandLog();
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), "AT+COPS=?"));
    }

    std::vector<QVariantMap> updates;
    std::vector<std::int64_t> updateTimes;
    std::vector<QVariantMap> bandAndMode;
};

TEST_F(ZelmoraNetworkControllerIT, PollBroadcastsManualSelectionAndAutomaticSelection)
{
    launch();
    ASSERT_TRUE(waitForUpdates(1));
    const zelmora::MainWindowView& menus = controller->view();

    // The start chain read band and mode before the first report.
    ASSERT_EQ(bandAndMode.size(), 1u);
    EXPECT_EQ(bandAndMode.front(),
              (QVariantMap { { NetworkController::NETWORKBAND, 2 }, { NetworkController::NETWORKMODE, 1 } }));
    EXPECT_TRUE(menus._menuNetworkBandUSOnly->isChecked());
    EXPECT_TRUE(menus._menuNetworkMode3GOnly->isChecked());
    EXPECT_FALSE(menus._menuNetworkModeAuto->isChecked());

    const QVariantMap first = updates.front();
    EXPECT_EQ(first.value(MN::RSSI).toInt(), 2) << "rssi 10";
    EXPECT_EQ(first.value(MN::ROAMSTATE).toInt(), 0) << "home network";
    EXPECT_EQ(first.value(MN::OPERATOR).toString(), "DR Mobile") << "the store's name for 20820";
    EXPECT_EQ(first.value(MN::SPNNAME).toString(), "Rororiz");
    EXPECT_EQ(first.value(MN::SELMODE).toInt(), 0);
    EXPECT_FALSE(first.contains(MN::GPRSSTATE));

    // One information request every five seconds, each after the previous answer.
    ASSERT_TRUE(waitForUpdates(4));
    for (std::size_t i = 1; i < updateTimes.size(); ++i) {
        EXPECT_GE(updateTimes[i] - updateTimes[i - 1], NetworkController::kQueryIntervalMs);
        EXPECT_LE(updateTimes[i] - updateTimes[i - 1], NetworkController::kQueryIntervalMs + 50);
    }

    // The manual-selection window opens empty and scans only on Search.
    const std::size_t scansBefore = scans();
    menus._menuSelectManual->trigger();
    drain();
    ASSERT_NE(network().searchWindow(), nullptr);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(network().tableRows().empty());
    EXPECT_EQ(scans(), scansBefore);
    ASSERT_TRUE(search());
    EXPECT_EQ(rowTexts(), (std::vector<QStringList> { { "DR Mobile", "UMTS", "Current" },
                                                      { "Southgate Telco", "GSM", "Available" },
                                                      { "Barred Net", "UMTS", "Forbidden" } }));
    EXPECT_TRUE(window()._progressIndicator->isHidden());
    // Kept as <build>/artefacts/zelmora-network-window.png.
    window()._tableNetworks->selectRow(1);
    const QImage shot = window().grab().toImage();
    EXPECT_EQ(shot.size(), QSize(NetworkSearchWindow::kWidth, NetworkSearchWindow::kHeight));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/zelmora-network-window.png")));

    // A forbidden operator: the alert on the window, the table emptied, the window left open.
    const std::size_t bandReads = bandAndMode.size();
    window()._tableNetworks->selectRow(2);
    window()._btnSelect->click();
    ASSERT_TRUE(elapseUntil([&] { return !alerts::openAlerts(&window()).empty(); }, 10000));
    EXPECT_EQ(alerts::openAlertTexts(&window()), QStringList { localizedText("IDS_NETWORKSELDLG_SELUNSUC") });
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(network().tableRows().empty());
    EXPECT_TRUE(window()._progressSelect->isHidden());
    ASSERT_TRUE(elapseUntil([&] { return bandAndMode.size() > bandReads; }, 5000)) << "band and mode read again";
    alerts::pressAlertOK(&window());

    // A good one: the window closes without an alert, band and mode come again, the modem holds it.
    ASSERT_TRUE(search());
    window()._tableNetworks->selectRow(1);
    const std::size_t beforeSelection = bandAndMode.size();
    window()._btnSelect->click();
    ASSERT_TRUE(elapseUntil([&] { return !window().isVisible(); }, 10000));
    EXPECT_TRUE(alerts::openAlerts().empty());
    ASSERT_TRUE(elapseUntil([&] { return bandAndMode.size() > beforeSelection; }, 5000));
    sim.withState([](modemsim::ModemState& s) {
        EXPECT_EQ(s.network.selectionMode, 1);
        EXPECT_EQ(s.network.current, 1);
    });
    EXPECT_TRUE(menus._menuSelectManual->isChecked());

    // Roaming on an operator the store does not name: the id as it is.
    const std::size_t seen = updates.size();
    ASSERT_TRUE(waitForUpdates(seen + 1));
    EXPECT_EQ(updates.back().value(MN::OPERATOR).toString(), "00102");
    EXPECT_EQ(updates.back().value(MN::ROAMSTATE).toInt(), 1);
    EXPECT_EQ(updates.back().value(MN::SELMODE).toInt(), 1);

    // The menu's automatic selection with the window closed: the selection, then band and mode.
    const std::size_t logged = sim.commandLog().size();
    const std::size_t beforeAutomatic = bandAndMode.size();
    menus._menuSelectAuto->trigger();
    drain();
    EXPECT_EQ(bandAndMode.size(), beforeAutomatic + 1);
    std::vector<std::string> commands = commandsSince(logged);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().rfind("AT+COPS=0", 0), 0u) << commands.front();
    commands.erase(commands.begin());
    EXPECT_EQ(commands, (std::vector<std::string> { "AT+SYSSEL?", "AT+SYSSEL?" }));
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(alerts::openAlerts().empty());
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.network.current, 0); });

    // Unplugged during a scan: the reset leaves the window closed and idle; plugged in again,
    // Search works.
    observeAsMainWindow({ WM::USB_UNPLUGGED });
    menus._menuSelectManual->trigger();
    drain();
    sim.withState([](modemsim::ModemState& s) { s.network.scanDelay = std::chrono::seconds(60); });
    const std::size_t beforeScan = sim.commandLog().size();
    std::thread unplugger([&] {
        if (sim.waitForLogSize(beforeScan + 1, std::chrono::seconds(5)))
            devices->unplug();
    });
    window()._btnSearch->click();
    drain();
    unplugger.join();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    drain();
    EXPECT_EQ(commandsSince(beforeScan).front(), "AT+COPS=?");
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(window()._btnSearch->isEnabled());
    EXPECT_TRUE(window()._progressIndicator->isHidden());
    EXPECT_TRUE(network().tableRows().empty());

    sim.withState([](modemsim::ModemState& s) { s.network.scanDelay = std::chrono::milliseconds(50); });
    devices->plug();
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 2; }, 20000));
    menus._menuSelectManual->trigger();
    drain();
    ASSERT_TRUE(window().isVisible());
    ASSERT_TRUE(search());
    EXPECT_EQ(network().tableRows().size(), 3u);
}

} // namespace
