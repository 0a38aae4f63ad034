/*
 * Drives the indicator on a hand-advanced clock and records each reason it shows, so timing is
 * exact and no test really waits. The tests raise or clear flags, advance the clock, then compare
 * the recorded list with the expected turns. A tick comes every 2000 ms and shows one raised
 * reason, while clearing the last one acts at once.
 */
#include "Shell/SMSStatusIndicator.h"
#include "Platform/ManualScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SMSStatusIndicatorTest : public ::testing::Test {
protected:
    // clock and shown are declared before indicator because members are destroyed in reverse order
    // and the indicator's callback writes to shown.
    ManualScheduler clock;
    std::vector<int> shown;
    SMSStatusIndicator indicator { clock, [this](int reason) { shown.push_back(reason); } };

    void raise(int reason)
    {
        indicator.setFlag(reason, true);
        indicator.setIndicator(reason);
    }
    void clear(int reason)
    {
        indicator.setFlag(reason, false);
        indicator.setIndicator(SMSStatusIndicator::None);
    }
};

TEST_F(SMSStatusIndicatorTest, TwoFullStoresTakeTurnsEveryTwoSecondsAndClearingBothHidesAtOnce)
{
    raise(SMSStatusIndicator::SimFull);
    raise(SMSStatusIndicator::ModemFull);
    EXPECT_TRUE(shown.empty()); // the icon changes at the next tick
    clock.advance(1999);
    EXPECT_TRUE(shown.empty());
    clock.advance(1);
    clock.advance(2000);
    clock.advance(2000);
    clock.advance(2000);
    EXPECT_EQ(shown, (std::vector<int> { 2, 1, 2, 1 }));

    // One flag is still up, so clearing adds no entry and keeps the rotation going: the next two
    // ticks both show 2.
    clear(SMSStatusIndicator::SimFull);
    clock.advance(4000);
    EXPECT_EQ(shown, (std::vector<int> { 2, 1, 2, 1, 2, 2 }));
    clear(SMSStatusIndicator::ModemFull);
    EXPECT_EQ(shown.back(), SMSStatusIndicator::None);
    EXPECT_FALSE(indicator.rotating());
    clock.advance(10000);
    EXPECT_EQ(shown.size(), 7u);
}

TEST_F(SMSStatusIndicatorTest, ThreeReasonsRotateInOrderFromTheLastRaised)
{
    raise(SMSStatusIndicator::NewMessages);
    raise(SMSStatusIndicator::SimFull);
    raise(SMSStatusIndicator::ModemFull);
    clock.advance(8000);
    EXPECT_EQ(shown, (std::vector<int> { 2, 0, 1, 2 }));
    EXPECT_EQ(clock.pendingCount(), 1u); // one rotation timer, however often it was asked for
}

TEST_F(SMSStatusIndicatorTest, NoCurrentReasonShowsNothingUntilOneIsNamed)
{
    // A raised flag alone is not enough: three tick periods pass in silence until a current reason
    // is named.
    indicator.setFlag(SMSStatusIndicator::SimFull, true);
    indicator.setIndicator(SMSStatusIndicator::None);
    clock.advance(6000);
    EXPECT_TRUE(shown.empty());
    indicator.setIndicator(SMSStatusIndicator::SimFull);
    clock.advance(2000);
    EXPECT_EQ(shown, (std::vector<int> { 1 }));
}

TEST_F(SMSStatusIndicatorTest, ResetStopsTheRotation)
{
    raise(SMSStatusIndicator::SimFull);
    indicator.reset();
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_FALSE(indicator.anyFlag());
    EXPECT_EQ(indicator.current(), SMSStatusIndicator::None);
    // The list stays empty, so reset() drops the pending tick without reporting None.
    clock.advance(10000);
    EXPECT_TRUE(shown.empty());
}

} // namespace
