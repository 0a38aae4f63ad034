// Zelmora's menus and status bar on the real worker against modemsim (one modem start for the
// story): a band change the modem takes, one it refuses, automatic selection from manual, and the
// status bar after the next network poll.
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/ImageView.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/ModemState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QHash>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

namespace WM = WorkMessage;

class ZelmoraWindowIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override
    {
        zelmora::MainController::resetRoamNoServiceCount();
        start(Edition::C);
    }
    void TearDown() override { center.removeObserversOf(this); }
    // Virtual time until the controller has seen n replies of that name (bounded).
    bool repliesSeen(const QString& name, int n)
    {
        return elapseUntil([&] { return replies.value(name) >= n; }, 10000);
    }
    void countReplies(std::initializer_list<QString> names)
    {
        for (const QString& name : names)
            center.addObserver(
                name, [this, name](const QString&, const QVariantMap&, const void*) { ++replies[name]; }, this);
    }

    QHash<QString, int> replies;
};

TEST_F(ZelmoraWindowIT, MenusAndStatusBarFollowTheModem)
{
    sim.withState([](modemsim::ModemState& s) {
        s.network.selectionMode = 1; // manual
        s.network.band = 0;
        s.network.refusedBands = { 2 }; // no US bands on this modem
    });
    countReplies({ WM::NETWORK_SET_BAND, WM::NETWORK_SET });
    ASSERT_TRUE(launchAndStart());
    const zelmora::MainWindowView& v = controller->view();
    EXPECT_TRUE(v._menuSelectManual->isChecked());
    EXPECT_FALSE(v._menuSelectAuto->isChecked());
    EXPECT_TRUE(v._menuNetworkBandAuto->isChecked());

    // EU only: the modem changes band, then the mark moves.
    v._menuNetworkBandEUOnly->trigger();
    EXPECT_FALSE(v._menuNetworkBandEUOnly->isChecked());
    ASSERT_TRUE(repliesSeen(WM::NETWORK_SET_BAND, 1));
    EXPECT_TRUE(v._menuNetworkBandEUOnly->isChecked());
    EXPECT_FALSE(v._menuNetworkBandAuto->isChecked());
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.network.band, 1); });

    // US only is refused: band and mark stay.
    v._menuNetworkBandUSOnly->trigger();
    ASSERT_TRUE(repliesSeen(WM::NETWORK_SET_BAND, 2));
    EXPECT_TRUE(v._menuNetworkBandEUOnly->isChecked());
    EXPECT_FALSE(v._menuNetworkBandUSOnly->isChecked());
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.network.band, 1); });

    // Automatic selection from manual.
    v._menuSelectAuto->trigger();
    ASSERT_TRUE(repliesSeen(WM::NETWORK_SET, 1));
    EXPECT_TRUE(v._menuSelectAuto->isChecked());
    EXPECT_FALSE(v._menuSelectManual->isChecked());
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.network.selectionMode, 0); });

    // The modem moves to the roaming network with a weaker signal on HSDPA: the status bar follows
    // at the next poll.
    int rssiBefore = 0;
    sim.withState([&rssiBefore](modemsim::ModemState& s) { rssiBefore = s.network.rssi; });
    const int rssiAfter = 5;
    ASSERT_NE(NetworkReply::rssiLevel(rssiBefore), NetworkReply::rssiLevel(rssiAfter));
    EXPECT_EQ(controller->signalLevel(), NetworkReply::rssiLevel(rssiBefore));
    EXPECT_EQ(controller->statusText(), "00101");
    EXPECT_TRUE(v._imageRoam->isHidden());
    sim.withState([rssiAfter](modemsim::ModemState& s) {
        s.network.rssi = rssiAfter;
        s.network.bearer = "HSDPA";
        s.network.current = 1;
        s.network.cregStat = s.network.cgregStat = 5;
    });
    ASSERT_TRUE(elapseUntil([&] { return controller->statusText() == "00102"; },
                            2 * zelmora::NetworkController::kQueryIntervalMs));
    EXPECT_EQ(controller->signalLevel(), NetworkReply::rssiLevel(rssiAfter));
    EXPECT_FALSE(v._imageViewSignal->isHidden());
    EXPECT_EQ(v._labelBearer->text(), "3G HSDPA");
    EXPECT_FALSE(v._imageRoam->isHidden());

    // Kept as <build>/artefacts/zelmora-window-roaming.png.
    QMainWindow* window = controller->mainWindow();
    window->show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/zelmora-window-roaming.png")));
}

} // namespace
