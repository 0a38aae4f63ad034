/*
 * Tests the send and delete runs by themselves, with lists and counters in place of the page, the
 * store and the modem. A run talks to the outside through hooks: it issues one request, waits for
 * onReply with the matching number or reference, files or removes records, and goes on until it
 * reports its end. The benches record what the hooks are given, and the tests play the modem by
 * choosing the reply codes. Nothing here is asynchronous, so the state can be checked right after
 * a call.
 */
#include "Module/SMS/SMSDeleteRun.h"
#include "Module/SMS/SMSSendRun.h"

#include <gtest/gtest.h>

namespace {

// Boxes as plain lists and the requests the run sent, for the send run.
struct SmsComposeSendBench {
    QList<MessageItem> outbox;
    QList<MessageItem> sent;
    QStringList requests; // numbers, in order
    int progress = 0;
    int saves = 0;
    bool cancel = false;
    int sendResult = 0;
    std::optional<QStringList> failed; // set when the run finished
    // Comes after the members that the hooks use, so those are initialised before the run gets its
    // hooks. The hooks capture this, so a bench must stay where it was built.
    SMSSendRun run { Edition::A, hooks() };

    SMSSendRun::Hooks hooks()
    {
        SMSSendRun::Hooks h;
        h.send = [this](const QString& number, const QString&) {
            requests << number;
            // The number is recorded even when the result is an error; a result other than 0 means
            // that no reply will follow.
            return sendResult;
        };
        h.fileInOutbox = [this](const MessageItem& m) {
            // A resend starts with messages that are in the outbox already, and filing them again
            // must not add a second row.
            for (const MessageItem& o : std::as_const(outbox))
                if (o.sameRecord(m))
                    return;
            outbox.prepend(m);
        };
        h.fileSent = [this](const MessageItem& m) { sent.prepend(m); };
        h.removeFromOutbox = [this](const MessageItem& m) {
            outbox.removeIf([&](const MessageItem& o) { return o.sameRecord(m); });
        };
        h.save = [this] { ++saves; };
        h.advanceProgress = [this] { ++progress; };
        // The run asks for the cancel through this hook, so setting the flag has no effect until
        // the run looks at it.
        h.cancelled = [this] { return cancel; };
        h.finished = [this](const QStringList& numbers) { failed = numbers; };
        return h;
    }
    // Answers the latest request with its own number, since a reply with another number is
    // ignored. At least one request must have been made.
    void reply(int code) { run.onReply(code, requests.last()); }
};

MessageItem smsComposeMessage(const QStringList& numbers, const QString& text = QStringLiteral("hello"))
{
    return MessageItem::createMessageItemByNumbers(Edition::A, numbers, text);
}

TEST(SMSComposeRunTest, SecondOfThreeFailsAndStaysInTheOutbox)
{
    SmsComposeSendBench b;
    const MessageItem message = smsComposeMessage({ "111", "222", "333" });
    // The message is filed in the outbox at the start, before any reply, so an interrupted run
    // leaves it there.
    b.run.start(message);
    ASSERT_EQ(b.outbox.size(), 1);
    EXPECT_EQ(b.requests, QStringList { "111" }) << "one request at a time";
    b.reply(0);
    // 222 fails here and stays behind in the outbox record, while 111 and later 333 gather in a
    // single sent record.
    b.reply(500);
    b.reply(0);

    EXPECT_EQ(b.requests, (QStringList { "111", "222", "333" }));
    EXPECT_EQ(b.progress, 3);
    ASSERT_EQ(b.sent.size(), 1) << "one sent record per message";
    EXPECT_EQ(b.sent.first().getNumbers(), (QStringList { "111", "333" }));
    EXPECT_EQ(b.sent.first().getBoxType(), "SENDBOX");
    EXPECT_EQ(b.sent.first().getContent(), "hello");
    ASSERT_EQ(b.outbox.size(), 1);
    EXPECT_EQ(b.outbox.first().getNumbers(), QStringList { "222" });
    EXPECT_EQ(b.failed, QStringList { "222" });
    EXPECT_FALSE(b.run.running());
}

TEST(SMSComposeRunTest, AllSucceedLeavesTheOutbox)
{
    SmsComposeSendBench b;
    b.run.start(smsComposeMessage({ "111", "222" }));
    b.reply(0);
    b.reply(0);
    EXPECT_TRUE(b.outbox.isEmpty());
    // An unset optional doesn't equal an empty list, so this also proves that the run reported its
    // end.
    EXPECT_EQ(b.failed, QStringList {});
}

TEST(SMSComposeRunTest, RepliesThatAreNotForTheRequestInFlightAreIgnored)
{
    SmsComposeSendBench b;
    b.run.start(smsComposeMessage({ "111", "222" }));
    b.run.onReply(0, "222"); // not the one asked
    EXPECT_EQ(b.requests, QStringList { "111" });
    b.reply(0);
    b.reply(0);
    b.run.onReply(0, "222"); // late duplicate after the end
    EXPECT_EQ(b.progress, 2);
    EXPECT_EQ(b.requests.size(), 2);
}

TEST(SMSComposeRunTest, CancelEndsAfterTheReplyInFlight)
{
    SmsComposeSendBench b;
    b.run.start(smsComposeMessage({ "111", "222", "333" }));
    b.cancel = true; // pressed while "111" is in flight
    EXPECT_TRUE(b.run.running());
    // The reply is taken first, which moves 111 out of the outbox, and then the cancel stops 222
    // from being asked for.
    b.reply(0);
    EXPECT_FALSE(b.run.running());
    EXPECT_EQ(b.requests, QStringList { "111" });
    ASSERT_EQ(b.outbox.size(), 1);
    EXPECT_EQ(b.outbox.first().getNumbers(), (QStringList { "222", "333" })) << "the unsent stay in the outbox";
    EXPECT_EQ(b.failed, QStringList {}) << "only messages that ended before the cancel report failures";
}

TEST(SMSComposeRunTest, ResendSendsLastFirstWithTheNumbersStillHeld)
{
    SmsComposeSendBench b;
    const MessageItem first = smsComposeMessage({ "111" }, "first");
    const MessageItem second = smsComposeMessage({ "222", "333" }, "second");
    b.outbox = { first, second };
    // The queue is worked from its end: "second" goes first with 222 and 333, then "first" with
    // 111, which fails and so keeps its place in the outbox.
    b.run.startQueue({ first, second });
    EXPECT_EQ(b.requests, QStringList { "222" });
    b.reply(0);
    b.reply(0);
    b.reply(500);
    EXPECT_EQ(b.requests, (QStringList { "222", "333", "111" }));
    ASSERT_EQ(b.outbox.size(), 1) << "no record filed twice";
    EXPECT_TRUE(b.outbox.first().sameRecord(first));
    EXPECT_EQ(b.failed, QStringList { "111" });
}

TEST(SMSComposeRunTest, AbortEndsAtOnceNamingFailedAndUnsent)
{
    SmsComposeSendBench b;
    const MessageItem queuedA = smsComposeMessage({ "111", "112" }, "a");
    const MessageItem queuedB = smsComposeMessage({ "221", "222" }, "b");
    const MessageItem queuedC = smsComposeMessage({ "331" }, "c");
    b.outbox = { queuedA, queuedB, queuedC };
    b.run.startQueue({ queuedA, queuedB, queuedC }); // C first
    b.reply(500);                                    // C's only number failed; B starts
    b.reply(0);                                      // 221 sent; 222 in flight
    b.run.abort();

    ASSERT_TRUE(b.failed.has_value());
    // The order is the failed 331, then 222, whose reply is missing, then the numbers of A, which
    // never started. 221 was sent and isn't named.
    EXPECT_EQ(*b.failed, (QStringList { "331", "222", "111", "112" }));
    EXPECT_TRUE(b.run.queue().isEmpty());
    EXPECT_FALSE(b.run.running());
    const int requests = b.requests.size();
    b.run.onReply(0, "222"); // the worker's late answer
    EXPECT_EQ(b.requests.size(), requests) << "nothing is sent after the abort";
    // queuedB shares its dictionary with the record in the run, so the test's own handle shows the
    // list shrink from 221 and 222 to 222.
    EXPECT_EQ(queuedB.getNumbers(), QStringList { "222" }) << "the current message keeps its unsent recipient";
}

TEST(SMSComposeRunTest, RequestThatCannotGoOutCountsAsFailed)
{
    SmsComposeSendBench b;
    b.sendResult = 32; // no channel
    // Both numbers fail inside start, with no reply from the test, so the run is over when the
    // call returns.
    b.run.start(smsComposeMessage({ "111", "222" }));
    EXPECT_FALSE(b.run.running());
    EXPECT_EQ(b.failed, (QStringList { "111", "222" }));
}

// ---- delete ----

struct SmsComposeDeleteBench {
    QList<MessageItem> box;
    QList<int> requests;
    int localWrites = 0;
    int progress = 0;
    int sendResult = 0;
    struct End {
        bool failed, modemDeleted, unread;
    };
    std::optional<End> ended;
    SMSDeleteRun run { hooks() };

    SMSDeleteRun::Hooks hooks()
    {
        SMSDeleteRun::Hooks h;
        h.removeLocal = [this](const QList<MessageItem>& records) {
            // Counts calls and not records, which lets a test see whether neighbouring local
            // records were removed together.
            ++localWrites;
            for (const MessageItem& r : records)
                box.removeAt(SMSDeleteRun::indexOfRecord(box, r));
        };
        h.sendDelete = [this](int ref) {
            requests << ref;
            return sendResult;
        };
        h.removeModem = [this](const MessageItem& r) {
            // The position is looked up at the time of the reply, because the box may have been
            // rebuilt since the request; a record that is gone is skipped.
            const int i = SMSDeleteRun::indexOfRecord(box, r);
            if (i >= 0)
                box.removeAt(i);
        };
        // Takes a number because a stretch of local records is done in one step.
        h.advanceProgress = [this](int n) { progress += n; };
        h.finished = [this](bool failed, bool modem, bool unread) { ended = End { failed, modem, unread }; };
        return h;
    }
};

MessageItem smsComposeLocal(const QString& text)
{
    return smsComposeMessage({ "555" }, text);
}

// Two records can have the same reference in different stores, so both are parameters here.
MessageItem smsComposeModem(const QString& storage, int ref, const QString& tag = QStringLiteral("READ"))
{
    const QStringList numbers { "777" };
    return MessageItem::createMessageItem(Edition::A, &numbers, QStringLiteral("m%1").arg(ref), tag, storage, QDateTime(),
                                          ref, QStringLiteral("INBOX"));
}

TEST(SMSComposeRunTest, DeleteMixGoesLocalAtOnceWithOneWritePerStretch)
{
    SmsComposeDeleteBench b;
    b.box = { smsComposeLocal("l1"), smsComposeLocal("l2"), smsComposeModem("SIM", 3, "UNREAD"), smsComposeLocal("l3"),
              smsComposeModem("ME", 3) };
    // Removes l1 and l2 in one write and asks for SIM 3. Its reply removes that record, then l3
    // goes in a second write and ME 3 is asked for.
    b.run.start(b.box);
    EXPECT_EQ(b.localWrites, 1) << "two consecutive computer records, one write";
    EXPECT_EQ(b.requests, QList<int> { 3 });
    EXPECT_EQ(b.box.size(), 3);
    b.run.onReply(0, 3);
    EXPECT_EQ(b.localWrites, 2);
    EXPECT_EQ(b.requests, (QList<int> { 3, 3 }));
    ASSERT_EQ(b.box.size(), 1);
    EXPECT_EQ(b.box.first().getStore(), "ME") << "the SIM record of the same reference went, not the ME one";
    b.run.onReply(0, 3);
    EXPECT_TRUE(b.box.isEmpty());
    // Two for the first stretch, then one each for SIM 3, l3 and ME 3.
    EXPECT_EQ(b.progress, 5);
    ASSERT_TRUE(b.ended.has_value());
    EXPECT_FALSE(b.ended->failed);
    EXPECT_TRUE(b.ended->modemDeleted);
    // Set because one of the deleted modem records was tagged UNREAD.
    EXPECT_TRUE(b.ended->unread);
}

TEST(SMSComposeRunTest, DeleteFailureKeepsTheRest)
{
    SmsComposeDeleteBench b;
    b.box = { smsComposeModem("SIM", 1), smsComposeModem("SIM", 2), smsComposeLocal("l") };
    b.run.start(b.box);
    b.run.onReply(500, 1);
    ASSERT_TRUE(b.ended.has_value());
    EXPECT_TRUE(b.ended->failed);
    // The local record stays too: it comes after the failed one, and the run works strictly in
    // list order.
    EXPECT_EQ(b.box.size(), 3);
    EXPECT_EQ(b.requests, QList<int> { 1 });
    EXPECT_FALSE(b.run.running());
}

TEST(SMSComposeRunTest, DeleteCancelEndsAfterTheReplyInFlight)
{
    SmsComposeDeleteBench b;
    b.box = { smsComposeModem("SIM", 1), smsComposeModem("SIM", 2), smsComposeLocal("l") };
    b.run.start(b.box);
    // Here the cancel is a call on the run, not a hook as for sending, but it too waits for the
    // pending reply.
    b.run.cancel();
    EXPECT_TRUE(b.run.running()) << "the reply in flight is still awaited";
    EXPECT_FALSE(b.ended.has_value());
    b.run.onReply(0, 1);
    ASSERT_TRUE(b.ended.has_value());
    EXPECT_FALSE(b.ended->failed);
    EXPECT_EQ(b.requests, QList<int> { 1 });
    EXPECT_EQ(b.box.size(), 2) << "the deleted record went, the others stay";
}

TEST(SMSComposeRunTest, DeleteRunKeepsItsOwnListAndMatchesRebuiltBoxes)
{
    SmsComposeDeleteBench b;
    QList<MessageItem> selection { smsComposeModem("SIM", 1), smsComposeModem("SIM", 2) };
    b.box = selection;
    b.run.start(selection);
    selection.clear(); // the page refills its selection under the run
    selection << smsComposeModem("SIM", 9);
    // The list was loaded again: equal records, other objects.
    b.box = { smsComposeModem("SIM", 2), smsComposeModem("SIM", 1) };
    b.run.onReply(0, 1);
    ASSERT_EQ(b.box.size(), 1);
    EXPECT_EQ(b.box.first().getMessageRef(), 2);
    // The second request is 2, from the list given to start, and not 9 from the refilled
    // selection.
    EXPECT_EQ(b.requests, (QList<int> { 1, 2 }));
    b.run.onReply(0, 7); // a reply for another reference
    EXPECT_TRUE(b.run.running());
    b.run.onReply(0, 2);
    EXPECT_TRUE(b.box.isEmpty());
}

} // namespace
