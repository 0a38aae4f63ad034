/*
 * Checks the lookup functions that turn a lock state, a result code or a text template into what
 * asking for a code needs: the action, the title key, the length limits, the attempts left and the
 * text that shows them. The tests walk tables of inputs and expected results and call the
 * functions directly, so they need no widgets and no modem, and they share no state. A new lock
 * state or error code needs a matching row or condition here.
 */
#include "Module/PIN/PinCodeTable.h"

#include <gtest/gtest.h>

namespace {

using namespace PinCodeTable;
using Action = CheckAction;

struct StateRow {
    int state;
    Action action;
    const char* title;
    int limitWhenEntering; // mode 2 or 4
    int limitOtherwise;    // modes 1 and 3
    int minimum;
    // True for the states titled IDS_RCK_CODE, where the attempts left come from the second count,
    // 10, instead of the first, 3. State 3 asks for the PUK but is false here and expects 3.
    bool unlockKey;
};

TEST(PinCodeTableTest, EachLockStateHasItsActionTitleLimitsAndMinimum)
{
    // States 0 and 1 allow 10 characters outside the entering modes, while state 2 stays at 8, so
    // the limit depends on state and mode together. The row for -1 is a state outside the numbered
    // range, which falls back to CheckAgain with the PIN title.
    const StateRow rows[] = {
        { 0, Action::NoSim, "IDS_PIN_CODE", 8, 10, 4, false },
        { 1, Action::Ready, "IDS_PIN_CODE", 8, 10, 4, false },
        { 2, Action::EnterCode, "IDS_PIN_CODE", 8, 8, 4, false },
        { 3, Action::EnterPuk, "IDS_PUK_CODE", 8, 8, 4, false },
        { 4, Action::CheckAgain, "IDS_PCK_CODE", 10, 10, 6, false },
        { 5, Action::EnterCode, "IDS_PCK_CODE", 10, 10, 6, false },
        { 6, Action::EnterUnlockKey, "IDS_RCK_CODE", 10, 10, 8, true },
        { 7, Action::Nothing, "IDS_PIN_CODE", 8, 10, 4, false },
        { 8, Action::Nothing, "IDS_PIN_CODE", 8, 10, 4, false },
        { 9, Action::EnterCode, "IDS_NCK_CODE", 10, 10, 8, false },
        { 10, Action::EnterUnlockKey, "IDS_RCK_CODE", 10, 10, 8, true },
        { 11, Action::EnterCode, "IDS_NSCK_CODE", 10, 10, 8, false },
        { 12, Action::EnterUnlockKey, "IDS_RCK_CODE", 10, 10, 8, true },
        { 13, Action::EnterCode, "IDS_SPCK_CODE", 10, 10, 8, false },
        { 14, Action::EnterUnlockKey, "IDS_RCK_CODE", 10, 10, 8, true },
        { 15, Action::EnterCode, "IDS_CCK_CODE", 10, 10, 8, false },
        { 16, Action::EnterUnlockKey, "IDS_RCK_CODE", 10, 10, 8, true },
        { 17, Action::ModemLocked, "IDS_PIN_CODE", 8, 10, 4, false },
        { 18, Action::CheckAgain, "IDS_PIN_CODE", 8, 10, 4, false },
        { -1, Action::CheckAgain, "IDS_PIN_CODE", 8, 10, 4, false },
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(checkActionFor(row.state), row.action);
        EXPECT_EQ(titleKey(row.state), QString::fromLatin1(row.title));
        EXPECT_EQ(codeFieldLimit(row.state, PINCONTROLLER_ACTIVE_WIN_VERIFY), row.limitWhenEntering);
        EXPECT_EQ(codeFieldLimit(row.state, PINCONTROLLER_ACTIVE_WIN_ENABLE), row.limitWhenEntering);
        EXPECT_EQ(codeFieldLimit(row.state, PINCONTROLLER_ACTIVE_WIN_MODIFY), row.limitOtherwise);
        EXPECT_EQ(codeFieldLimit(row.state, PINCONTROLLER_ACTIVE_WIN_PUK), row.limitOtherwise);
        EXPECT_EQ(minimumCodeLength(row.state), row.minimum);
        // An unblocking key counts the PUK attempts; every other code the PIN's.
        EXPECT_EQ(remainingAttempts(BLPinCheckState { row.state, 3, 10 }), row.unlockKey ? 10 : 3);
    }
}

TEST(PinCodeTableTest, WrongCodeResultsAreExactlyTheCodeErrors)
{
    // The loop also covers neighbours such as 19, 21 and 23, so a check written as a range from 18
    // to 24 would fail.
    for (int code = -1; code <= 40; ++code) {
        const bool wrong = code == 7 || code == 14 || code == 18 || code == 20 || code == 22 || code == 24;
        EXPECT_EQ(isWrongCodeResult(code), wrong) << code;
    }
}

TEST(PinCodeTableTest, RemainingTextReplacesOnlyThePlaceholder)
{
    const struct {
        const char* text;
        int count;
        const char* shown;
    } rows[] = {
        { "Attempts left: %d", 3, "Attempts left: 3" },
        { "%d", 10, "10" },
        { "No count here", 2, "No count here" },
        // Other format characters are text: nothing is read from missing arguments.
        { "%s %n 100% of %d, %d", 1, "%s %n 100% of 1, %d" },
        { "", 3, "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(fillRemaining(QString::fromUtf8(row.text), row.count), QString::fromUtf8(row.shown)) << row.text;
}

} // namespace
