#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSCheckBoxButton.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "Shell/APPShell.h"
#include "Shell/DiagnosticsReport.h"
#include "MainController/MainController.h"
#include "MainController/RoamingCounter.h"
#include "Shell/SMSStatusIndicator.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PIN/PINController.h"
#include "Module/Settings/SettingsController.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Plugins/PluginManager.h"
#include "Plugins/PluginProtocol.h"
#include "SystemUtility/ConvertUtilty.h"
#include "support/QtPrinters.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// The main window on virtual time with a recording worker end. Replies are posted on the
// notification centre as the agent posts them. The bundle holds a few texts (every other key
// shows as itself), the three sounds and the help document.
class MainControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    // The bundle's files have to be in place before SetUp() starts the controller, which loads the
    // sounds and texts from there.
    MainControllerTest()
    {
        writeBundleFile("Localizable.strings", "\"IDS_NETWORK_SETTINGS\" = \"Network\";\n"
                                               "\"IDS_SECURITY_SETTINGS\" = \"Security\";\n"
                                               "\"IDS_SMS_SETTINGS\" = \"Messages\";\n"
                                               "\"IDS_NEW_SMS_TIPS\" = \"%d new\";\n");
        for (const char* file : { "Connected.wav", "Disconnected.wav", "NewSms.wav", "Quorvail/Help.pdf",
                                  "Brennic/Help.pdf" })
            writeBundleFile(file, "x");
    }
    ~MainControllerTest() override
    {
        // The controller uses the worker end, the shell and the main bundle, so it goes first. The
        // shell and the main bundle outlive a single fixture and have to be released by hand.
        controller.reset();
        work.reset();
        releaseAppShell();
        Bundle::setMain(nullptr);
    }

    void SetUp() override { start(dir.path()); }

    void writeBundleFile(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        // The help documents lie in subfolders, which opening a file for writing does not create.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Window start over the bundle at that path; the worker is not connected yet.
    void start(const QString& bundlePath)
    {
        // Some tests call this a second time, so the old controller and shell are taken down
        // before their replacements are built. The list `initialised` is not cleared by a restart.
        controller.reset();
        releaseAppShell();
        auto bundle = std::make_shared<Bundle>(bundlePath);
        Bundle::setMain(bundle);
        initAppShell(nullptr, AppConfig::Services { dataDir(), bundle, std::make_shared<MemoryCredentialStore>() });
        // The last service is a hook that normally hands over the worker. Here it just keeps the
        // controller's handler, so a test decides when, or whether, the worker connects.
        controller = std::make_unique<MainController>(MainControllerServices {
            GetParam(), clock, center, sounds, opener,
            [this](std::function<void(WorkNotification*)> connected) { connectWorker = std::move(connected); } });
        // Connected after construction, so the list records the modules that the chain starts and
        // nothing the constructor set up itself.
        QObject::connect(controller.get(), &MainController::moduleInitialised,
                         [this](const QString& module) { initialised << module; });
    }
    QString dataDir() const { return dir.filePath(QStringLiteral("data")); }

    // Plays the worker becoming available: builds its notification end and passes it to the
    // handler stored by start(). The end stays owned by the fixture, and the controller gets a
    // plain pointer.
    void connect()
    {
        ASSERT_TRUE(connectWorker);
        work = std::make_unique<WorkNotification>(controller.get(), QStringLiteral("MainController"), &worker, &center);
        connectWorker(work.get());
    }
    // Names the worker as the sender, which marks a post as the answer of this worker; post()
    // below sends with no sender, as the tests do for notifications between modules.
    void reply(const QString& name, const QVariantMap& dictionary = {}) { center.post(name, dictionary, &worker); }
    void post(const QString& name, const QVariantMap& info = {}) { center.post(name, info, nullptr); }
    void pinStatus(int status) { post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, status } }); }

    // A complete record by default. An empty IMSI makes the record incomplete, which the
    // controller treats like a failed request.
    static BLEquipmentInfo equipment(const QString& imsi = QStringLiteral("262011234567890"))
    {
        BLEquipmentInfo info;
        info.strManufacturer = QStringLiteral("Maker");
        info.strModel = QStringLiteral("M1");
        info.strRevision = QStringLiteral("11.608");
        info.strSerialNumber = QStringLiteral("356938035643809");
        info.strImsi = imsi;
        return info;
    }

    // Worker connected and the initialisation answered: device ready, SIM unknown.
    void toDeviceReady()
    {
        connect();
        reply(WM::INIT_WORK_THREAD);
        // Forgets the requests of the chain so far, so that a test counts just those it causes
        // itself.
        worker.clear();
    }
    // The whole chain up to the network and connect modules.
    void toEquipmentKnown()
    {
        toDeviceReady();
        pinStatus(PINController::PinStatusReady);
        // The controller asks for the equipment once the PIN status is ready; this is the answer
        // that starts the network and connect modules.
        reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(equipment())));
        worker.clear();
    }
    void network(const QVariantMap& info) { post(MN::NETWORK_INFO_UPDATE, info); }

    // The open message box of the main window with that text, or null.
    QMessageBox* messageBox(const QString& text = QString()) const
    {
        // Message boxes are looked up as children of the main window. A dismissed box can remain a
        // child until it is deleted, so hidden ones are passed over.
        for (QMessageBox* box : controller->mainWindow()->findChildren<QMessageBox*>())
            if (box->isVisible() && (text.isEmpty() || box->text() == text))
                return box;
        return nullptr;
    }
    static void clickButton(QMessageBox* box, const QString& text)
    {
        // Buttons are found by text, since translated labels are all a test knows of them; a
        // missing one is recorded as a failure without ending the test.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << qPrintable(text);
    }

    bool editionA() const { return GetParam() == Edition::A; }

    QApplication& app = ensureTestApplication(); // before any widget
    QTemporaryDir dir;
    // The controller works with these by reference. Declared before it, they are destroyed after
    // it, which also holds for the worker end below.
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    FakeSoundPlayer sounds;
    FakeDesktopOpener opener;
    std::function<void(WorkNotification*)> connectWorker;
    std::unique_ptr<WorkNotification> work;
    std::unique_ptr<MainController> controller;
    QStringList initialised;
};

// Each test runs once per edition and its name ends in A or B.
INSTANTIATE_TEST_SUITE_P(Editions, MainControllerTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return info.param == Edition::A ? "A" : "B"; });

// ---- Start-up chain ------------------------------------------------------------------------------

TEST_P(MainControllerTest, TheChainInitialisesTheModulesInOrderAndTheCommunicationModuleOncePerStart)
{
    EXPECT_EQ(controller->statusText(), "IDS_NO_DEVICE");
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceInitialising);
    EXPECT_TRUE(worker.requests.empty()) << "nothing before the worker is connected";

    connect();
    EXPECT_EQ(worker.names(), QStringList { WM::INIT_WORK_THREAD });
    // Reporting a device stops the timer that would otherwise declare that none was found.
    reply(WM::DEVICE_FIND);
    EXPECT_EQ(controller->statusText(), "IDS_INITIALIZING");
    clock.advance(MainController::kWaitForDeviceMs);
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceInitialising) << "the wait-for-device timer stopped";

    worker.clear();
    // A reply without a payload counts as success: the device becomes ready and the PIN module
    // starts, sending its check at once.
    reply(WM::INIT_WORK_THREAD);
    EXPECT_EQ(initialised, QStringList { "PINController" });
    EXPECT_EQ(worker.names(), QStringList { WM::PIN_CHECK_STATE });
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceReady);

    // The PIN module's own answer to its check.
    worker.clear();
    // This answer goes to the PIN module. It posts a PIN status, from which the controller sets
    // the SIM state and asks for the equipment, so one reply covers both links.
    reply(WM::PIN_CHECK_STATE, workReply(0, QVariant::fromValue(BLPinCheckState { PINController::kLockStateReady, 3, 10 })));
    EXPECT_EQ(controller->simStatus(), 1);
    EXPECT_EQ(APPShell::getSIMState(), 1);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 1);

    worker.clear();
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(equipment())));
    EXPECT_EQ(initialised, (QStringList { "PINController", "NetworkController", "ConnectorController" }));
    EXPECT_TRUE(worker.names().contains(WM::NETWORK_INIT));
    const DeviceInfo device = APPShell::getDeviceInfo();
    EXPECT_TRUE(device.blOK);
    EXPECT_EQ(device.strImsi, "262011234567890");
    EXPECT_EQ(device.strSerialNumber, "356938035643809");
    EXPECT_EQ(controller->imsi(), editionA() ? QStringLiteral("262011234567890") : QString()) << "edition B keeps no IMSI";

    // The first report with a selection mode starts diagnostics and communication, once.
    worker.clear();
    // A report without a selection mode does not count as the first one, so nothing may start yet.
    network({ { MN::RSSI, 3 } });
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 0);
    network({ { MN::SELMODE, 0 } });
    // The same report again must not start anything a second time; the counts below stay at 1.
    network({ { MN::SELMODE, 0 } });
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 1);
    EXPECT_EQ(initialised.count("CommunicationController"), 1);

    // After a reset the next one does it again.
    reply(WM::USB_UNPLUGGED);
    // The counts add up over the whole test, so 2 here means one more start after the unplug.
    network({ { MN::SELMODE, 1 } });
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 2);
    EXPECT_EQ(initialised.count("CommunicationController"), 2);
}

TEST_P(MainControllerTest, WithoutAModemInitialisationIsRetriedEveryTwoSecondsAndTheStatusSaysNoDevice)
{
    connect();
    // Fifteen rounds of two seconds make the 30 seconds after which the device counts as missing.
    // One request on connecting plus 15 retries gives 16.
    for (int i = 0; i < 15; ++i) {
        reply(WM::INIT_WORK_THREAD, workReply(WorkResult::NoModemDevice));
        clock.advance(MainController::kRetryMs);
    }
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 16);
    EXPECT_EQ(controller->statusText(), "IDS_NO_DEVICE");
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceNone) << "30 seconds without a device";

    // A device that turns up after the wait has run out must still bring the status back to
    // initialising.
    reply(WM::DEVICE_FIND);
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceInitialising);
    EXPECT_EQ(controller->statusText(), "IDS_INITIALIZING");
}

TEST_P(MainControllerTest, AWorkerConnectedBeforeTheWindowExistedIsTakenAfterTheWindowStart)
{
    RecordingWorkRequester early;
    std::unique_ptr<WorkNotification> earlyWork;
    controller.reset();
    // The hook calls back while the controller is still being constructed, first with null and
    // then with a real end. The null must be passed over, and the real one used once the window
    // has started.
    controller = std::make_unique<MainController>(MainControllerServices {
        GetParam(), clock, center, sounds, opener, [&](std::function<void(WorkNotification*)> connected) {
            connected(nullptr); // ignored
            // The controller pointer is not set yet at this moment, so the test object serves as
            // the observer of this worker end.
            earlyWork = std::make_unique<WorkNotification>(this, QStringLiteral("MainController"), &early, &center);
            connected(earlyWork.get());
        } });
    EXPECT_EQ(early.names(), QStringList { WM::INIT_WORK_THREAD });
    EXPECT_EQ(controller->workNotification(), earlyWork.get());
    // The worker end and its requester are local and die with this function, before the fixture's
    // members, so the controller has to go now.
    controller.reset();
}

// PIN statuses, by the SIM state the controller had before. A reset shows in `isReset`.
struct PinCase {
    const char* name;
    std::optional<int> before; // a status posted first (3 leaves the SIM locked, 2 absent)
    std::optional<int> status; // none: a post without payload
    int sim;
    int device;
    const char* text; // null: unchanged
    bool reset;
    bool equipmentAsked;
};

TEST_P(MainControllerTest, PinStatusesSetTheSimStateAndTheStatusText)
{
    // All rows end with device state 2, so a PIN status moves the SIM state and the text but not
    // the device state. Status 4 shows why the earlier state matters: with the SIM unknown it just
    // changes the text, and with the SIM locked it also resets.
    const PinCase cases[] = {
        { "ready", {}, 1, 1, 2, nullptr, false, true },
        { "no SIM", {}, 2, 3, 2, "IDS_NO_SIM", false, false },
        { "code cancelled", {}, 3, 2, 2, "IDS_SIM_LOCKED", false, false },
        { "PUK cancelled, SIM unknown", {}, 4, 0, 2, "IDS_SIM_LOCKED", false, false },
        { "PUK cancelled, SIM locked", 3, 4, 0, 2, "IDS_SIM_LOCKED", true, false },
        { "modem locked, SIM absent", 2, 6, 0, 2, "IDS_SIM_LOCKED", true, false },
        { "sheet up", 3, 5, 2, 2, nullptr, false, false },
        { "none", 2, 0, 3, 2, nullptr, false, false },
        { "unknown value", 2, 7, 3, 2, nullptr, false, false },
        { "no payload", 3, {}, 2, 2, nullptr, false, false },
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts over, because the SIM state and the reset mark would otherwise carry
        // into the next one.
        start(dir.path());
        toDeviceReady();
        if (c.before)
            pinStatus(*c.before);
        // Taken after the preparing status, which may itself have changed the text; rows without a
        // text expect exactly this one to remain.
        const QString textBefore = controller->statusText();
        worker.clear();
        if (c.status)
            pinStatus(*c.status);
        else
            post(MN::PIN_STATUS_UPDATE);
        EXPECT_EQ(controller->simStatus(), c.sim);
        EXPECT_EQ(APPShell::getSIMState(), c.sim);
        EXPECT_EQ(controller->deviceStatus(), c.device);
        EXPECT_EQ(controller->statusText(), c.text ? QString::fromLatin1(c.text) : textBefore);
        EXPECT_EQ(controller->isReset(), c.reset);
        EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), c.equipmentAsked ? 1 : 0);
    }
}

TEST_P(MainControllerTest, AResetInsideThePinModulesOwnPostLeavesTheModulesWorking)
{
    toDeviceReady();
    // Leaves the SIM locked, so that the modem lock below is a change that makes the controller
    // reset.
    pinStatus(PINController::PinStatusCodeCancelled);
    PINController* pin = controller->pinModule();
    pin->notifyUpdatePinState(PINController::PinStatusNone); // the last posted status is the process's
    // The reset happens while the PIN module is still inside its own call. The module must survive
    // that, which is why the same pointer is compared and then used.
    pin->notifyUpdatePinState(PINController::PinStatusModemLocked); // posts; the controller resets inside
    EXPECT_TRUE(controller->isReset());
    EXPECT_EQ(controller->pinModule(), pin);
    worker.clear();
    pin->initModule();
    pin->checkPin();
    // Setting the module up and checking again send one request between them, so the reset left no
    // second handler or doubled check behind.
    EXPECT_EQ(worker.names(), QStringList { WM::PIN_CHECK_STATE });
}

TEST_P(MainControllerTest, AnIncompleteEquipmentRecordIsAskedForAgainASecondApartTenTimesThenStartUpFails)
{
    toDeviceReady();
    pinStatus(PINController::PinStatusReady);
    int resent = 0;
    // Eleven failures: the first ten each lead to a new request a second later, and the eleventh
    // finds the count used up. Even rounds bring a record without an IMSI and odd ones an error,
    // and both use the same count.
    for (int i = 0; i < 11; ++i) {
        worker.clear();
        // Without an IMSI (an unreadable SIM), or an error.
        reply(WM::SYSTEM_GET_EQUIPMENT_INFO, i % 2 ? workReply(1) : workReply(0, QVariant::fromValue(equipment(QString()))));
        // Asking at once would flood a device that is not ready, so the request may appear only
        // after the clock has moved.
        EXPECT_TRUE(worker.requests.empty()) << "never at once";
        clock.advance(1000);
        resent += worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO);
    }
    EXPECT_EQ(resent, 10);
    EXPECT_EQ(controller->statusText(), "IDS_DEVICE_INIT_FAILED");
    // Giving up is final: even a minute later nothing is asked, until the PIN status starts the
    // chain again.
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 0);
    EXPECT_TRUE(initialised == QStringList { "PINController" }) << "no module past the PIN one";

    // A new start of the chain has its full count again.
    pinStatus(PINController::PinStatusNoSim);
    // Going through "no SIM" makes the ready status a change again, and that asks for the
    // equipment anew.
    pinStatus(PINController::PinStatusReady);
    for (int i = 0; i < 10; ++i) {
        reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(1));
        clock.advance(1000);
    }
    // One request from the ready status plus ten repeats makes 11. The failure count is just short
    // of giving up, so the good record that follows is still accepted.
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 11);
    reply(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(equipment())));
    EXPECT_TRUE(initialised.contains("NetworkController"));
}

TEST_P(MainControllerTest, AModuleThatGaveUpItsStartUpShowsTheFailure)
{
    toEquipmentKnown();
    // The module reports its own failure by name; the controller turns it into the same text as a
    // failed start-up of its own.
    post(MN::MODULE_INIT_FAILED, { { MN::MODULE, QStringLiteral("NetworkController") } });
    EXPECT_EQ(controller->statusText(), "IDS_DEVICE_INIT_FAILED");
}

TEST_P(MainControllerTest, ModemManagersRefusalIsShownOverTheWindowWhileTheChainGoesOn)
{
    connect();
    reply(WM::DEVICE_FIND);
    reply(WM::MODEM_MANAGER_REFUSED);
    // The reply has returned while the box is still open, so the box does not block. The chain can
    // go on beneath it, as the next replies show.
    QMessageBox* box = messageBox("IDS_MODEM_MANAGER_REFUSED");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttons().size(), 1);

    worker.clear();
    reply(WM::INIT_WORK_THREAD);
    EXPECT_EQ(worker.names(), QStringList { WM::PIN_CHECK_STATE });
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceReady);

    QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
    EXPECT_EQ(messageBox("IDS_MODEM_MANAGER_REFUSED"), nullptr);
}

// ---- Device loss and power -------------------------------------------------------------------------

TEST_P(MainControllerTest, UnplugSleepAndWakeLeaveOneRetryPendingAtMost)
{
    connect();
    // Two failures in a row: the second arming replaces the first.
    reply(WM::INIT_WORK_THREAD, workReply(1));
    // The first failure, at 0, arms a retry for 2000. The second, at 1000, moves it to 3000. So
    // nothing is sent at 2000 and one request goes out at 3000.
    clock.advance(1000);
    reply(WM::INIT_WORK_THREAD, workReply(1));
    worker.clear();
    clock.advance(1000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0) << "the first retry was cancelled";
    clock.advance(1000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);

    // A retry is pending when the modem goes: the unplug cancels it and waits five seconds.
    reply(WM::INIT_WORK_THREAD, workReply(1));
    worker.clear();
    // The retry pending from the failure above would be due in two seconds. If the unplug did not
    // cancel it, a request would show up before the five seconds are over.
    reply(WM::USB_UNPLUGGED);
    EXPECT_EQ(controller->statusText(), "IDS_NO_DEVICE");
    EXPECT_EQ(controller->deviceStatus(), MainController::DeviceNone);
    // One millisecond short and then the last one pins the delay to exactly 5000.
    clock.advance(4999);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    // After a reset failures wait five seconds.
    reply(WM::INIT_WORK_THREAD, workReply(1));
    // The same failure that waited two seconds before the unplug now waits five, so a reset
    // changes the retry delay as well.
    clock.advance(4999);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    clock.advance(1);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 2);

    // Sleep: the unplug path without a retry; the pending one is cancelled too.
    reply(WM::INIT_WORK_THREAD, workReply(1));
    worker.clear();
    reply(WM::WILL_SLEEP);
    EXPECT_TRUE(controller->isSleepStatus());
    // A whole minute is far beyond both retry delays, so any timer left running would have sent a
    // request by now.
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 0);

    // Wake: one retry after a second; a second wake changes nothing.
    reply(WM::WILL_AWAKE);
    // A second wake that armed its own retry would make the count 2 a second later.
    reply(WM::WILL_AWAKE);
    clock.advance(1000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    // A retry repeats after a failed reply, not by itself. No reply comes here, so the count stays
    // at 1.
    clock.advance(60'000);
    EXPECT_EQ(worker.count(WM::INIT_WORK_THREAD), 1);
    EXPECT_FALSE(controller->retryPending());
}

TEST_P(MainControllerTest, ResetClearsTheStripTheShellAndTheModulesButNotTheSettingsPage)
{
    toEquipmentKnown();
    // Fills everything the reset has to clear: signal, operator, bearer, roaming, connection, both
    // full message stores, the diagnostics text and the selected settings page.
    network({ { MN::RSSI, 4 }, { MN::OPERATOR, "Op" }, { MN::SPNNAME, "Spn" }, { MN::BEARER, 4 }, { MN::ROAMSTATE, 1 },
              { MN::SELMODE, 0 } });
    post(QStringLiteral("CONNECT_STATE"), { { QStringLiteral("KEY_VALUE_OBJECT"), 2 } });
    post(QStringLiteral("SMS_STORE_FULL"), { { QStringLiteral("KEY_STORAGE"), "SIM" } });
    post(QStringLiteral("SMS_STORE_FULL"), { { QStringLiteral("KEY_STORAGE"), "ME" } });
    BLDiagInfo diag;
    diag.strRevision = QStringLiteral("11.608");
    reply(WM::SYSTEM_GET_DIAG_INFO, workReply(0, QVariant::fromValue(diag)));
    controller->switch2Setting(QStringLiteral("Security"));
    // The answer to the network module's own initialisation sets its polling going, which the end
    // of the test needs.
    reply(WM::NETWORK_INIT);
    clock.advance(5000);
    // These assertions prove that there is something to clear; without them the checks after the
    // unplug could pass on a strip that was empty all along.
    ASSERT_GT(worker.count(WM::NETWORK_GET_INFO), 0) << "the network module polls";
    // The window is never shown in this test, so isVisible() would be false throughout.
    // isVisibleTo() tells whether the image would show along with its window.
    ASSERT_TRUE(controller->signalImage()->isVisibleTo(controller->mainWindow()));
    ASSERT_EQ(APPShell::getSPN(), "Spn");
    ASSERT_TRUE(controller->smsIndicator().rotating());

    reply(WM::USB_UNPLUGGED);
    EXPECT_EQ(controller->statusText(), "IDS_NO_DEVICE");
    EXPECT_EQ(controller->signalLevel(), 0);
    EXPECT_FALSE(controller->signalImage()->isVisibleTo(controller->mainWindow()));
    EXPECT_TRUE(controller->bearerLabel()->text().isEmpty());
    EXPECT_FALSE(controller->roamingImage()->isVisibleTo(controller->mainWindow()));
    EXPECT_FALSE(controller->connectionImage()->isVisibleTo(controller->mainWindow()));
    EXPECT_FALSE(controller->smsImage()->isVisibleTo(controller->mainWindow()));
    EXPECT_FALSE(controller->smsIndicator().rotating());
    EXPECT_FALSE(controller->smsIndicator().anyFlag());
    EXPECT_FALSE(APPShell::getDeviceInfo().blOK);
    EXPECT_EQ(APPShell::getSIMState(), 0);
    EXPECT_TRUE(APPShell::getSPN().isEmpty());
    EXPECT_EQ(PINController::lastPostedPinStatus(), 0);
    EXPECT_TRUE(controller->imsi().isEmpty());
    EXPECT_TRUE(controller->firstNetworkInfoPending());
    // Edition A empties the report and takes Refresh away with the device, while edition B leaves
    // both as they were.
    EXPECT_EQ(controller->diagnosticsText()->toPlainText().isEmpty(), editionA());
    EXPECT_EQ(controller->diagnosticsRefreshButton()->isEnabled(), !editionA());
    EXPECT_EQ(controller->getCurrentSetting(), "Security") << "the settings module is not reset";

    // The network module's poll stopped with it.
    worker.clear();
    // Time passes without any reply, so a poll timer that survived the reset would show as a new
    // request.
    clock.advance(20'000);
    EXPECT_EQ(worker.count(WM::NETWORK_GET_INFO), 0);
}

// ---- Sounds ------------------------------------------------------------------------------------

TEST_P(MainControllerTest, SoundsPlayWhenTheConfigurationAllowsThem)
{
    // Loading happens while the window starts, before a worker is connected.
    EXPECT_EQ(QStringList(sounds.loaded.keys()).size(), 3);
    EXPECT_TRUE(sounds.loaded.contains("NewSms"));
    toEquipmentKnown();
    // The shell hands out the configuration the controller itself reads, so a changed setting
    // applies to the next event without a restart.
    auto config = APPShell::getAppConfig();
    const auto connectState = [this](int state) {
        post(QStringLiteral("CONNECT_STATE"), { { QStringLiteral("KEY_VALUE_OBJECT"), state } });
    };
    // Plays an incoming message as a worker report; class and type decide whether it counts as a
    // new message for the icon.
    const auto sms = [this](int smsClass, int type) {
        BLSmsListItem item;
        item.nClass = smsClass;
        item.nType = type;
        reply(WM::RPT_RECEIVE_SMS, workReply(0, QVariant::fromValue(item)));
    };

    ASSERT_TRUE(config->setConnectSoundEnable(true));
    ASSERT_TRUE(config->setDisconnectSoundEnable(false));
    ASSERT_TRUE(config->setSMSIncomingSoundEnable(true));
    // State 2 shows the connection image and plays its sound. State 3 hides the image, silently
    // because the disconnect sound is off. State 5 and the post without a value play nothing, so
    // two sounds remain.
    connectState(2);
    EXPECT_TRUE(controller->connectionImage()->isVisibleTo(controller->mainWindow()));
    connectState(3);
    EXPECT_FALSE(controller->connectionImage()->isVisibleTo(controller->mainWindow()));
    connectState(5);
    post(QStringLiteral("CONNECT_STATE")); // no value: logged
    sms(1, 0);
    EXPECT_EQ(sounds.played, (QStringList { "Connected", "NewSms" }));
    // The message icon changes on the rotation tick, not at the moment the message arrives.
    clock.advance(SMSStatusIndicator::kRotationMs);
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::NewMessages);

    ASSERT_TRUE(config->setConnectSoundEnable(false));
    ASSERT_TRUE(config->setDisconnectSoundEnable(true));
    ASSERT_TRUE(config->setSMSIncomingSoundEnable(false));
    // The settings are now the other way round, so the same two states must play the other sound
    // alone.
    sounds.played.clear();
    connectState(2);
    connectState(3);
    EXPECT_EQ(sounds.played, QStringList { "Disconnected" });

    // Class 0 and status reports do not set the new-message icon.
    post(QStringLiteral("SMS_UNREAD_COUNT_CHANGED"), { { WM::VALUE_OBJECT, 0 } });
    // The unread count was just set to 0, which cleared the icon, so an icon after the next tick
    // could come only from these two messages.
    sms(0, 0);
    sms(1, 2);
    clock.advance(SMSStatusIndicator::kRotationMs);
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::None);
    EXPECT_EQ(sounds.played, QStringList { "Disconnected" });
}

// ---- Status strip ------------------------------------------------------------------------------

struct StripOperatorCase {
    const char* name;
    int mask;
    // Absent and empty are different inputs: without a value the key is left out of the report,
    // whereas an empty name is sent as such.
    std::optional<const char*> op;
    std::optional<const char*> spn;
    const char* textA; // null: unchanged
    const char* textB;
    bool signalShown;
};

TEST_P(MainControllerTest, TheOperatorTextFollowsTheDisplayMask)
{
    // Mask 1 asks for the operator, 2 for the SPN and 3 for both. An SPN that is missing or empty
    // falls back to the operator name. With mask 3 and neither name usable, the text stays and the
    // signal image is hidden.
    const StripOperatorCase cases[] = {
        { "both", 3, "Op", "Spn", "Spn - Op", "Spn - Op", true },
        { "both, SPN absent", 3, "Op", {}, "Op", "Op", true },
        { "both, SPN empty", 3, "Op", "", "Op", "Op", true },
        { "SPN", 2, "Op", "Spn", "Spn", "Spn", true },
        { "SPN empty", 2, "Op", "", "Op", "Op", true },
        { "operator", 1, "Op", "Spn", "Op", "Op", true },
        { "neither", 0, "Op", "Spn", "Op", "Op", true },
        { "no operator name", 0, {}, "Spn", "IDS_NO_SERVICE", "", true },
        { "both empty", 3, "", "", nullptr, nullptr, false },
        { "no operator keys", 3, {}, {}, nullptr, nullptr, false },
    };
    toEquipmentKnown();
    for (const StripOperatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row first gets a known text and a visible signal image, so "unchanged" can be told
        // from a text that was set again.
        network({ { MN::OPERATOR, "Before" }, { MN::DISPLAYMASK, 1 } });
        QVariantMap info { { MN::DISPLAYMASK, c.mask } };
        if (c.op)
            info.insert(MN::OPERATOR, QString::fromUtf8(*c.op));
        if (c.spn)
            info.insert(MN::SPNNAME, QString::fromUtf8(*c.spn));
        network(info);
        const char* text = editionA() ? c.textA : c.textB;
        EXPECT_EQ(controller->statusText(), text ? QString::fromUtf8(text) : QStringLiteral("Before"));
        EXPECT_EQ(controller->signalImage()->isVisibleTo(controller->mainWindow()), c.signalShown);
    }
}

TEST_P(MainControllerTest, StatusTextIsChosenByTheDeviceStateFirst)
{
    connect();
    // The worker is connected but has not answered, so the device state decides and the text
    // passed in is not shown.
    controller->updateStatusInfo(QStringLiteral("Op"));
    EXPECT_EQ(controller->statusText(), "IDS_INITIALIZING");
    reply(WM::INIT_WORK_THREAD);
    controller->updateStatusInfo(QStringLiteral("Op"));
    EXPECT_EQ(controller->statusText(), "Op");
    // A ready device with an empty text reads "no service" in edition A and stays empty in edition
    // B.
    controller->updateStatusInfo(QString());
    EXPECT_EQ(controller->statusText(), editionA() ? QStringLiteral("IDS_NO_SERVICE") : QString());
    reply(WM::USB_UNPLUGGED);
    // After the unplug the device state takes over again, so a late operator name cannot hide that
    // the device is gone.
    controller->updateStatusInfo(QStringLiteral("Op"));
    EXPECT_EQ(controller->statusText(), "IDS_NO_DEVICE");
}

TEST_P(MainControllerTest, SignalAndBearerFollowTheReport)
{
    toEquipmentKnown();
    network({ { MN::RSSI, 3 }, { MN::OPERATOR, "Op" }, { MN::BEARER, 4 } });
    EXPECT_EQ(controller->signalLevel(), 3);
    EXPECT_EQ(controller->bearerLabel()->text(), ConvertUtilty::BearerStateToString(4, GetParam()));
    EXPECT_FALSE(controller->bearerLabel()->text().isEmpty());
    // A level of 7 has no image and leaves the last one in place, whereas an unknown bearer of -1
    // empties the label instead of keeping the old name.
    network({ { MN::RSSI, 7 }, { MN::OPERATOR, "Op" }, { MN::BEARER, -1 } });
    EXPECT_EQ(controller->signalLevel(), 3) << "an unknown level keeps the image";
    EXPECT_TRUE(controller->bearerLabel()->text().isEmpty());
    network({}); // no payload: logged and ignored
    EXPECT_EQ(controller->signalLevel(), 3);
}

TEST_P(MainControllerTest, OnlyEverySecondNoServiceRoamingReportChangesTheStatus)
{
    // The counter lives as long as the process: start from nothing.
    if (RoamingCounter::process().count() != 0)
        RoamingCounter::process().report(3);
    toEquipmentKnown();
    const auto roam = [this](int state) { network({ { MN::ROAMSTATE, state } }); };
    // Sets a known text, so the test can see whether a roaming report replaces it.
    controller->updateStatusInfo(QStringLiteral("Op"));

    roam(1);
    EXPECT_TRUE(controller->roamingImage()->isVisibleTo(controller->mainWindow()));
    // The first report of the pair already hides the roaming image but leaves the text; the second
    // one changes it to "no service".
    roam(3);
    EXPECT_FALSE(controller->roamingImage()->isVisibleTo(controller->mainWindow()));
    EXPECT_EQ(controller->statusText(), "Op");
    roam(3);
    EXPECT_EQ(controller->statusText(), "IDS_NO_SERVICE");

    controller->updateStatusInfo(QStringLiteral("Op"));
    // State 2 alone leaves the text as it is. The state 4 after it changes the text, and the
    // counter is back at 0 for the next test in the process.
    roam(2);
    EXPECT_EQ(controller->statusText(), "Op");
    roam(4); // the empty text: "no service" in A, shown as it is in B
    EXPECT_EQ(controller->statusText(), editionA() ? QStringLiteral("IDS_NO_SERVICE") : QString());
    EXPECT_EQ(RoamingCounter::process().count(), 0);
}

TEST_P(MainControllerTest, FullStoresAlternateEveryTwoSecondsAndClearingBothHidesTheIndicatorAtOnce)
{
    toEquipmentKnown();
    const auto store = [this](const char* name, const char* which) {
        post(QString::fromLatin1(name), { { QStringLiteral("KEY_STORAGE"), QString::fromLatin1(which) } });
    };
    // Both flags are set before the first tick, so the rotation has two icons to alternate
    // between: 2, 1, 2, 1 over four ticks.
    store("SMS_STORE_FULL", "SIM");
    store("SMS_STORE_FULL", "ME");
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::None) << "the icon changes at the next tick";
    QList<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        clock.advance(SMSStatusIndicator::kRotationMs);
        shown << controller->shownSMSIcon();
    }
    EXPECT_EQ(shown, (QList<int> { 2, 1, 2, 1 }));
    EXPECT_TRUE(controller->smsImage()->isVisibleTo(controller->mainWindow()));

    store("SMS_STORE_FULL", "XX"); // logged, nothing changes
    store("SMS_STORE_UNFULL", "SIM");
    // With one flag left the rotation goes on with a single icon, so another tick is needed before
    // the remaining one is certain to show.
    clock.advance(SMSStatusIndicator::kRotationMs);
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::ModemFull);
    EXPECT_EQ(controller->smsImage()->toolTip(), "IDS_SMS_MODEM_STORAGE_FULL");
    // Clearing the last flag does not wait for a tick: the icon, its visibility and the timer go
    // in the same call.
    store("SMS_STORE_UNFULL", "ME");
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::None);
    EXPECT_FALSE(controller->smsImage()->isVisibleTo(controller->mainWindow()));
    EXPECT_FALSE(controller->smsIndicator().rotating());

    // Unread messages: the new-message icon with the count in its tip.
    post(QStringLiteral("SMS_UNREAD_COUNT_CHANGED"), { { WM::VALUE_OBJECT, 3 } });
    clock.advance(SMSStatusIndicator::kRotationMs);
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::NewMessages);
    // The fixture's text for new messages is "%d new", and the unread count of 3 fills its
    // placeholder. The storage tip above has no text in the bundle and so shows its key.
    EXPECT_EQ(controller->smsImage()->toolTip(), "3 new");
    post(QStringLiteral("SMS_UNREAD_COUNT_CHANGED"), { { WM::VALUE_OBJECT, 0 } });
    EXPECT_EQ(controller->shownSMSIcon(), SMSStatusIndicator::None);
}

// ---- Diagnostics page --------------------------------------------------------------------------

TEST_P(MainControllerTest, TheDiagnosticsReportIsShownAndEveryReplyGivesRefreshBack)
{
    // Before any device is known, edition B already offers Refresh and edition A does not.
    EXPECT_EQ(controller->diagnosticsRefreshButton()->isEnabled(), !editionA());
    toEquipmentKnown();
    BLDiagInfo diag;
    diag.strRevision = QStringLiteral("11.608");
    diag.strSerialNumber = QStringLiteral("356938035643809");
    // The report has no text for a level of 6, so the line for the signal strength has to come out
    // blank; the assertion on the report below checks that.
    diag.nRssi = 6;
    reply(WM::SYSTEM_GET_DIAG_INFO, workReply(0, QVariant::fromValue(diag)));
    const QString report = DiagnosticsReport::build(diag, g_APPShell()->getAppName());
    ASSERT_TRUE(report.contains("Signal strength : \r\n\t\r\n"));
    // QTextEdit turns "\r\n" into its own line ends, so the expected text goes through an edit of
    // its own before the two are compared.
    QTextEdit expected;
    expected.setPlainText(report);
    EXPECT_EQ(controller->diagnosticsText()->toPlainText(), expected.toPlainText());
    EXPECT_TRUE(controller->diagnosticsText()->toPlainText().contains("356938035643809"));
    EXPECT_TRUE(controller->diagnosticsRefreshButton()->isEnabled());

    // Refresh: cleared, disabled, asked again; an answer without a value gives the button back.
    controller->switch2Setting(QStringLiteral("IDS_DIAGNOSTICS"));
    controller->mainWindow()->show();
    worker.clear();
    QTest::mouseClick(controller->diagnosticsRefreshButton(), Qt::LeftButton);
    EXPECT_TRUE(controller->diagnosticsText()->toPlainText().isEmpty());
    EXPECT_FALSE(controller->diagnosticsRefreshButton()->isEnabled());
    EXPECT_EQ(worker.names(), QStringList { WM::SYSTEM_GET_DIAG_INFO });
    // A failed answer must still enable the button, or one error would leave the page without a
    // way to ask again.
    reply(WM::SYSTEM_GET_DIAG_INFO, workReply(1));
    EXPECT_TRUE(controller->diagnosticsRefreshButton()->isEnabled());
    EXPECT_TRUE(controller->diagnosticsText()->toPlainText().isEmpty());
}

// ---- Sound page --------------------------------------------------------------------------------

class SoundPageTest : public MainControllerTest {
protected:
    // The two settings are stored before the page is selected, because selecting it sets the boxes
    // from the stored values. The page then starts with "connected" checked, "disconnected"
    // unchecked and nothing to apply.
    void SetUp() override
    {
        MainControllerTest::SetUp();
        auto config = APPShell::getAppConfig();
        ASSERT_TRUE(config->setConnectSoundEnable(true));
        ASSERT_TRUE(config->setDisconnectSoundEnable(false));
        connect();
        controller->mainWindow()->show();
        controller->switch2Setting(QStringLiteral("IDS_SYSTEM_SETTINGS"));
        ASSERT_TRUE(connected()->isVisible());
    }
    CNSCheckBoxButton* connected() const { return controller->connectedSoundCheck(); }
    CNSCheckBoxButton* disconnected() const { return controller->disconnectedSoundCheck(); }
    QPushButton* apply() const { return controller->soundApplyButton(); }
    static void click(QAbstractButton* button)
    {
        // Aims 6 pixels from the left edge, at the box itself. QTest's default is the widget's
        // centre, which in a wide widget can lie beyond the box and its label.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void breakTheStore()
    {
        // Puts a folder where the settings file belongs, so writing fails for any user, which
        // taking away permissions would not achieve for an administrator. The file is removed
        // first because a folder cannot be made over it.
        const QString file = QDir(dataDir()).filePath(QStringLiteral("SystemConfig.plist"));
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(file));
    }
};

// A derived fixture does not inherit the parameters of its base; without this its tests would have
// no editions to run with.
INSTANTIATE_TEST_SUITE_P(Editions, SoundPageTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return info.param == Edition::A ? "A" : "B"; });

TEST_P(SoundPageTest, ApplyStoresTheChangedBoxesAndSaysSo)
{
    EXPECT_TRUE(connected()->isChecked());
    EXPECT_FALSE(disconnected()->isChecked());
    EXPECT_FALSE(apply()->isEnabled());
    // Apply follows the difference from the stored values rather than the number of clicks: one
    // click enables it, and a second, back to the stored state, disables it.
    click(disconnected());
    EXPECT_TRUE(disconnected()->isChecked());
    EXPECT_TRUE(apply()->isEnabled());
    click(disconnected());
    EXPECT_FALSE(apply()->isEnabled()) << "back as stored";
    click(connected());
    click(disconnected());
    click(apply());
    EXPECT_FALSE(apply()->isEnabled());
    EXPECT_FALSE(APPShell::getAppConfig()->getConnectSoundEnable());
    EXPECT_TRUE(APPShell::getAppConfig()->getDisconnectSoundEnable());
    // The values the controller acts on must change along with the stored ones, otherwise a sound
    // would follow the old setting until a restart.
    EXPECT_FALSE(controller->connectedSoundEnabled());
    EXPECT_TRUE(controller->disconnectedSoundEnabled());
    EXPECT_NE(messageBox("IDS_SETTING_OK"), nullptr);
}

TEST_P(SoundPageTest, AFailedWriteSaysSoAndTheBoxStillDiffers)
{
    click(disconnected());
    // The store is broken after the page has read its values, so loading is unaffected and the
    // failure comes from Apply alone.
    breakTheStore();
    click(apply());
    EXPECT_NE(messageBox("IDS_SETTING_FAIL"), nullptr);
    EXPECT_EQ(messageBox("IDS_SETTING_OK"), nullptr);
    // The value in use stays false while the box stays checked, so the difference that keeps Apply
    // enabled is still there and the user can try again.
    EXPECT_FALSE(controller->disconnectedSoundEnabled());
    EXPECT_TRUE(disconnected()->isChecked());
    EXPECT_TRUE(apply()->isEnabled()) << "the change is still to be applied";
}

TEST_P(SoundPageTest, CancelRestoresTheBoxesOrWithNothingChangedGoesToTheNetworkPage)
{
    // A foreign title reveals whether the page is filled in again: edition A writes its own title
    // back, edition B leaves this one.
    controller->soundFrame()->setTitle(QStringLiteral("Other"));
    click(connected());
    click(controller->soundCancelButton());
    EXPECT_TRUE(connected()->isChecked());
    EXPECT_FALSE(apply()->isEnabled());
    EXPECT_EQ(controller->getCurrentSetting(), "IDS_SYSTEM_SETTINGS");
    EXPECT_EQ(controller->soundFrame()->title(), editionA() ? QStringLiteral("IDS_SOUND_NOTIFICATION") : "Other");

    // Nothing differs from the stored values now, so the same button leaves the page instead of
    // restoring it.
    click(controller->soundCancelButton());
    EXPECT_EQ(controller->getCurrentSetting(), "Network");

    // Selecting the page sets changed boxes back too.
    controller->soundFrame()->setTitle(QStringLiteral("Other"));
    // The box is changed in code rather than by a click; reselecting the page has to restore it
    // all the same.
    disconnected()->setChecked(true);
    controller->switch2Setting(QStringLiteral("IDS_SYSTEM_SETTINGS"));
    EXPECT_FALSE(disconnected()->isChecked());
    EXPECT_EQ(controller->soundFrame()->title(), editionA() ? QStringLiteral("IDS_SOUND_NOTIFICATION") : "Other");
}

// ---- Quit, browser, help, reopen, shell --------------------------------------------------------

TEST_P(MainControllerTest, QuittingAsksAndOnlyYesQuits)
{
    QSignalSpy quit(controller.get(), &MainController::quitRequested);
    controller->mainWindow()->show();
    controller->quitAction()->trigger();
    QMessageBox* box = messageBox("IDS_EXIT_PROMPT");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // The first question is still open, so asking again must not add a second one. The count takes
    // in hidden boxes as well.
    controller->quitAction()->trigger();
    EXPECT_EQ(controller->mainWindow()->findChildren<QMessageBox*>().size(), 1) << "one question at a time";
    clickButton(box, QStringLiteral("IDS_COMMON_NO"));
    EXPECT_EQ(quit.count(), 0);

    // close() returns false because the window refuses the close event and asks instead. Quitting
    // is left to the signal, which is sent after the answer Yes.
    EXPECT_FALSE(controller->mainWindow()->close()) << "closing the window asks too";
    box = messageBox("IDS_EXIT_PROMPT");
    ASSERT_NE(box, nullptr);
    clickButton(box, QStringLiteral("IDS_COMMON_YES"));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(controller->quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
}

TEST_P(MainControllerTest, TheBrowserTabOpensTheHomePageInAOrStartsTheBrowserInB)
{
    ImageTabViewBar* bar = controller->tabBar();
    // Selects the tab through the bar's own action, the path that tells an action tab from one
    // that selects a page.
    const auto clickBrowser = [bar] { bar->ActionSelectTab(bar->findTabItemById(QStringLiteral("BROWSER"))); };
    auto config = APPShell::getAppConfig();
    ASSERT_TRUE(config->setHomePage(QStringLiteral("https://operator.example/")));
    clickBrowser();
    if (editionA()) {
        EXPECT_EQ(opener.urls, QStringList { "https://operator.example/" });
        // Only web pages reach the opener.
        for (const char* address : { "file:///etc/passwd", "javascript:alert(1)", "ftp://x/", "operator.example" }) {
            ASSERT_TRUE(config->setHomePage(QString::fromLatin1(address)));
            clickBrowser();
        }
        // The scheme is compared without regard to case, and the address is passed on exactly as
        // it was stored.
        ASSERT_TRUE(config->setHomePage(QStringLiteral("HTTP://operator.example/")));
        clickBrowser();
        EXPECT_EQ(opener.urls, (QStringList { "https://operator.example/", "HTTP://operator.example/" }));
        EXPECT_EQ(opener.browserLaunches, 0);
    } else {
        EXPECT_EQ(opener.browserLaunches, 1);
        EXPECT_TRUE(opener.urls.isEmpty());
        opener.browserResult = false;
        clickBrowser();
        EXPECT_EQ(opener.urls, QStringList { "http://" });
    }
    EXPECT_EQ(bar->currentSelection(), controller->getCurrentModule()) << "an action tab selects no page";
}

TEST_P(MainControllerTest, HelpOpensTheBundlesDocumentAndAMissingOneOpensNothing)
{
    ImageTabViewBar* bar = controller->tabBar();
    bar->ActionSelectTab(bar->findTabItemById(QStringLiteral("HELP")));
    // Each program opens its own guide of the shared bundle.
    const QString own = dir.filePath(QString::fromLatin1(editionProgramName(GetParam())) + "/Help.pdf");
    EXPECT_EQ(opener.files, QStringList { own });
    // The other program's guide is still in the bundle after this, so a search that fell back to
    // it would open a second file.
    QFile::remove(own);
    controller->actionHelp();
    EXPECT_EQ(opener.files.size(), 1) << "another program's guide is not this program's";
}

// When no program on the computer opens a page or file (the desktop's opener fails, perhaps long
// after the request), an alert says what could not be opened; nothing shows while it works.
TEST_P(MainControllerTest, APageOrFileTheDesktopCouldNotOpenIsAnnouncedInAnAlert)
{
    controller->mainWindow()->show();
    ImageTabViewBar* bar = controller->tabBar();
    bar->ActionSelectTab(bar->findTabItemById(QStringLiteral("HELP")));
    ASSERT_EQ(opener.files.size(), 1);
    EXPECT_EQ(messageBox(), nullptr) << "no alert while the viewer may still come up";
    // Reports the failure after the request has already returned, as a desktop opener does when
    // its program ends later.
    opener.fail(opener.files.front(), QStringLiteral("xdg-open ended with status 3"));
    QMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("IDS_OPEN_FAILED").replace("%@", opener.files.front()));
    box->accept();
    // Lets the closed box finish its pending events while the controller still exists, before it
    // is destroyed below.
    QCoreApplication::processEvents();

    // Once the window is gone, a late failure reaches no one.
    controller.reset();
    // The opener outlives the controller and still delivers the failure, so this would crash if
    // the handler were not tied to the controller's lifetime.
    opener.fail(QStringLiteral("https://operator.example/"), QStringLiteral("xdg-open ended with status 4"));
}

// About names the program, the build's version and what the program is.
TEST_P(MainControllerTest, AboutShowsTheNameVersionAndWhatTheProgramIs)
{
    controller->mainWindow()->show();
    controller->aboutAction()->trigger();
    QMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    // An empty version would satisfy the comparison below as well, so it is ruled out first.
    EXPECT_FALSE(g_APPShell()->getVersion().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("%1 %2\nIDS_ABOUT_DESCRIPTION")
                               .arg(g_APPShell()->getAppName(), g_APPShell()->getVersion()));
    box->accept();
}

TEST_P(MainControllerTest, TheEditMenuActsOnTheFocusedTextControl)
{
    QMainWindow* window = controller->mainWindow();
    auto* field = new QLineEdit(QStringLiteral("some text"), window->centralWidget());
    window->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    // Some platforms never give a window focus under test, and then the menu has no target; the
    // test is skipped rather than failed.
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "the platform gives no focus";
    QStringList titles;
    QAction* selectAll = nullptr;
    for (QAction* action : controller->editMenu()->actions()) {
        titles << action->text();
        if (action->text() == "IDS_MAC_SELECT_ALL")
            selectAll = action;
    }
    // The empty title is the separator between the undo pair and the clipboard actions, since a
    // separator is an action without text.
    EXPECT_EQ(titles, (QStringList { "IDS_MAC_UNDO", "IDS_MAC_REDO", "", "IDS_MAC_CUT", "IDS_MAC_COPY", "IDS_MAC_PASTE",
                                     "IDS_MAC_SELECT_ALL" }));
    ASSERT_NE(selectAll, nullptr);
    // The menu was never told about this field, so the selection shows that it looks up the
    // focused control when it is triggered.
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "some text");
}

TEST_P(MainControllerTest, ReopenBringsTheWindowBack)
{
    controller->mainWindow()->showMinimized();
    EXPECT_TRUE(controller->applicationShouldHandleReopen(false));
    EXPECT_TRUE(controller->mainWindow()->isVisible());
    // Qt counts a minimised window as visible, so this check, not the one before it, proves that
    // the window was restored.
    EXPECT_FALSE(controller->mainWindow()->isMinimized());
}

TEST_P(MainControllerTest, TheShellReachesTheTabsAndPagesAndTabChangesArePosted)
{
    int changes = 0;
    center.addObserver(QStringLiteral("module_tab_changed"), [&](const QString&, const QVariantMap&, const void*) { ++changes; });
    EXPECT_EQ(APPShell::getMainWindow(), controller->mainWindow());
    EXPECT_EQ(changes, 0) << "the first tab is selected without a notification";
    EXPECT_EQ(g_APPShell()->getCurrentSettingItem().toString(), "Network");
    // Asking for a page from outside the settings tab has to select that tab as well as the page,
    // and the tab change is posted once.
    g_APPShell()->switch2Setting(QStringLiteral("Security"));
    EXPECT_EQ(g_APPShell()->getCurrentModule().toString(), SettingsController::moduleIdentifier());
    EXPECT_EQ(g_APPShell()->getCurrentSettingItem().toString(), "Security");
    EXPECT_EQ(changes, 1);
    const QStringList pages = controller->settingsModule()->clientView()->identifiers();
    // Three names are translated by the fixture's texts and the others show their keys. The titles
    // double as identifiers, so they depend on the loaded texts.
    EXPECT_EQ(pages, (QStringList { "Network", "IDS_CONNECTION_PROFILE", "Messages", "IDS_SYSTEM_SETTINGS",
                                    "Security", "IDS_DIAGNOSTICS" }));
}

// The plug-ins are told of the shell, the device and every reset.
TEST_P(MainControllerTest, PluginsFollowTheStartUpAndTheReset)
{
    // Starts over with a bundle that contains a plug-in; the controller built by SetUp() had none
    // from the fixture's folder.
    start(QStringLiteral(CM_PLUGIN_FIXTURES_DIR "/good/resources"));
    ASSERT_EQ(controller->pluginManager().pluginCount(), 1);
    // The plug-in comes back as its protocol interface, and the cast reaches the QObject behind
    // it, whose "calls" property logs what it was told.
    auto* plugin = dynamic_cast<QObject*>(controller->pluginManager().pluginWithName(QStringLiteral("Good")));
    ASSERT_NE(plugin, nullptr);
    connect();
    reply(WM::DEVICE_FIND);
    reply(WM::USB_UNPLUGGED);
    const QStringList calls = plugin->property("calls").toStringList();
    // Anything logged before the shell was handed over is cut off, and from there on the three
    // calls must follow in exactly this order.
    EXPECT_EQ(calls.mid(calls.indexOf("initWithShell")), (QStringList { "initWithShell", "initNotification", "reset" }));
}

} // namespace
