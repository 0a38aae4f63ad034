// The PIN module's sheets and alerts driven by check and code replies.
#include "PINControllerFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

using namespace pintest;

using PINSheetsTest = PINControllerFixture;

// One check reply and what must follow from it. The field limit is compared for mode 2 alone; in
// the other rows its value has no effect.
struct CheckRow {
    int state;
    std::vector<int> posted;
    int mode;            // sheet mode afterwards
    const char* title;   // the shown sheet's title, "" for none
    int fieldLimit;
    bool unblockShown;
};

// Walks the lock states through one controller. Some open code entry, one opens the PUK sheet, and
// others open nothing.
TEST_P(PINSheetsTest, ACheckReplyOpensTheSheetItsStateAsksFor)
{
    const CheckRow rows[] = {
        { 0, { 2 }, 0, "", 8, false },
        { 2, { 5 }, 2, "<IDS_PIN_CODE>", 8, false },
        { 3, {}, 3, "<IDS_PUK_CODE>", 8, false },
        { 5, { 5 }, 2, "<IDS_PCK_CODE>", 10, false },
        { 9, { 5 }, 2, "<IDS_NCK_CODE>", 10, false },
        { 10, { 5 }, 2, "<IDS_RCK_CODE>", 10, true },
        { 7, {}, 0, "", 8, false },
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.state);
        // A fresh session for each row clears the last posted status. Four of the rows post 5, and
        // without the reset the later ones would be held back as repeats.
        pin.reset();
        pin.initModule();
        statuses.clear();
        // The two attempt counts differ on purpose, so the text shows which one the sheet reads: 2
        // for most code entries, but 9 for state 10 and for the PUK sheet.
        answerCheck(row.state, 2, 9);
        EXPECT_EQ(statuses, row.posted);
        EXPECT_EQ(pin.currentActiveWindow(), row.mode);
        EXPECT_EQ(!page().unblockPin->isHidden(), row.unblockShown);
        if (row.mode == 2) {
            ASSERT_TRUE(verifyShown());
            EXPECT_FALSE(modifyShown());
            EXPECT_EQ(verify().title->text(), QString::fromLatin1(row.title));
            EXPECT_EQ(verify().code->textLimitMax(), row.fieldLimit);
            EXPECT_EQ(verify().errorInfo->text(), row.unblockShown ? "9 left" : "2 left");
            EXPECT_EQ(verify().window->parentWidget(), &mainWindow);
        } else if (row.mode == 3) {
            ASSERT_TRUE(modifyShown());
            EXPECT_EQ(modify().title->text(), QString::fromLatin1(row.title));
            EXPECT_EQ(modify().errorInfo->text(), "9 left");
            EXPECT_FALSE(modify().ok->isEnabled());
        } else {
            EXPECT_FALSE(verifyShown());
            EXPECT_FALSE(modifyShown());
        }
        // The worker is not cleared between rows, so this also covers the rows before it.
        EXPECT_TRUE(worker.requests.empty()) << "nothing is asked until the user answers";
    }
}

// Follows one code entry through a wrong PIN and then a right one. A refusal waits for the alert's
// OK before it checks again, while an accepted PIN checks by itself after one second.
TEST_P(PINSheetsTest, AWrongPinIsToldAndOKBringsTheSheetBackWithOneAttemptFewer)
{
    answerCheck(2, 3);
    typeCode(verify().code, QStringLiteral("12"));
    EXPECT_FALSE(verify().ok->isEnabled()) << "shorter than a PIN";
    // Typing adds to what the field holds: 12 and 345 make the 12345 that is sent below.
    typeCode(verify().code, QStringLiteral("345"));
    ASSERT_TRUE(verify().ok->isEnabled());
    verify().ok->click();
    EXPECT_EQ(lastRequestValue(WM::PIN_VERIFY).toString(), "12345");
    EXPECT_TRUE(verify().code->text().isEmpty()) << "the code leaves the field once sent";
    EXPECT_TRUE(verify().spinner->isVisible());

    worker.clear();
    answer(WM::PIN_VERIFY, 14);
    EXPECT_FALSE(verify().spinner->isVisible());
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->parentWidget(), verify().window.data()) << "on the code-entry sheet";
    EXPECT_EQ(pressAlertOK(), "<IDS_INCORRECT_CODE>");
    EXPECT_EQ(worker.names(), QStringList { WM::PIN_CHECK_STATE });

    // State 2 has not changed, so the sheet returns with the new count but status 5 is not posted
    // a second time.
    answerCheck(2, 2);
    EXPECT_TRUE(verifyShown());
    EXPECT_EQ(verify().errorInfo->text(), "2 left");
    EXPECT_EQ(statuses, std::vector<int> { 5 });

    // The right PIN: one re-check a second later, then ready.
    typeCode(verify().code, QStringLiteral("1234"));
    verify().ok->click();
    worker.clear();
    // The first 999 ms must stay quiet and the next one sends the check. The sheet closes on the
    // ready reply to that check, not on the accepted PIN.
    answer(WM::PIN_VERIFY, 0);
    clock.advance(999);
    EXPECT_TRUE(worker.requests.empty());
    clock.advance(1);
    EXPECT_EQ(worker.names(), QStringList { WM::PIN_CHECK_STATE });
    answerCheck(1);
    EXPECT_FALSE(verifyShown());
    EXPECT_EQ(statuses, (std::vector<int> { 5, 1 }));
}

TEST_P(PINSheetsTest, OneReCheckAfterVerifyAndResetCancelsIt)
{
    answerCheck(2);
    answer(WM::PIN_VERIFY, 0);
    // The first re-check is due at 1000 ms. The second reply comes at 600 and moves it to 1600, so
    // the long wait finds one check and not two.
    clock.advance(600);
    answer(WM::PIN_VERIFY, 0); // a second reply replaces the pending re-check
    clock.advance(10'000);
    EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), 1);

    worker.clear();
    answer(WM::PIN_VERIFY, 0);
    pin.reset();
    // The module is started again so that a surviving timer would have a channel to send on.
    // Without this the empty list could simply mean that no channel was open.
    pin.initModule();
    clock.advance(10'000);
    EXPECT_TRUE(worker.requests.empty()) << "the re-check does not reach the next session";
}

// The PUK sheet enables OK only when all its fields agree: a full PUK and two equal new PINs. Each
// condition is broken and mended in turn before the code is sent.
TEST_P(PINSheetsTest, PukSheetCancelPostsFourAndAWrongPukChecksAtOnceAndAfterOK)
{
    answerCheck(3, 0, 10);
    ASSERT_TRUE(modifyShown());
    typeCode(modify().code, QStringLiteral("1234567"));
    typeCode(modify().newPin1, QStringLiteral("4321"));
    typeCode(modify().newPin2, QStringLiteral("4321"));
    EXPECT_FALSE(modify().ok->isEnabled()) << "a PUK has eight digits";
    typeCode(modify().code, QStringLiteral("8"));
    EXPECT_TRUE(modify().ok->isEnabled());
    // This makes the second field 43219 against 4321 in the first. The Backspace takes the 9 away
    // and they match again.
    typeCode(modify().newPin2, QStringLiteral("9"));
    EXPECT_FALSE(modify().ok->isEnabled()) << "the new PINs differ";
    QTest::keyClick(modify().newPin2, Qt::Key_Backspace);
    ASSERT_TRUE(modify().ok->isEnabled());
    modify().ok->click();
    const auto puk = lastRequestValue(WM::PIN_VERIFY_PUK).value<BLPINVerifyPukInfo>();
    EXPECT_EQ(puk.strPUK, "12345678");
    EXPECT_EQ(puk.strNewPin, "4321");
    EXPECT_TRUE(modify().code->text().isEmpty() && modify().newPin1->text().isEmpty());

    worker.clear();
    answer(WM::PIN_VERIFY_PUK, 14);
    // A wrong PIN waits for OK before it checks, but a wrong PUK checks at once and then again
    // after OK, so the count goes from 1 to 2.
    EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), 1) << "at once";
    EXPECT_EQ(pressAlertOK(), "<IDS_INCORRECT_CODE>");
    EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), 2) << "and after OK";

    answerCheck(3, 0, 9);
    EXPECT_TRUE(statuses.empty()) << "the PUK sheet posts no status";
    modify().cancel->click();
    EXPECT_FALSE(modifyShown());
    // Status 4 comes from Cancel, as the replies that opened the sheet posted nothing.
    EXPECT_EQ(statuses, std::vector<int> { 4 });
    EXPECT_FALSE(page().unblockPin->isHidden());
}

TEST_P(PINSheetsTest, CancellingTheCodeEntryPostsThreeAndOffersUnblock)
{
    answerCheck(2);
    verify().cancel->click();
    EXPECT_FALSE(verifyShown());
    EXPECT_EQ(statuses, (std::vector<int> { 5, 3 }));
    EXPECT_FALSE(page().unblockPin->isHidden());
    // Leaves out earlier requests, so the check found below comes from the Unblock button.
    worker.clear();
    page().unblockPin->click();
    EXPECT_EQ(worker.names(), QStringList { WM::PIN_CHECK_STATE });
}

TEST_P(PINSheetsTest, ALockedModemIsShownOverTheMainWindow)
{
    answerCheck(2);
    answerCheck(17);
    EXPECT_EQ(statuses, (std::vector<int> { 5, 6 }));
    // The code entry closes when the modem turns out to be locked, so the alert needs the main
    // window as its parent; a hidden sheet could not show it.
    EXPECT_FALSE(verifyShown());
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->parentWidget(), &mainWindow);
    EXPECT_EQ(pressAlertOK(), "<IDS_MODEM_LOCKED>");
    EXPECT_TRUE(worker.requests.empty()) << "no end action";
}

// One reply to a PIN change. The value matters when the code is 1: with 3 the PIN is reported
// blocked, with 1 the change ends without an alert. checksAtOnce counts the checks sent before any
// alert is answered.
struct ChangeRow {
    int code;
    int value;
    const char* alert; // "" for none
    int checksAtOnce;
};

// Sends the same change once for each kind of reply. Whatever the reply, the spinner must stop and
// exactly one new check must follow, either at once or through the alert's OK.
TEST_P(PINSheetsTest, EveryChangePinAnswerEndsTheWait)
{
    const ChangeRow rows[] = {
        { 0, 1, "", 1 },
        { 14, 1, "<IDS_INCORRECT_CODE>", 0 },
        { 1, 3, "<IDS_PIN_BLOCKED>", 0 },
        { 1, 1, "", 1 },
        { 2, 1, "<IDS_PIN_NOT_CHANGED>", 0 },  // time-out
        { 30, 1, "<IDS_PIN_NOT_CHANGED>", 0 }, // cancel
        { 99, 1, "<IDS_PIN_NOT_CHANGED>", 0 },
    };
    startReady(true);
    for (const ChangeRow& row : rows) {
        SCOPED_TRACE(row.code);
        page().changePin->click();
        ASSERT_TRUE(modifyShown());
        EXPECT_EQ(pin.currentActiveWindow(), 1);
        typeCode(modify().code, QStringLiteral("1234"));
        typeCode(modify().newPin1, QStringLiteral("5678"));
        typeCode(modify().newPin2, QStringLiteral("5678"));
        ASSERT_TRUE(modify().ok->isEnabled());
        modify().ok->click();
        const auto change = lastRequestValue(WM::PIN_CHANGE).value<BLPINChangeInfo>();
        EXPECT_EQ(change.strOldPin, "1234");
        EXPECT_EQ(change.strNewPin, "5678");
        EXPECT_TRUE(modify().spinner->isVisible());

        // Drops the change request and anything before it, so the checks are counted from this
        // reply on.
        worker.clear();
        answer(WM::PIN_CHANGE, row.code, row.value);
        EXPECT_FALSE(modify().spinner->isVisible());
        EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), row.checksAtOnce);
        if (*row.alert) {
            // at(0) throws when no alert is open, which fails the test here instead of reading
            // past the end of an empty list.
            EXPECT_EQ(openAlerts().at(0)->parentWidget(), modify().window.data());
            EXPECT_EQ(pressAlertOK(), QString::fromLatin1(row.alert));
            EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), 1) << "OK re-checks";
        }
        EXPECT_TRUE(openAlerts().empty());
        // Ready again: the change sheet comes back while a change is under way, else it closes.
        answerCheck(1);
        // A refused change is still under way, so the ready reply shows the sheet again for
        // another try. Code 0 has finished it, and the sheet stays closed.
        EXPECT_EQ(modifyShown(), row.code != 0);
        // Takes down a sheet that came back, so in the next row a visible sheet can only come from
        // its own click on Change PIN.
        modify().cancel->click();
        worker.clear();
    }
}

// State 4 is a valid reply but not a final one. It is asked again on the same limit as a failed
// check: ten retries, then the failure is posted.
TEST_P(PINSheetsTest, StateFourReChecksOneSecondApartAndStopsAfterTen)
{
    pin.checkPin();
    worker.clear();
    for (int reply = 0; reply < 11; ++reply) {
        answerCheck(4);
        // In pass n the count is n, all from earlier passes. In the last pass it is 10 and stays
        // there, because the eleventh reply starts no further retry.
        EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), reply) << "never at once";
        clock.advance(1000);
    }
    EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), 10);
    EXPECT_EQ(failedModules, std::vector<QString> { QStringLiteral("PINController") });
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_TRUE(statuses.empty());
}

TEST_P(PINSheetsTest, AFailedLockReadIsRetriedBoundedAndResetCancelsIt)
{
    // A ready reply makes the controller ask for the lock. It is this second request, not the
    // check, that fails from here on.
    answerCheck(1);
    for (int reply = 0; reply < 11; ++reply) {
        worker.clear();
        answer(WM::PIN_GET_STATE, 2);
        EXPECT_TRUE(worker.requests.empty());
        clock.advance(1000);
    }
    // Eleven failed reads give a single notice, not one for each.
    EXPECT_EQ(failedModules.size(), 1u);
    EXPECT_FALSE(page().checkPinEnable->isEnabled()) << "the page stays disabled";

    answer(WM::PIN_GET_STATE, 2);
    worker.clear();
    pin.reset();
    clock.advance(5000);
    EXPECT_TRUE(worker.requests.empty());
}

TEST_P(PINSheetsTest, ASheetWaitsForAWindowWithOnePendingOpen)
{
    // Without a main window the sheet has no parent to open on, so the controller puts the opening
    // off and tries again by timer.
    APPShell_Internal::setMainWindow(nullptr);
    answerCheck(2);
    answerCheck(2);
    EXPECT_FALSE(verifyShown());
    EXPECT_EQ(clock.pendingCount(), 1u) << "the second open replaced the first";
    clock.advance(500);
    // After half a second with no window one opening is still waiting: it neither gives up nor
    // piles up.
    EXPECT_EQ(clock.pendingCount(), 1u);
    APPShell_Internal::setMainWindow(&mainWindow);
    clock.advance(100);
    EXPECT_TRUE(verifyShown());
    EXPECT_EQ(clock.pendingCount(), 0u);

    pin.reset();
    pin.initModule();
    APPShell_Internal::setMainWindow(nullptr);
    answerCheck(2);
    pin.reset();
    // The window is back before time moves, so an opening that survived the reset would succeed
    // and be seen.
    APPShell_Internal::setMainWindow(&mainWindow);
    clock.advance(1000);
    EXPECT_FALSE(verifyShown()) << "reset cancels the pending open";
}

// Resets at the worst moment, with a code typed, the sheet open and an alert on top. Closing that
// alert must not act like its OK, which would send a new check.
TEST_P(PINSheetsTest, ResetClosesSheetsAndAlertsWithoutReChecking)
{
    answerCheck(2);
    typeCode(verify().code, QStringLiteral("99"));
    answer(WM::PIN_VERIFY, 14);
    ASSERT_EQ(openAlerts().size(), 1u);
    worker.clear();
    pin.reset();
    // Objects given to deleteLater() stay in the widget list until this event is delivered. No
    // event loop runs here, so the test delivers it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_FALSE(verifyShown());
    EXPECT_TRUE(verify().code->text().isEmpty());
    EXPECT_EQ(pin.currentActiveWindow(), 0);
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_TRUE(page().unblockPin->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Editions, PINSheetsTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
