/*
 * Runs the edition C main controller through its start-up chain and its upsets, such as unplug,
 * sleep and repeated failures, on a virtual clock. A test feeds in the worker's answers through
 * the agent with reply(), or module reports through the notification centre with post(), then
 * reads the controller's state, its menus and the requests the worker recorded. The helpers from
 * toDeviceReady() to toSmsStarted() each play the one before first, so a test calls just the
 * furthest it needs. Delays pass through advance(), so a retry can be checked to the millisecond
 * without waiting.
 */
#include "ZelmoraControllerFixture.h"

#include "Core/BusinessMessageParam.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageView.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/PINController.h"
#include "editions/c/SMSController.h"
#include "support/FakeSoundPlayer.h"
#include "support/OpenAlerts.h"
#include "support/QtPrinters.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QMainWindow>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using ZController = zelmora::MainController;

class ZelmoraMainControllerTest : public ZelmoraControllerFixture {
protected:
    // The sound file and the bundle come before buildController, so the controller starts with a
    // bundle that already holds NewSms. The image cache is emptied so that no picture from an
    // earlier test's bundle is reused. The lambda captures the fixture rather than a value, so a
    // test can change soundOn after the controller exists.
    ZelmoraMainControllerTest()
    {
        QFile sound(dir.filePath(QStringLiteral("NewSms.wav")));
        sound.open(QIODevice::WriteOnly);
        sound.write("x");
        sound.close();
        Bundle::setMain(std::make_shared<Bundle>(dir.path()));
        BundleImage::clearCache();
        buildController([this] { return soundOn; });
    }

    // The worker connects once; later calls find it connected.
    void connect()
    {
        if (!agent->server())
            agent->setServer(&worker);
    }
    // A reply or report of the worker, as the agent delivers it on the main thread.
    void reply(const QString& name, const QVariantMap& dictionary = {})
    {
        // An empty dictionary counts as success, like workReply(0); other codes are failures.
        // runPending then runs what is due at the present time, so the next line can check the
        // effect, while delayed work still waits for advance().
        agent->asyncResponse(name, std::nullopt, dictionary);
        clock.runPending();
    }
    // Goes straight to the notification centre, past the agent and with no sender. Nothing is run
    // afterwards, so what a test checks on the next line has to happen within the post itself.
    void post(const QString& name, const QVariantMap& info = {}) { center.post(name, info, nullptr); }
    void pinStatus(int status) { post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, status } }); }
    void advance(int ms) { clock.advance(ms); }

    static BLEquipmentInfo equipment(const QString& imsi = QStringLiteral("208150123456789"))
    {
        BLEquipmentInfo info;
        info.strManufacturer = QStringLiteral("Maker");
        info.strModel = QStringLiteral("Z1");
        info.strRevision = QStringLiteral("11.608");
        info.strSerialNumber = QStringLiteral("356938035643809");
        info.strImsi = imsi;
        return info;
    }
    static QVariantMap networkInfo(int selection = 0)
    {
        BLNetworkInfo info;
        info.nMode = selection;
        info.strOperator = QStringLiteral("Orvane");
        info.nDisplayMask = 1;
        info.nRssi = 4;
        return workReply(0, QVariant::fromValue(info));
    }
    static QVariantMap pinCheck(int state)
    {
        BLPinCheckState check;
        check.nState = state;
        return workReply(0, QVariant::fromValue(check));
    }

    // An INIT_WORK_THREAD reply without an error makes the device ready, and the PIN check
    // follows. connect() does nothing when the worker is already there, so a test may connect
    // first and still call this.
    void toDeviceReady()
    {
        connect();
        reply(WM::INIT_WORK_THREAD);
    }
    void toPinReady()
    {
        toDeviceReady();
        reply(WM::PIN_CHECK_STATE, pinCheck(1));
    }
    void toEquipmentKnown()
    {
        toPinReady();
        reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(equipment())));
    }
    // The network module's first report, which starts the connect module.
    void toFirstNetworkInfo()
    {
        toEquipmentKnown();
        reply(WM::NETWORK_INIT);
        reply(WM::NETWORK_GET_BAND, workReply(0, 0));
        reply(WM::NETWORK_GET_MODE, workReply(0, 0));
        // The info request belongs to the module's poll, which works on a timer, so one query
        // interval passes before its answer is delivered.
        advance(zelmora::NetworkController::kQueryIntervalMs);
        reply(WM::NETWORK_GET_INFO, networkInfo());
    }
    // SMS_SET_VALID_PERIOD and, earlier, PIN_GET_STATE are also requested but get no answer here,
    // and the chain still runs through to the service centre.
    void toSmsStarted()
    {
        toFirstNetworkInfo();
        reply(WM::MODEM_INIT);
        reply(WM::SMS_INIT);
        reply(WM::SMS_GET_LIST, workReply(0, QVariantList {}));
        reply(WM::SMS_GET_STORAGE_STATE, workReply(0, QVariant::fromValue(BLSmsStorageState {})));
        reply(WM::SMS_GET_SC);
    }

    bool soundOn = true;
};

TEST_F(ZelmoraMainControllerTest, TheChainSendsItsRequestsInOrderAndReachesTheSmsModule)
{
    EXPECT_EQ(controller->statusText(), "IDS_MAINDLG_STATUS_NO_DEVICE");
    EXPECT_FALSE(view()._menuNetworkBandAuto->isEnabled());
    connect();
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceInitialising);
    reply(WM::DEVICE_FIND);
    EXPECT_EQ(controller->statusText(), "IDS_MAINDLG_STATUS_INITIALIZING");

    // The helper's own connect() finds the server set, so INIT_WORK_THREAD stands in the list
    // once. DEVICE_FIND was a report and not a request, so it is not in the list.
    toSmsStarted();
    EXPECT_EQ(worker.names(), QStringList({ WM::INIT_WORK_THREAD, WM::PIN_CHECK_STATE, WM::PIN_GET_STATE,
                                            WM::SYSTEM_GET_EQUIPMENT_INFO, WM::NETWORK_INIT, WM::NETWORK_GET_BAND,
                                            WM::NETWORK_GET_MODE, WM::NETWORK_GET_INFO, WM::MODEM_INIT, WM::SMS_INIT,
                                            WM::SMS_SET_VALID_PERIOD, WM::SMS_GET_LIST, WM::SMS_GET_STORAGE_STATE,
                                            WM::SMS_GET_SC }));
    // Each request went out on its sender's own channel.
    EXPECT_EQ(worker.requests[1].requester, "PINController");
    // The indexes count in the list above: 1 and 2 are the PIN requests, 3 the equipment record, 4
    // the network module's first, 8 MODEM_INIT and 9 SMS_INIT. A request added earlier in the
    // chain moves the later ones.
    EXPECT_EQ(worker.requests[2].requester, "PINController");
    EXPECT_EQ(worker.requests[3].requester, "MainController");
    EXPECT_EQ(worker.requests[4].requester, "NetworkController");
    EXPECT_EQ(worker.requests[8].requester, "ConnectContoroller");
    EXPECT_EQ(worker.requests[9].requester, "SMSController");

    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceReady);
    EXPECT_EQ(controller->simStatus(), ZController::SimReady);
    EXPECT_TRUE(controller->smsCenterInitOK());
    EXPECT_TRUE(view()._menuSmsSetting->isEnabled());
    EXPECT_TRUE(view()._menuNetworkBandAuto->isEnabled());
    EXPECT_FALSE(view()._menuUnlockSIM->isEnabled());
    EXPECT_TRUE(view()._menuSelectAuto->isChecked());
    EXPECT_EQ(controller->statusText(), "Orvane");
    const DeviceInfo device = APPShell::getDeviceInfo();
    EXPECT_TRUE(device.blOK);
    EXPECT_EQ(device.strImsi, "208150123456789");
}

// The selection mode in a network report is the trigger, and it counts once until a reset arms it
// again. Mode 0 starts the connect module; the later report with mode 1 does not, although its
// value differs.
TEST_F(ZelmoraMainControllerTest, TheFirstSelectionModeStartsTheConnectModuleOncePerChain)
{
    toFirstNetworkInfo();
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 1);
    advance(zelmora::NetworkController::kQueryIntervalMs);
    reply(WM::NETWORK_GET_INFO, networkInfo(1));
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 1);
    // A report without the selection mode does not count as the first.
    reply(WM::USB_UNPLUGGED);
    worker.clear();
    advance(ZController::kRetryAfterResetMs);
    reply(WM::INIT_WORK_THREAD);
    reply(WM::PIN_CHECK_STATE, pinCheck(1));
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(equipment())));
    post(MN::NETWORK_INFO_UPDATE, { { MN::OPERATOR, QStringLiteral("Orvane") } });
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 0);
    EXPECT_TRUE(controller->firstNetworkInfoPending());
    post(MN::NETWORK_INFO_UPDATE, { { MN::SELMODE, 0 } });
    post(MN::NETWORK_INFO_UPDATE, { { MN::SELMODE, 0 } });
    EXPECT_EQ(worker.count(WM::MODEM_INIT), 1);
}

// One row per PIN status, reached with the SIM state still unknown (0) or after the SIM was ready.
struct ZelmoraPinRow {
    // The number as posted under PIN_STATUS. It is not the resulting SIM state: 2 gives state 3
    // and 3 gives state 2.
    int status;
    bool fromReady;
    int simStatus;
    const char* text; // null: the text is not checked
    bool reset;       // the controller and the modules were reset
    bool unlockEnabled;
    bool connectedMenusEnabled;
};

class ZelmoraPinStatusTest : public ZelmoraMainControllerTest, public ::testing::WithParamInterface<ZelmoraPinRow> {};

TEST_P(ZelmoraPinStatusTest, SetsTheSimStateTheTextAndTheMenus)
{
    const ZelmoraPinRow row = GetParam();
    if (row.fromReady) {
        // Up to the network module, so its poll shows whether the modules were reset.
        toEquipmentKnown();
        reply(WM::NETWORK_INIT);
        // Checked first, so that a poll found gone after a reset means the reset stopped it and
        // not that it never ran.
        ASSERT_TRUE(controller->networkModule().pollPending());
    } else {
        toDeviceReady();
    }
    pinStatus(row.status);
    EXPECT_EQ(controller->simStatus(), row.simStatus);
    EXPECT_EQ(APPShell::getSIMState(), row.simStatus);
    if (row.text)
        EXPECT_EQ(controller->statusText(), row.text);
    EXPECT_EQ(controller->isReset(), row.reset);
    // This reset is milder than an unplug: the modules stop and the device record is dropped, but
    // the device status stays ready, whereas an unplug makes it absent.
    if (row.reset) {
        EXPECT_FALSE(controller->networkModule().pollPending());
        EXPECT_EQ(controller->deviceStatus(), ZController::DeviceReady);
        EXPECT_FALSE(view()._menuRequestPINEnable->isEnabled());
        EXPECT_FALSE(APPShell::getDeviceInfo().blOK);
    } else if (row.fromReady) {
        EXPECT_TRUE(controller->networkModule().pollPending());
    }
    EXPECT_EQ(view()._menuUnlockSIM->isEnabled(), row.unlockEnabled);
    EXPECT_EQ(view()._menuNetworkBandAuto->isEnabled(), row.connectedMenusEnabled);
}

// The start matters as much as the status. 4 and 6 give state 0 both ways, but they reset the
// modules only when the SIM was ready before, so the flag is false in the first pair and true in
// the second. 5 turns on the unlock item without taking away a ready state: from unknown it leaves
// 0 with the network menus off, from ready it leaves 1 with them on. 0 after ready changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ZelmoraPinStatusTest,
    ::testing::Values(
        ZelmoraPinRow { 1, false, 1, nullptr, false, false, true },
        ZelmoraPinRow { 2, false, 3, "IDS_MAINDLG_STATUS_NO_SIM", false, false, false },
        ZelmoraPinRow { 3, false, 2, "IDS_MAINDLG_STATUS_INVALID_SIM", false, false, false },
        ZelmoraPinRow { 4, false, 0, "IDS_MAINDLG_STATUS_INVALID_SIM", false, true, false },
        ZelmoraPinRow { 6, false, 0, "IDS_MAINDLG_STATUS_INVALID_SIM", false, true, false },
        ZelmoraPinRow { 4, true, 0, "IDS_MAINDLG_STATUS_INVALID_SIM", true, true, false },
        ZelmoraPinRow { 6, true, 0, "IDS_MAINDLG_STATUS_INVALID_SIM", true, true, false },
        ZelmoraPinRow { 5, false, 0, nullptr, false, true, false },
        ZelmoraPinRow { 5, true, 1, nullptr, false, true, true },
        ZelmoraPinRow { 0, true, 1, nullptr, false, false, true }));

TEST_F(ZelmoraMainControllerTest, APinStatusWithoutUserInfoChangesNothing)
{
    toPinReady();
    post(MN::PIN_STATUS_UPDATE, {});
    EXPECT_EQ(controller->simStatus(), ZController::SimReady);
}

// The refusal comes while the start is still open: the box is up when INIT_WORK_THREAD is
// answered, and the PIN check goes out all the same. So the alert must neither block the main
// thread nor end the chain.
TEST_F(ZelmoraMainControllerTest, ModemManagersRefusalIsShownOverTheWindowWhileTheChainGoesOn)
{
    connect();
    reply(WM::DEVICE_FIND);
    reply(WM::MODEM_MANAGER_REFUSED);
    ASSERT_EQ(alerts::openAlertTexts(view().window()), QStringList { "IDS_MODEM_MANAGER_REFUSED" });

    worker.clear();
    reply(WM::INIT_WORK_THREAD);
    EXPECT_TRUE(worker.names().contains(WM::PIN_CHECK_STATE));
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceReady);

    QMessageBox* box = alerts::openAlerts(view().window()).front();
    QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
    EXPECT_TRUE(alerts::openAlerts(view().window()).empty());
}

TEST_F(ZelmoraMainControllerTest, AFailedStartIsRetriedAfterTwoSecondsAndAfterAResetAfterFive)
{
    connect();
    worker.clear();
    reply(WM::INIT_WORK_THREAD, workReply(1));
    advance(ZController::kRetryMs - 1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0);
    advance(1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    // Waiting for a modem has no end.
    for (int i = 0; i < 20; ++i) {
        reply(WM::INIT_WORK_THREAD, workReply(1));
        advance(ZController::kRetryMs);
    }
    // One from the first retry and one from each of the 20 failures in the loop: 1 + 20 = 21.
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 21);

    reply(WM::INIT_WORK_THREAD);
    reply(WM::USB_UNPLUGGED);
    EXPECT_EQ(controller->statusText(), "IDS_MAINDLG_STATUS_NO_DEVICE");
    worker.clear();
    advance(ZController::kRetryAfterResetMs - 1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0);
    advance(1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    // A start that fails after a reset keeps the longer wait: nothing has gone out after kRetryMs,
    // and the second request comes when the rest of kRetryAfterResetMs has passed.
    reply(WM::INIT_WORK_THREAD, workReply(1));
    advance(ZController::kRetryMs);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    advance(ZController::kRetryAfterResetMs - ZController::kRetryMs);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 2);
}

// Unplug, sleep, wake and failure can each set or drop the pending start, so their orders are
// tried at random: 50 sequences of 12 steps. The seed is fixed, so a failure repeats, and
// SCOPED_TRACE names the sequence it came in.
TEST_F(ZelmoraMainControllerTest, MixedUnplugSleepWakeAndFailuresLeaveAtMostOnePendingStart)
{
    std::mt19937 random(20261217);
    for (int sequence = 0; sequence < 50; ++sequence) {
        SCOPED_TRACE(sequence);
        // The controller goes before the agent it works with, and buildController makes both anew;
        // connect() then finds no server and starts a fresh chain.
        controller.reset();
        agent.reset();
        buildController([] { return true; });
        connect();
        bool asleep = false;
        for (int step = 0; step < 12; ++step) {
            switch (random() % 5) {
            case 0: reply(WM::USB_UNPLUGGED); break;
            case 1:
                reply(WM::WILL_SLEEP);
                asleep = true;
                break;
            case 2:
                reply(WM::WILL_AWAKE);
                asleep = false;
                break;
            case 3: reply(WM::INIT_WORK_THREAD, workReply(1)); break;
            default: advance(static_cast<int>(random() % 3000)); break;
            }
        }
        // Quiet from here on: at most one start may still come, and none while asleep.
        worker.clear();
        // Longer than the retry delays used here. The worker records requests but does not answer
        // them, so a start that goes out cannot fail and bring a second: more than one would mean
        // that two timers had been left running.
        advance(30000);
        EXPECT_LE(worker.count(WM::INIT_WORK_THREAD), asleep ? 0 : 1);
        EXPECT_FALSE(controller->resetPending());
    }
}

TEST_F(ZelmoraMainControllerTest, AnUnplugWhileAsleepStartsNothingUntilASecondAfterTheWake)
{
    toDeviceReady();
    reply(WM::WILL_SLEEP);
    EXPECT_TRUE(controller->isSleepStatus());
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceAbsent);
    reply(WM::USB_UNPLUGGED);
    reply(WM::INIT_WORK_THREAD, workReply(1)); // a late failure while asleep
    worker.clear();
    advance(60000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0);
    EXPECT_FALSE(controller->resetPending());
    reply(WM::WILL_AWAKE);
    advance(ZController::kRetryAfterWakeMs - 1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0);
    advance(1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    // A second wake without a sleep does nothing.
    reply(WM::WILL_AWAKE);
    // The start above is still unanswered, so a further request in this minute could come from the
    // second wake alone.
    advance(60000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
}

// The first answer and those to the ten retries make eleven in all. Each incomplete one sets a
// timer of one second, except the last, after which the controller gives up and shows the failed
// status.
TEST_F(ZelmoraMainControllerTest, AnEquipmentRecordWithoutImsiIsAskedASecondApartAndGivenUpAfterTen)
{
    toPinReady();
    worker.clear();
    const QVariantMap noImsi = workReply(0, QVariant::fromValue(equipment(QString())));
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, noImsi);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 0); // not at once
    for (int retry = 1; retry <= 10; ++retry) {
        advance(999);
        EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), retry - 1);
        advance(1);
        EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), retry);
        // Odd retries get a record without IMSI and even ones an error, since both use up the same
        // count.
        reply(WM::SYSTEM_GET_EQUIPMENT_INFO, retry % 2 ? noImsi : workReply(1));
    }
    advance(10000);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 10);
    EXPECT_EQ(controller->statusText(), "IDS_MAINDLG_STATUS_INIT_FAILED");
    EXPECT_EQ(worker.count(WM::NETWORK_INIT), 0);

    // A new start has its full count again.
    reply(WM::USB_UNPLUGGED);
    advance(ZController::kRetryAfterResetMs);
    reply(WM::INIT_WORK_THREAD);
    reply(WM::PIN_CHECK_STATE, pinCheck(1));
    // Cleared after the new chain has sent its own equipment request, so the 1 below is the first
    // retry. With the old count carried over it would be 0.
    worker.clear();
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, noImsi);
    advance(1000);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 1);
}

TEST_F(ZelmoraMainControllerTest, AnEquipmentReplyAfterAResetIsIgnored)
{
    toPinReady();
    reply(WM::USB_UNPLUGGED);
    worker.clear();
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(equipment())));
    EXPECT_EQ(worker.count(WM::NETWORK_INIT), 0);
    EXPECT_FALSE(APPShell::getDeviceInfo().blOK);
    // Nor does an incomplete one start retries.
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(1));
    EXPECT_FALSE(controller->equipmentRetryPending());
}

TEST_F(ZelmoraMainControllerTest, AReplyWithCode25ReachesNobody)
{
    connect();
    int heard = 0;
    center.addObserver(WM::INIT_WORK_THREAD, [&heard](const QString&, const QVariantMap&, const void*) { ++heard; });
    reply(WM::INIT_WORK_THREAD, workReply(WorkResult::CancelledEditionC));
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(controller->resetPending()); // a failure the controller heard would be retried
    // The counter-check: an ordinary error reaches both, so the silence before was due to the code
    // and not to a deaf observer.
    reply(WM::INIT_WORK_THREAD, workReply(1));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(controller->resetPending());
}

TEST_F(ZelmoraMainControllerTest, RepliesArePostedWithTheControllerAsObject)
{
    connect();
    const void* object = nullptr;
    center.addObserver(WM::DEVICE_FIND, [&object](const QString&, const QVariantMap&, const void* o) { object = o; });
    reply(WM::DEVICE_FIND);
    EXPECT_EQ(object, controller.get());
}

// The start-up requests of the modules: past the bounded retries the status says so.
class ZelmoraModuleGiveUpTest : public ZelmoraMainControllerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZelmoraModuleGiveUpTest, AModuleThatGaveUpShowsInitFailed)
{
    const QString message = QString::fromLatin1(GetParam());
    // Each branch stops where the request under test has just been sent and waits for its answer.
    // MESSAGE_SMS_INIT falls to the last one, which needs MODEM_INIT answered first.
    if (message == WM::PIN_CHECK_STATE)
        toDeviceReady();
    else if (message == WM::NETWORK_INIT)
        toEquipmentKnown();
    else if (message == WM::MODEM_INIT)
        toFirstNetworkInfo();
    else {
        toFirstNetworkInfo();
        reply(WM::MODEM_INIT);
    }
    reply(message, workReply(1));
    for (int retry = 0; retry < 10; ++retry) {
        advance(1000);
        // Checked before each answer: retries are still going, so the text must wait for the
        // eleventh failure, which is the loop's last reply.
        EXPECT_NE(controller->statusText(), "IDS_MAINDLG_STATUS_INIT_FAILED");
        reply(message, workReply(1));
    }
    EXPECT_EQ(controller->statusText(), "IDS_MAINDLG_STATUS_INIT_FAILED");
    worker.clear();
    advance(10000);
    EXPECT_EQ(worker.count(message), 0);
}

// The parameters are plain C strings, so the names are written out here. They must equal the
// WorkMessage constants, as the branches above compare the two.
INSTANTIATE_TEST_SUITE_P(StartRequests, ZelmoraModuleGiveUpTest,
                         ::testing::Values("MESSAGE_PIN_CHECK_STATE", "MESSAGE_NETWORK_INIT", "MESSAGE_MODEM_INIT",
                                           "MESSAGE_SMS_INIT"));

TEST_F(ZelmoraMainControllerTest, IncomingMessagesSoundAndLightTheIndicatorExceptClassZero)
{
    toSmsStarted();
    BLSmsListItem flash;
    flash.nClass = 0;
    reply(WM::RPT_RECEIVE_SMS, workReply(0, QVariant::fromValue(flash)));
    EXPECT_EQ(sounds.played, QStringList({ "NewSms" }));
    advance(3000);
    EXPECT_EQ(controller->shownSMSIcon(), -1);

    BLSmsListItem normal;
    normal.nClass = 1;
    reply(WM::RPT_RECEIVE_SMS, workReply(0, QVariant::fromValue(normal)));
    EXPECT_EQ(sounds.played.size(), 2);
    advance(ZController::kSMSRotationMs);
    EXPECT_EQ(controller->shownSMSIcon(), ZController::SMSNew);
    // The window is not shown in this test, so isVisible would be false whatever the icon does;
    // isVisibleTo leaves the window's own state out.
    EXPECT_TRUE(view()._imageViewMsg->isVisibleTo(controller->mainWindow()));

    post(ZController::SMS_READALL);
    EXPECT_EQ(controller->shownSMSIcon(), -1);
    EXPECT_FALSE(controller->smsRotating());

    soundOn = false;
    reply(WM::RPT_RECEIVE_SMS, workReply(0, QVariant::fromValue(normal)));
    EXPECT_EQ(sounds.played.size(), 2);
    EXPECT_TRUE(controller->smsFlag(ZController::SMSNew));
}

// ME sets the modem flag and SIM the SIM flag. The rotation order comes from the controller and
// not from the reports: SIM was reported full first, yet the modem icon is shown first, and then
// the two take turns.
TEST_F(ZelmoraMainControllerTest, FullStoresAlternateEverySecondAndClearingOneLeavesTheOther)
{
    toSmsStarted();
    post(MN::SMS_STORE_FULL, { { MN::KEY_STORAGE, QStringLiteral("SIM") } });
    post(MN::SMS_STORE_FULL, { { MN::KEY_STORAGE, QStringLiteral("ME") } });
    post(MN::SMS_STORE_FULL, { { MN::KEY_STORAGE, QStringLiteral("SD") } }); // logged, ignored
    QList<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        advance(ZController::kSMSRotationMs);
        shown << controller->shownSMSIcon();
    }
    EXPECT_EQ(shown, QList<int>({ ZController::SMSModemFull, ZController::SMSSimFull, ZController::SMSModemFull,
                                  ZController::SMSSimFull }));

    post(MN::SMS_STORE_UNFULL, { { MN::KEY_STORAGE, QStringLiteral("ME") } });
    for (int tick = 0; tick < 3; ++tick) {
        advance(ZController::kSMSRotationMs);
        EXPECT_EQ(controller->shownSMSIcon(), ZController::SMSSimFull);
    }
    post(MN::SMS_STORE_UNFULL, { { MN::KEY_STORAGE, QStringLiteral("SIM") } });
    EXPECT_EQ(controller->shownSMSIcon(), -1);
    EXPECT_FALSE(controller->smsRotating());
}

TEST_F(ZelmoraMainControllerTest, AnUnplugResetsTheIndicatorTheMenusAndTheModules)
{
    toSmsStarted();
    post(MN::SMS_STORE_FULL, { { MN::KEY_STORAGE, QStringLiteral("SIM") } });
    reply(WM::USB_UNPLUGGED);
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceAbsent);
    EXPECT_EQ(controller->simStatus(), ZController::SimUnknown);
    EXPECT_FALSE(controller->smsCenterInitOK());
    EXPECT_FALSE(controller->smsRotating());
    EXPECT_EQ(controller->shownSMSIcon(), -1);
    EXPECT_FALSE(view()._menuNetworkBandAuto->isEnabled());
    EXPECT_FALSE(view()._menuSmsSetting->isEnabled());
    EXPECT_FALSE(controller->networkModule().pollPending());
    // The modules' channels are gone: late replies reach none of them.
    worker.clear();
    reply(WM::SMS_INIT);
    reply(WM::NETWORK_INIT);
    reply(WM::MODEM_INIT);
    // Counts cannot be negative, so a sum of 0 means that none of these requests went out. In a
    // live chain the NETWORK_INIT reply leads to NETWORK_GET_BAND and the MODEM_INIT reply to
    // SMS_INIT.
    EXPECT_EQ(worker.count(WM::SMS_GET_SC) + worker.count(WM::NETWORK_GET_BAND) + worker.count(WM::SMS_INIT), 0);
}

} // namespace
