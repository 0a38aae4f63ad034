/*
 * Turns a button's code and two typed texts into the string to send, or into a refusal. `resolve`
 * decides and calls `fill` only for a code with an "N".
 */
#include "Module/Account/USSDCodeTemplate.h"

namespace USSDCodeTemplate {

QString fill(const QString& code, const QString& firstInput, const QString& secondInput)
{
    const QString* inputs[] = { &firstInput, &secondInput };
    QString result;
    result.reserve(code.size() + firstInput.size() + secondInput.size());
    int used = 0;
    for (const QChar c : code) {
        if (c == QLatin1Char('N') && used < 2)
            result += *inputs[used++];
        else
            result += c;
    }
    return result;
}

Outcome resolve(const QString& code, const QString& firstInput, const QString& secondInput, bool sendEmptyCode)
{
    QString toSend = code;
    if (code.contains(QLatin1Char('N'))) {
        if (firstInput.isEmpty() && secondInput.isEmpty())
            return {};
        toSend = fill(code, firstInput, secondInput);
    }
    // Checked after filling: the code "N" with only the second input typed takes the empty first
    // one and becomes empty itself.
    if (toSend.isEmpty() && !sendEmptyCode)
        return {};
    return { true, toSend };
}

} // namespace USSDCodeTemplate
