/*
 * Chooses the status text and the operator text from plain values, with no state of its own. A
 * null text and an empty one are kept apart: operatorText() may hand out a null text, which
 * statusText() can then take as its argument.
 */
#include "MainController/StatusStripText.h"

#include <QStringList>

QString StatusStripText::statusText(int deviceStatus, int simStatus, const QString& argument, bool showEmpty,
                                    const Localize& localize)
{
    QString chosen;
    switch (deviceStatus) {
    case DeviceReady: chosen = argument; break;
    case DeviceNone: chosen = localize(QStringLiteral("IDS_NO_DEVICE")); break;
    case DeviceInitialising: chosen = localize(QStringLiteral("IDS_INITIALIZING")); break;
    // Every other device state, DeviceReset included, lets the SIM decide; a SIM neither locked
    // nor absent leaves the argument.
    default:
        if (simStatus == SimLocked)
            chosen = localize(QStringLiteral("IDS_SIM_LOCKED"));
        else if (simStatus == SimAbsent)
            chosen = localize(QStringLiteral("IDS_NO_SIM"));
        else
            chosen = argument;
        break;
    }
    // A null argument is empty too, so a ready device with no text shows "no service" here.
    if (chosen.isEmpty() && !showEmpty)
        return localize(QStringLiteral("IDS_NO_SERVICE"));
    // The caller gets an empty but non-null string when showEmpty lets an empty choice through.
    return chosen.isNull() ? QStringLiteral("") : chosen;
}

StatusStripText::OperatorText StatusStripText::operatorText(const std::optional<QString>& operatorName,
                                                            const std::optional<QString>& spn, int displayMask)
{
    if (!operatorName && !spn)
        return { OperatorVerdict::NoOperator, QString() };
    if (operatorName && spn && operatorName->isEmpty() && spn->isEmpty())
        return { OperatorVerdict::Blank, QString() };

    const bool wantsOperator = displayMask & 1;
    const bool wantsSpn = displayMask & 2;
    // The operator's name is the fallback: mask 2 with an empty SPN and operator "X" still gives
    // "X".
    std::optional<QString> result = operatorName;
    if (wantsOperator && wantsSpn) {
        // Only the parts that are there: never "(null) - X" or " - X".
        QStringList parts;
        if (spn && !spn->isEmpty())
            parts << *spn;
        if (operatorName && !operatorName->isEmpty())
            parts << *operatorName;
        if (!parts.isEmpty())
            result = parts.join(QStringLiteral(" - "));
    } else if (wantsSpn && spn && !spn->isEmpty()) {
        result = spn;
    }
    if (result && result->isEmpty())
        return { OperatorVerdict::Keep, QString() };
    // No operator name, SPN "Y" and mask 1 leave no result, so the verdict is Show with a null
    // text.
    return { OperatorVerdict::Show, result.value_or(QString()) };
}
