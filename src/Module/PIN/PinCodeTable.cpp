/*
 * Answers, for a numeric SIM lock state, what to do next, which title key to show, how many
 * characters the field takes and how few are enough. Title, limit and minimum come from one table
 * searched by state, with fallbacks for states without a row; the action comes from a separate
 * switch, on which the unlock-key test and the choice of attempts counter are built. The functions
 * keep nothing between calls, so they can be called in any order.
 */
#include "Module/PIN/PinCodeTable.h"

#include <array>

namespace PinCodeTable {

namespace {

struct CodeEntry {
    int state;
    const char* titleKey;
    // 0 means the row sets no limit of its own; codeFieldLimit then decides by the sheet mode.
    int fieldLimit;
    int minimumLength;
};

// States with a code of their own. Any other state shows "IDS_PIN_CODE".
constexpr std::array<CodeEntry, 15> kCodes { {
    { 2, "IDS_PIN_CODE", 8, 4 },
    { 3, "IDS_PUK_CODE", 8, 4 },
    { 4, "IDS_PCK_CODE", 10, 6 },
    { 5, "IDS_PCK_CODE", 10, 6 },
    { 6, "IDS_RCK_CODE", 10, 8 },
    { 9, "IDS_NCK_CODE", 10, 8 },
    { 10, "IDS_RCK_CODE", 10, 8 },
    { 11, "IDS_NSCK_CODE", 10, 8 },
    { 12, "IDS_RCK_CODE", 10, 8 },
    { 13, "IDS_SPCK_CODE", 10, 8 },
    { 14, "IDS_RCK_CODE", 10, 8 },
    { 15, "IDS_CCK_CODE", 10, 8 },
    { 16, "IDS_RCK_CODE", 10, 8 },
    // PIN2 states ask for nothing here, but keep the PIN's minimum.
    { 7, "IDS_PIN_CODE", 0, 4 },
    { 8, "IDS_PIN_CODE", 0, 4 },
} };

constexpr int kDefaultMinimum = 4;

const CodeEntry* entryFor(int lockState)
{
    // The rows are not in state order (7 and 8 come last), so the search goes through them one by
    // one. A second row for the same state would never be reached.
    for (const CodeEntry& entry : kCodes)
        if (entry.state == lockState)
            return &entry;
    return nullptr;
}

} // namespace

CheckAction checkActionFor(int lockState)
{
    switch (lockState) {
    case 0: return CheckAction::NoSim;
    case 1: return CheckAction::Ready;
    case 2: case 5: case 9: case 11: case 13: case 15: return CheckAction::EnterCode;
    case 3: return CheckAction::EnterPuk;
    case 6: case 10: case 12: case 14: case 16: return CheckAction::EnterUnlockKey;
    case 7: case 8: return CheckAction::Nothing;
    case 17: return CheckAction::ModemLocked;
    default: return CheckAction::CheckAgain; // 4, above 17, and anything below 0
    }
}

QString titleKey(int lockState)
{
    const CodeEntry* entry = entryFor(lockState);
    return QString::fromLatin1(entry ? entry->titleKey : "IDS_PIN_CODE");
}

int codeFieldLimit(int lockState, int mode)
{
    const CodeEntry* entry = entryFor(lockState);
    // States 7 and 8 have a row with limit 0 and so share the mode rule with states that have no
    // row: state 7 gives 8 in verify mode and 10 in modify mode.
    if (entry && entry->fieldLimit > 0)
        return entry->fieldLimit;
    const bool codeEntryMode = mode == PINCONTROLLER_ACTIVE_WIN_VERIFY || mode == PINCONTROLLER_ACTIVE_WIN_ENABLE;
    return codeEntryMode ? 8 : 10;
}

int minimumCodeLength(int lockState)
{
    const CodeEntry* entry = entryFor(lockState);
    return entry ? entry->minimumLength : kDefaultMinimum;
}

bool isUnlockKeyState(int lockState)
{
    return checkActionFor(lockState) == CheckAction::EnterUnlockKey;
}

int remainingAttempts(const BLPinCheckState& state)
{
    // State 10 reads nPukCnt, while state 9, which asks for a control key, reads nPinCnt.
    return isUnlockKeyState(state.nState) ? state.nPukCnt : state.nPinCnt;
}

bool isWrongCodeResult(int resultCode)
{
    switch (resultCode) {
    case 7: case 14: case 18: case 20: case 22: case 24: return true;
    default: return false;
    }
}

QString fillRemaining(const QString& text, int count)
{
    QString filled = text;
    // indexOf gives -1 when there is no placeholder, and the text then comes back unchanged; "%d
    // left" with 3 becomes "3 left".
    const qsizetype at = filled.indexOf(QLatin1String("%d"));
    if (at >= 0)
        filled.replace(at, 2, QString::number(count));
    return filled;
}

} // namespace PinCodeTable
