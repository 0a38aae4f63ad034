#pragma once

// What a reply to a code request (verify, PUK, change, lock switch) means for the PIN sheets,
// read from its result code the same way in every edition; each controller then shows its own
// texts. Pure functions, so the reading is tested without a window.

namespace PinCodeReply {

enum class Outcome {
    Accepted,    // the request was done
    WrongCode,   // the code given was wrong
    Blocked,     // the PIN is blocked: the SIM wants its PUK now
    NotAccepted, // refused without a reason: the lock is checked again
    Failed,      // a time-out, a cancel or an error of its own
};

// A verify, PUK or lock-switch reply: the PUK-required result means the PIN is blocked.
Outcome ofCodeRequest(int resultCode);
// A change-PIN reply: a plain failure while the SIM (`lockStateAfter`, the reply's value) asks
// for its PUK means the PIN got blocked; any other plain failure is refused without a reason.
Outcome ofChangePin(int resultCode, int lockStateAfter);

// The string-table keys of the alerts a request's refusals show; nullptr: no alert, the lock is
// checked at once.
struct RefusalAlerts {
    const char* wrongCode;
    const char* blocked;
    const char* notAccepted;
    const char* failed;
};
// The alert of an outcome (nullptr for an accepted request).
const char* refusalAlert(Outcome outcome, const RefusalAlerts& alerts);

} // namespace PinCodeReply
