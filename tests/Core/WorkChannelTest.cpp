/*
 * Tests the message channel between modules on the main thread and a worker, with a fake worker
 * that answers inside the call. A WorkNotification sends a request to its target, the worker hands
 * the reply to a GUIThreadAgent, and the agent posts it to a scheduler whose run delivers it to
 * the observers at the NotificationCenter. ManualScheduler holds that delivery back until
 * runPending(), so a test can look at the state between reply and delivery. The counter of open
 * requests is static, so tests compare it with a value taken beforehand.
 */
#include "Core/BusinessMessageParam.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Platform/ManualScheduler.h"
#include "support/TestThreadLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in for the worker: records requests and answers them as the worker does, with the
// reply rules of the channel (code only when not 0, requester, request echoed back).
class FakeWorker : public DeviceWorkRequestInterface {
public:
    explicit FakeWorker(DeviceWorkResponseInterface& agent) : m_agent(agent) {}

    // Answers before it returns, so requests holds the new entry as soon as the send is over,
    // while the reply still waits in the agent's scheduler.
    void asyncRequest(const QString& name, const WorkRequester& sender, const QVariantMap& userInfo) override
    {
        requests.push_back({ name, sender.className });
        QVariantMap reply;
        if (result != 0)
            WorkNotification::SetErrorCode(reply, result);
        // An invalid value leaves the key out of the reply, which is how an empty result looks to
        // an observer.
        if (value.isValid())
            WorkNotification::SetValueObject(reply, value);
        WorkNotification::SetRequester(reply, sender.className);
        WorkNotification::SetUserInfo(reply, userInfo);
        m_agent.asyncResponse(name, sender, reply);
    }

    struct Request {
        QString name;
        QString requester;
    };
    std::vector<Request> requests;
    // Both stay in force for the requests that follow until a test changes them.
    int result = 0;
    QVariant value;

private:
    // Not owned: the agent has to be there for as long as requests come in.
    DeviceWorkResponseInterface& m_agent;
};

// Only its address counts: it is the sender's identity given to a WorkNotification or an agent.
struct Module {
    int token = 0;
};

class WorkChannelTest : public ::testing::Test {
protected:
    WorkChannelTest() : agent(mainThread, &window, "MainController", &center), worker(agent) {}

    // Agent and worker need each other: the worker takes the agent at construction, and the agent
    // gets the worker here, once both exist.
    void SetUp() override { agent.setServer(&worker); }

    // The order of declaration is the order of construction: agent takes mainThread, window and
    // center, and worker takes agent.
    ManualScheduler mainThread;
    NotificationCenter center;
    Module window, connect, pin;
    GUIThreadAgent agent;
    FakeWorker worker;
};

TEST_F(WorkChannelTest, SenderWithoutWorkerOrModuleSendsNothing)
{
    WorkNotification noWorker(&connect, "ConnectorController", nullptr, &center);
    // The worker is there but the sender is null. Both missing ends give the same code, NoWorker.
    WorkNotification noSender(nullptr, "ConnectorController", &worker, &center);
    EXPECT_EQ(noWorker.sendASyncWorkMessage(WorkMessage::CONNECT_STATUS, {}), WorkResult::NoWorker);
    EXPECT_EQ(noSender.sendASyncWorkMessage(WorkMessage::CONNECT_STATUS, {}), WorkResult::NoWorker);
    EXPECT_TRUE(worker.requests.empty());
}

TEST_F(WorkChannelTest, RepliesReachEveryObserverOfTheNameOnTheMainThreadOnly)
{
    WorkNotification connectSender(&connect, "ConnectorController", &worker, &center);
    WorkNotification pinSender(&pin, "PINController", &worker, &center);
    std::vector<std::string> seen;
    connectSender.regeditNotifySelector(WorkMessage::CONNECT_STATUS, [&](const QString&, const QVariantMap& reply, const void* obj) {
        seen.push_back("connect:" + WorkNotification::GetRequester(reply).toStdString());
        // The object of the notification is the agent, not the module that asked; the requester
        // inside the reply names the module.
        EXPECT_EQ(obj, &agent);
    });
    pinSender.regeditNotifySelector(WorkMessage::CONNECT_STATUS, [&](const QString&, const QVariantMap& reply, const void*) {
        seen.push_back("pin:" + WorkNotification::GetRequester(reply).toStdString());
    });

    // Called on the class and not on one sender, so only the difference from this value means
    // something.
    const int before = WorkNotification::getQueueItemCount();
    ASSERT_EQ(pinSender.sendASyncWorkMessage(WorkMessage::CONNECT_STATUS, {}), 0);
    ASSERT_EQ(worker.requests.size(), 1u);
    EXPECT_EQ(worker.requests[0].requester, "PINController");
    // The send adds one and the delivery on the main thread takes it off again, not the worker's
    // answer in between.
    EXPECT_EQ(WorkNotification::getQueueItemCount(), before + 1);
    EXPECT_TRUE(seen.empty()); // nothing until the main thread runs

    mainThread.runPending();
    // Only pin asked, yet both observers hear it. The expected vector fixes the order too: the
    // observer that registered first runs first.
    EXPECT_EQ(seen, (std::vector<std::string> { "connect:PINController", "pin:PINController" }));
    EXPECT_EQ(WorkNotification::getQueueItemCount(), before);

    // A worker-originated message without a dictionary reaches both too.
    agent.asyncResponse(WorkMessage::CONNECT_STATUS, std::nullopt, std::nullopt);
    mainThread.runPending();
    // Two observers add one entry each: 2 + 2 = 4. Without a dictionary GetRequester() has no key
    // to read and must cope with that.
    EXPECT_EQ(seen.size(), 4u);

    // Takes away pin's observer only, so the next message adds one entry instead of two: 4 + 1 =
    // 5.
    pinSender.unregeditNotifySelector(WorkMessage::CONNECT_STATUS);
    agent.asyncResponse(WorkMessage::CONNECT_STATUS, std::nullopt, std::nullopt);
    mainThread.runPending();
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(WorkChannelTest, ReplyRulesAsObserversReadThem)
{
    WorkNotification sms(&connect, "SMSController", &worker, &center);
    std::vector<QVariantMap> replies;
    sms.regeditNotifySelector(WorkMessage::SMS_GET_LIST, [&](const QString&, const QVariantMap& r, const void*) { replies.push_back(r); });
    sms.regeditNotifySelector(WorkMessage::SMS_DELETE, [&](const QString&, const QVariantMap& r, const void*) { replies.push_back(r); });

    sms.sendASyncWorkMessage(WorkMessage::SMS_GET_LIST, {});               // empty list: no value
    worker.result = 30;
    sms.sendASyncWorkMessage(WorkMessage::SMS_DELETE, { { WorkMessage::VALUE_OBJECT, 7 } });
    worker.result = WorkResult::CancelledEditionC;                          // never reaches anyone
    sms.sendASyncWorkMessage(WorkMessage::SMS_DELETE, { { WorkMessage::VALUE_OBJECT, 8 } });
    mainThread.runPending();

    // Three requests went out, but the one answered with CancelledEditionC is dropped on its way.
    // Entry 0 is SMS_GET_LIST, entry 1 is SMS_DELETE with 7.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_FALSE(replies[0].contains(WorkMessage::ERROR_CODE));
    // A missing code reads as 0, so a successful reply needs no key for it.
    EXPECT_EQ(WorkNotification::GetErrorCode(replies[0]), 0);
    EXPECT_FALSE(replies[0].contains(WorkMessage::VALUE_OBJECT));
    EXPECT_EQ(WorkNotification::GetErrorCode(replies[1]), 30);
    // GetUserInfo() takes the value object out of the echoed request: 7, not the map around it.
    EXPECT_EQ(WorkNotification::GetUserInfo(replies[1]).toInt(), 7);
    // The first request carried an empty map, so there is no value object to read back.
    EXPECT_FALSE(WorkNotification::GetUserInfo(replies[0]).isValid());
}

TEST_F(WorkChannelTest, RepliesKeepTheirSendingOrderAndValuesArriveWhole)
{
    WorkNotification pb(&connect, "PhoneBookContoroller", &worker, &center);
    std::vector<int> indexes;
    pb.regeditNotifySelector(WorkMessage::PB_ADD_ITEM, [&](const QString&, const QVariantMap& r, const void*) {
        indexes.push_back(WorkNotification::GetValueObject(r).toInt());
        EXPECT_EQ(WorkNotification::GetUserInfo(r).value<BLPBNewItem>().strName, QString::fromUtf8("Zoë"));
    });
    BLPBNewItem item;
    item.strName = QString::fromUtf8("Zoë");
    for (int i = 1; i <= 3; ++i) {
        // The worker answers inside the send, so each reply takes the value set just before it,
        // although all three are delivered together later.
        worker.value = i;
        pb.sendASyncWorkMessage(WorkMessage::PB_ADD_ITEM, { { WorkMessage::VALUE_OBJECT, QVariant::fromValue(item) } });
    }
    mainThread.runPending();
    EXPECT_EQ(indexes, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(WorkChannelTest, SetupCallbackGetsTheDelegatesSender)
{
    GUIThreadAgent other(mainThread, &window, "MainController", &center);
    const void* sender = nullptr;
    other.setServerSetupCompleteTargetCallBack([&](WorkNotification& n) { sender = n.sender(); });
    // Runs the callback before it returns: the check below needs no run of the main thread.
    other.setServer(&worker);
    EXPECT_EQ(sender, &window);
    ASSERT_NE(other.workNotification(), nullptr);
    EXPECT_EQ(other.workNotification()->target(), &worker);
}

TEST(WorkNotificationCounts, ReportsAndUnplugDoNotCountAsAnswers)
{
    ManualScheduler mainThread;
    NotificationCenter center;
    Module window;
    GUIThreadAgent agent(mainThread, &window, "MainController", &center);
    const int before = WorkNotification::getQueueItemCount();
    // These two are no answers to a counted request. If their delivery took one off, the counter
    // would fall below the requests really open.
    agent.asyncResponse(WorkMessage::RPT_RECEIVE_SMS, std::nullopt, QVariantMap {});
    agent.asyncResponse(WorkMessage::USB_UNPLUGGED, std::nullopt, std::nullopt);
    mainThread.runPending();
    EXPECT_EQ(WorkNotification::getQueueItemCount(), before);
}

TEST_F(WorkChannelTest, SendersOfAStoppedWorkerSendNothingAndOthersKeepTheirs)
{
    GUIThreadAgent otherAgent(mainThread, &window, "MainController", &center);
    FakeWorker other(otherAgent);
    WorkNotification stopped(&connect, "ConnectorController", &worker, &center);
    WorkNotification alsoStopped(&pin, "PINController", &worker, &center);
    WorkNotification running(&pin, "PINController", &other, &center);

    // Finds the senders by their target: the three that point at worker lose it, the agent's own
    // among them, while the one on the other worker keeps its target.
    WorkNotification::detachTarget(&worker);
    EXPECT_EQ(stopped.target(), nullptr);
    EXPECT_EQ(alsoStopped.target(), nullptr);
    EXPECT_EQ(agent.workNotification()->target(), nullptr);
    EXPECT_EQ(stopped.sendASyncWorkMessage(WorkMessage::CONNECT_STATUS, {}), WorkResult::NoWorker);
    // This form returns no code, so the empty request log below is the proof that nothing was
    // sent.
    stopped.sendworkMessage(WorkMessage::CONNECT_STATUS, {});
    EXPECT_TRUE(worker.requests.empty());

    EXPECT_EQ(running.sendASyncWorkMessage(WorkMessage::PIN_CHECK_STATE, {}), 0);
    EXPECT_EQ(other.requests.size(), 1u);
}

TEST(WorkChannelLifetime, AReplyInFlightWhenTheAgentGoesReachesNobody)
{
    TestThreadLoop mainThread; // takes posts from other threads into its inbox
    NotificationCenter center;
    Module window;
    int delivered = 0;
    center.addObserver(WorkMessage::PIN_CHECK_STATE, [&](const QString&, const QVariantMap&, const void*) { ++delivered; });
    {
        GUIThreadAgent agent(mainThread, &window, "MainController", &center);
        std::thread worker([&] { agent.asyncResponse(WorkMessage::PIN_CHECK_STATE, std::nullopt, QVariantMap {}); });
        // The join makes sure that the reply is already in the inbox when the agent is destroyed
        // at the end of the block. The run below then meets a post whose agent is gone.
        worker.join();
    }
    mainThread.runPending();
    EXPECT_EQ(delivered, 0);
}

} // namespace
