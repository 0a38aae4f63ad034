#pragma once

// A menu button's USSD code with its "N" placeholders: the k-th "N" (k = 1, 2) takes the text of
// the k-th input the item shows, in one left-to-right pass, so text put in is never searched again
// and further "N"s stay as written. An input the item does not show counts as empty.

#include <QString>

namespace USSDCodeTemplate {

// The code with its placeholders filled.
QString fill(const QString& code, const QString& firstInput, const QString& secondInput);

// What a button press does with its code.
struct Outcome {
    bool send = false; // false: "no USSD service" is shown instead
    QString code;      // what is sent
};
// A code with placeholders is refused when both inputs are empty; an empty code is refused unless
// `sendEmptyCode` (edition B sends it like any other).
Outcome resolve(const QString& code, const QString& firstInput, const QString& secondInput, bool sendEmptyCode);

} // namespace USSDCodeTemplate
