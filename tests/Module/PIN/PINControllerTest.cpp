/*
 * Drives a PINController by hand: a test calls its methods, reads what it asked of a recording
 * worker, and posts the reply to the notification center with that worker as sender. The statuses
 * and failure notices it posts are gathered in two vectors that tests compare whole, so a missing,
 * extra or misordered post shows. Time moves through clock.advance(), which lets retries be
 * checked to the millisecond. checkPin() needs an initModule() before it; reset() ends a session
 * and another initModule() begins the next.
 */
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/ModuleNotificationNames.h"
#include "Shell/SettingItemAgent.h"
#include "Module/PIN/PINController.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

const QString kCheck = WM::PIN_CHECK_STATE;

class PINControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    PINControllerTest()
    {
        center.addObserver(MN::PIN_STATUS_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            statuses.push_back(info.value(MN::PIN_STATUS).toInt());
        });
        center.addObserver(MN::MODULE_INIT_FAILED, [this](const QString&, const QVariantMap& info, const void*) {
            failedModules.push_back(info.value(MN::MODULE).toString());
        });
        // The last posted status is static and outlives a controller. Left over from an earlier
        // test, a 1 would make the first ready reply here look like no change, and its post would
        // be missing.
        PINController::resetProcessState(); // the process's values: start from none
    }

    // Posts the reply under the request's own name with the worker as sender. The 3 and 10 are the
    // same in each reply, so the state is the one thing a test varies.
    void answerLockState(int state) { center.post(kCheck, workReply(0, QVariant::fromValue(BLPinCheckState { state, 3, 10 })), &worker); }
    void answerError(int code = 1) { center.post(kCheck, workReply(code), &worker); }

    QApplication& app = ensureTestApplication(); // before any widget member
    TestStringTable strings { { "IDS_SECURITY_SETTINGS", "Security" }, { "IDS_NETWORK_SETTINGS", "Network" } };
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // The channel is given as a function, not a pointer, because initModule() can open it afresh;
    // a test below hands out a different worker the second time.
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    PINController pin { context };
    std::vector<int> statuses;
    std::vector<QString> failedModules;
};

TEST_P(PINControllerTest, ReadyAndNoSimArePostedOnlyWhenTheStatusChanges)
{
    pin.initModule();
    EXPECT_TRUE(worker.requests.empty()) << "initModule sends nothing";
    pin.checkPin();
    ASSERT_EQ(worker.names(), QStringList { kCheck });
    EXPECT_EQ(worker.requests[0].requester, QStringLiteral("PINController"));

    // Five replies make three posts: ready gives 1, the repeat gives none, no SIM gives 2, its
    // repeat none, and ready again gives 1. The last three replies answer no new request, so the
    // handler takes a reply whenever one comes.
    answerLockState(PINController::kLockStateReady);
    pin.checkPin();
    answerLockState(PINController::kLockStateReady);
    answerLockState(PINController::kLockStateNoSim);
    answerLockState(PINController::kLockStateNoSim);
    answerLockState(PINController::kLockStateReady);
    EXPECT_EQ(statuses, (std::vector<int> { 1, 2, 1 }));
    EXPECT_EQ(PINController::lastPostedPinStatus(), 1);
}

TEST_P(PINControllerTest, ResetClearsTheLastStatusSoTheSameIsPostedAgain)
{
    pin.initModule();
    pin.checkPin();
    answerLockState(PINController::kLockStateReady);
    pin.reset();
    EXPECT_EQ(PINController::lastPostedPinStatus(), 0);
    answerLockState(PINController::kLockStateReady); // a late reply after reset reaches no handler
    EXPECT_EQ(statuses, (std::vector<int> { 1 }));

    // With the last status back at 0, ready counts as a change again and a second 1 is posted.
    // Without that clearing the new session would stay silent.
    pin.initModule();
    pin.checkPin();
    answerLockState(PINController::kLockStateReady);
    EXPECT_EQ(statuses, (std::vector<int> { 1, 1 }));
}

TEST_P(PINControllerTest, FailedChecksAreResentOneSecondApartTenTimesThenTheFailureIsPosted)
{
    pin.initModule();
    pin.checkPin();
    std::vector<std::int64_t> sentAt;
    // Every check fails: an error code, or a success without a lock state.
    for (int reply = 0; reply < 11; ++reply) {
        // Emptied before each reply, so whatever is found afterwards can only be the retry that
        // this reply caused.
        worker.clear();
        // Odd replies carry an error code, even ones a success with no value. Both add to the same
        // count of failures.
        if (reply % 2)
            answerError(10);
        else
            center.post(kCheck, workReply(0), &worker);
        // 999 ms brings nothing and one more brings the retry, which pins the delay at exactly
        // 1000 ms after the reply.
        clock.advance(999);
        EXPECT_TRUE(worker.requests.empty()) << "never at once";
        clock.advance(1);
        if (!worker.requests.empty())
            sentAt.push_back(clock.now());
    }
    // Eleven failures give ten retries: the eleventh finds them used up and posts the module's
    // name instead. The further minute shows that no timer is left running.
    EXPECT_EQ(sentAt.size(), 10u);
    EXPECT_EQ(failedModules, std::vector<QString> { QStringLiteral("PINController") });
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_TRUE(statuses.empty());
}

TEST_P(PINControllerTest, ResetAndANewStartCancelThePendingRetryAndCountAgain)
{
    pin.initModule();
    pin.checkPin();
    answerError();
    pin.reset();
    clock.advance(5000);
    EXPECT_EQ(worker.count(kCheck), 1) << "reset cancels the pending retry";

    pin.initModule();
    pin.checkPin();
    answerError();
    pin.initModule(); // a new start cancels it too
    clock.advance(5000);
    EXPECT_EQ(worker.count(kCheck), 2);

    // The count starts over: nine failures leave the tenth retry still to come.
    pin.checkPin();
    // Two checks went out above, checkPin() makes three, and ten retries make 13. Had the two
    // earlier failures still counted, the limit would be passed inside this loop and failedModules
    // would not be empty.
    for (int i = 0; i < 10; ++i) {
        answerError();
        clock.advance(1000);
    }
    EXPECT_EQ(worker.count(kCheck), 13);
    EXPECT_TRUE(failedModules.empty());
    // A success starts the count over as well.
    answerLockState(PINController::kLockStateReady);
    // Ten more failures are again within the limit. Without the fresh count, the first of them
    // would be the eleventh in a row and post the failure.
    for (int i = 0; i < 10; ++i) {
        answerError();
        clock.advance(1000);
    }
    EXPECT_TRUE(failedModules.empty());
}

TEST_P(PINControllerTest, ASecondInitModuleReplacesTheChannel)
{
    RecordingWorkRequester second;
    int opened = 0;
    // Hands out the first worker on the first call and the second one after that, so the requests
    // show which channel the module is using.
    ModuleContext switching { GetParam(), clock, center, [&]() -> DeviceWorkRequestInterface* {
                                 return opened++ == 0 ? &worker : &second;
                             } };
    PINController module(switching);
    module.initModule();
    module.initModule();
    // The fixture's own controller is never started in this test, so the observers counted here
    // belong to this module alone.
    EXPECT_EQ(center.observerCount(kCheck), 1u) << "the first channel's handler went with it";
    module.checkPin();
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(second.count(kCheck), 1);
    module.reset();
    EXPECT_EQ(center.observerCount(kCheck), 0u);
}

TEST_P(PINControllerTest, ResetIsSafeBeforeInitModuleAndInsideItsOwnPost)
{
    pin.reset();
    pin.checkPin(); // no channel: nothing sent, nothing breaks
    EXPECT_TRUE(worker.requests.empty());

    // The main window resets every module from inside a PIN status post.
    center.addObserver(MN::PIN_STATUS_UPDATE, [this](const QString&, const QVariantMap&, const void*) { pin.reset(); });
    pin.initModule();
    pin.checkPin();
    // The reset runs while the controller is still inside its post. The last status must end at 0,
    // so nothing after the post may write the 2 back, and the check handler must be gone although
    // it is the one running.
    answerLockState(PINController::kLockStateNoSim);
    EXPECT_EQ(statuses, (std::vector<int> { 2 }));
    EXPECT_EQ(center.observerCount(kCheck), 0u);
    EXPECT_EQ(PINController::lastPostedPinStatus(), 0);
}

TEST_P(PINControllerTest, SecurityPageAnswersOnlyForItsLocalisedTitle)
{
    SettingItemAgent* page = pin.getSettingItemByID(QStringLiteral("Security"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->identifier(), QStringLiteral("Security"));
    EXPECT_EQ(page->titleString(), QStringLiteral("Security"));
    EXPECT_EQ(page->view(), pin.settingPage().view.data());
    // The string table's key is no match, only the text it gives; neither is the title of another
    // page.
    for (const char* other : { "Network", "IDS_SECURITY_SETTINGS", "" })
        EXPECT_EQ(pin.getSettingItemByID(QString::fromUtf8(other)), nullptr) << other;
}

// The program name becomes the suffix of each test's name. GoogleTest wants these suffixes unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editions, PINControllerTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
