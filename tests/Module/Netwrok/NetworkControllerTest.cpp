#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "MainController/APPShell.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Module/ModuleBase/SettingItemAgent.h"
#include "Module/Netwrok/NetworkController.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/ConfigFixture.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

BLNetworkInfo networkInfo(const char* op, int mode = 0)
{
    BLNetworkInfo i;
    i.nMode = mode;
    i.strOperator = QString::fromUtf8(op);
    i.nDisplayMask = 1;
    i.strSpName = QStringLiteral("BrandX");
    i.nRssi = 4;
    i.nRoamState = 1;
    i.nBearer = 5;
    i.nGprsState = 1;
    return i;
}

class NetworkControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    NetworkControllerTest()
    {
        // The configuration store names "46001" "Unicom".
        APPShell_Internal::setAppConfig(config.open(std::make_shared<MemoryCredentialStore>()));
        center.addObserver(MN::NETWORK_INFO_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            updates.push_back(info);
        });
        center.addObserver(MN::MODULE_INIT_FAILED, [this](const QString&, const QVariantMap& info, const void*) {
            failedModules.push_back(info.value(MN::MODULE).toString());
        });
    }
    ~NetworkControllerTest() override { APPShell_Internal::setAppConfig(nullptr); }

    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReply(error, value), &worker);
    }
    void answerInfo(const BLNetworkInfo& info) { answer(WM::NETWORK_GET_INFO, 0, QVariant::fromValue(info)); }
    // initModule and successful init, band and mode replies; the poll is armed at the init reply.
    void start(int modeCode = 0)
    {
        network.initModule();
        answer(WM::NETWORK_INIT, 0);
        answer(WM::NETWORK_GET_BAND, 0, 0x3FFFFFFF);
        answer(WM::NETWORK_GET_MODE, 0, modeCode);
        worker.clear();
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    TestStringTable strings { { "IDS_NETWORK_SETTINGS", "Network" }, { "IDS_SECURITY_SETTINGS", "Security" } };
    ConfigFixture config;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    NetworkController network { context };
    std::vector<QVariantMap> updates;
    std::vector<QString> failedModules;
};

TEST_P(NetworkControllerTest, StartChainInitialisesThenReadsBandAndMode)
{
    EXPECT_EQ(network.networkModePref(), -1);
    network.initModule();
    ASSERT_EQ(worker.names(), QStringList { WM::NETWORK_INIT });
    EXPECT_EQ(worker.requests[0].requester, QStringLiteral("NetworkController"));
    EXPECT_FALSE(network.pollPending()) << "the poll starts with a successful initialisation";

    answer(WM::NETWORK_INIT, 0);
    EXPECT_TRUE(network.pollPending());
    answer(WM::NETWORK_GET_BAND, 0, 0x3FFFFFFF);
    answer(WM::NETWORK_GET_MODE, 0, 3);
    EXPECT_EQ(worker.names(), (QStringList { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE }));
    EXPECT_EQ(network.networkModePref(), 2) << "GSM only (code 3) is row 2";
}

TEST_P(NetworkControllerTest, InformationIsAskedFiveSecondsAfterEachReplyOneAtATime)
{
    start();
    clock.advance(4999);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 0);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1) << "no second request while one is unanswered";

    answerInfo(networkInfo("46001"));
    clock.advance(4999);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);

    answer(WM::NETWORK_GET_INFO, 1); // a failed read is followed by the next poll all the same
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 3);
    answer(WM::NETWORK_GET_INFO, 0, 7); // as is a reply whose value is no network information
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 4);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_P(NetworkControllerTest, EachInformationReplyIsBroadcastWithTheOperatorNameOfTheStore)
{
    start();
    answerInfo(networkInfo("46001", 1));
    ASSERT_EQ(updates.size(), 1u);
    const QVariantMap expected {
        { MN::RSSI, 4 }, { MN::BEARER, 5 }, { MN::ROAMSTATE, 1 }, { MN::OPERATOR, QStringLiteral("Unicom") },
        { MN::SPNNAME, QStringLiteral("BrandX") }, { MN::DISPLAYMASK, 1 }, { MN::SELMODE, 1 }, { MN::GPRSSTATE, 1 },
    };
    EXPECT_EQ(updates[0], expected);
    EXPECT_EQ(network.networkSelection(), 1);

    answerInfo(networkInfo("99999"));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].value(MN::OPERATOR), QStringLiteral("99999")) << "an unknown id is shown as it is";
    EXPECT_EQ(network.networkSelection(), 0);
}

TEST_P(NetworkControllerTest, AFailedInitialisationIsResentOneSecondApartTenTimesThenTheFailureIsPosted)
{
    network.initModule();
    int resent = 0;
    for (int reply = 0; reply < 11; ++reply) {
        worker.clear();
        answer(WM::NETWORK_INIT, 1);
        clock.advance(999);
        EXPECT_TRUE(worker.requests.empty()) << "never at once";
        clock.advance(1);
        resent += worker.count(WM::NETWORK_INIT);
    }
    EXPECT_EQ(resent, 10);
    EXPECT_EQ(failedModules, std::vector<QString> { QStringLiteral("NetworkController") });
    EXPECT_FALSE(network.pollPending());
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty());

    // A new start counts again and polls once initialised.
    network.initModule();
    answer(WM::NETWORK_INIT, 1);
    clock.advance(1000);
    answer(WM::NETWORK_INIT, 0);
    EXPECT_TRUE(network.pollPending());
    EXPECT_EQ(failedModules.size(), 1u);
}

TEST_P(NetworkControllerTest, AFailedBandReadEndsTheChainAndAFailedModeReadIsRetriedLater)
{
    network.initModule();
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 0);
    EXPECT_TRUE(network.pollPending()) << "the poll runs all the same";

    network.initModule();
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 0, 1);
    answer(WM::NETWORK_GET_MODE, 1);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 1);
    clock.advance(1000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_MODE), 2);
    answer(WM::NETWORK_GET_MODE, 0, 1);
    EXPECT_EQ(network.networkModePref(), 1);
}

TEST_P(NetworkControllerTest, ResetStopsThePollAndTheRetriesAndIsSafeBeforeInitModule)
{
    network.reset();
    EXPECT_TRUE(worker.requests.empty());

    start();
    answerInfo(networkInfo("46001", 1));
    ASSERT_TRUE(network.pollPending());
    network.reset();
    EXPECT_FALSE(network.pollPending());
    EXPECT_EQ(network.networkSelection(), 0);
    EXPECT_EQ(network.networkModePref(), 0);
    for (const QString& name : { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE, WM::NETWORK_GET_INFO })
        EXPECT_EQ(center.observerCount(name), 0u) << qPrintable(name);
    answerInfo(networkInfo("46001")); // a late reply reaches nobody
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(updates.size(), 1u);

    network.initModule();
    answer(WM::NETWORK_INIT, 1);
    network.reset();
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::NETWORK_INIT), 1) << "reset cancels the pending retry";
}

TEST_P(NetworkControllerTest, ASecondInitModuleReplacesTheChannelAndThePoll)
{
    start();
    network.initModule(); // the poll armed by the first start goes with its channel
    clock.advance(5000);
    EXPECT_EQ(worker.names(), QStringList { WM::NETWORK_INIT });
    answer(WM::NETWORK_INIT, 0);
    answer(WM::NETWORK_GET_BAND, 0, 1);
    answer(WM::NETWORK_GET_MODE, 0, 0);
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 1);
    for (const QString& name : { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE, WM::NETWORK_GET_INFO })
        EXPECT_EQ(center.observerCount(name), 1u) << qPrintable(name);
    answerInfo(networkInfo("46001"));
    EXPECT_EQ(updates.size(), 1u);
    clock.advance(5000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 2);
}

TEST_P(NetworkControllerTest, NetworkPageAnswersOnlyForItsLocalisedTitle)
{
    SettingItemAgent* page = network.getSettingItemByID(QStringLiteral("Network"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->identifier(), QStringLiteral("Network"));
    EXPECT_EQ(page->titleString(), QStringLiteral("Network"));
    auto* view = qobject_cast<PlaceholderPage*>(page->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Network"));
    for (const char* other : { "Security", "IDS_NETWORK_SETTINGS", "" })
        EXPECT_EQ(network.getSettingItemByID(QString::fromUtf8(other)), nullptr) << other;
}

INSTANTIATE_TEST_SUITE_P(Editions, NetworkControllerTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
