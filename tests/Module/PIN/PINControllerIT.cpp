// The PIN module's real widgets, offscreen, against modemsim through the real worker channel
// (tests/support/WorkerFixture.h). The module's timers run on the main loop's virtual clock, which
// moves only between replies, so no command to the modem ever races it.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PIN/PINController.h"
#include "Platform/CredentialStore.h"
#include "SystemUtility/CNSLog.h"
#include "support/ConsoleCapture.h"
#include "support/ProcessLog.h"
#include "support/SecretsNotLogged.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/TextInputDriver.h"
#include "support/WorkerFixture.h"

#include "support/OpenAlerts.h"

#include "modemsim/ModemState.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using modemsim::ModemState;
namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using alerts::openAlerts;
using alerts::pressAlertOK;

namespace {

// Runs each test for both editions. The controller is made only in startModule, so a test can
// first set up the SIM through sim.withState. The replies are counted by message name, and the
// tests wait on these counts instead of on real time.
class PINControllerIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        // Opened before the worker starts, so its first lines can reach the log as well.
        openLog();
        releaseAppShell();
        PINController::resetProcessState();
        start(GetParam());
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr,
                                                        std::make_shared<MemoryCredentialStore>() });
        mainWindow.resize(600, 400);
        mainWindow.show();
        // These observers are there before the controller exists, so postings made during its
        // start are recorded too.
        center.addObserver(MN::PIN_STATUS_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            statuses.push_back(info.value(MN::PIN_STATUS).toInt());
        });
        center.addObserver(ModuleNotification::KEY_PIN_ENABLE_UPDATE,
                           [this](const QString&, const QVariantMap& info, const void*) {
                               lockUpdates << info.value(ModuleNotification::KEY_VALUE_OBJECT).toString();
                           });
        center.addObserver(MN::MODULE_INIT_FAILED,
                           [this](const QString&, const QVariantMap&, const void*) { ++failures; });
    }
    void TearDown() override
    {
        console.text(); // a test that stopped early still ends its capture
        for (QMessageBox* box : openAlerts())
            delete box;
        // The controller goes first, while the shell and the worker it uses are still there. After
        // a test that stopped before startModule the pointer is null, and reset does nothing.
        pin.reset();
        releaseAppShell();
        stop();
    }

    // The worker initialised, then the module started as the main window starts it.
    void startModule()
    {
        ASSERT_EQ(initialise(), 0);
        // The worker end is passed as a function, so it is looked up when the module needs it and
        // not when the context is made.
        const ModuleContext context { GetParam(), mainLoop, center, [this] { return agent->server(); } };
        pin = std::make_unique<PINController>(context);
        pin->initModule();
        // Counted after the module's own handlers, so a count means the module has seen it.
        for (const QString* name : { &WM::PIN_CHECK_STATE, &WM::PIN_GET_STATE, &WM::PIN_VERIFY, &WM::PIN_VERIFY_PUK,
                                     &WM::PIN_CHANGE, &WM::PIN_ENABLE, &WM::CONNECT_STATUS })
            center.addObserver(*name,
                               [this, n = *name](const QString&, const QVariantMap&, const void*) { ++replies[n]; });
    }

    // Runs `action` and waits until the module has the reply to `name` it leads to.
    bool replyAfter(const QString& name, const std::function<void()>& action)
    {
        // The count is taken before the action, so a reply that arrives during it counts too,
        // while one from earlier cannot end the wait. False means that the wait ended without a
        // new reply.
        const int before = replies[name];
        action();
        return pump([&] { return replies[name] > before; });
    }
    bool check()
    {
        // When this gives true the module has already acted on the state, so a test can read
        // sheets and statuses at once.
        return replyAfter(WM::PIN_CHECK_STATE, [this] { pin->checkPin(); });
    }
    // The 1-second re-check after a verify comes due on the main loop's clock.
    bool recheckAfterVerify()
    {
        // The clock stands still otherwise, so the re-check cannot come before this call.
        return replyAfter(WM::PIN_CHECK_STATE, [this] { mainLoop.advance(PINController::kRecheckAfterVerifyMs); });
    }
    // The check an alert's OK sends.
    bool okOnAlertChecks(const QString& expected)
    {
        QString text;
        // The press is the action, as it is what sends the check. The text it returns is compared
        // only after the reply; a wrong text fails the test but does not stop it.
        const bool answered = replyAfter(WM::PIN_CHECK_STATE, [&] { text = pressAlertOK(); });
        EXPECT_EQ(text, expected);
        return answered;
    }
    bool enterCode(const QString& code, const QString& reply)
    {
        // Typing adds to what the field holds, so a code can also be entered in two parts.
        TextInput::type(verify().code, code);
        // With OK disabled the click would send nothing, so the helper gives up at once instead of
        // waiting for a reply that cannot come.
        if (!verify().ok->isEnabled())
            return false;
        // The caller names the reply because the same sheet serves two requests: PIN_VERIFY for
        // entering a code and PIN_ENABLE for changing the lock.
        return replyAfter(reply, [this] { verify().ok->click(); });
    }
    // The first field takes the PUK or the old PIN, depending on what the sheet was opened for;
    // the new PIN goes into both of the others.
    void fillModify(const QString& first, const QString& newPin)
    {
        TextInput::type(modify().code, first);
        TextInput::type(modify().newPin1, newPin);
        TextInput::type(modify().newPin2, newPin);
    }

    const PINWindow::VerifySheet& verify() const { return pin->verifySheet(); }
    const PINWindow::ModifyOrPukSheet& modify() const { return pin->modifyOrPukSheet(); }
    const PINWindow::SettingPage& page() const { return pin->settingPage(); }
    bool verifyShown() const { return verify().window && verify().window->isVisible(); }
    bool modifyShown() const { return modify().window && modify().window->isVisible(); }

    // The process's logger on, writing into this test's folder, when this test is the first in
    // its process to log (as under CTest); otherwise logFile is empty and only the console is read.
    void openLog() { logFile = openProcessLogIn(logDir.path()); }

    QApplication& app = ensureTestApplication(); // before any widget member
    QTemporaryDir logDir;
    QString logFile;
    ConsoleCapture console;
    TestStringTable strings {
        { "IDS_SECURITY_SETTINGS", "Security" }, { "IDS_PIN_CODE", "<IDS_PIN_CODE>" },
        { "IDS_PUK_CODE", "<IDS_PUK_CODE>" }, { "IDS_NCK_CODE", "<IDS_NCK_CODE>" },
        { "IDS_PIN_REMAINING", "%d left" }, { "IDS_INCORRECT_CODE", "<IDS_INCORRECT_CODE>" },
        { "IDS_PIN_BLOCKED", "<IDS_PIN_BLOCKED>" }, { "IDS_PIN_NOT_CHANGED", "<IDS_PIN_NOT_CHANGED>" },
        { "IDS_SETTING_OK", "<IDS_SETTING_OK>" }, { "IDS_MODEM_LOCKED", "<IDS_MODEM_LOCKED>" },
    };
    QTemporaryDir shellDir;
    QWidget mainWindow;
    // Made in startModule and dropped in TearDown, so its life lies within that of the worker.
    std::unique_ptr<PINController> pin;
    // A name that has had no reply yet reads as 0, since the map's [] creates the count.
    std::map<QString, int> replies;
    std::vector<int> statuses;
    QStringList lockUpdates;
    int failures = 0;
};

TEST_P(PINControllerIT, PinEntryBlockingAndPukUnblockNeverShowTheCodes)
{
    // Set before the module starts, so its first check already meets the locked SIM.
    sim.withState([](ModemState& s) {
        s.sim.pinEnabled = true;
        s.sim.pin = "8642";
        s.sim.puk = "97531864";
    });
    console.start();
    startModule();

    // PIN required: the code-entry sheet.
    ASSERT_TRUE(check());
    ASSERT_TRUE(verifyShown());
    // The window numbers seen in these tests: 2 is the sheet asking for a code, 3 the PUK sheet,
    // and 4 the code sheet opened for a lock change.
    EXPECT_EQ(pin->currentActiveWindow(), 2);
    EXPECT_EQ(verify().title->text(), "<IDS_PIN_CODE>");
    EXPECT_EQ(verify().errorInfo->text(), "3 left");
    // Status 5 comes when a code is needed and 1 when the SIM is ready. The other tests meet 2 for
    // a missing SIM, 4 for a blocked PIN and 6 for a locked modem.
    EXPECT_EQ(statuses, std::vector<int> { 5 });

    // A wrong PIN is told; OK brings the sheet back with one attempt fewer.
    ASSERT_TRUE(enterCode(QStringLiteral("7306"), WM::PIN_VERIFY));
    // The wrong PIN itself sends no check that this waits for; the press on OK does, and its reply
    // brings the sheet back with the new count.
    ASSERT_TRUE(okOnAlertChecks(QStringLiteral("<IDS_INCORRECT_CODE>")));
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(verify().errorInfo->text(), "2 left");

    // The right PIN: the re-check a second later finds the SIM ready.
    ASSERT_TRUE(enterCode(QStringLiteral("8642"), WM::PIN_VERIFY));
    ASSERT_TRUE(recheckAfterVerify());
    EXPECT_EQ(statuses, (std::vector<int> { 5, 1 }));
    EXPECT_FALSE(verifyShown());
    // The lock is asked for in a request of its own once the SIM is ready, so its reply has to be
    // awaited before the box is read.
    ASSERT_TRUE(pump([&] { return replies[WM::PIN_GET_STATE] > 0; }));
    EXPECT_TRUE(page().checkPinEnable->isChecked()) << "the lock as the modem has it";
    EXPECT_TRUE(page().changePin->isEnabled());

    // Three wrong PINs: the PUK sheet, with no status.
    sim.withState([](ModemState& s) { s.sim.pinVerified = false; });
    ASSERT_TRUE(check());
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(verifyShown()) << attempt;
        ASSERT_TRUE(enterCode(QStringLiteral("7306"), WM::PIN_VERIFY));
        // The first two wrong PINs leave two attempts and then one; the third leaves none and gets
        // the blocked text.
        ASSERT_TRUE(okOnAlertChecks(attempt < 2 ? QStringLiteral("<IDS_INCORRECT_CODE>")
                                                : QStringLiteral("<IDS_PIN_BLOCKED>")));
    }
    ASSERT_TRUE(modifyShown());
    EXPECT_EQ(pin->currentActiveWindow(), 3);
    EXPECT_EQ(modify().title->text(), "<IDS_PUK_CODE>");
    EXPECT_EQ(modify().errorInfo->text(), "10 left");
    // The second 5 comes from the check before the loop. The checks within the loop find the same
    // status and post nothing, and the PUK sheet adds none.
    EXPECT_EQ(statuses, (std::vector<int> { 5, 1, 5 }));
    modify().cancel->click();
    // Cancelling the PUK sheet posts status 4.
    EXPECT_EQ(statuses, (std::vector<int> { 5, 1, 5, 4 }));

    // Unblock asks again; a wrong PUK is told and checked at once and after OK.
    ASSERT_TRUE(replyAfter(WM::PIN_CHECK_STATE, [&] { page().unblockPin->click(); }));
    ASSERT_TRUE(modifyShown());
    fillModify(QStringLiteral("73737373"), QStringLiteral("2468"));
    // Taken before the PUK is sent, because two checks follow a wrong one.
    const int checks = replies[WM::PIN_CHECK_STATE];
    ASSERT_TRUE(replyAfter(WM::PIN_VERIFY_PUK, [&] { modify().ok->click(); }));
    // The check that follows by itself has to be in before OK is pressed; otherwise
    // okOnAlertChecks could take its reply for the one OK brings.
    ASSERT_TRUE(pump([&] { return replies[WM::PIN_CHECK_STATE] > checks; }));
    ASSERT_TRUE(okOnAlertChecks(QStringLiteral("<IDS_INCORRECT_CODE>")));
    EXPECT_EQ(replies[WM::PIN_CHECK_STATE], checks + 2);
    ASSERT_TRUE(modifyShown());
    EXPECT_EQ(modify().errorInfo->text(), "9 left");

    // The right PUK with a new PIN: ready.
    fillModify(QStringLiteral("97531864"), QStringLiteral("2468"));
    ASSERT_TRUE(modify().ok->isEnabled());
    ASSERT_TRUE(replyAfter(WM::PIN_VERIFY_PUK, [&] { modify().ok->click(); }));
    // A right PUK leads to another check, and the ready status it brings ends the wait.
    ASSERT_TRUE(pump([&] { return statuses.back() == 1; }));
    EXPECT_FALSE(modifyShown());
    // Read from the modem's side, so the new PIN has really arrived there.
    sim.withState([](ModemState& s) { EXPECT_EQ(s.sim.pin, "2468"); });

    // Lets work in flight end, so that its log lines are written before the search.
    settle();
    // Wrong codes are searched for as well as right ones, because a mistyped code can be close to
    // the real one.
    expectSecretsNotLogged(logFile, console.text(), "PIN", { "8642", "7306", "97531864", "73737373", "2468" });
}

TEST_P(PINControllerIT, LockOnAndOffThroughApply)
{
    sim.withState([](ModemState& s) { s.sim.pin = "1234"; });
    startModule();
    ASSERT_TRUE(check());
    ASSERT_TRUE(pump([&] { return replies[WM::PIN_GET_STATE] > 0; }));
    EXPECT_FALSE(page().checkPinEnable->isChecked());

    // On, first with a wrong PIN: told, and the sheet comes back.
    page().checkPinEnable->click();
    ASSERT_TRUE(page().apply->isEnabled());
    // Apply does not send the change yet: it opens the code sheet, and the PIN entered there goes
    // out with the PIN_ENABLE request.
    page().apply->click();
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(pin->currentActiveWindow(), 4);
    ASSERT_TRUE(enterCode(QStringLiteral("9999"), WM::PIN_ENABLE));
    // A refused change leaves the lock as it was, so nothing is posted.
    EXPECT_TRUE(lockUpdates.isEmpty());
    ASSERT_TRUE(okOnAlertChecks(QStringLiteral("<IDS_INCORRECT_CODE>")));
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(pin->currentActiveWindow(), 4);
    ASSERT_TRUE(enterCode(QStringLiteral("1234"), WM::PIN_ENABLE));
    EXPECT_EQ(lockUpdates, QStringList { "TRUE" });
    sim.withState([](ModemState& s) { EXPECT_TRUE(s.sim.pinEnabled); });
    ASSERT_TRUE(pump([&] { return !verifyShown(); })) << "the check after it closes the sheet";
    // Pressed directly and not through okOnAlertChecks, because the check that closes the sheet
    // has already run while the alert was open.
    EXPECT_EQ(pressAlertOK(), "<IDS_SETTING_OK>");

    // Off with the right PIN.
    ASSERT_TRUE(pump([&] { return page().checkPinEnable->isChecked() && page().checkPinEnable->isEnabled(); }));
    page().checkPinEnable->click();
    page().apply->click();
    ASSERT_TRUE(enterCode(QStringLiteral("1234"), WM::PIN_ENABLE));
    EXPECT_EQ(lockUpdates, (QStringList { "TRUE", "FALSE" }));
    sim.withState([](ModemState& s) { EXPECT_FALSE(s.sim.pinEnabled); });
    EXPECT_EQ(pressAlertOK(), "<IDS_SETTING_OK>");

    // The PIN blocked during a lock change: status 4 and the lock as it stands (off).
    ASSERT_TRUE(pump([&] { return replies[WM::PIN_GET_STATE] >= 3 && !verifyShown(); }));
    // With one attempt left, a single wrong PIN blocks the SIM.
    sim.withState([](ModemState& s) { s.sim.pinAttempts = 1; });
    page().checkPinEnable->click();
    page().apply->click();
    ASSERT_TRUE(enterCode(QStringLiteral("9999"), WM::PIN_ENABLE));
    EXPECT_EQ(statuses.back(), 4);
    EXPECT_EQ(lockUpdates, (QStringList { "TRUE", "FALSE", "FALSE" }));
    EXPECT_EQ(pressAlertOK(), "<IDS_PIN_BLOCKED>");
}

TEST_P(PINControllerIT, ChangePinAndASilentModemDuringIt)
{
    // With the lock on and the PIN already verified the SIM is ready without a question, and the
    // page offers the PIN change.
    sim.withState([](ModemState& s) {
        s.sim.pin = "1234";
        s.sim.pinEnabled = true;
        s.sim.pinVerified = true;
    });
    startModule();
    ASSERT_TRUE(check());
    ASSERT_TRUE(pump([&] { return page().changePin->isEnabled(); }));

    page().changePin->click();
    ASSERT_TRUE(modifyShown());
    fillModify(QStringLiteral("1234"), QStringLiteral("5678"));
    ASSERT_TRUE(modify().ok->isEnabled());
    ASSERT_TRUE(replyAfter(WM::PIN_CHANGE, [&] { modify().ok->click(); }));
    // No alert has to be confirmed for this: the check follows the successful change by itself.
    ASSERT_TRUE(pump([&] { return !modifyShown(); })) << "the check after it closes the sheet";
    sim.withState([](ModemState& s) { EXPECT_EQ(s.sim.pin, "5678"); });

    // The modem does not answer the change: the wait ends with the alert; OK checks again.
    ASSERT_TRUE(pump([&] { return replies[WM::PIN_GET_STATE] >= 2; })) << "nothing else in flight";
    page().changePin->click();
    fillModify(QStringLiteral("5678"), QStringLiteral("4321"));
    // The silence falls on the next command, whichever it is. That is why the second lock reading
    // was awaited above: a command still under way would have used it up, and the change would
    // have been answered.
    sim.silenceNextCommands(1);
    ASSERT_TRUE(replyAfter(WM::PIN_CHANGE, [&] { modify().ok->click(); }));
    // The wait is over even though the modem said nothing, since the worker still sends a reply
    // for the failed change.
    EXPECT_FALSE(modify().spinner->isVisible());
    ASSERT_TRUE(okOnAlertChecks(QStringLiteral("<IDS_PIN_NOT_CHANGED>")));
    EXPECT_TRUE(modifyShown()) << "the change sheet again";
    // The silenced change left the PIN at 5678.
    sim.withState([](ModemState& s) { EXPECT_EQ(s.sim.pin, "5678"); });
}

TEST_P(PINControllerIT, ControlKeysLockedModemAndMissingSim)
{
    // The SIM asks for a network key instead of its PIN, so the same sheet appears with another
    // title and a longer least length.
    sim.withState([](ModemState& s) {
        s.sim.pendingCode = "PH-NET PIN";
        s.sim.pendingKey = "12345678";
    });
    startModule();
    ASSERT_TRUE(check());
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(verify().title->text(), "<IDS_NCK_CODE>");
    TextInput::type(verify().code, QStringLiteral("1234567"));
    EXPECT_FALSE(verify().ok->isEnabled()) << "a control key has eight digits at least";
    // Adds one digit to the seven in the field: 1234567 and 8 make the pending key 12345678.
    ASSERT_TRUE(enterCode(QStringLiteral("8"), WM::PIN_VERIFY));
    ASSERT_TRUE(recheckAfterVerify());
    EXPECT_EQ(statuses, (std::vector<int> { 5, 1 }));

    // A ready SIM whose PUK attempts read 0: the modem is locked, told over the main window.
    sim.setHandler("+PNNM", [](const modemsim::AtCommand&) { return modemsim::AtReply::ok({ "+PNNM: 3, 0" }); });
    ASSERT_TRUE(check());
    EXPECT_EQ(statuses.back(), 6);
    const auto alerts = openAlerts();
    // Stops the test here if there is no alert, since the next line reads the first one.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->parentWidget(), &mainWindow);
    EXPECT_EQ(pressAlertOK(), "<IDS_MODEM_LOCKED>");

    sim.withState([](ModemState& s) { s.sim.present = false; });
    ASSERT_TRUE(check());
    // The handler still reports 0 PUK attempts, but a missing SIM gives status 2 and not 6.
    EXPECT_EQ(statuses.back(), 2);
}

TEST_P(PINControllerIT, AnUnknownDeviceLockReChecksOneSecondApartAndStopsAfterTen)
{
    // A device lock for which the module has no sheet, so it can only ask again.
    sim.withState([](ModemState& s) {
        s.sim.pendingCode = "PH-SIM PIN";
        s.sim.pendingKey = "87654321";
    });
    startModule();
    ASSERT_TRUE(check());
    for (int retry = 0; retry < 10; ++retry) {
        // Lets the module take the last reply and start its timer before the clock moves; the
        // timer would otherwise count from a later moment.
        settle();
        mainLoop.advance(999);
        settle();
        // The first check and the re-checks so far: in round 0 this is 1, in round 9 it is 10. The
        // single millisecond that follows completes the second and brings the next one.
        EXPECT_EQ(replies[WM::PIN_CHECK_STATE], retry + 1) << "not before the second is over";
        ASSERT_TRUE(replyAfter(WM::PIN_CHECK_STATE, [&] { mainLoop.advance(1); })) << retry;
    }
    EXPECT_EQ(failures, 1);
    // A minute would be enough for sixty more re-checks at one a second. The count stays at 11,
    // the first check and ten re-checks.
    mainLoop.advance(60'000);
    settle();
    EXPECT_EQ(replies[WM::PIN_CHECK_STATE], 11);
    // Neither the re-checks nor giving up posts a status; the failure is told by
    // MODULE_INIT_FAILED alone.
    EXPECT_TRUE(statuses.empty());
}

TEST_P(PINControllerIT, TheConnectionTogglesThePageAndStatusesPostOnceASession)
{
    startModule();
    ASSERT_TRUE(check());
    ASSERT_TRUE(pump([&] { return page().checkPinEnable->isEnabled(); }));
    ASSERT_TRUE(check());
    EXPECT_EQ(statuses, std::vector<int> { 1 }) << "the same status once";

    // A second module on the same worker makes the connection. The PIN module hears of it only
    // through the status messages, as both share one notification center.
    Module connect("ConnectorController", agent->server(), center);
    connect.observe({ WM::MODEM_INIT, WM::CONNECT_DIALUP, WM::CONNECT_STATUS, WM::CONNECT_DISCONNECT });
    ASSERT_TRUE(dialUp(connect));
    EXPECT_FALSE(page().checkPinEnable->isEnabled()) << "connected";
    EXPECT_FALSE(page().changePin->isEnabled());
    ASSERT_EQ(code(connect, WM::CONNECT_DISCONNECT), 0);
    // The reply to the disconnect request is not the end of it; the page is enabled by the status
    // 0 that follows.
    ASSERT_TRUE(connectionStatusBecomes(connect, 0));
    EXPECT_TRUE(page().checkPinEnable->isEnabled()) << "disconnected";

    // Calls the controller's own reset and keeps the object, unlike pin.reset() in TearDown, which
    // destroys it. The reset forgets the last posted status, so the same 1 is posted again.
    pin->reset();
    pin->initModule();
    ASSERT_TRUE(check());
    EXPECT_EQ(statuses, (std::vector<int> { 1, 1 })) << "posted again after reset";
}

// The edition's program name becomes the end of each test's name. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ between the editions.
INSTANTIATE_TEST_SUITE_P(Editions, PINControllerIT, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
