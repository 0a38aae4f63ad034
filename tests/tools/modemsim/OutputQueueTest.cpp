/*
 * Drives OutputQueue through a pipe and compares the bytes that come out with the order expected.
 * Each test queues a reply as chunks with delays, adds urgent lines, calls writeDue on the write
 * end and then drains the read end.
 */
#include "modemsim/OutputQueue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

using modemsim::OutputQueue;

namespace {

// What the queue writes, read back from a pipe.
struct Pipe {
    Pipe()
    {
        EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    std::string drain()
    {
        // Both ends are open in this process, so a blocking read on the emptied pipe would never
        // return; O_NONBLOCK makes it fail instead, which ends the loop.
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }
    int fds[2] = { -1, -1 };
};

} // namespace

TEST(OutputQueueTest, UrgentLinesGoAheadOfWaitingRepliesInTheOrderTheyArose)
{
    Pipe pipe;
    OutputQueue queue;
    queue.push({ { "REPLY", std::chrono::milliseconds(0) } });
    queue.pushUrgent("A");
    queue.pushUrgent("B");
    queue.pushUrgent("C");
    queue.writeDue(pipe.fds[1]);
    EXPECT_EQ(pipe.drain(), "ABCREPLY");
}

TEST(OutputQueueTest, AReplyAlreadyBegunIsNotCut)
{
    Pipe pipe;
    // An hour's delay keeps "-MORE" from falling due during the test, so the second writeDue must
    // write nothing: A and B wait behind the unfinished reply.
    OutputQueue queue;
    // The reply's first chunk is out; its second waits for a delay.
    queue.push({ { "OK", std::chrono::milliseconds(0) }, { "-MORE", std::chrono::hours(1) } });
    queue.writeDue(pipe.fds[1]);
    queue.pushUrgent("A");
    queue.pushUrgent("B");
    queue.writeDue(pipe.fds[1]);
    EXPECT_EQ(pipe.drain(), "OK");
    EXPECT_FALSE(queue.empty());
}
