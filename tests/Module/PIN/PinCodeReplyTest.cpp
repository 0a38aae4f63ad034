/*
 * Checks how a result code is turned into an outcome and an outcome into alert text. A code
 * request is judged by its result alone, a PIN change also by the lock state read afterwards. Both
 * are tested from one table, so each row shows where the two readings agree or part.
 */
#include "Module/PIN/PinCodeReply.h"

#include <gtest/gtest.h>

namespace {

using PinCodeReply::Outcome;

struct PinCodeReplyRow {
    int result;
    int lockStateAfter;
    Outcome codeRequest;
    Outcome changePin;
};

// Result 10 (PUK wanted) blocks any request; a change also reports a block as a plain failure with
// the SIM asking for its PUK.
TEST(PinCodeReplyTest, EachResultCodeReadsAsItsOutcome)
{
    // The state changes the outcome for result 1 alone: with 3 a change is blocked, with 1 or 2 it
    // is not accepted. Result 25 with state 3 stays a plain failure, and 10 is blocked even with
    // state 1.
    const PinCodeReplyRow rows[] = {
        { 0, 1, Outcome::Accepted, Outcome::Accepted },
        { 7, 2, Outcome::WrongCode, Outcome::WrongCode },
        { 14, 2, Outcome::WrongCode, Outcome::WrongCode },
        { 24, 3, Outcome::WrongCode, Outcome::WrongCode },
        { 10, 3, Outcome::Blocked, Outcome::Blocked },
        { 10, 1, Outcome::Blocked, Outcome::Blocked },
        { 1, 3, Outcome::Failed, Outcome::Blocked },
        { 1, 2, Outcome::Failed, Outcome::NotAccepted },
        { 1, 1, Outcome::Failed, Outcome::NotAccepted },
        { 25, 3, Outcome::Failed, Outcome::Failed },
        { 33, 1, Outcome::Failed, Outcome::Failed },
        { -1, 1, Outcome::Failed, Outcome::Failed },
    };
    for (const PinCodeReplyRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "result " << row.result << ", state " << row.lockStateAfter);
        EXPECT_EQ(PinCodeReply::ofCodeRequest(row.result), row.codeRequest);
        EXPECT_EQ(PinCodeReply::ofChangePin(row.result, row.lockStateAfter), row.changePin);
    }
}

TEST(PinCodeReplyTest, EachRefusalShowsItsOwnAlertAndAnAcceptedRequestNone)
{
    // The texts follow the order wrong, blocked, not accepted, failed. The null third entry is
    // passed on as it is, which lets a caller keep that refusal silent.
    const PinCodeReply::RefusalAlerts alerts { "wrong", "blocked", nullptr, "failed" };
    EXPECT_EQ(PinCodeReply::refusalAlert(Outcome::Accepted, alerts), nullptr);
    EXPECT_STREQ(PinCodeReply::refusalAlert(Outcome::WrongCode, alerts), "wrong");
    EXPECT_STREQ(PinCodeReply::refusalAlert(Outcome::Blocked, alerts), "blocked");
    EXPECT_EQ(PinCodeReply::refusalAlert(Outcome::NotAccepted, alerts), nullptr);
    EXPECT_STREQ(PinCodeReply::refusalAlert(Outcome::Failed, alerts), "failed");
}

} // namespace
