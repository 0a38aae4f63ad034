#include "Shell/BoundedRetry.h"
#include "Platform/ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

TEST(BoundedRetry, TriesOneSecondApartTenTimesThenGivesUpOnce)
{
    ManualScheduler clock;
    BoundedRetry retry(clock, "equipment information");
    std::vector<std::int64_t> sentAt;
    int gaveUp = 0;
    std::function<void()> send;
    send = [&] {
        sentAt.push_back(clock.now());
        retry.failed(send, [&] { ++gaveUp; }); // every try fails again
    };
    EXPECT_TRUE(retry.failed(send, [&] { ++gaveUp; })); // the first request failed
    clock.advance(60'000);
    ASSERT_EQ(sentAt.size(), 10u);
    for (std::size_t i = 0; i < sentAt.size(); ++i)
        EXPECT_EQ(sentAt[i], static_cast<std::int64_t>((i + 1) * 1000));
    EXPECT_EQ(gaveUp, 1);
    EXPECT_FALSE(retry.pending());
}

TEST(BoundedRetry, SuccessResetAndRearmingStartOver)
{
    ManualScheduler clock;
    BoundedRetry retry(clock, "PIN check", 1000, 2);
    int sent = 0;
    const auto send = [&] { ++sent; };
    retry.failed(send, {});
    retry.failed(send, {}); // arming again cancels the pending try: one try at most
    clock.advance(5000);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(retry.tries(), 2);

    retry.succeeded();
    EXPECT_TRUE(retry.failed(send, {}));
    retry.reset(); // a reset cancels the pending try
    clock.advance(5000);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(retry.tries(), 0);
}

} // namespace
