// The connect state machine both editions share, on a recording page: which status replies post
// which "CONNECT_STATE" by edition, a link's traffic per reply, the poll while a link exists, and
// the modem start's retries that differ by edition.
#include "Core/WorkMessageNames.h"
#include "Module/Connector/ConnectionFlow.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Shell/ModuleNotificationNames.h"
#include "support/Editions.h"
#include "support/RecordingWorkRequester.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// Stands in for the visible page: it counts the calls the tests ask about and ignores the rest.
// Traffic is kept in two sums so that a test can tell what is still waiting from what the flow has
// booked.
class ConnectionFlowRecordingPage : public ConnectionFlow::Page {
public:
    void connectPressed() override { ++connectPresses; }
    void dialStarting(const APNInfo&) override {}
    void dialSent() override {}
    void hangUpStarting() override {}
    void statusArrived(std::optional<ConnectionState>) override {}
    void stateEntered(ConnectionState) override {}
    void setBusy(bool b) override { busy = b; }
    void modemReady() override { ++ready; }
    bool roaming() const override { return roamingNow; }
    void addTraffic(const _TrafficStaticsItem& moved) override { pending += moved; }
    void showStatistics(const BLConnectStatistics&) override { ++shown; }
    void bookTraffic() override
    {
        // Emptying the waiting sum here means that booking twice in a row cannot count the same
        // bytes twice.
        booked += pending;
        pending = {};
    }

    int connectPresses = 0;
    int ready = 0;
    int shown = 0;
    bool busy = false;
    bool roamingNow = false;
    _TrafficStaticsItem pending;
    _TrafficStaticsItem booked;
};

class ConnectionFlowTest : public ::testing::TestWithParam<Edition> {
protected:
    ConnectionFlowTest()
    {
        // Keeps the posted values in order, repeats included, so a state posted twice would show
        // up in the list.
        center.addObserver(MN::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            states << info.value(MN::KEY_VALUE_OBJECT).toInt();
        });
    }

    // A poll tick and its status reply.
    void status(int number)
    {
        // Time moves first, so a poll that is due sends its requests before the answer is handed
        // in. The clock is manual: without this step no poll would run.
        scheduler.advance(ConnectionFlow::kPollIntervalMs);
        flow.handleStatusReply(workReply(0, number));
    }
    // A reply of the link's counters so far.
    void statistics(unsigned seconds, quint64 sent, quint64 received)
    {
        const BLConnectStatistics s { .nDurationSeconds = seconds, .nSentBytes = sent, .nReceivedBytes = received };
        flow.handleStatisticsReply(workReply(0, QVariant::fromValue(s)));
    }

    // Declaration order matters from here to the flow: members are built top to bottom, and the
    // flow is constructed from the context, the page and the lasting state, which must exist by
    // then.
    ManualScheduler scheduler;
    NotificationCenter center;
    ModuleContext context { GetParam(), scheduler, center, [] { return nullptr; } };
    ConnectionFlowRecordingPage page;
    ConnectionFlow::Lasting lasting;
    QStringList sent;
    int gaveUp = 0;
    ConnectionFlow flow { context,
                          ConnectionFlow::profileFor(GetParam()),
                          page,
                          lasting,
                          [this](const QString& name, const QVariant&) {
                              // Only the name is kept, so the tests check which requests go out
                              // and in what order, not what they carry.
                              sent << name;
                              return true;
                          },
                          [this] { ++gaveUp; },
                          nullptr };
    QList<int> states;
};

} // namespace

TEST_P(ConnectionFlowTest, StatusRepliesPostTheStatesTheirEditionPosts)
{
    const bool transitions = GetParam() != Edition::C;
    flow.dial(APNInfo {});
    EXPECT_EQ(sent, QStringList { WM::CONNECT_DIALUP });
    EXPECT_TRUE(page.busy);
    // The worker's numbers: connecting, connected, one it never sends, disconnecting, disconnected.
    for (int number : { 1, 2, 2, 7, 3, 0 })
        status(number);
    // The posted values are not the worker's numbers: its 3 (disconnecting) is posted as 1 and its
    // 0 (disconnected) as 3. Edition C leaves out the 1. The second 2 and the unknown 7 add
    // nothing in any edition.
    const QList<int> expected = transitions ? QList<int> { 0, 2, 1, 3 } : QList<int> { 0, 2, 3 };
    EXPECT_EQ(states, expected) << "a state is posted once, on a change";
    EXPECT_FALSE(page.busy);
    EXPECT_EQ(flow.status(), ConnectionState::Disconnected);
    EXPECT_FALSE(flow.pollPending()) << "no link, no poll";
}

TEST_P(ConnectionFlowTest, UnknownStatusKeepsPollingAndTheButtonDoesNothing)
{
    flow.dial(APNInfo {});
    status(7);
    // An unknown number gives no state, yet the raw number stays readable and the poll goes on, so
    // a later reply can still settle the state.
    EXPECT_EQ(flow.status(), std::nullopt);
    EXPECT_EQ(flow.statusNumber(), 7);
    EXPECT_TRUE(flow.pollPending());
    // Forgets the dial and the first poll, so that what follows shows the button's requests alone,
    // and then those of exactly one interval.
    sent.clear();
    flow.buttonPressed();
    EXPECT_EQ(page.connectPresses, 0);
    EXPECT_TRUE(sent.isEmpty());
    scheduler.advance(ConnectionFlow::kPollIntervalMs);
    EXPECT_EQ(sent, QStringList({ WM::CONNECT_STATUS, WM::CONNECT_GET_STATISTICS }));
}

TEST_P(ConnectionFlowTest, EachReplyAddsWhatTheLinkMovedSinceTheLastAndTheEndBooksIt)
{
    page.roamingNow = true;
    flow.dial(APNInfo {});
    status(2);
    // The first reply counts from zero and gives 100 sent and 1000 received; the second adds 50
    // and 500. That makes the 150 and 1500 expected below.
    statistics(1, 100, 1000);
    statistics(2, 150, 1500);
    statistics(0, 999, 999); // no duration: dropped
    // The page reports roaming in every edition, but edition C still puts the bytes into the pair
    // for traffic without roaming.
    const bool roamingPair = GetParam() != Edition::C;
    EXPECT_EQ(roamingPair ? page.pending.roamingSendBytes : page.pending.noRoamingSendBytes, 150u);
    EXPECT_EQ(roamingPair ? page.pending.roamingReceiveBytes : page.pending.noRoamingReceiveBytes, 1500u);
    EXPECT_EQ(page.shown, 2);

    status(0);
    EXPECT_TRUE(page.pending.isEmpty());
    EXPECT_EQ(roamingPair ? page.booked.roamingSendBytes : page.booked.noRoamingSendBytes, 150u);
    statistics(3, 200, 2000);
    EXPECT_TRUE(page.pending.isEmpty()) << "a late reply after the end books nothing";
}

TEST_P(ConnectionFlowTest, FailedModemStartsAreAskedAgainWhereTheEditionDoes)
{
    flow.askModemStart();
    // The failure alone must not send a request at once in a way the count would miss, so it is
    // read only after the pause has passed. Edition C then has the first request and one repeat.
    flow.handleModemInitReply(workReply(31));
    scheduler.advance(BoundedRetry::kDefaultPauseMs);
    const int asked = static_cast<int>(sent.count(WM::MODEM_INIT));
    EXPECT_EQ(asked, GetParam() == Edition::C ? 2 : 1) << "only edition C asks again after any failure";
    // Runs one time more than the default number of tries, to get past the limit in every edition.
    // A count of exactly one afterwards shows that further failures do not report giving up again.
    for (int i = 0; i <= BoundedRetry::kDefaultTries; ++i) {
        flow.handleModemInitReply(workReply(39));
        scheduler.advance(BoundedRetry::kDefaultPauseMs);
    }
    EXPECT_EQ(gaveUp, 1);
    // A success that comes after giving up is still accepted and makes the module ready.
    flow.handleModemInitReply(workReply(0));
    EXPECT_EQ(page.ready, 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, ConnectionFlowTest, ::testing::ValuesIn(kAllEditions),
                         editionTestName);
