/*
 * Checks two conversions between the AT layer and the port: milliseconds to whole seconds, and
 * port results to AT results.
 */
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "AT_Sublayer/Port/ComOperation.h"

#include <gtest/gtest.h>

// Fractions are cut off, then raised to one: 1500 gives 1, and 100 gives 0 and so 1.
TEST(ComExecutor, TimeOutInWholeSecondsAtLeastOne)
{
    EXPECT_EQ(comTimeoutSeconds(100), 1);
    EXPECT_EQ(comTimeoutSeconds(1500), 1);
    EXPECT_EQ(comTimeoutSeconds(0), 1);
    EXPECT_EQ(comTimeoutSeconds(3000), 3);
    EXPECT_EQ(comTimeoutSeconds(180000), 180);
}

// Passing true selects column c, which differs for Cancelled alone: NoCarrier instead of
// Cancelled.
TEST(ComExecutor, MapsPortResults)
{
    struct Case {
        int port;
        int a;
        int c;
    } cases[] = {
        { ComOperation::Ok, AtResult::Success, AtResult::Success },
        { ComOperation::TimedOut, AtResult::Timeout, AtResult::Timeout },
        { ComOperation::Cancelled, AtResult::Cancelled, AtResult::NoCarrier },
        { ComOperation::NoPort, AtResult::Failure, AtResult::Failure },
        { ComOperation::WriteFailed, AtResult::Failure, AtResult::Failure },
        { ComOperation::PortFailed, AtResult::Failure, AtResult::Failure },
        { ComOperation::ReplyTooLong, AtResult::Failure, AtResult::Failure },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comResultToAtResult(c.port), c.a);
        EXPECT_EQ(comResultToAtResult(c.port, true), c.c);
    }
}
