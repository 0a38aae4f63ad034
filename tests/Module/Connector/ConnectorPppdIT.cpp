// The connect pages of all editions with the pppd backend on modemsim's modem port, pppd played
// by the stand-in (tests/support/fakepppd): the page reaches connected, shows the interface's
// traffic, Disconnect ends pppd, and a link that ends in failure tells the user why.
#include "Module/Connector/ConnectorController.h"

#include "Module/Connector/CNSFourImageButton.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/PppdNetworkService.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/ConnectView.h"
#include "editions/c/MainController.h"
#include "support/ConnectorOnModemFixture.h"
#include "support/OpenAlerts.h"
#include "support/TestStringTable.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/DataPort.h"
#include "modemsim/ModemState.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>

namespace {

namespace MN = ModuleNotification;
using namespace std::chrono_literals;

const QString kPassword = QStringLiteral("Pw-51c0de");

// The stand-in with its options file and sysfs root under folder.
PppdSettings fakePppd(const QString& folder, const QByteArray& extraOptions)
{
    QFile options(folder + "/pppd-options");
    EXPECT_TRUE(options.open(QIODevice::WriteOnly));
    options.write("fake-sysfs-root " + (folder + "/pppd-sys").toUtf8() + "\n" + extraOptions);
    PppdSettings settings;
    settings.pppdPath = QStringLiteral(CM_FAKE_PPPD);
    // pppd reads further options from the file named after the word "file". The local QFile closes
    // on return, which flushes its content before pppd can be started.
    settings.optionArgs = { QStringLiteral("file"), options.fileName() };
    settings.sysfsRoot = folder + "/pppd-sys";
    return settings;
}

// Changes only the dial result in a copy of the port's settings. It must run before the button is
// pressed, as the dial follows at once.
void refuseTheDial(modemsim::ModemSim& sim)
{
    auto s = sim.dataPort().settings();
    s.dialResult = "NO CARRIER";
    sim.dataPort().setSettings(s);
}

struct Failure {
    const char* what;
    Edition edition;
    QByteArray options;
    bool noCarrier;    // the modem refuses the dial
    bool hangUp;       // the network hangs up once connected
    const char* key;
};

// Lets the test framework print a failing row by its description instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Failure& f) { return out << f.what; }

class ConnectorPppdIT : public ::testing::Test, protected ConnectorOnModemFixture {
protected:
    void TearDown() override { tearDownConnector(); }
    // The pppd settings and the password are filled in before setUpConnector, so that the service
    // and the profile are built with them. The clock stands still, so all traffic falls on one
    // day.
    void setUpWith(Edition edition, const QByteArray& options)
    {
        pppd = fakePppd(dir.path(), options);
        sim.dataPort().setRates(2000, 4000);
        profilePassword = kPassword;
        setUpConnector(edition, [] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); });
        startModule();
    }
    // Only alerts that belong to this test's main window count.
    std::vector<QMessageBox*> alertsShown() { return alerts::openAlerts(&mainWindow); }

    // Each error has its own text, so a wrong choice of key cannot pass unnoticed.
    TestStringTable strings { { "IDS_CONNECT", "Connect" }, { "IDS_DISCONNECT", "Disconnect" },
                              { "IDS_COMMON_WARNING", "Warning" }, { "IDS_COMMON_OK", "OK" },
                              { "IDS_DIAL_ERR_NO_PPP", "no PPP here" }, { "IDS_DIAL_ERR_INTERNAL", "our fault" },
                              { "IDS_DIAL_ERR_NO_ANSWER", "no answer" }, { "IDS_DIAL_ERR_HANGUP", "hung up" },
                              { "IDS_DIAL_ERR_AUTH", "refused" } };
};

// The base fixture is a plain test, so the parameter comes in through the separate interface
// class.
class ConnectorPppdFailureIT : public ConnectorPppdIT, public ::testing::WithParamInterface<Failure> {};

} // namespace

TEST_F(ConnectorPppdIT, ConnectsThroughPppdShowsItsTrafficAndDisconnectEndsIt)
{
    setUpWith(Edition::A, "fake-expect-password " + kPassword.toUtf8() + "\n");
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateConnected); })) << dialText();
    EXPECT_EQ(states, (QList<int> { 0, 2 }));
    // The modem's port got the dial script and nothing after it: pppd owns the link.
    EXPECT_EQ(sim.dataPort().commandLog(), (std::vector<std::string> { "AT", "ATD*99#" }));

    // The page shows the interface's counters and the rate of a virtual second (a rate needs a
    // previous sample with bytes).
    ASSERT_TRUE(eventually([&] { return linkCounters().first > 0; }, 10s));
    // This poll takes the base sample. The counters are read after it, so they are at least as
    // high as the sample, and 1000 more bytes guarantee that difference for the next poll.
    pollOnce();
    const auto [sent, received] = linkCounters();
    ASSERT_TRUE(eventually([&] { return linkCounters().first >= sent + 1000 && linkCounters().second > received; },
                           10s));
    pollOnce();
    ASSERT_FALSE(traffic.empty());
    // The two polls lie one virtual second apart, so at least 1000 bytes between them mean a rate
    // of at least 1000, however long the real wait took.
    EXPECT_GE(traffic.back().value(ConnectorController::KEY_UP_RATE).toULongLong(), 1000u);
    EXPECT_GT(lastStatistics.nReceivedBytes, 0u);
    EXPECT_GE(lastStatistics.nSentBytes, sent + 1000);
    // The port itself carried no user data, so the traffic shown can only come from the
    // interface's counters.
    EXPECT_EQ(sim.dataPort().bytesUp(), 0u);

    // The process id is taken while the link is up, since the service has no running pppd to
    // report afterwards.
    const pid_t pid = dynamic_cast<PppdNetworkService&>(network()).pppdPid(serviceName());
    ASSERT_GT(pid, 0);
    connector->connectButton()->click();
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); }));
    EXPECT_EQ(states, (QList<int> { 0, 2, 1, 3 }));
    // Signal 0 delivers nothing and only tests whether the process exists. A process that ended
    // but was not waited for still exists, so the failing call proves that it was reaped too.
    EXPECT_TRUE(eventually([&] { return ::kill(pid, 0) != 0; })) << "pppd ended and reaped";
    EXPECT_TRUE(alertsShown().empty()) << "a disconnect is no failure";
}

TEST_P(ConnectorPppdFailureIT, ALinkThatEndsInFailureTellsTheUserWhy)
{
    const Failure& f = GetParam();
    setUpWith(f.edition, f.options);
    if (f.noCarrier)
        refuseTheDial(sim);
    connector->connectButton()->click();
    // A hang-up counts as one only on a link that is up, so the test waits for connected first.
    // The other rows go from the press straight to the end.
    if (f.hangUp) {
        ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateConnected); })) << dialText();
        sim.dataPort().hangUpFromNetwork();
    }
    ASSERT_TRUE(pollUntil([&] { return lastStateIs(ConnectorController::StateDisconnected); })) << dialText();
    const auto shown = alertsShown();
    ASSERT_EQ(shown.size(), 1u) << dialText();
    // Both sides use the same text table, so the row needs to name only the key.
    EXPECT_EQ(shown.front()->text(), localizedText(f.key));
    // Told once: the next polls bring no second alert.
    for (int i = 0; i < 2 && connector->pollPending(); ++i)
        pollOnce();
    // The exit status stays known to the backend after the end, so a page that reported it on each
    // poll would show more alerts here.
    EXPECT_EQ(alertsShown().size(), 1u);
}

// The numbers in the names are pppd exit codes. Codes 4 and 2 are forced by option, 19 comes from
// a password that does not match, and 8 and 16 from the modem refusing the dial or hanging up.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ConnectorPppdFailureIT,
    ::testing::Values(Failure { "no PPP in the kernel (4)", Edition::A, "fake-exit 4\n", false, false, "IDS_DIAL_ERR_NO_PPP" },
                      Failure { "options refused (2)", Edition::B, "fake-exit 2\n", false, false, "IDS_DIAL_ERR_INTERNAL" },
                      Failure { "dial refused (8)", Edition::A, "", true, false, "IDS_DIAL_ERR_NO_ANSWER" },
                      Failure { "authentication (19)", Edition::B, "fake-expect-password other\n", false, false,
                                "IDS_DIAL_ERR_AUTH" },
                      Failure { "hang-up (16)", Edition::A, "", false, true, "IDS_DIAL_ERR_HANGUP" }));

namespace {

class ZelmoraConnectPppdIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void TearDown() override
    {
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        // The module keeps state for the whole process, which would otherwise reach the next test.
        zelmora::ConnectContoroller::resetProcessState();
    }
};

} // namespace

TEST_F(ZelmoraConnectPppdIT, AMachineWithoutPppSupportSaysSoInsteadOfConnecting)
{
    zelmora::ConnectContoroller::resetProcessState();
    pppd = fakePppd(dir.path(), "fake-exit 4\n");
    start(Edition::C);
    // The SIM must carry the store's operator number before the launch, so that the profiles found
    // for it are the prepared ones.
    sim.withState([](modemsim::ModemState& s) { s.identity.imsi = ZelmoraStoreFixture::kOperatorSIM.toStdString(); });
    useStore();
    QList<int> states;
    int ready = 0;
    center.addObserver(MN::CONNECT_STATE, [&](const QString&, const QVariantMap& info, const void*) {
        states << info.value(MN::KEY_VALUE_OBJECT).toInt();
    });
    // Registered before the launch, so that a ready notice posted during it is not missed.
    center.addObserver(zelmora::ConnectContoroller::CONNECTOR_READY,
                       [&](const QString&, const QVariantMap&, const void*) { ++ready; });
    launch();
    ASSERT_TRUE(elapseUntil([&] { return ready > 0; }, 20000));
    zelmora::ConnectContoroller& module = controller->connectModule();
    module.view()->_btnConnect->click();
    ASSERT_TRUE(eventually([&] {
        // pppd runs in real time and the page polls in virtual time, so each attempt moves the
        // virtual clock by one poll until the exit has been noticed.
        elapse(zelmora::ConnectContoroller::kPollIntervalMs);
        return !alerts::openAlerts().empty();
    }, 20s)) << dialText();
    EXPECT_FALSE(states.contains(zelmora::ConnectContoroller::StateConnected));
    const QString text = alerts::openAlerts().front()->text();
    EXPECT_EQ(text, localizedText("IDS_DIAL_ERR_NO_PPP"));
    // A missing text could come back as its own key on both sides and satisfy the comparison
    // above, so this line rules that out.
    EXPECT_NE(text, "IDS_DIAL_ERR_NO_PPP") << "the bundle has the text";
}
