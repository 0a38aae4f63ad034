// Edition C's connect view inside the real main controller, on the worker channel against modemsim
// (tests/support/ZelmoraOnModemFixture.h) with a store over temporary folders and a SIM of the
// operator. One modem start serves the whole story: the modem start, the SIM's default profile
// dialled, the first-connection page, counters at the modem's rates, Reset Counter while
// connected, hang-up, a failed dial, quitting and an unplug while connected.
#include "Core/WorkMessageNames.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/TrafficStatics.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/ConnectView.h"
#include "editions/c/MainController.h"
#include "support/Eventually.h"
#include "support/OpenAlerts.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/DataPort.h"
#include "modemsim/ModemState.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using zelmora::ConnectContoroller;

class ZelmoraConnectControllerIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override
    {
        ConnectContoroller::resetProcessState();
        start(Edition::C);
        sim.withState(
            [](modemsim::ModemState& s) { s.identity.imsi = ZelmoraStoreFixture::kOperatorSIM.toStdString(); });
        useStore();
        center.addObserver(MN::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            states << info.value(MN::KEY_VALUE_OBJECT).toInt();
        });
        center.addObserver(ConnectContoroller::CONNECTOR_READY,
                           [this](const QString&, const QVariantMap&, const void*) { ++ready; });
    }
    void TearDown() override
    {
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        ConnectContoroller::resetProcessState();
    }

    ConnectContoroller& module() { return controller->connectModule(); }
    void press() { module().view()->_btnConnect->click(); }
    // The link changes on real threads: a virtual second at a time until `done` holds.
    bool pollUntil(const std::function<bool()>& done)
    {
        return eventually([&] {
            elapse(ConnectContoroller::kPollIntervalMs);
            return done();
        }, std::chrono::seconds(20));
    }
    // What the view stands at, for a failure's message.
    std::string where()
    {
        QStringList posted;
        for (int state : states)
            posted << QString::number(state);
        return "states [" + posted.join(',').toStdString() + "], status " + std::to_string(module().connectStatus())
            + ", received " + std::to_string(module().shownCounters().noRoamingReceiveBytes) + "\n" + dialText();
    }
    bool lastStateIs(int state) const { return !states.isEmpty() && states.last() == state; }
    // The totals as a fresh reader of the settings file sees them.
    _TrafficStaticsItem storedTotals() const
    {
        zelmora::AppConfig::Services s;
        s.userDataPath = storeFolders.userDataPath();
        s.bundle = storeFolders.bundle();
        s.credentials = storeFolders.credentials;
        auto reader = std::make_shared<zelmora::AppConfig>(std::move(s));
        return TrafficStatics(Edition::C, reader, {}).getTotalStatics();
    }
    int dials()
    {
        const auto log = sim.dataPort().commandLog();
        return static_cast<int>(std::count(log.begin(), log.end(), std::string("ATD*99#")));
    }

    QList<int> states;
    int ready = 0;
};

TEST_F(ZelmoraConnectControllerIT, DialCountHangUpFailAndUnplugOnTheModem)
{
    launch();
    ASSERT_TRUE(elapseUntil([&] { return ready > 0; }, 20000));
    zelmora::ConnectView& v = *module().view();
    EXPECT_TRUE(v._btnConnect->isEnabled());

    // The SIM's operator default, recorded at first sight, is dialled at once.
    press();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectContoroller::StateConnected); })) << where();
    EXPECT_EQ(states, QList<int>({ 0, 2 }));
    EXPECT_EQ(dials(), 1);
    // The dial record stays in the worker (no APN reaches the modem): the page tells the profile.
    EXPECT_EQ(v._labelConnectStatus->text(), "Connected");
    EXPECT_EQ(opener.urls, QStringList({ ConnectContoroller::kDefaultCustomerUrl }));
    EXPECT_TRUE(store->getFristConnectFlag());

    // Counters at the modem's rates. The host's first write may come a poll after the modem's
    // first bytes: both directions are waited for.
    ASSERT_TRUE(pollUntil([&] {
        return module().shownCounters().noRoamingReceiveBytes > 0 && module().shownCounters().noRoamingSendBytes > 0;
    })) << where();
    EXPECT_GT(module().shownCounters().noRoamingReceiveBytes, 0u);
    EXPECT_GT(module().shownCounters().noRoamingSendBytes, 0u);

    // Reset Counter while connected: from zero, and on from there.
    module().actionResetConnectTime();
    ASSERT_EQ(alerts::pressAlertOK(), localizedText("IDS_HOMEPAGE_HINT"));
    EXPECT_EQ(module().shownCounters(), _TrafficStaticsItem {});
    ASSERT_TRUE(pollUntil([&] { return module().shownCounters().noRoamingReceiveBytes > 0; })) << where();

    // Hang-up: 1 then 3, and the file holds what was shown.
    press();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectContoroller::StateDisconnected); })) << where();
    EXPECT_EQ(states, QList<int>({ 0, 2, 1, 3 }));
    EXPECT_EQ(storedTotals(), module().shownCounters());
    EXPECT_GT(storedTotals().noRoamingReceiveBytes, 0u);
    // The simulated modem sees the hang-up only when it next looks at its port: a dial before
    // then would reopen the port unseen and talk to a modem still in its data phase.
    ASSERT_TRUE(eventually([&] { return sim.dataPort().callsEnded() == 1; }));

    // A failed dial starts the counters again and books nothing.
    auto settings = sim.dataPort().settings();
    settings.dialResult = "NO CARRIER";
    sim.dataPort().setSettings(settings);
    press();
    ASSERT_TRUE(pollUntil([&] { return states.size() == 6 && lastStateIs(ConnectContoroller::StateDisconnected); }))
        << where();
    EXPECT_EQ(states.mid(4), QList<int>({ 0, 3 }));
    EXPECT_EQ(storedTotals(), _TrafficStaticsItem {});
    EXPECT_EQ(opener.urls.size(), 1);
    settings.dialResult.clear();
    sim.dataPort().setSettings(settings);

    // Quitting while connected books what moved; an unplug books the rest, once.
    press();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectContoroller::StateConnected); })) << where();
    ASSERT_TRUE(pollUntil([&] { return module().shownCounters().noRoamingReceiveBytes > 0; })) << where();
    center.post(ConnectContoroller::kWillTerminate);
    const _TrafficStaticsItem atQuit = storedTotals();
    EXPECT_EQ(atQuit, module().shownCounters());
    EXPECT_GT(atQuit.noRoamingReceiveBytes, 0u);
    ASSERT_TRUE(pollUntil([&] {
        return module().shownCounters().noRoamingReceiveBytes > atQuit.noRoamingReceiveBytes;
    })) << where();

    // The connected tab, for the eye.
    v.resize(660, 380);
    // Kept as <build>/artefacts/zelmora-connect-connected.png.
    const QString artefacts = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(artefacts);
    v.grab().save(QDir(artefacts).filePath(QStringLiteral("zelmora-connect-connected.png")));

    const int statesBefore = states.size();
    observeAsMainWindow({ WM::USB_UNPLUGGED });
    const int unplugs = mainWindowCount(WM::USB_UNPLUGGED);
    devices->unplug();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) > unplugs; }, WorkThread::kDetectIntervalMs));
    drain();
    // The modem drops the link as it goes; whichever comes first, the traffic is booked once.
    EXPECT_LE(states.size(), statesBefore + 1);
    EXPECT_EQ(v._labelConnectStatus->text(), "Disconnected");
    EXPECT_FALSE(v._btnConnect->isEnabled());
    EXPECT_TRUE(v._btnResetTime->isHidden());
    EXPECT_EQ(storedTotals(), module().shownCounters());
    EXPECT_GT(storedTotals().noRoamingReceiveBytes, atQuit.noRoamingReceiveBytes);
    EXPECT_FALSE(module().pollPending());
}

} // namespace
