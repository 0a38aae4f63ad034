// Zelmora's PIN screens on modemsim: the real main controller and its modules on the real worker
// channel (tests/support/ZelmoraOnModemFixture.h), both loops on virtual time. Codes are typed with
// key events, the sheets' own buttons are clicked and alerts are dismissed with their OK. One modem
// start per story.
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PIN/PinCodeTable.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/PINController.h"
#include "support/ConsoleCapture.h"
#include "support/OpenAlerts.h"
#include "support/ProcessLog.h"
#include "support/SecretsNotLogged.h"
#include "support/TextInputDriver.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/AtCommand.h"
#include "modemsim/AtReply.h"
#include "modemsim/ModemState.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

namespace zpinItWM = WorkMessage;
namespace zpinItMN = ModuleNotification;
using ZPinIt = zelmora::PINController;

class ZelmoraPINControllerIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override
    {
        // The process's logger on in this test's folder when this is the first test of the process
        // to log (as under CTest); otherwise only the console is read.
        logFile = openProcessLogIn(logDir.path());
        start(Edition::C);
        center.addObserver(zpinItMN::PIN_STATUS_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            statuses.push_back(info.value(zpinItMN::PIN_STATUS).toInt());
            // Whether the PUK sheet is already up when the status arrives.
            pukShownAtPost.push_back(modifyShown());
        });
        center.addObserver(zpinItMN::KEY_PIN_ENABLE_UPDATE,
                           [this](const QString&, const QVariantMap& info, const void*) {
                               lockUpdates << info.value(zpinItMN::KEY_VALUE_OBJECT).toString();
                           });
        center.addObserver(zpinItWM::PIN_CHECK_STATE,
                           [this](const QString&, const QVariantMap&, const void*) { ++checks; });
    }
    void TearDown() override
    {
        // A story that stopped early still ends its capture; its failures are shown.
        const std::string consoleText = console.text();
        if (HasFailure())
            std::cout << consoleText;
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
    }

    zelmora::PINController& pin() const { return controller->pinModule(); }
    zelmora::MainWindowView& menus() const { return controller->view(); }
    const PINWindow::VerifySheet& verify() const { return pin().verifySheet(); }
    const PINWindow::ModifyOrPukSheet& modify() const { return pin().modifyOrPukSheet(); }
    bool verifyShown() const { return verify().window && verify().window->isVisible(); }
    bool modifyShown() const { return modify().window && modify().window->isVisible(); }
    static bool spinning(const QProgressBar* spinner) { return spinner && spinner->isVisible(); }

    // Every dialog on show (sheets and alerts), so an orphaned one is seen too.
    static int visibleDialogs()
    {
        int shown = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<QDialog*>(widget) && widget->isVisible())
                ++shown;
        return shown;
    }
    static QString text(const char* key) { return localizedText(QString::fromLatin1(key)); }
    static QString remaining(int count)
    {
        return PinCodeTable::fillRemaining(localizedText(QStringLiteral("IDS_PINDLG_PROMPT_REMAIN")), count);
    }

    // The menu item as the user picks it (a disabled one does nothing).
    void pick(QAction* item)
    {
        item->trigger();
        drain();
    }
    // Types into the code-entry sheet and presses its OK; the worker answers.
    void enterCode(const QString& code)
    {
        TextInput::type(verify().code, code);
        ASSERT_TRUE(verify().ok->isEnabled()) << "OK stays disabled for a code of " << code.size();
        QTest::mouseClick(verify().ok, Qt::LeftButton);
        drain();
    }
    void fillModify(const QString& first, const QString& newPin)
    {
        TextInput::type(modify().code, first);
        TextInput::type(modify().newPin1, newPin);
        TextInput::type(modify().newPin2, newPin);
    }
    void enterModify(const QString& first, const QString& newPin)
    {
        fillModify(first, newPin);
        ASSERT_TRUE(modify().ok->isEnabled());
        QTest::mouseClick(modify().ok, Qt::LeftButton);
        drain();
    }
    // Presses the one alert's OK and lets what it starts run; answers the alert's text.
    QString dismissAlert()
    {
        const QString shown = alerts::pressAlertOK();
        drain();
        return shown;
    }

    QTemporaryDir logDir;
    QString logFile;
    ConsoleCapture console;
    std::vector<int> statuses;
    std::vector<bool> pukShownAtPost;
    QStringList lockUpdates;
    int checks = 0;
};

TEST_F(ZelmoraPINControllerIT, ALockedSimTakesItsPinThenItsPukAndNoCodeIsEverShown)
{
    sim.withState([](modemsim::ModemState& s) {
        s.sim.pinEnabled = true;
        s.sim.pin = "8642";
        s.sim.puk = "97531864";
    });
    console.start();
    launch();

    // The start-up chain stops at the code-entry sheet.
    ASSERT_TRUE(elapseUntil([&] { return verifyShown(); }, 20000));
    EXPECT_EQ(statuses, std::vector<int> { ZPinIt::PinStatusEntryPending });
    EXPECT_EQ(pin().currentActiveWindow(), ZPinIt::PINCONTROLLER_ACTIVE_WIN_VERIFY);
    EXPECT_EQ(verify().window->parentWidget(), controller->mainWindow());
    EXPECT_EQ(verify().title->text(), text("IDS_PINDLG_PROMPT_PIN"));
    EXPECT_EQ(verify().errorInfo->text(), remaining(3));
    EXPECT_FALSE(verify().ok->isEnabled());
    EXPECT_TRUE(menus()._menuUnlockSIM->isEnabled());

    // A wrong PIN is told; its OK brings the sheet back with one attempt fewer.
    enterCode(QStringLiteral("7306"));
    EXPECT_FALSE(spinning(verify().spinner));
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_INCORRECT_CODE"));
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(verify().errorInfo->text(), remaining(2));

    // The right PIN: ready, no sheet, and the start-up chain goes on.
    enterCode(QStringLiteral("8642"));
    EXPECT_EQ(statuses, (std::vector<int> { ZPinIt::PinStatusEntryPending, ZPinIt::PinStatusReady }));
    EXPECT_EQ(visibleDialogs(), 0);
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 1; }, 20000));
    EXPECT_EQ(lockUpdates.value(0), "TRUE");

    // The SIM asks again (as after it was put back): three wrong PINs.
    sim.withState([](modemsim::ModemState& s) { s.sim.pinVerified = false; });
    pin().checkPin();
    drain();
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(verify().errorInfo->text(), remaining(3));
    for (int attempt = 0; attempt < 2; ++attempt) {
        enterCode(QStringLiteral("7306"));
        EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_INCORRECT_CODE"));
    }
    EXPECT_EQ(verify().errorInfo->text(), remaining(1));

    // The third wrong one blocks the PIN: the alert first, then status 4 before the PUK sheet,
    // which is then the only dialog.
    const std::vector<int> before { ZPinIt::PinStatusEntryPending, ZPinIt::PinStatusReady,
                                    ZPinIt::PinStatusEntryPending };
    enterCode(QStringLiteral("7306"));
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { text("IDS_PINDLG_PIN_BLOCKED") });
    EXPECT_EQ(statuses, before) << "nothing before the alert is read";
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_PIN_BLOCKED"));
    ASSERT_EQ(statuses.size(), before.size() + 1);
    EXPECT_EQ(statuses.back(), ZPinIt::PinStatusPukCancelled);
    EXPECT_FALSE(pukShownAtPost.back()) << "status 4 comes before the PUK sheet";
    ASSERT_TRUE(modifyShown());
    EXPECT_FALSE(verifyShown());
    EXPECT_EQ(visibleDialogs(), 1) << "one sheet, no orphaned dialog";
    EXPECT_EQ(pin().currentActiveWindow(), ZPinIt::PINCONTROLLER_ACTIVE_WIN_PUK);
    EXPECT_EQ(modify().title->text(), text("IDS_PINDLG_PROMPT_PUK"));
    EXPECT_EQ(modify().errorInfo->text(), remaining(10));

    // Cancel on the PUK sheet posts nothing; Unlock SIM asks again.
    QTest::mouseClick(modify().cancel, Qt::LeftButton);
    drain();
    EXPECT_FALSE(modifyShown());
    EXPECT_EQ(statuses.size(), before.size() + 1);
    EXPECT_EQ(controller->statusText(), text("IDS_MAINDLG_STATUS_INVALID_SIM"));
    ASSERT_TRUE(menus()._menuUnlockSIM->isEnabled());
    pick(menus()._menuUnlockSIM);
    ASSERT_TRUE(modifyShown());

    // A wrong PUK is told and checked again on OK.
    const int checksBefore = checks;
    enterModify(QStringLiteral("73737373"), QStringLiteral("2468"));
    EXPECT_FALSE(spinning(modify().spinner));
    EXPECT_EQ(checks, checksBefore) << "the check waits for the alert";
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_INCORRECT_CODE"));
    EXPECT_EQ(checks, checksBefore + 1);
    ASSERT_TRUE(modifyShown());
    EXPECT_EQ(modify().errorInfo->text(), remaining(9));

    // The right PUK with a new PIN: ready, the sheets closed, the chain goes on.
    enterModify(QStringLiteral("97531864"), QStringLiteral("2468"));
    EXPECT_EQ(statuses.back(), ZPinIt::PinStatusReady);
    EXPECT_EQ(visibleDialogs(), 0);
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 2; }, 20000));
    EXPECT_EQ(controller->simStatus(), zelmora::MainController::SimReady);
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.sim.pin, "2468"); });

    // None of the codes typed reached the log file or the console.
    drain();
    const std::string consoleText = console.text();
    EXPECT_NE(consoleText.find("code-entry sheet shown"), std::string::npos) << "the console was captured";
    expectSecretsNotLogged(logFile, consoleText, "PIN", { "8642", "7306", "97531864", "73737373", "2468" });
}

TEST_F(ZelmoraPINControllerIT, TheMenusSwitchTheLockChangeThePinAndSurviveASilentModem)
{
    sim.withState([](modemsim::ModemState& s) { s.sim.pin = "1234"; });
    ASSERT_TRUE(launchAndStart());
    EXPECT_EQ(statuses, std::vector<int> { ZPinIt::PinStatusReady });
    EXPECT_EQ(lockUpdates, QStringList { "FALSE" });
    EXPECT_FALSE(menus()._menuRequestPINEnable->isChecked());
    EXPECT_TRUE(menus()._menuRequestPINDisable->isChecked());

    // Lock on: a wrong PIN is told and OK brings the sheet back in the same mode.
    ASSERT_TRUE(menus()._menuRequestPINEnable->isEnabled());
    pick(menus()._menuRequestPINEnable);
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(pin().currentActiveWindow(), ZPinIt::PINCONTROLLER_ACTIVE_WIN_ENABLE);
    enterCode(QStringLiteral("9999"));
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_INCORRECT_CODE"));
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(pin().currentActiveWindow(), ZPinIt::PINCONTROLLER_ACTIVE_WIN_ENABLE);
    EXPECT_FALSE(lockUpdates.contains("TRUE"));

    // The right PIN: no confirmation, the marks follow the new state.
    enterCode(QStringLiteral("1234"));
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_FALSE(verifyShown());
    EXPECT_EQ(lockUpdates.value(lockUpdates.size() - 1), "TRUE");
    EXPECT_TRUE(menus()._menuRequestPINEnable->isChecked());
    EXPECT_FALSE(menus()._menuRequestPINDisable->isChecked());
    sim.withState([](modemsim::ModemState& s) { EXPECT_TRUE(s.sim.pinEnabled); });
    EXPECT_EQ(statuses, std::vector<int> { ZPinIt::PinStatusReady }) << "the same status is not posted again";

    // Change PIN.
    ASSERT_TRUE(menus()._menuChangePIN->isEnabled());
    pick(menus()._menuChangePIN);
    ASSERT_TRUE(modifyShown());
    EXPECT_EQ(pin().currentActiveWindow(), ZPinIt::PINCONTROLLER_ACTIVE_WIN_MODIFY);
    enterModify(QStringLiteral("1234"), QStringLiteral("5678"));
    EXPECT_FALSE(modifyShown());
    EXPECT_TRUE(alerts::openAlerts().empty());
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.sim.pin, "5678"); });

    // The modem does not answer a change: the wait ends with the alert, whose OK asks again.
    pick(menus()._menuChangePIN);
    ASSERT_TRUE(modifyShown());
    fillModify(QStringLiteral("5678"), QStringLiteral("4321"));
    sim.silenceNextCommands(1);
    QTest::mouseClick(modify().ok, Qt::LeftButton);
    drain();
    EXPECT_FALSE(spinning(modify().spinner));
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_PIN_NOT_CHANGED"));
    EXPECT_TRUE(modifyShown()) << "the change sheet again";
    sim.withState([](modemsim::ModemState& s) { EXPECT_EQ(s.sim.pin, "5678"); });
    QTest::mouseClick(modify().cancel, Qt::LeftButton);
    drain();

    // Nor a lock change.
    pick(menus()._menuRequestPINDisable);
    ASSERT_TRUE(verifyShown());
    TextInput::type(verify().code, QStringLiteral("5678"));
    const qsizetype reportsBefore = lockUpdates.size();
    sim.silenceNextCommands(1);
    QTest::mouseClick(verify().ok, Qt::LeftButton);
    drain();
    EXPECT_FALSE(spinning(verify().spinner));
    EXPECT_EQ(lockUpdates.size(), reportsBefore) << "no lock report without an answer";
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_LOCK_NOT_CHANGED"));
    EXPECT_TRUE(menus()._menuRequestPINEnable->isChecked());
    sim.withState([](modemsim::ModemState& s) { EXPECT_TRUE(s.sim.pinEnabled); });
    ASSERT_TRUE(verifyShown());
    QTest::keyClick(verify().window, Qt::Key_Escape);
    drain();
    EXPECT_FALSE(verifyShown());

    // A device lock while the change sheet is open: the sheet goes, the code-entry sheet asks for
    // the SIM unlock code, and four digits do.
    pick(menus()._menuChangePIN);
    ASSERT_TRUE(modifyShown());
    TextInput::type(modify().code, QStringLiteral("56"));
    sim.withState([](modemsim::ModemState& s) {
        s.sim.pendingCode = "PH-FSIM PIN";
        s.sim.pendingKey = "1357";
    });
    pin().checkPin();
    drain();
    EXPECT_FALSE(modifyShown());
    EXPECT_TRUE(modify().code->text().isEmpty());
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(visibleDialogs(), 1);
    EXPECT_EQ(verify().title->text(), text("IDS_PINDLG_PROMPT_SML_SIM"));
    EXPECT_EQ(statuses.back(), ZPinIt::PinStatusEntryPending);
    TextInput::type(verify().code, QStringLiteral("135"));
    EXPECT_FALSE(verify().ok->isEnabled());
    enterCode(QStringLiteral("7"));
    EXPECT_EQ(statuses.back(), ZPinIt::PinStatusReady);
    EXPECT_FALSE(verifyShown());
    sim.withState([](modemsim::ModemState& s) { EXPECT_TRUE(s.sim.pendingCode.empty()); });

    // The PIN blocked during a change: status 4 first, then the alert; its OK leads to the PUK.
    elapse(1000);
    sim.withState([](modemsim::ModemState& s) { s.sim.pinAttempts = 1; });
    pick(menus()._menuChangePIN);
    ASSERT_TRUE(modifyShown());
    const std::size_t posted = statuses.size();
    enterModify(QStringLiteral("0000"), QStringLiteral("4321"));
    ASSERT_EQ(statuses.size(), posted + 1);
    EXPECT_EQ(statuses.back(), ZPinIt::PinStatusPukCancelled);
    EXPECT_EQ(dismissAlert(), text("IDS_PINDLG_PIN_BLOCKED"));
    ASSERT_TRUE(modifyShown());
    EXPECT_EQ(pin().currentActiveWindow(), ZPinIt::PINCONTROLLER_ACTIVE_WIN_PUK);
    EXPECT_EQ(visibleDialogs(), 1);
}

TEST_F(ZelmoraPINControllerIT, DeviceLocksRetryBoundedAndALockedModemIsQuiet)
{
    sim.withState([](modemsim::ModemState& s) {
        s.sim.pendingCode = "PH-SIM PIN";
        s.sim.pendingKey = "87654321";
    });
    launch();
    ASSERT_TRUE(elapseUntil([&] { return checks >= 1; }, 20000));
    ASSERT_EQ(checks, 1);

    // A lock state this edition cannot act on is checked again a second apart, ten times.
    for (int retry = 0; retry < 10; ++retry) {
        elapse(950);
        EXPECT_EQ(checks, retry + 1) << "not before the second is over";
        elapse(50);
        ASSERT_EQ(checks, retry + 2) << retry;
    }
    elapse(60000);
    EXPECT_EQ(checks, 11);
    EXPECT_EQ(controller->statusText(), text("IDS_MAINDLG_STATUS_INIT_FAILED"));
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(visibleDialogs(), 0);

    // A ready SIM without PUK attempts: the modem is locked, status 6, no alert, no sheet.
    sim.withState([](modemsim::ModemState& s) { s.sim.pendingCode.clear(); });
    sim.setHandler("+PNNM", [](const modemsim::AtCommand&) { return modemsim::AtReply::ok({ "+PNNM: 3, 0" }); });
    pin().checkPin();
    drain();
    EXPECT_EQ(statuses, std::vector<int> { ZPinIt::PinStatusModemLocked });
    EXPECT_EQ(visibleDialogs(), 0);
    EXPECT_EQ(controller->statusText(), text("IDS_MAINDLG_STATUS_INVALID_SIM"));
}

} // namespace
