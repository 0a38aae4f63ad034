// Edition C's PIN module on its own: a shown main window, a recording worker end, replies posted as
// the agent posts them, virtual time, and the real sheets driven with key events. Texts missing
// from the test's string table show their key, so a test sees which key a label or an alert took.
#include "editions/c/PINController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/OpenAlerts.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/TextInputDriver.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace zpinTestWM = WorkMessage;
namespace zpinTestMN = ModuleNotification;
using ZPin = zelmora::PINController;

// Each story is a dialogue the test drives by hand: a reply is posted as if the worker had sent
// it, the controller changes its sheets, posts statuses or records new requests, and the test then
// reads those recordings. Nothing answers a request by itself, so a test that wants the flow to go
// on posts the next reply. A sheet's OK is typically followed by the reply to that request and
// then by a PIN_CHECK_STATE reply, which decides what is shown next.
class ZelmoraPINControllerTest : public ::testing::Test {
protected:
    // The main window is registered and both observers are in place before initModule runs, so the
    // sheets find their parent and no status or lock report is missed.
    ZelmoraPINControllerTest()
    {
        APPShell_Internal::setMainWindow(&mainWindow);
        mainWindow.resize(600, 400);
        mainWindow.show();
        center.addObserver(zpinTestMN::PIN_STATUS_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            statuses.push_back(info.value(zpinTestMN::PIN_STATUS).toInt());
            // What the user sees when the status arrives.
            pukShownAtPost.push_back(modifyShown());
        });
        center.addObserver(zpinTestMN::KEY_PIN_ENABLE_UPDATE,
                           [this](const QString&, const QVariantMap& info, const void*) {
                               lockUpdates << info.value(zpinTestMN::KEY_VALUE_OBJECT).toString();
                           });
        pin.initModule();
    }
    // The body runs while the members still exist, so alerts left open by a story go before the
    // sheets and the main window they hang on. The shell's pointer is cleared last, because
    // mainWindow is a member and dies right after.
    ~ZelmoraPINControllerTest() override
    {
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        APPShell_Internal::setMainWindow(nullptr);
    }

    // Posts with the recording worker as the sender. Error 0 means success; the other numbers are
    // error codes the controller sorts into alerts, retries or status posts. The reply carries no
    // request, which is enough for handlers that need only the error and the value.
    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReply(error, value), &worker);
    }
    // The reply itself always succeeds; the variation is in the state. The defaults of 3 PIN and
    // 10 PUK attempts serve the stories in which the counts do not matter.
    void answerCheck(int state, int pinCount = 3, int pukCount = 10)
    {
        answer(zpinTestWM::PIN_CHECK_STATE, 0, QVariant::fromValue(BLPinCheckState { state, pinCount, pukCount }));
    }
    // Answers the last request of that name with its request inside, as the worker does.
    void answerLast(const QString& name, int error, const QVariant& value = QVariant())
    {
        // Every PIN_ENABLE reply in these tests goes through here. A request of that name must
        // have been recorded since the last worker.clear(), as there is nothing to put inside the
        // reply otherwise.
        center.post(name, workReplyToLast(worker, name, error, value), &worker);
    }
    // With no such request the result is an invalid QVariant, which converts to an empty string or
    // a default-built struct. A missing request therefore shows up as a failed comparison and not
    // as a crash.
    QVariant lastRequestValue(const QString& name) const
    {
        const RecordingWorkRequester::Request* request = worker.last(name);
        return request ? request->userInfo.value(zpinTestWM::VALUE_OBJECT) : QVariant();
    }
    // Counts from the last worker.clear(), not from the start of the test.
    int count(const QString& name) const { return static_cast<int>(worker.names().count(name)); }

    const PINWindow::VerifySheet& verify() const { return pin.verifySheet(); }
    const PINWindow::ModifyOrPukSheet& modify() const { return pin.modifyOrPukSheet(); }
    // The window pointer is tested first, so a sheet without a window counts as not shown.
    bool verifyShown() const { return verify().window && verify().window->isVisible(); }
    bool modifyShown() const { return modify().window && modify().window->isVisible(); }
    static bool spinning(const QProgressBar* spinner) { return spinner && spinner->isVisible(); }
    QStringList alertTexts() const { return alerts::openAlertTexts(); }

    // The user types into the code-entry sheet and presses OK.
    void enterCode(const QString& code)
    {
        // Typing adds to what the field already holds, so this helper expects an empty field. That
        // holds after a code was sent or a sheet closed, because the controller empties the fields
        // then.
        TextInput::type(verify().code, code);
        // A failed ASSERT in a void helper leaves only the helper; the calling test carries on
        // without the click.
        ASSERT_TRUE(verify().ok->isEnabled());
        QTest::mouseClick(verify().ok, Qt::LeftButton);
    }
    void enterModify(const QString& code, const QString& newPin)
    {
        TextInput::type(modify().code, code);
        TextInput::type(modify().newPin1, newPin);
        TextInput::type(modify().newPin2, newPin);
        ASSERT_TRUE(modify().ok->isEnabled());
        QTest::mouseClick(modify().ok, Qt::LeftButton);
    }
    // Brings the controller to an opened SIM with the lock off. State 1 makes it ask for the lock
    // state, and the second reply settles that question. Only the recordings are cleared
    // afterwards: the controller still remembers that it posted Ready, so a later state 1 reply
    // does not post status 1 again.
    void startReady()
    {
        answerCheck(1);
        answer(zpinTestWM::PIN_GET_STATE, 0, QStringLiteral("FALSE"));
        worker.clear();
        statuses.clear();
        pukShownAtPost.clear();
        lockUpdates.clear();
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    // The one text given here, because its count is filled in. A count of 9 must give "9 left %s",
    // with the %s untouched.
    TestStringTable strings { { "IDS_PINDLG_PROMPT_REMAIN", "%d left %s" } };
    QWidget mainWindow;
    // Time stands still until a test calls advance, so a retry pause can be checked to the
    // millisecond.
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Refers to the clock, the centre and the worker, which are therefore declared above it, and
    // is itself declared above the controller built from it.
    ModuleContext context { Edition::C, clock, center, [this] { return &worker; } };
    int exhausted = 0;
    // The callback counts how often the controller gives up on its repeated checks. Its counter is
    // declared first so that it exists before the controller does.
    ZPin pin { context, [this] { ++exhausted; } };
    std::vector<int> statuses;
    // Runs parallel to statuses: entry i tells whether the change/PUK sheet was visible when
    // status i arrived.
    std::vector<bool> pukShownAtPost;
    QStringList lockUpdates;
};

// One check reply and its full outcome. The list in posted is compared whole, so an empty one
// demands that no status is posted at all.
struct ZpinCheckRow {
    int state;
    std::vector<int> posted;
    int mode;          // sheet mode afterwards
    const char* title; // the shown sheet's title, "" for none
};

TEST_F(ZelmoraPINControllerTest, ACheckReplyOpensTheSheetItsStateAsksFor)
{
    // Most lock states share the code-entry sheet, mode 2, and differ only in the title; 6 and 16
    // even share that. State 3 alone leads to the PUK sheet. States 0 and 17 post a status without
    // a sheet, and 7 does neither.
    const ZpinCheckRow rows[] = {
        { 0, { 2 }, 0, "" },
        { 2, { 5 }, 2, "IDS_PINDLG_PROMPT_PIN" },
        { 3, { 4 }, 3, "IDS_PINDLG_PROMPT_PUK" },
        { 5, { 5 }, 2, "IDS_PINDLG_PROMPT_SML_SIM" },
        { 6, { 5 }, 2, "IDS_PINDLG_PROMPT_RCK" },
        { 9, { 5 }, 2, "IDS_PINDLG_PROMPT_SML_NETWORK" },
        { 11, { 5 }, 2, "IDS_PINDLG_PROMPT_SML_NETWORKSUB" },
        { 13, { 5 }, 2, "IDS_PINDLG_PROMPT_SML_SP" },
        { 15, { 5 }, 2, "IDS_PINDLG_PROMPT_SML_CORP" },
        { 16, { 5 }, 2, "IDS_PINDLG_PROMPT_RCK" },
        { 7, {}, 0, "" },
        { 17, { 6 }, 0, "" }, // the modem lock: no alert
    };
    for (const ZpinCheckRow& row : rows) {
        SCOPED_TRACE(row.state);
        // Reset forgets the last posted status. Without it the row for state 6 would post nothing,
        // since the row for state 5 has just posted the same status 5. Reset also removes the
        // reply handlers, so initModule must follow.
        pin.reset();
        pin.initModule();
        statuses.clear();
        worker.clear();
        // The two counts differ so that the label reveals which one was used: the PUK sheet must
        // show 9, while the code-entry rows accept either.
        answerCheck(row.state, 2, 9);
        EXPECT_EQ(statuses, row.posted);
        EXPECT_EQ(pin.currentActiveWindow(), row.mode);
        EXPECT_TRUE(alertTexts().isEmpty());
        if (row.mode == ZPin::PINCONTROLLER_ACTIVE_WIN_VERIFY) {
            ASSERT_TRUE(verifyShown());
            EXPECT_FALSE(modifyShown());
            EXPECT_EQ(verify().title->text(), QString::fromLatin1(row.title));
            EXPECT_EQ(verify().window->parentWidget(), &mainWindow);
            // The count is filled in; the rest of the text is kept as written, never a format.
            EXPECT_TRUE(verify().errorInfo->text().startsWith("2 left %s") || verify().errorInfo->text().startsWith("9 left %s"))
                << verify().errorInfo->text().toStdString();
            EXPECT_FALSE(verify().ok->isEnabled());
            EXPECT_FALSE(spinning(verify().spinner));
        } else if (row.mode == ZPin::PINCONTROLLER_ACTIVE_WIN_PUK) {
            ASSERT_TRUE(modifyShown());
            EXPECT_FALSE(verifyShown());
            EXPECT_EQ(modify().title->text(), QString::fromLatin1(row.title));
            EXPECT_EQ(modify().errorInfo->text(), "9 left %s");
        } else {
            EXPECT_FALSE(verifyShown());
            EXPECT_FALSE(modifyShown());
        }
        EXPECT_TRUE(worker.requests.empty()) << "nothing is asked until the user answers";
    }
}

TEST_F(ZelmoraPINControllerTest, FourDigitsEnableTheCodeEntryOKInEveryLockState)
{
    // A PIN state and three device lock states, so the four-digit rule is seen not to depend on
    // the title shown.
    for (const int state : { 2, 5, 9, 16 }) {
        SCOPED_TRACE(state);
        pin.reset();
        pin.initModule();
        answerCheck(state);
        ASSERT_TRUE(verifyShown());
        // Three digits are one short; the "4" typed next is added to them and makes 1234.
        TextInput::type(verify().code, "123");
        EXPECT_FALSE(verify().ok->isEnabled());
        TextInput::type(verify().code, "4");
        EXPECT_TRUE(verify().ok->isEnabled());
    }
}

TEST_F(ZelmoraPINControllerTest, LockStatesItCannotActOnAreCheckedAgainOneSecondApartThenGiveUp)
{
    for (const int state : { 4, 18 }) {
        SCOPED_TRACE(state);
        pin.reset();
        pin.initModule();
        worker.clear();
        exhausted = 0;
        pin.checkPin();
        // The explicit checkPin sends request 1. Each of the ten rounds answers it with a state
        // that cannot be acted on, finds nothing new after 999 ms and one more request after 1000
        // ms, so request 11 is out when the loop ends.
        for (int round = 0; round < 10; ++round) {
            answerCheck(state);
            EXPECT_EQ(count(zpinTestWM::PIN_CHECK_STATE), round + 1) << "no re-send before the pause";
            clock.advance(999);
            EXPECT_EQ(count(zpinTestWM::PIN_CHECK_STATE), round + 1);
            clock.advance(1);
            EXPECT_EQ(count(zpinTestWM::PIN_CHECK_STATE), round + 2);
        }
        // The eleventh answer uses up the retries: the count stays at 11 however long the clock
        // runs, and the give-up callback fires once.
        answerCheck(state);
        clock.advance(5000);
        EXPECT_EQ(count(zpinTestWM::PIN_CHECK_STATE), 11);
        EXPECT_EQ(exhausted, 1);
        EXPECT_TRUE(statuses.empty());
    }
    // A failed reply is retried the same way, and reset cancels the pending retry.
    worker.clear();
    answer(zpinTestWM::PIN_CHECK_STATE, 2);
    pin.reset();
    clock.advance(5000);
    EXPECT_TRUE(worker.requests.empty());
}

TEST_F(ZelmoraPINControllerTest, AWrongPinAlertsTheRightOneOpensTheSim)
{
    answerCheck(2);
    enterCode("1111");
    EXPECT_EQ(lastRequestValue(zpinTestWM::PIN_VERIFY).toString(), "1111");
    EXPECT_TRUE(verify().code->text().isEmpty()) << "the field is emptied once sent";
    EXPECT_TRUE(spinning(verify().spinner));

    worker.clear();
    // Error 7 is a wrong code: the wait ends and the alert opens on top of the sheet, its parent.
    answer(zpinTestWM::PIN_VERIFY, 7);
    EXPECT_FALSE(spinning(verify().spinner));
    EXPECT_EQ(alertTexts(), QStringList { "IDS_PINDLG_INCORRECT_CODE" });
    EXPECT_EQ(alerts::openAlerts().front()->parentWidget(), verify().window.data());
    EXPECT_TRUE(worker.requests.empty()) << "the check waits for the alert's OK";
    EXPECT_EQ(alerts::pressAlertOK(), "IDS_PINDLG_INCORRECT_CODE");
    EXPECT_EQ(worker.names(), QStringList { zpinTestWM::PIN_CHECK_STATE });
    answerCheck(2, 2);
    ASSERT_TRUE(verifyShown());
    EXPECT_TRUE(verify().errorInfo->text().startsWith("2 left"));

    enterCode("1234");
    answer(zpinTestWM::PIN_VERIFY, 0);
    answerCheck(1);
    // The SIM asked for its PIN twice, yet status 5 appears once, because a status equal to the
    // last one posted is not posted again.
    EXPECT_EQ(statuses, (std::vector<int> { 5, 1 }));
    EXPECT_FALSE(verifyShown());
    EXPECT_FALSE(modifyShown());
    // Reaching the ready state asks for the lock setting, once.
    EXPECT_EQ(count(zpinTestWM::PIN_GET_STATE), 1);
}

TEST_F(ZelmoraPINControllerTest, TheBlockedPinPostsFourBeforeThePukSheetAndLeavesOneSheet)
{
    answerCheck(2, 1);
    enterCode("1111");
    // Error 10 takes the blocked alert where 7 takes the incorrect-code one. The PUK sheet does
    // not come from this error but from the check that follows the alert's OK.
    answer(zpinTestWM::PIN_VERIFY, 10);
    EXPECT_EQ(alerts::pressAlertOK(), "IDS_PINDLG_PIN_BLOCKED");
    answerCheck(3, 0, 10);
    EXPECT_EQ(statuses, (std::vector<int> { 5, 4 }));
    // The second entry is the one that matters: status 4 is posted while the PUK sheet is still
    // hidden, so observers learn of the block before the user is asked for the PUK.
    EXPECT_EQ(pukShownAtPost, (std::vector<bool> { false, false }));
    EXPECT_TRUE(modifyShown());
    EXPECT_FALSE(verifyShown());
    EXPECT_TRUE(alertTexts().isEmpty());

    // The PUK needs 8 digits and two equal new PINs.
    TextInput::type(modify().code, "1234567");
    TextInput::type(modify().newPin1, "4321");
    TextInput::type(modify().newPin2, "4321");
    EXPECT_FALSE(modify().ok->isEnabled());
    TextInput::type(modify().code, "8");
    EXPECT_TRUE(modify().ok->isEnabled());
    // The added digit turns the repeat into 43219 against 4321, so OK is disabled again.
    TextInput::type(modify().newPin2, "9");
    EXPECT_FALSE(modify().ok->isEnabled());
    // The helper below types onto whatever is there, so the fields are emptied by hand; nothing
    // has been sent that would have emptied them.
    for (CNSSecureTextField* field : { modify().code.data(), modify().newPin1.data(), modify().newPin2.data() })
        field->clear();

    // A wrong PUK alerts and re-checks on OK; the right one opens the SIM.
    worker.clear();
    enterModify("11111111", "4321");
    answer(zpinTestWM::PIN_VERIFY_PUK, 7);
    EXPECT_FALSE(spinning(modify().spinner));
    EXPECT_EQ(alerts::pressAlertOK(), "IDS_PINDLG_INCORRECT_CODE");
    EXPECT_EQ(count(zpinTestWM::PIN_CHECK_STATE), 1);
    answerCheck(3, 0, 9);
    EXPECT_EQ(modify().errorInfo->text(), "9 left %s");
    enterModify("12345678", "4321");
    const auto puk = lastRequestValue(zpinTestWM::PIN_VERIFY_PUK).value<BLPINVerifyPukInfo>();
    // An exact match also shows that the earlier wrong PUK was cleared from the field, since
    // typing only adds.
    EXPECT_EQ(puk.strPUK, "12345678");
    EXPECT_EQ(puk.strNewPin, "4321");
    answer(zpinTestWM::PIN_VERIFY_PUK, 0);
    answerCheck(1);
    EXPECT_EQ(statuses.back(), ZPin::PinStatusReady);
    EXPECT_FALSE(modifyShown());
}

TEST_F(ZelmoraPINControllerTest, CancelPostsThreeOnlyFromTheCodeEntrySheet)
{
    answerCheck(2);
    // Esc runs Cancel.
    QTest::keyClick(verify().window, Qt::Key_Escape);
    EXPECT_EQ(statuses, (std::vector<int> { 5, 3 }));
    EXPECT_FALSE(verifyShown());

    statuses.clear();
    answerCheck(3);
    // Drops the status 4 that the PUK state itself posted, so anything left after the click would
    // come from Cancel.
    statuses.clear();
    QTest::mouseClick(modify().cancel, Qt::LeftButton);
    EXPECT_TRUE(statuses.empty());
    EXPECT_FALSE(modifyShown());
    EXPECT_EQ(pin.currentActiveWindow(), ZPin::PINCONTROLLER_ACTIVE_WIN_NONE);
}

TEST_F(ZelmoraPINControllerTest, EnablingTheLockConfirmsWithThePinAndReportsTheNewState)
{
    startReady();
    pin.enablePin(true);
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(pin.currentActiveWindow(), ZPin::PINCONTROLLER_ACTIVE_WIN_ENABLE);

    // A wrong PIN alerts; OK re-checks and the mode 4 sheet is back.
    enterCode("1111");
    answerLast(zpinTestWM::PIN_ENABLE, 7);
    EXPECT_EQ(alerts::pressAlertOK(), "IDS_PINDLG_INCORRECT_CODE");
    // State 1 alone does not close the sheet: the lock switch is still unfinished after the wrong
    // PIN, so the sheet returns in the same mode. After the switch has succeeded, the same reply
    // closes it.
    answerCheck(1);
    EXPECT_TRUE(verifyShown());
    EXPECT_EQ(pin.currentActiveWindow(), ZPin::PINCONTROLLER_ACTIVE_WIN_ENABLE);

    enterCode("1234");
    const auto request = lastRequestValue(zpinTestWM::PIN_ENABLE).value<BLPINEnableInfo>();
    EXPECT_TRUE(request.blPinEnable);
    EXPECT_EQ(request.strPinCode, "1234");
    const int checksBefore = count(zpinTestWM::PIN_CHECK_STATE);
    answerLast(zpinTestWM::PIN_ENABLE, 0);
    EXPECT_EQ(lockUpdates, QStringList { "TRUE" });
    EXPECT_TRUE(alertTexts().isEmpty()) << "no confirmation";
    EXPECT_EQ(count(zpinTestWM::PIN_CHECK_STATE), checksBefore + 1);
    answerCheck(1);
    EXPECT_FALSE(verifyShown());
    answer(zpinTestWM::PIN_GET_STATE, 0, QStringLiteral("TRUE"));
    // The new state is reported twice: first on the successful switch, then when the lock setting
    // is read back after the check.
    EXPECT_EQ(lockUpdates, (QStringList { "TRUE", "TRUE" }));
    // Nothing posted carries the code.
    for (const auto& request : worker.requests)
        EXPECT_FALSE(request.userInfo.value(zpinTestWM::VALUE_OBJECT).toString().contains("1234"));
}

TEST_F(ZelmoraPINControllerTest, ChangingThePinSucceedsOrSaysWhyNot)
{
    startReady();
    pin.ShowModifyPinWindow();
    ASSERT_TRUE(modifyShown());
    EXPECT_EQ(pin.currentActiveWindow(), ZPin::PINCONTROLLER_ACTIVE_WIN_MODIFY);
    EXPECT_EQ(modify().title->text(), "IDS_PINDLG_PROMPT_PIN");
    enterModify("1234", "5678");
    const auto change = lastRequestValue(zpinTestWM::PIN_CHANGE).value<BLPINChangeInfo>();
    EXPECT_EQ(change.strOldPin, "1234");
    EXPECT_EQ(change.strNewPin, "5678");
    worker.clear();
    answer(zpinTestWM::PIN_CHANGE, 0);
    EXPECT_EQ(worker.names(), QStringList { zpinTestWM::PIN_CHECK_STATE });
    // Success is silent: the sheet closes on the ready state and no alert confirms the new PIN.
    answerCheck(1);
    EXPECT_FALSE(modifyShown());
    EXPECT_TRUE(alertTexts().isEmpty());

    // Blocked during the change: status 4 first, then the alert; its OK re-checks into the PUK sheet.
    pin.ShowModifyPinWindow();
    enterModify("1111", "5678");
    // The value 3 is the SIM's state after the failure, the same number a check reply uses for a
    // SIM wanting its PUK. It turns a general error 1 into the blocked case.
    answer(zpinTestWM::PIN_CHANGE, 1, 3);
    // Here the status is posted while the alert is still open. When the code-entry sheet meets a
    // block, status 4 waits for the check after the alert.
    EXPECT_EQ(statuses, (std::vector<int> { 4 }));
    EXPECT_EQ(alertTexts(), QStringList { "IDS_PINDLG_PIN_BLOCKED" });
    worker.clear();
    EXPECT_EQ(alerts::pressAlertOK(), "IDS_PINDLG_PIN_BLOCKED");
    EXPECT_EQ(worker.names(), QStringList { zpinTestWM::PIN_CHECK_STATE });
    answerCheck(3);
    EXPECT_EQ(pin.currentActiveWindow(), ZPin::PINCONTROLLER_ACTIVE_WIN_PUK);
    EXPECT_TRUE(modifyShown());
}

TEST_F(ZelmoraPINControllerTest, ThePinBlockedDuringAChangeIsToldHoweverTheModemSaysIt)
{
    // A plain failure with the SIM now asking for its PUK, and a modem in verbose error mode that
    // names the PUK itself ("SIM PUK required").
    for (const int code : { 1, 10 }) {
        SCOPED_TRACE(code);
        pin.reset();
        pin.initModule();
        startReady();
        pin.ShowModifyPinWindow();
        enterModify("1111", "5678");
        answer(zpinTestWM::PIN_CHANGE, code, 3);
        EXPECT_FALSE(spinning(modify().spinner));
        EXPECT_EQ(statuses, (std::vector<int> { 4 }));
        EXPECT_EQ(alerts::pressAlertOK(), "IDS_PINDLG_PIN_BLOCKED");
    }
}

// The same error code is tried on both operations, and alert is the text key that operation must
// show for it.
struct ZpinUnexpectedRow {
    bool change; // else the lock switch
    int code;
    const char* alert;
};

TEST_F(ZelmoraPINControllerTest, AnUnexpectedAnswerStopsTheWaitAndTellsTheUser)
{
    const ZpinUnexpectedRow rows[] = {
        { true, 2, "IDS_PINDLG_PIN_NOT_CHANGED" },
        { true, 33, "IDS_PINDLG_PIN_NOT_CHANGED" },
        { false, 2, "IDS_PINDLG_LOCK_NOT_CHANGED" },
        { false, 33, "IDS_PINDLG_LOCK_NOT_CHANGED" },
    };
    for (const ZpinUnexpectedRow& row : rows) {
        SCOPED_TRACE(row.code);
        pin.reset();
        pin.initModule();
        startReady();
        // Taken before the sheet opens, so the test relies on the sheets' widgets already existing
        // and not being rebuilt on opening. A null pointer would fail the first spinner check
        // below.
        const QProgressBar* spinner = row.change ? modify().spinner.data() : verify().spinner.data();
        if (row.change) {
            pin.ShowModifyPinWindow();
            enterModify("1234", "5678");
        } else {
            pin.enablePin(false);
            enterCode("1234");
        }
        EXPECT_TRUE(spinning(spinner));
        worker.clear();
        answerLast(row.change ? zpinTestWM::PIN_CHANGE : zpinTestWM::PIN_ENABLE, row.code);
        EXPECT_FALSE(spinning(spinner));
        // A failed switch must not report a lock state, since observers would take it for the
        // SIM's real setting.
        EXPECT_TRUE(lockUpdates.isEmpty());
        EXPECT_EQ(alerts::pressAlertOK(), row.alert);
        EXPECT_EQ(worker.names(), QStringList { zpinTestWM::PIN_CHECK_STATE }) << "OK re-checks";
    }
}

TEST_F(ZelmoraPINControllerTest, APersonalisationLockClosesTheChangeSheetForTheCodeEntry)
{
    startReady();
    pin.ShowModifyPinWindow();
    TextInput::type(modify().code, "12");
    answerCheck(5);
    EXPECT_FALSE(modifyShown());
    EXPECT_TRUE(modify().code->text().isEmpty()) << "fields are emptied when a sheet closes";
    ASSERT_TRUE(verifyShown());
    // The code-entry sheet hangs on the main window and not on the change sheet it replaces, which
    // is closing.
    EXPECT_EQ(verify().window->parentWidget(), &mainWindow);
    EXPECT_EQ(verify().title->text(), "IDS_PINDLG_PROMPT_SML_SIM");
    EXPECT_EQ(statuses, (std::vector<int> { 5 }));
}

TEST_F(ZelmoraPINControllerTest, TheLockReadReportsItsStringAndRetriesOneSecondApart)
{
    answerCheck(1);
    worker.clear();
    // A failed read is repeated after the pause, not at once, and nothing is reported until a read
    // succeeds.
    answer(zpinTestWM::PIN_GET_STATE, 2);
    EXPECT_TRUE(worker.requests.empty());
    clock.advance(1000);
    EXPECT_EQ(worker.names(), QStringList { zpinTestWM::PIN_GET_STATE });
    answer(zpinTestWM::PIN_GET_STATE, 0, QStringLiteral("FALSE"));
    EXPECT_EQ(lockUpdates, QStringList { "FALSE" });
}

TEST_F(ZelmoraPINControllerTest, EachReplyHasOneHandlerAndResetLeavesNothingBehind)
{
    // The constructor has already called initModule, so these make three calls in all. Doubled
    // handlers would show as more than one lock read for a single check reply.
    pin.initModule();
    pin.initModule();
    worker.clear();
    answerCheck(1);
    EXPECT_EQ(count(zpinTestWM::PIN_GET_STATE), 1) << "a second initModule doubled the handlers";

    // Reset closes the sheet with the alert stacked on it, posts nothing and cannot send.
    answerCheck(2);
    enterCode("1111");
    answer(zpinTestWM::PIN_VERIFY, 7);
    ASSERT_EQ(alertTexts().size(), 1);
    statuses.clear();
    worker.clear();
    pin.reset();
    // Widgets released with deleteLater go only when deferred deletions are processed, and no
    // event loop runs here, so the test flushes them itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_FALSE(verifyShown());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(pin.lastPostedStatus(), ZPin::PinStatusNone);
    // After reset the controller is detached at both ends: a check sends no request, and a reply
    // posted anyway opens no sheet.
    pin.checkPin();
    answerCheck(2);
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_FALSE(verifyShown()) << "no handler after reset";

    // A new start posts the same status again.
    pin.initModule();
    answerCheck(2);
    EXPECT_EQ(statuses, (std::vector<int> { 5 }));
}

TEST_F(ZelmoraPINControllerTest, ResetClosesASheetStackedOnAnotherWithItsAlertAndEndsNothing)
{
    startReady();
    pin.ShowModifyPinWindow();
    TextInput::type(modify().code, "12");
    // The lock switch opens on the deepest sheet: the change sheet.
    pin.enablePin(true);
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(verify().window->parentWidget(), modify().window.data());
    enterCode("1111");
    answerLast(zpinTestWM::PIN_ENABLE, 7);
    ASSERT_EQ(alertTexts(), QStringList { "IDS_PINDLG_INCORRECT_CODE" });
    // The windows now form a chain of main window, change sheet, code-entry sheet and alert, which
    // reset has to take down as a whole.
    EXPECT_EQ(alerts::openAlerts().front()->parentWidget(), verify().window.data());

    worker.clear();
    pin.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_FALSE(verifyShown());
    EXPECT_FALSE(modifyShown());
    EXPECT_TRUE(modify().code->text().isEmpty());
    // Pressing the alert's OK would have sent a new PIN_CHECK_STATE; being closed by reset must
    // not count as that answer.
    EXPECT_TRUE(worker.requests.empty()) << "no end action ran";
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(pin.currentActiveWindow(), ZPin::PINCONTROLLER_ACTIVE_WIN_NONE);
    // The wish to switch the lock on, set by enablePin(true), is dropped as well and cannot leak
    // into the next start.
    EXPECT_FALSE(pin.requestedPinEnable());
}

} // namespace
