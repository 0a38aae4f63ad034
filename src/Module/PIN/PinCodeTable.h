#pragma once

// What the PIN sheets show and accept for each SIM lock state (`BLPinCheckState::nState`): the
// title of the code, the code field's length limit, the shortest code OK accepts and which counter
// gives the remaining attempts; and what a check reply of each state leads to. Pure data and
// functions, so the tables are tested without a window.

#include "Core/BusinessMessageParam.h"

#include <QString>

namespace PinCodeTable {

// Lock states named where the module acts on them.
constexpr int kStateNoSim = 0;
constexpr int kStateReady = 1;
constexpr int kStateSimPin = 2;
constexpr int kStateSimPuk = 3;
constexpr int kStatePhSimPin = 4;
constexpr int kStatePhNetPin = 9;
constexpr int kStateModemLocked = 17; // "RCK FORBIDDEN", also a ready SIM without PUK attempts

// Active-sheet modes.
constexpr int PINCONTROLLER_ACTIVE_WIN_NONE = 0;
constexpr int PINCONTROLLER_ACTIVE_WIN_MODIFY = 1;
constexpr int PINCONTROLLER_ACTIVE_WIN_VERIFY = 2;
constexpr int PINCONTROLLER_ACTIVE_WIN_PUK = 3;
constexpr int PINCONTROLLER_ACTIVE_WIN_ENABLE = 4;

// Result codes of the code requests.
constexpr int kResultPukRequired = 10;

// What a successful check reply of a lock state leads to.
enum class CheckAction {
    NoSim,          // status 2
    Ready,          // the SIM is open: read the lock, status 1
    EnterCode,      // a PIN or a control key is wanted: code-entry sheet, status 5
    EnterPuk,       // the PUK sheet, no status
    EnterUnlockKey, // a device lock's unblocking key: code-entry sheet with Unblock, status 5
    CheckAgain,     // a state the module cannot act on yet: ask again (bounded)
    Nothing,        // PIN2 states: the chain ends without a status
    ModemLocked,    // status 6 and the alert
};
CheckAction checkActionFor(int lockState);

// The string-table key of the code the state asks for ("IDS_PIN_CODE", "IDS_PUK_CODE", ...).
QString titleKey(int lockState);
// The code-entry field's length limit: 8 for the PIN and PUK, 10 for the control keys; states
// without a code of their own take 8 in the code-entry modes, else 10.
int codeFieldLimit(int lockState, int mode);
// The shortest code the code-entry sheet's OK accepts.
int minimumCodeLength(int lockState);
// Whether the state asks for a device lock's unblocking key.
bool isUnlockKeyState(int lockState);
// The attempts left for the code the state asks for.
int remainingAttempts(const BLPinCheckState& state);
// Minimums of the change/PUK sheet's first field (PIN or PUK) and of its new-PIN fields.
constexpr int kMinimumPinLength = 4;
constexpr int kMinimumPukLength = 8;

// The results that mean "the code given was wrong": 7, 14, 18, 20, 22, 24.
bool isWrongCodeResult(int resultCode);

// The remaining-attempts text: the first "%d" of the translated text replaced by the count.
// Everything else is kept as written; the text is never used as a format.
QString fillRemaining(const QString& text, int count);

} // namespace PinCodeTable
