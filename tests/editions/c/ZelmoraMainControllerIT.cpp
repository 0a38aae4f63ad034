// Zelmora's controller on the real worker channel against modemsim (tests/support/WorkerFixture.h):
// the controller and its modules on the main loop, its own GUIThreadAgent (delegate the
// controller) as the worker's responder, the worker with the real serial code on a pseudo-terminal.
// Both loops run on the test thread on virtual time; a clock moves only once every request handed
// to the worker is answered, so no timer of the controller races the modem. One modem start serves
// the whole story: start-up from storage mode, an incoming message, sleep and wake, unplug, re-plug
// without a SIM, and re-plug with it.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Platform/SleepWatcher.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/SMSController.h"
#include "support/FakeSoundPlayer.h"
#include "support/TestApplication.h"
#include "support/TwoLoopClock.h"
#include "support/WorkerFixture.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"

#include <QAction>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

namespace WM = WorkMessage;
using ZController = zelmora::MainController;

class ZelmoraMainControllerIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override { start(Edition::C, true); } // in storage mode, as `make run` starts it
};

TEST_F(ZelmoraMainControllerIT, StartUpMessagesSleepUnplugAndReplug)
{
    observeAsMainWindow({ WM::USB_UNPLUGGED, WM::RPT_RECEIVE_SMS, WM::WILL_AWAKE });
    std::string imsi;
    sim.withState([&imsi](modemsim::ModemState& s) { imsi = s.identity.imsi; });

    // Start-up: the storage-mode switch, the retry 2 s later, the modem found, and on to the SMS
    // module.
    observeAsMainWindow({ WM::DEVICE_FIND });
    launch();
    ASSERT_TRUE(elapseUntil([&] { return mainWindowCount(WM::DEVICE_FIND) == 1; }, 10000));
    EXPECT_FALSE(devices->storageMode());
    ASSERT_GE(mainWindowCount(WM::INIT_WORK_THREAD), 1);
    EXPECT_EQ(WorkNotification::GetErrorCode(mainWindow.front().info), 27);
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 1; }, 15000));
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceReady);
    EXPECT_EQ(controller->simStatus(), ZController::SimReady);
    EXPECT_TRUE(controller->smsCenterInitOK());
    EXPECT_TRUE(controller->view()._menuNetworkBandAuto->isEnabled());
    EXPECT_TRUE(controller->view()._menuSmsSetting->isEnabled());
    EXPECT_EQ(controller->statusText(), "00101"); // the modem names it by number; no store here
    const DeviceInfo device = APPShell::getDeviceInfo();
    EXPECT_TRUE(device.blOK);
    EXPECT_EQ(device.strImsi.toStdString(), imsi);

    // A delivered message lights the indicator (the stored list read first, as the SMS page will).
    Module smsPage("SMSController", zAgent->server(), center);
    smsPage.observe({ WM::SMS_GET_LIST });
    ASSERT_EQ(code(smsPage, WM::SMS_GET_LIST), 0);
    modemsim::SmsNetwork smsNet(sim);
    modemsim::IncomingSms arriving;
    arriving.originator = "+33612345678";
    arriving.text = u"Bonjour";
    ASSERT_GT(smsNet.deliver(arriving), 0);
    // This edition reads the port's reports only when a command runs: the next network poll.
    ASSERT_TRUE(elapseUntil([&] { return controller->shownSMSIcon() == ZController::SMSNew; }, 10000));
    EXPECT_EQ(mainWindowCount(WM::RPT_RECEIVE_SMS), 1);
    EXPECT_EQ(sounds.played, QStringList({ "NewSms" }));

    // Sleep: everything reset and no start while asleep; the wake starts again a second later.
    sleepWatcher.sleep();
    drain();
    ASSERT_TRUE(controller->isSleepStatus());
    EXPECT_EQ(controller->statusText(), localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));
    EXPECT_FALSE(controller->view()._menuNetworkBandAuto->isEnabled());
    EXPECT_EQ(controller->shownSMSIcon(), -1);
    int starts = mainWindowCount(WM::INIT_WORK_THREAD);
    elapse(10000);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts);
    sleepWatcher.wake();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::WILL_AWAKE) == 1; }));
    elapse(1000);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts + 1);
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 2; }, 15000));

    // Unplug: no device, one start every five seconds.
    devices->unplug();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    drain();
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceAbsent);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));
    starts = mainWindowCount(WM::INIT_WORK_THREAD);
    elapse(4900);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts);
    elapse(100);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts + 1);
    elapse(5000);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts + 2);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));

    // Plugged in again without a SIM: no SIM, menus disabled, the chain stops there.
    sim.withState([](modemsim::ModemState& s) { s.sim.present = false; });
    devices->plug();
    ASSERT_TRUE(elapseUntil([&] { return controller->simStatus() == ZController::SimAbsent; }, 15000));
    elapse(1000);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_MAINDLG_STATUS_NO_SIM"));
    EXPECT_FALSE(controller->view()._menuNetworkBandAuto->isEnabled());
    EXPECT_FALSE(controller->view()._menuRequestPINEnable->isEnabled());
    EXPECT_EQ(modulesInitialised(), 2);

    // And with the SIM back: the whole chain again.
    const int unplugs = mainWindowCount(WM::USB_UNPLUGGED);
    devices->unplug();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == unplugs + 1; },
                     WorkThread::kDetectIntervalMs));
    drain();
    sim.withState([](modemsim::ModemState& s) { s.sim.present = true; });
    devices->plug();
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 3; }, 20000));
    EXPECT_EQ(controller->simStatus(), ZController::SimReady);
    EXPECT_EQ(controller->statusText(), "00101"); // the modem names it by number; no store here
}

} // namespace
