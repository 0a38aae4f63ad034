// The Security page: lock on and off through the code-entry sheet, Change PIN, the connection.
#include "PINControllerFixture.h"

#include "Shell/SettingItemAgent.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

using namespace pintest;

using PINSecurityPageTest = PINControllerFixture;

// Follows the page from its start to both lock values. A ready check does not enable the page by
// itself: it leads to a second request, and the reply to that one sets the box and enables the
// controls.
TEST_P(PINSecurityPageTest, ThePageStartsDisabledAndOpensWithTheLockRead)
{
    // Before any reading: disabled, Apply off in both editions (the page's box starts unchecked).
    EXPECT_FALSE(page().checkPinEnable->isEnabled());
    EXPECT_FALSE(page().apply->isEnabled());
    EXPECT_FALSE(page().changePin->isEnabled());
    EXPECT_EQ(page().apply->text(), "<IDS_APPLY>");

    pin.checkPin();
    answerCheck(1);
    // The first request comes from checkPin(), the second from the controller once the reply says
    // ready.
    EXPECT_EQ(worker.names(), (QStringList { WM::PIN_CHECK_STATE, WM::PIN_GET_STATE }));
    EXPECT_EQ(statuses, std::vector<int> { 1 });
    // The lock arrives as the text TRUE or FALSE. Apply stays off after either, since the box then
    // equals the lock and there is nothing to apply.
    answer(WM::PIN_GET_STATE, 0, QStringLiteral("TRUE"));
    EXPECT_TRUE(page().checkPinEnable->isChecked());
    EXPECT_TRUE(page().checkPinEnable->isEnabled());
    EXPECT_TRUE(page().changePin->isEnabled()) << "Change PIN needs the lock on";
    EXPECT_FALSE(page().apply->isEnabled());
    answer(WM::PIN_GET_STATE, 0, QStringLiteral("FALSE"));
    EXPECT_FALSE(page().checkPinEnable->isChecked());
    EXPECT_FALSE(page().changePin->isEnabled());
}

// Takes a lock change from the box to its end: the click makes the box differ from the lock, Apply
// opens code entry in mode 4, and OK sends the wanted lock together with the PIN.
TEST_P(PINSecurityPageTest, LockOnThroughApplyPostsTheNewLock)
{
    startReady(false);
    page().checkPinEnable->click();
    EXPECT_TRUE(page().apply->isEnabled());
    page().apply->click();
    ASSERT_TRUE(verifyShown());
    EXPECT_EQ(pin.currentActiveWindow(), 4);
    EXPECT_EQ(verify().title->text(), "<IDS_PIN_CODE>");
    typeCode(verify().code, QStringLiteral("1234"));
    verify().ok->click();
    const auto request = lastRequestValue(WM::PIN_ENABLE).value<BLPINEnableInfo>();
    EXPECT_TRUE(request.blPinEnable);
    EXPECT_EQ(request.strPinCode, "1234");

    answerLast(WM::PIN_ENABLE, 0);
    EXPECT_EQ(lockUpdates, QStringList { "TRUE" });
    // The new check goes out with the accepted reply and does not wait for the alert. Pressing OK
    // must therefore leave the count at 1.
    EXPECT_EQ(worker.names(), (QStringList { WM::PIN_ENABLE, WM::PIN_CHECK_STATE }));
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->parentWidget(), &mainWindow);
    EXPECT_EQ(pressAlertOK(), "<IDS_SETTING_OK>");
    EXPECT_EQ(worker.count(WM::PIN_CHECK_STATE), 1) << "no end action";
    // The lock change is finished, so a ready reply closes the sheet. After a refused PIN the same
    // reply brings the sheet back, as the next test shows.
    answerCheck(1);
    EXPECT_FALSE(verifyShown());
}

TEST_P(PINSecurityPageTest, AWrongPinKeepsTheLockAndTheSheetComesBack)
{
    startReady(true);
    page().checkPinEnable->click();
    page().apply->click();
    typeCode(verify().code, QStringLiteral("9999"));
    verify().ok->click();
    // The lock was on and the box was clicked once, so the request asks for it to be off.
    EXPECT_FALSE(lastRequestValue(WM::PIN_ENABLE).value<BLPINEnableInfo>().blPinEnable);
    worker.clear();
    answerLast(WM::PIN_ENABLE, 14);
    // Result 14 leaves the lock as it was, so no update may go out.
    EXPECT_TRUE(lockUpdates.isEmpty());
    EXPECT_EQ(pressAlertOK(), "<IDS_INCORRECT_CODE>");
    answerCheck(1, 2);
    EXPECT_TRUE(verifyShown()) << "mode 4 comes back";
    EXPECT_EQ(pin.currentActiveWindow(), 4);
    EXPECT_EQ(verify().errorInfo->text(), "2 left");
}

TEST_P(PINSecurityPageTest, APinBlockedDuringALockChangePostsTheLockAsItStands)
{
    startReady(true);
    page().checkPinEnable->click(); // asks for the lock off
    page().apply->click();
    typeCode(verify().code, QStringLiteral("9999"));
    verify().ok->click();
    // Result 10 posts status 4 after the 1 from the start. The lock update carries TRUE, the value
    // before the request, and not the FALSE that was asked for.
    answerLast(WM::PIN_ENABLE, 10);
    EXPECT_EQ(statuses, (std::vector<int> { 1, 4 }));
    EXPECT_EQ(lockUpdates, QStringList { "TRUE" }) << "still on, whatever was asked";
    EXPECT_EQ(pressAlertOK(), "<IDS_PIN_BLOCKED>");
}

TEST_P(PINSecurityPageTest, TheConnectionTogglesThePageAndASentCodeHoldsApply)
{
    startReady(true);
    // Value 2 turns the page off and 0 turns it on. The values tried in between must do neither,
    // or a passing state would enable the page too early.
    answer(WM::CONNECT_STATUS, 0, 2);
    EXPECT_FALSE(page().checkPinEnable->isEnabled());
    EXPECT_FALSE(page().changePin->isEnabled());
    EXPECT_FALSE(page().apply->isEnabled());
    for (int ignored : { -1, 1, 3 }) {
        answer(WM::CONNECT_STATUS, 0, ignored);
        EXPECT_FALSE(page().checkPinEnable->isEnabled()) << ignored;
    }
    // Value 0 enables the page when it comes with result 0, so here the result 5 alone must hold
    // it off.
    answer(WM::CONNECT_STATUS, 5, 0); // an error changes nothing
    EXPECT_FALSE(page().checkPinEnable->isEnabled());
    answer(WM::CONNECT_STATUS, 0, 0);
    EXPECT_TRUE(page().checkPinEnable->isEnabled());
    EXPECT_TRUE(page().changePin->isEnabled());

    // Once a code went out, a disconnect leaves Apply off though the box differs; a click on
    // the box turns it on again.
    page().checkPinEnable->click();
    page().apply->click();
    typeCode(verify().code, QStringLiteral("1234"));
    verify().ok->click();
    verify().cancel->click();
    answer(WM::CONNECT_STATUS, 0, 0);
    EXPECT_FALSE(page().apply->isEnabled());
    // The first click brings the box back to the lock's value, the second makes it differ again.
    // Apply comes on because of that difference.
    page().checkPinEnable->click();
    page().checkPinEnable->click();
    EXPECT_TRUE(page().apply->isEnabled());
}

// Cancel has two uses, chosen by whether the box differs from the lock. With a change pending it
// puts the box back and stays on the page; with none it switches to the Network page.
TEST_P(PINSecurityPageTest, CancelRestoresTheBoxOrGoesToTheNetworkPage)
{
    startReady(false);
    page().checkPinEnable->click();
    page().cancel->click();
    EXPECT_FALSE(page().checkPinEnable->isChecked());
    EXPECT_FALSE(page().apply->isEnabled());
    EXPECT_TRUE(switched.isEmpty());
    page().cancel->click();
    EXPECT_EQ(switched, QStringList { "Network" });

    // Choosing the page in the list restores it too.
    page().checkPinEnable->click();
    // Selecting the page again drops the unapplied click, so the box shows the real lock and not
    // an old wish.
    pin.getSettingItemByID(QStringLiteral("Security"))->performSelectorSelected();
    EXPECT_FALSE(page().checkPinEnable->isChecked());
}

TEST_P(PINSecurityPageTest, ResetDisablesThePageAndForgetsTheLock)
{
    startReady(true);
    pin.reset();
    EXPECT_FALSE(page().checkPinEnable->isEnabled());
    EXPECT_FALSE(page().checkPinEnable->isChecked());
    EXPECT_FALSE(page().apply->isEnabled());
    // Apply does nothing with the lock forgotten and the box unchecked.
    pin.actionApply();
    EXPECT_FALSE(verifyShown());
}

INSTANTIATE_TEST_SUITE_P(Editions, PINSecurityPageTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
