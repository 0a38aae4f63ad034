/*
 * Turns a reply's result code into an outcome, and an outcome into the key of the alert to show.
 * The caller picks the reader that fits its request, then passes the outcome to refusalAlert with
 * its own set of keys. No state is kept between calls.
 */
#include "Module/PIN/PinCodeReply.h"

#include "Core/WorkMessageNames.h"
#include "Module/PIN/PinCodeTable.h"

namespace PinCodeReply {

Outcome ofCodeRequest(int resultCode)
{
    if (resultCode == WorkResult::Success)
        return Outcome::Accepted;
    if (PinCodeTable::isWrongCodeResult(resultCode))
        return Outcome::WrongCode;
    if (resultCode == PinCodeTable::kResultPukRequired)
        return Outcome::Blocked;
    // A plain WorkResult::Failure ends here too, unlike in ofChangePin.
    return Outcome::Failed;
}

Outcome ofChangePin(int resultCode, int lockStateAfter)
{
    if (resultCode == WorkResult::Success)
        return Outcome::Accepted;
    if (PinCodeTable::isWrongCodeResult(resultCode))
        return Outcome::WrongCode;
    // A modem in verbose error mode names the blocked PIN itself ("SIM PUK required").
    if (resultCode == PinCodeTable::kResultPukRequired)
        return Outcome::Blocked;
    // Only a plain failure consults the lock state; every other code is decided without it.
    if (resultCode == WorkResult::Failure)
        return lockStateAfter == PinCodeTable::kStateSimPuk ? Outcome::Blocked : Outcome::NotAccepted;
    return Outcome::Failed;
}

const char* refusalAlert(Outcome outcome, const RefusalAlerts& alerts)
{
    switch (outcome) {
    case Outcome::Accepted:
        return nullptr;
    case Outcome::WrongCode:
        return alerts.wrongCode;
    case Outcome::Blocked:
        return alerts.blocked;
    case Outcome::NotAccepted:
        return alerts.notAccepted;
    case Outcome::Failed:
        return alerts.failed;
    }
    // Reached only by a value outside the enum, which gets no alert.
    return nullptr;
}

} // namespace PinCodeReply
